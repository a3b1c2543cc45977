#include "newgen/requests/entry/PXDCreateFolderRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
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
  std::string url = PXDFileServiceCall::urlString(*this, "/dir", "create");
  ns::Dictionary body{{"docid", gns()}, {"name", folderName()}, {"ondup", "2"}};
  return ns::Array{ns::Value(url), ns::Value(body)};
}

std::optional<ns::URLRequest> PXDCreateFolderRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
}

std::shared_ptr<const ErrorTable> PXDCreateFolderRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      ErrorTables::withRealNameAlerts(
          ErrorTables::withFrozenNotices(ErrorTables::base()->withoutCodes({401012, 401013, 401017}),
                                         "新建文件夹失败，您的账号已被冻结", "新建文件夹失败，该文档已被冻结"),
          "您未完成实名认证，无法新建，请在Web客户端进行验证", "该文档的创建者未完成实名认证，无法在其文档下进行新建")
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
