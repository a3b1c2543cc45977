// The old store's writes into the document tree and its small helpers: the
// listing merges, search records, relation helpers, the object-information
// fetch, link addresses, files and names. Thin over the shared tree code
// with the old rules (TreeMerge::Rules::oldGeneration()).
#include "common/model/FolderStructEntities.h"
#include "common/request/AnswerReading.h"
#include "common/store/CachePaths.h"
#include "common/store/DocRelationHelpers.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/StoreFiles.h"
#include "common/store/TreeMerge.h"
#include "common/transfer/JudgedReading.h"
#include "oldgen/requests/entries/KMGetObjectInfoRequest.h"
#include "oldgen/screens/transfer/DownloadViewController.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UUID.h"
#include "platform/uikit/TextLayout.h"

namespace {

std::shared_ptr<cd::ManagedObjectContext> oldTreeContext() {
  return KMData::sharedInstance()->coreDataOperator()->managedObjectContext();
}

TreeMerge::Tree oldMergeTree() {
  auto store = KMData::sharedInstance();
  // A rename that reached a download record shows in the transfer screen's
  // download list, read again once the merge is done.
  auto reload = [] {
    // The redraw is queued rather than run in place, because the merge may still be at work and
    // the list belongs to the main queue.
    ns::DispatchQueue::main()->async([] { TransferViewController::sharedManager()->downloadController()->refreshDataView(); });
  };
  // Put together anew for each merge, so the context and the login flag are those of the moment
  // the merge starts.
  return TreeMerge::Tree{oldTreeContext(), store->sFlagIsLogin(), reload, TreeMerge::Rules::oldGeneration()};
}

std::vector<std::string> oldCacheRoots() {
  auto store = KMData::sharedInstance();
  std::vector<std::string> roots = StoreFiles::legacyCacheRoots(store->sAccount(), store->sEname(),
                                                                  KMUserPathManager::holdsTheUsersEarlierFiles());
  // The user's present cache folder goes in front of the legacy ones. It is asked for without
  // being made, since these roots only serve to delete files.
  roots.insert(roots.begin(), KMUserPathManager::getFileCacheURLWithForceCreate(false).path());
  return roots;
}

}  // namespace

// ---- merges

void KMData::updateListDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(
    ns::Array entries, const std::shared_ptr<DocRelation>& parentDoc, Records& oldArray, bool deleteOldRelation) {
  // The entries are taken by value and moved on, so a caller that moves its listing in saves a
  // copy. The caller's oldArray is changed: with old rows A, B and C and a listing of A, C and D,
  // only B is left in it, the row the listing no longer names.
  TreeMerge::mergeFolderListing(oldMergeTree(), std::move(entries), parentDoc, oldArray, deleteOldRelation);
}

void KMData::updateListDocDataFromSlices_withParentDoc_withOldArray_deleteOldRelation(
    const ListingSlices& slices, const std::shared_ptr<DocRelation>& parentDoc, Records& oldArray,
    bool deleteOldRelation) {
  // Here the merge calls `slices` and gives it a function to pass each part to, so a long listing
  // need not be in memory whole. Each slice is given up to the merge, so the provider must not use
  // it again.
  TreeMerge::mergeFolderListing(oldMergeTree(), slices, parentDoc, oldArray, deleteOldRelation);
}

void KMData::updateEntryDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(
    const ns::Array& entries, const std::shared_ptr<DocRelation>& parentDoc, Records& oldArray, bool deleteOldRelation) {
  // The top level has a merge of its own, and the entries stay the caller's: they are only read.
  TreeMerge::mergeTopLevelListing(oldMergeTree(), entries, parentDoc, oldArray, deleteOldRelation);
}

// ---- search records

std::shared_ptr<DocRelation> KMData::updateSearchRecord(const ns::Dictionary& hit) {
  // The record comes back with its changes still pending in the tree's context, so it is lost
  // unless the caller saves.
  return TreeMerge::updateSearchRecord(oldTreeContext(), hit);
}

