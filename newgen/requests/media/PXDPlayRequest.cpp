#include "newgen/requests/media/PXDPlayRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"

PXDPlayRequest::PXDPlayRequest(std::shared_ptr<DocRelation> docRelation, std::string docID)
    : docRelation_(std::move(docRelation)), docID_(std::move(docID)) {}

std::shared_ptr<PXDPlayRequest> PXDPlayRequest::initWithDocRelation_fileDocID(std::shared_ptr<DocRelation> docRelation,
                                                                            std::string docID) {
  return std::make_shared<PXDPlayRequest>(std::move(docRelation), std::move(docID));
}

kit::ClassTokenPtr PXDPlayRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDPlayRequest>("PXDPlayRequest");
  return token;
}

std::shared_ptr<DocRelation> PXDPlayRequest::docRelation() const {
  std::lock_guard lock(fieldsMutex_);
  return docRelation_;
}

void PXDPlayRequest::setDocRelation(std::shared_ptr<DocRelation> docRelation) {
  std::lock_guard lock(fieldsMutex_);
  docRelation_ = std::move(docRelation);
}

std::string PXDPlayRequest::docID() const {
  std::lock_guard lock(fieldsMutex_);
  return docID_;
}

void PXDPlayRequest::setDocID(std::string docID) {
  std::lock_guard lock(fieldsMutex_);
  docID_ = std::move(docID);
}

ns::Array PXDPlayRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  std::string url = PXDFileServiceCall::urlString(*this, "/file", "play");
  // "usehttps" is 1 whatever the session's scheme.
  ns::Dictionary body{{"docid", docID()}, {"reqhost", manager->ipAddress().value_or("")}, {"usehttps", 1}};
  return ns::Array{ns::Value(url), ns::Value(body)};
}

std::optional<ns::URLRequest> PXDPlayRequest::sendRequestNativeSync() {
  const RequestOutcome outcome = sendRequestAndWait(PXDFileServiceCall::postPair(beforeSend()));
  const long status = outcome.statusCode();
  if (outcome.error || (status != 200 && status != 206)) {
    checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
  } else if (outcome.data) {
    storeAnswer(*outcome.data);
  }
  return std::nullopt;
}

void PXDPlayRequest::storeAnswer(const ns::Data& data) {
  auto entry = docRelation();
  auto detail = entry ? entry->docDetail() : nullptr;
  if (!detail) return;
  PXDData::performOnTreeAndWait([&] {
    if (!detail->cachePath())
      detail->setCachePath(PXDData::creatFileCachePathFromFileName_docID_cacheType(
          detail->docName().value_or(""), entry->docID().value_or(""), "thumbnailCache"));
    auto text = PXDData::getAbsolutePathWithRelativePath_pathHandleType(detail->cachePath(), 1);
    auto url = text ? ns::URL::URLWithString(*text) : std::nullopt;
    const bool written = url && url->isFileURL() && ns::File::writeAtomically(url->path(), data);
    ns::Log(written ? "成功的" : "失败的");
    if (auto context = entry->managedObjectContext()) context->save();
    if (!entry->parent()) PXDData::updateSearchDocRelationFromDocRelation(entry);
  });
}

std::shared_ptr<const ErrorTable> PXDPlayRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      ErrorTables::withFrozenNotices(
          // The password codes get the general alert with the server's text.
          ErrorTables::base()->withoutCodes({401012, 401013, 401017}), "新建文件夹失败，您的账号已被冻结",
          "新建文件夹失败，该文档已被冻结")
          .named("play"));
  return table;
}

void PXDPlayRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                               const ns::URLResponsePtr& response,
                                                               const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}
