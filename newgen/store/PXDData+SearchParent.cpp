// Entries reached without browsing (search hits, links, messages,
// favourites) made members of the tree, and the type of their library.
#include "common/helpers/Common.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/DocRelationHelpers.h"
#include "common/store/TreeEntries.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/requests/entry/PXDGetInfoByPathRequest.h"
#include "newgen/requests/entry/PXDListDocumentRootRequest.h"
#include "newgen/requests/entry/PXDListDocumentRootRequestConverter.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDData+Private.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/kits/reachability/Reachability.h"

namespace {

using pxdstore::treeContext;

bool deviceReachable() {
  return kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() !=
         kit::kNetworkNotReachable;
}

// Lists the user's libraries and merges them into the tree under the
// personal library's root. A failed listing is reported on the main queue
// by the request's own check and changes nothing.
void refreshLibraryRoots() {
  TreeEntries::LibraryRootsCalls calls;
  calls.listRoots = []() -> std::optional<ns::Value> {
    auto request = std::make_shared<PXDListDocumentRootRequest>();
    auto built = request->sendRequestNativeSync();
    if (!built) return std::nullopt;
    built->setTimeoutInterval(7);
    // Waited for on the request's own session: bounded by the time-out on
    // the main thread.
    PXDRequestOutcome outcome = request->sendRequestAndWait(*built);
    const TransferAnswers::Reading reading = TransferAnswers::read(
        PXDTransferAnswers::table().row(TransferAnswers::kLibraryRoots), outcome,
        [&request](const RequestOutcome& failed) {
          ns::DispatchQueue::main()->async([request, failed] {
            request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
          });
        });
    if (!reading.answered()) return std::nullopt;
    return PXDListDocumentRootRequestConverter().completion()(outcome.data);
  };
  calls.reachable = deviceReachable;
  calls.rootFolderDetails = [] {
    return PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_ROOTFOLDERDETAIL_ALL", std::nullopt);
  };
  calls.merge = [](const ns::Array& entries, const std::shared_ptr<DocRelation>& personal, PXDData::Records& old) {
    PXDData::sharedInstance()->updateEntryDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(
        entries, personal, old, false);
  };
  TreeEntries::refreshLibraryRoots(treeContext(), calls);
}

std::int64_t rootTypeOf(const std::string& docid) {
  return DocRelationHelpers::rootFolderTypeOf(
      DocRelationHelpers::relationOfDocID(treeContext(), DocRelationHelpers::getRootDocidFromDocid(docid)));
}

}  // namespace

std::shared_ptr<DocRelation> PXDData::updateSearchParentDocRelation_withInternalPath(const ns::Dictionary& hit,
                                                                                     const std::string& internalPath) {
  return DocRelationHelpers::buildSearchParentChain(treeContext(), hit, internalPath, refreshLibraryRoots);
}

std::int64_t PXDData::getRootFolderTypeFromDocID(const std::string& docid) {
  return TreeEntries::rootFolderTypeFromDocID(treeContext(), docid, refreshLibraryRoots);
}

void PXDData::updateParentDocRelation_Completion(
    const std::shared_ptr<DocRelation>& relation,
    const std::function<void(std::shared_ptr<DocRelation>, std::int64_t)>& completion) {
  auto store = sharedInstance();
  if (!deviceReachable()) {
    store->createMyDefineViewWithTitle_image("网络连接失败", "哭脸");
    return;
  }
  auto detail = relation ? relation->docDetail() : nullptr;
  const std::string stored = detail && detail->path() ? *detail->path() : std::string();
  const std::size_t mark = stored.find("://");
  if (mark == std::string::npos) return;
  std::string namePath = stored.substr(mark + 3);
  // Anything after a further "://" is not part of the name path.
  if (const std::size_t further = namePath.find("://"); further != std::string::npos) namePath.resize(further);

  std::string lastName = lastPathComponentOfPath(namePath);
  std::erase_if(lastName, [](char c) { return c == '\n' || c == '\r'; });
  const bool folder = detail->dataSize().value_or(0) < 0;

  auto request = PXDGetInfoByPathRequest::initWithNamePath(namePath);
  request->setRequestFlag(std::string("shareMessage"));
  request->setFileName(lastName + "/" + (folder ? "1" : "0"));
  auto answer = request->sendRequestNativeSyncForEntry();
  if (!answer || !answer->isDictionary()) return;

  auto parent = store->updateSearchParentDocRelation_withInternalPath(answer->dictionary(), namePath);
  const std::int64_t type = rootTypeOf(answer->dictionary().get("docid").stringValue());
  if (completion) completion(parent, type);
}