void KMData::updateSearchDocRelationFromDocRelation(const std::shared_ptr<DocRelation>& relation) {
  // Placing a hit in the tree follows the generation's rules, which the search record above does
  // not need.
  TreeMerge::updateSearchDocRelationFromDocRelation(oldTreeContext(), relation, TreeMerge::Rules::oldGeneration());
}

ui::AttributedString KMData::getAttributedStringFromString(const std::string& text) {
  return TreeMerge::getAttributedStringFromString(text);
}

// ---- relation helpers

std::shared_ptr<DocRelation> KMData::creatDocRelationFromHistory(const std::shared_ptr<History>& row) {
  // One helper for each kind of row, as the rows are separate types. A caller that holds a
  // download, upload or history row as a plain managed object can use
  // openFileGetDocRealtionFromObject; preview rows need their own helper.
  return DocRelationHelpers::creatDocRelationFromHistory(row);
}

std::shared_ptr<DocRelation> KMData::creatDocRelationFromDocDownload(const std::shared_ptr<DocDownload>& row) {
  return DocRelationHelpers::creatDocRelationFromDocDownload(row);
}

std::shared_ptr<DocRelation> KMData::creatDocRelationFromDocUpload(const std::shared_ptr<DocUpload>& row) {
  return DocRelationHelpers::creatDocRelationFromDocUpload(row);
}

std::shared_ptr<DocRelation> KMData::creatDocRelationFromDocPreview(const std::shared_ptr<DocPreview>& row) {
  return DocRelationHelpers::creatDocRelationFromDocPreview(row);
}

std::shared_ptr<DocRelation> KMData::getNewDocRelation_FromOldDocRealtion(const std::shared_ptr<DocRelation>& newRelation,
                                                                         const std::shared_ptr<DocRelation>& oldRelation) {
  // The new relation comes first, although the name mentions the old one last. Both have the same
  // type, so the compiler does not catch a swap.
  return TreeMerge::getNewDocRelation_FromOldDocRealtion(newRelation, oldRelation);
}

std::shared_ptr<DocRelation> KMData::getNewDocRelationWhenDownloadFromDic_oldDocRelation(
    const ns::Dictionary& entry, const std::shared_ptr<DocRelation>& relation) {
  return DocRelationHelpers::getNewDocRelationWhenDownloadFromDic_oldDocRelation(entry, relation);
}

void KMData::updateSpecialDocDataFromNewDic_withDocRelation(const std::optional<ns::Dictionary>& answer,
                                                            const std::shared_ptr<DocRelation>& relation) {
  DocRelationHelpers::updateSpecialDocDataFromNewDic_withDocRelation(answer, relation);
}

std::shared_ptr<DocRelation> KMData::updateUploadDownloadRecentPreviewAndRelation(
    const std::shared_ptr<DocRelation>& relation) {
  return DocRelationHelpers::updateUploadDownloadRecentPreviewAndRelation(relation);
}

// ---- object information

std::optional<ns::Dictionary> KMData::getObjectMetadataMessage_WithRequestFlag_withFileName(
    const std::string& docid, const std::optional<std::string>& requestFlag,
    const std::optional<std::string>& fileName) {
  // The calling thread is held from the sending below until the outcome is in, so keep this off
  // any queue the request itself needs in order to finish.
  auto request = KMGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(docid, requestFlag, fileName);
  auto built = request->sendRequestNativeSync();
  // When no request can be built, nothing is sent and nothing is reported, whatever the flag says.
  if (!built) return std::nullopt;
  // Set on the built request before it is sent, since that same object goes to sendRequestAndWait.
  built->setTimeoutInterval(7);
  // The completion runs on the request's own session and only hands the
  // outcome over; a failure report that waits for the user is shown after
  // the wait, so the two never wait on each other.
  // A finished upload's fetch tells nothing.
  const bool tells = requestFlag != "InsertNewFile";
  // The table's metadata row decides what counts as a success. The outcome is complete before it
  // is read, so the failure report runs on the calling thread after the wait.
  const TransferAnswers::Reading reading = TransferAnswers::read(
      KMTransferAnswers::table().row(TransferAnswers::kStoreMetadata),
      request->sendRequestAndWait(*built, std::nullopt), [&](const RequestOutcome& failed) {
        // A missing flag also differs from "InsertNewFile", so a failure without a flag is
        // reported; only that one text keeps it silent.
        if (tells) request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
      });
  // A failure and a success without an object look the same to the caller: both give nothing.
  return reading.succeeded() ? reading.object : std::nullopt;
}

