#include "newgen/requests/entry/PXDCreateFolderRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/request/EntryEditCalls.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDTableCheckedRequest.h"
#include "newgen/requests/PXDRequestTableCheck.h"

PXDCreateFolderRequest::PXDCreateFolderRequest(std::string gns, std::string folderName)
    : gns_(std::move(gns)), folderName_(std::move(folderName)) {}

std::shared_ptr<PXDCreateFolderRequest> PXDCreateFolderRequest::initWithGNS_folderName(std::string gns,
                                                                                       std::string folderName) {
  return std::make_shared<PXDCreateFolderRequest>(std::move(gns), std::move(folderName));
}

kit::ClassTokenPtr PXDCreateFolderRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDCreateFolderRequest>("PXDCreateFolderRequest");
  return token;
}

std::string PXDCreateFolderRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDCreateFolderRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string PXDCreateFolderRequest::folderName() const {
  std::lock_guard lock(fieldsMutex_);
  return folderName_;
}

void PXDCreateFolderRequest::setFolderName(std::string name) {
  std::lock_guard lock(fieldsMutex_);
  folderName_ = std::move(name);
}

ns::Array PXDCreateFolderRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  auto call = EntryEditCalls::createFolder(gns(), folderName(), PXDTableCheckedRequest::fileServicePort());
  std::string url = PXDFileServiceCall::urlString(*this, call.resource, call.method, call.port);
  return ns::Array{ns::Value(url), ns::Value(*call.body)};
}

std::optional<ns::URLRequest> PXDCreateFolderRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
}

std::shared_ptr<const ErrorTable> PXDCreateFolderRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      EntryEditCalls::createFolderTable(ErrorTables::base()->withoutCodes({401012, 401013, 401017}))
          .named("createFolder"));
  return table;
}

void PXDCreateFolderRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                       const ns::URLResponsePtr& response,
                                                                       const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}

ns::Value PXDCreateFolderRequest::afterSend(ns::Value object) {
  PXDRequestManager::sharedManager()->removeRequest(this);
  return object;
}
