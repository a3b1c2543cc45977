/*
 * Changes an existing external link in one of four ways: permissions, end time, closing, or
 * everything at once. Each way is an Operation, and ExternalLinkChange turns it and the current
 * field values into a call, decides whether it can be sent and tells how its answer is read. The
 * sendRequestNativeSync methods all go through requestOf, which remembers the operation in built_
 * so that answerForm can later pick the matching row. Fields and the basic error table come from
 * PXDCreateSharedLinkRequest.
 */
#include "newgen/requests/sharing/PXDSetSharedLinkPropertyRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/sharing/ExternalLinkChange.h"
#include "newgen/requests/sharing/PXDSharingTables.h"

std::shared_ptr<PXDSetSharedLinkPropertyRequest>
PXDSetSharedLinkPropertyRequest::initWithGNS_open_perm_endTime_limittimes_templateDic_waterMarkDic(
    std::string gns, bool isOpenPassword, std::optional<std::int64_t> perm, std::optional<std::int64_t> endTime,
    std::optional<std::int64_t> limittimes, ns::Dictionary templateDic, std::optional<ns::Dictionary> waterMarkDic) {
  return std::make_shared<PXDSetSharedLinkPropertyRequest>(std::move(gns), isOpenPassword, perm, endTime, limittimes,
                                                           std::move(templateDic), std::move(waterMarkDic));
}

kit::ClassTokenPtr PXDSetSharedLinkPropertyRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDSetSharedLinkPropertyRequest>("PXDSetSharedLinkPropertyRequest");
  return token;
}

ExternalLinkChange::Values PXDSetSharedLinkPropertyRequest::changeValues() const {
  // Read through the getters at each use, so a field set after construction counts for the next
  // build. callOf and canSend both draw on this, which keeps the test and the body on the same
  // fields. The order must match that of Values.
  return {gns(), isOpenPassword(), perm(), endTime(), limittimes(), waterMarkDic()};
}

PXDSharingRequest::Call PXDSetSharedLinkPropertyRequest::callOf(Operation op) const {
  return ExternalLinkChange::callOf(op, changeValues(), fileServicePort());
}

bool PXDSetSharedLinkPropertyRequest::canSend(Operation op) const {
  return ExternalLinkChange::canSend(op, changeValues());
}

std::optional<ns::URLRequest> PXDSetSharedLinkPropertyRequest::requestOf(Operation op) {
  // A refused operation leaves built_ as it was, so the earlier built request keeps its answer
  // form.
  if (!canSend(op)) return std::nullopt;
  // Noted before the request is handed out, since its answer is read by this value. There is room
  // for one operation: after building SetPerm and then Close on the same object, answerForm goes
  // by Close.
  built_.store(op);
  return postOf(beforeSendOf(callOf(op)));
}

RequestAnswer::Form PXDSetSharedLinkPropertyRequest::answerForm() const {
  return NonJSONAnswers::formOf(nonJSONAnswers(), className(), RequestAnswer::Form::JSONOrEmpty,
                                ExternalLinkChange::answerRowOf(built_.load()));
}

// The inherited way of building knows no operation, so it stands for the full change.
PXDSharingRequest::Call PXDSetSharedLinkPropertyRequest::call() const { return callOf(Operation::SetAll); }

// This and the three methods after it go straight to beforeSendOf: they neither ask canSend nor
// note the operation in built_.
ns::Array PXDSetSharedLinkPropertyRequest::beforeSend_setPerm() { return beforeSendOf(callOf(Operation::SetPerm)); }
ns::Array PXDSetSharedLinkPropertyRequest::beforeSend_setEndTime() {
  return beforeSendOf(callOf(Operation::SetEndTime));
}
ns::Array PXDSetSharedLinkPropertyRequest::beforeSend_closeSharedLink() {
  return beforeSendOf(callOf(Operation::Close));
}
ns::Array PXDSetSharedLinkPropertyRequest::beforeSend_setSharedLinkAll() {
  return beforeSendOf(callOf(Operation::SetAll));
}

// This and its three siblings differ only in the operation; an empty result means canSend refused
// the current values.
std::optional<ns::URLRequest> PXDSetSharedLinkPropertyRequest::sendRequestNativeSync_setPerm() {
  return requestOf(Operation::SetPerm);
}
std::optional<ns::URLRequest> PXDSetSharedLinkPropertyRequest::sendRequestNativeSync_setEndTime() {
  return requestOf(Operation::SetEndTime);
}
std::optional<ns::URLRequest> PXDSetSharedLinkPropertyRequest::sendRequestNativeSync_closeSharedLink() {
  return requestOf(Operation::Close);
}
std::optional<ns::URLRequest> PXDSetSharedLinkPropertyRequest::sendRequestNativeSync_setSharedLinkAll() {
  return requestOf(Operation::SetAll);
}

PXDRequestTableCheck::Context PXDSetSharedLinkPropertyRequest::checkContext() const {
  PXDRequestTableCheck::Context context = PXDCreateSharedLinkRequest::checkContext();
  // The limit is added only when one was set, and a set 0 counts as set. Without it the argument
  // stays absent from what the create request's context holds.
  if (auto limit = limittimes()) context.arguments.set(PXDSharingTables::kRequestLimitArgument, static_cast<long long>(*limit));
  return context;
}

std::shared_ptr<const ErrorTable> PXDSetSharedLinkPropertyRequest::errorTable() const {
  using C = ErrorClass;
  // The base method is named with its class, which makes the call non-virtual; a plain
  // errorTable() would come back into this function while its static is still being built. The
  // finished table serves all instances, so values of one request reach it through checkContext.
  static const auto table = std::make_shared<const ErrorTable>(
      PXDCreateSharedLinkRequest::errorTable()
          ->withRows({
              // Personal and group documents have separate codes and texts for a refused right,
              // and 501002 tells that the server does not support the setting. The two frozen rows
              // are wrapped by markingLinkGone, so they carry that mark besides their text; a new
              // row that should have it needs the same wrapping.
              ErrorTables::row({403164}, C::KMRequestUserLinkNotAuthorityException,
                               TextSpec::fixed("您没有共享个人文档权限")),
              ErrorTables::row({403165}, C::KMRequestGroupLinkNotAuthorityException,
                               TextSpec::fixed("您没有共享群组文档权限")),
              PXDSharingTables::openCountRowOfChange(),
              ErrorTables::row({501002}, C::KMRequestUseInvalidAPIException,
                               TextSpec::fixed("当前服务器不支持HTTPLink配置")),
              PXDSharingTables::markingLinkGone(ErrorTables::row({403171}, C::KMRequestServerAccountHaveFrozenException,
                                                                 TextSpec::fixed("您的账号已被冻结"))),
              PXDSharingTables::markingLinkGone(ErrorTables::row(
                  {403172}, C::KMRequestServerFileCreatorHaveFrozenException, TextSpec::fixed("该文档已被冻结"))),
          })
          .named("setSharedLinkProperty"));
  return table;
}
