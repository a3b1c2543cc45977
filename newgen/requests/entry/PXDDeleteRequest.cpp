#include "newgen/requests/entry/PXDDeleteRequest.h"

#include "common/errors/TextPlaceholders.h"
#include "common/errors/BatchDelegateSteps.h"
#include "common/errors/ErrorTables.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/entry/PXDEntryCheck.h"

namespace {

using DeleteErr = ErrorClass;

// The permission refusal names the entry: in a multi-delete as lacking
// access, alone as lacking the delete right.
std::string deletePermissionText(const TextInputs& in) {
  const bool multi = in.answer.arguments.get("isMultiDeleteFlag").boolValue();
  const char* key = multi ? (in.answer.isFolder ? "无法删除文件夹\"%@\"，您的访问权限不足" : "无法删除文件\"%@\"，您的访问权限不足")
                          : (in.answer.isFolder ? "您对文件夹\"%@\"没有删除权限" : "您对文件\"%@\"没有删除权限");
  return fillTextPlaceholders(in.localize(key), {in.answer.arguments.get("name").stringValue()});
}

ErrorTable makeDeleteTable() {
  ErrorTable t = ErrorTables::base()
                     ->withoutCodes({400003, 401003, 401006, 401012, 401013, 401014, 401015, 401017, 401020, 403047})
                     .withRows({
                         ErrorTables::row({400003}, DeleteErr::KMRequestMethodInvalidException),
                         ErrorTables::row({403002, 403015}, DeleteErr::KMRequestNotHandleAuthorizationException,
                                          TextSpec::composed(deletePermissionText)),
                         ErrorTables::row({403031}, DeleteErr::KMRequestIsLockedException,
                                          TextSpec::fixedOrServerMessage("无法执行删除操作，文件\"%@\"已被 %@ 锁定",
                                                                         {"name", "lockername"})),
                         ErrorTables::row({403155}, DeleteErr::KMRequestNotSendFileBoxHandleClassificationException,
                                          TextSpec::fixed("无法执行删除操作，您没有对发送文件箱目录的操作权限")),
                     })
                     .withOtherCodes(ErrorTables::row({}, DeleteErr::KMRequestOtherException))
                     .named("delete");
  return ErrorTables::withDeleteBatchReactions(t);
}

}  // namespace

PXDDeleteRequest::PXDDeleteRequest(std::string gns) : gns_(std::move(gns)) {}

std::shared_ptr<PXDDeleteRequest> PXDDeleteRequest::initWithGNS(std::string gns) {
  return std::make_shared<PXDDeleteRequest>(std::move(gns));
}

kit::ClassTokenPtr PXDDeleteRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDDeleteRequest>("PXDDeleteRequest");
  return token;
}

std::string PXDDeleteRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDDeleteRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string PXDDeleteRequest::name() const {
  std::lock_guard lock(fieldsMutex_);
  return name_;
}

void PXDDeleteRequest::setName(std::string name) {
  std::lock_guard lock(fieldsMutex_);
  name_ = std::move(name);
}

std::shared_ptr<KMDeleteRequestDelegate> PXDDeleteRequest::deleteFailedDelegate() const {
  std::lock_guard lock(fieldsMutex_);
  return deleteFailedDelegate_;
}

void PXDDeleteRequest::setDeleteFailedDelegate(std::shared_ptr<KMDeleteRequestDelegate> delegate) {
  std::lock_guard lock(fieldsMutex_);
  deleteFailedDelegate_ = std::move(delegate);
}

bool PXDDeleteRequest::isMultiDeleteFlag() const {
  std::lock_guard lock(fieldsMutex_);
  return isMultiDeleteFlag_;
}

void PXDDeleteRequest::setIsMultiDeleteFlag(bool multi) {
  std::lock_guard lock(fieldsMutex_);
  isMultiDeleteFlag_ = multi;
}

ns::Array PXDDeleteRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  std::string url = PXDFileServiceCall::urlString(*this, "/file", "delete");
  return ns::Array{ns::Value(url), ns::Value(ns::Dictionary{{"docid", gns()}})};
}

std::optional<ns::URLRequest> PXDDeleteRequest::getURLRequest() {
  ns::Array built = beforeSend();
  ns::URLRequest request = PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
  request.setTimeoutInterval(kTimeout);
  return request;
}

std::shared_ptr<const ErrorTable> PXDDeleteRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(makeDeleteTable());
  return table;
}

ErrorDecision PXDDeleteRequest::sendSynchronousRequest_data_error_response_relation(
    const ns::URLRequest& request, const std::optional<ns::Data>& data, const ns::ErrorPtr& error,
    const ns::URLResponsePtr& response, const std::shared_ptr<DocRelation>& relation) {
  (void)request;
  auto self = std::static_pointer_cast<PXDDeleteRequest>(shared_from_this());
  auto detail = relation ? relation->docDetail() : nullptr;
  PXDRequestTableCheck::Context context;
  // Only a data size of exactly -1 is a folder.
  context.isFolder = detail && detail->dataSize() == -1;
  context.arguments = ns::Dictionary{{"name", name()}, {"isMultiDeleteFlag", isMultiDeleteFlag()}};
  PXDEntryCheck::addLockerName(context.arguments, data, gns(), {{403031}, {}});
  context.batchDelegate = std::make_shared<BatchDelegateSteps>(
      [self] {
        BatchDelegateSteps::Calls calls;
        if (auto delegate = self->deleteFailedDelegate()) calls.next = [delegate] { delegate->deleteItemOneByOne(); };
        return calls;
      },
      BatchDelegateSteps::NextQueue::Main);
  return PXDRequestTableCheck::check(*this, errorTable(), data, response, error, context);
}

ns::Value PXDDeleteRequest::afterSend(ns::Value object) {
  PXDRequestManager::sharedManager()->removeRequest(this);
  return object;
}
