#include "newgen/requests/entry/PXDGetCategoryAttributeRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/EntryDetailCalls.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/entry/PXDEntryCheckRows.h"

PXDGetCategoryAttributeRequest::PXDGetCategoryAttributeRequest(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return;
  gns_ = docRelation->docID().value_or("");
  auto detail = docRelation->docDetail();
  // A folder's size is -1; a missing size counts as 0, a file.
  isFile_ = !detail || detail->dataSize().value_or(0) != -1;
}

std::shared_ptr<PXDGetCategoryAttributeRequest> PXDGetCategoryAttributeRequest::initWithDocRelation(
    const std::shared_ptr<DocRelation>& docRelation) {
  return std::make_shared<PXDGetCategoryAttributeRequest>(docRelation);
}

kit::ClassTokenPtr PXDGetCategoryAttributeRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDGetCategoryAttributeRequest>("PXDGetCategoryAttributeRequest");
  return token;
}

std::string PXDGetCategoryAttributeRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDGetCategoryAttributeRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

ns::Array PXDGetCategoryAttributeRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  return FileServiceCall::pairOf(*manager, PXDFileServiceCall::writer(*this),
                                 EntryDetailCalls::attribute(isFile() ? "/file" : "/dir", gns(),
                                                             manager->sPortVLSPFORMAT()));
}

std::optional<ns::URLRequest> PXDGetCategoryAttributeRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
}

std::shared_ptr<const ErrorTable> PXDGetCategoryAttributeRequest::errorTable() {
  using C = ErrorClass;
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      ErrorTables::base()
          // The password codes keep their classes but are told by the server's
          // text, without the offer to change the password.
          ->withoutReactions({C::KMRequestLoginNoticeChangeInvalidPasswordException,
                              C::KMRequestLoginNoticeChangeNoSecurityPasswordException,
                              C::KMRequestLoginNoticeChangeInitPasswordException})
          .withRows({PXDEntryCheckRows::searchNotInstalled()})
          .withReactions({PXDEntryCheckRows::searchNotInstalledNotice(),
                          ErrorTables::notice(C::KMConnectionFailedException, TextSpec::reason(true))})
          .named("attribute"));
  return table;
}

void PXDGetCategoryAttributeRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                               const ns::URLResponsePtr& response,
                                                                               const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}