// ---- links, files and names

std::optional<std::string> KMData::getLinkFromLink_withDicPort_withHttps(const std::optional<std::string>& link,
                                                                         const ns::Dictionary& hostInfo,
                                                                         const ns::Dictionary& config) {
  // The store itself is passed along because the address depends on its session as well as on the
  // two dictionaries.
  return DocRelationHelpers::getLinkFromLink_withDicPort_withHttps(*sharedInstance(), link, hostInfo, config);
}

std::optional<std::string> KMData::getFileTypeFromName(std::string_view name) {
  // The types come from the fileTypeImage table the store read from the package, so a new type is
  // added there and not in code.
  return DocRelationHelpers::getFileTypeFromName(name, sharedInstance()->fileTypeImage());
}

// A file is supported exactly when a type is found for its name, so changing the type table
// changes this answer too.
bool KMData::isFileSupport(std::string_view name) { return getFileTypeFromName(name).has_value(); }

void KMData::deleteFileIfPathIsExist(const std::optional<std::string>& relativePath) {
  // Handle type 2 resolves the path for reading. Type 1 would make the folder of a file that is
  // about to be deleted. Without a path there is nothing to resolve and nothing happens.
  if (auto url = getAbsolutePathWithRelativePath_pathHandleType(relativePath, 2)) {
    StoreFiles::deleteCachedFile(*url, oldCacheRoots());
  }
}

void KMData::deleteUploadFileIfPathIsExist(const std::optional<ns::URL>& fileURL) {
  // This takes a full file URL and no cache roots, unlike deleteFileIfPathIsExist, so it must not
  // be given a relative cache path.
  StoreFiles::deleteUploadFile(fileURL);
}

std::optional<std::string> KMData::getFileFullPathWithFileName(std::string_view fileName) {
  return StoreFiles::documentsFilePath(fileName);
}

std::uint64_t KMData::fileSizeForDir(const std::string& path) { return CachePaths::fileSizeForDir(path); }

ns::URL KMData::applicationDocumentsDirectory() const {
  // Marked as a directory so that the URL ends in a slash and names resolved against it land
  // inside the folder, not beside it.
  return ns::URL::fileURLWithPath_isDirectory(ns::Sandbox::documentsDirectory(), true);
}

std::string KMData::getGNSFromDocid_index(std::string_view docid, std::size_t index) {
  return DocRelationHelpers::getGNSFromDocid_index(docid, index);
}

std::string KMData::getRootDocidFromDocid(std::string_view docid) {
  return DocRelationHelpers::getRootDocidFromDocid(docid);
}

std::string KMData::getBaseNameFromDocName(std::string_view name) {
  return DocRelationHelpers::getBaseNameFromDocName(name);
}

std::int32_t KMData::getIsTopDirFromDocName(std::string_view name) {
  return DocRelationHelpers::getIsTopDirFromDocName(name);
}

std::optional<std::string> KMData::getParentPathFromDocName_typeName(std::string_view, std::string_view typeName) {
  return DocRelationHelpers::displayRootForTypeName(typeName);
}

std::optional<std::string> KMData::getPathFromDocName_index_docType(const std::vector<std::string>& names,
                                                                    std::size_t index, std::string_view docType) {
  return DocRelationHelpers::getPathFromDocName_index_docType(names, index, docType);
}

std::string KMData::getCurrentTime() { return DocRelationHelpers::getCurrentTime(); }

// Each call gives a new value, so keep the result where the same id is needed twice.
std::string KMData::uuid() const { return ns::UUID().UUIDString(); }
