/*
 * Builds the four changes to an open link from the values inherited from the link opening.
 * requestOf() is the common road: it collects the values, tests them for the operation, notes the
 * operation and builds the POST. The noted operation later decides how answerForm() has the answer
 * read.
 */
#include "oldgen/requests/sharing/KMSetSharedLinkPropertyRequest.h"

#include "common/errors/SharingTables.h"
#include "oldgen/requests/sharing/KMSharingTables.h"

kit::ClassTokenPtr KMSetSharedLinkPropertyRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<KMSetSharedLinkPropertyRequest>("KMSetSharedLinkPropertyRequest");
  return token;
}

// The values are given by position, so their order must follow the fields of
// ExternalLinkChange::Values.
ExternalLinkChange::Values KMSetSharedLinkPropertyRequest::changeValues() const {
  // The old servers take no watermark with a link.
  return {gns(), isOpenPassword(), perm(), endTime(), limittimes(), std::nullopt};
}

std::optional<ns::URLRequest> KMSetSharedLinkPropertyRequest::requestOf(Operation op) {
  // Collected once, so the test and the call below work on the same values even if a setter runs
  // in between.
  const ExternalLinkChange::Values values = changeValues();
  // Returning here leaves built_ as it was and comes before beforeSendOf(), so a refused operation
  // does not make the request live.
  if (!ExternalLinkChange::canSend(op, values) || !hasSessionToBuild()) return std::nullopt;
  // Holds one operation only: after SetPerm and then Close, answerForm() uses the row of Close. It
  // is atomic because the answer may be read on another thread than the one that built.
  built_.store(op);
  return postOf(beforeSendOf(ExternalLinkChange::callOf(op, values, fileServicePort())));
}

RequestAnswer::Form KMSetSharedLinkPropertyRequest::answerForm() const {
  // Before the first build this uses the row of SetAll, the initial value of built_.
  return NonJSONAnswers::formOf(nonJSONAnswers(), className(), RequestAnswer::Form::JSONOrEmpty,
                                ExternalLinkChange::answerRowOf(built_.load()));
}

KMTableCheckedRequest::Call KMSetSharedLinkPropertyRequest::call() const {
  // The general form stands for SetAll; the other operations pass their own call to
  // beforeSendOf().
  return ExternalLinkChange::callOf(Operation::SetAll, changeValues(), fileServicePort());
}

// The four beforeSend_ methods neither ask canSend() nor update built_, so answerForm() keeps
// following the last request built by requestOf().
ns::Array KMSetSharedLinkPropertyRequest::beforeSend_setPerm() {
  return beforeSendOf(ExternalLinkChange::callOf(Operation::SetPerm, changeValues(), fileServicePort()));
}
ns::Array KMSetSharedLinkPropertyRequest::beforeSend_setEndTime() {
  return beforeSendOf(ExternalLinkChange::callOf(Operation::SetEndTime, changeValues(), fileServicePort()));
}
ns::Array KMSetSharedLinkPropertyRequest::beforeSend_closeSharedLink() {
  return beforeSendOf(ExternalLinkChange::callOf(Operation::Close, changeValues(), fileServicePort()));
}
ns::Array KMSetSharedLinkPropertyRequest::beforeSend_setSharedLinkAll() {
  return beforeSendOf(ExternalLinkChange::callOf(Operation::SetAll, changeValues(), fileServicePort()));
}

std::optional<ns::URLRequest> KMSetSharedLinkPropertyRequest::sendRequestNativeSync_setPerm() {
  return requestOf(Operation::SetPerm);
}
std::optional<ns::URLRequest> KMSetSharedLinkPropertyRequest::sendRequestNativeSync_setEndTime() {
  return requestOf(Operation::SetEndTime);
}
std::optional<ns::URLRequest> KMSetSharedLinkPropertyRequest::sendRequestNativeSync_closeSharedLink() {
  return requestOf(Operation::Close);
}
std::optional<ns::URLRequest> KMSetSharedLinkPropertyRequest::sendRequestNativeSync_setSharedLinkAll() {
  return requestOf(Operation::SetAll);
}

RequestTableCheck::Context KMSetSharedLinkPropertyRequest::checkContext() const {
  RequestTableCheck::Context context = KMCreateSharedLinkRequest::checkContext();
  // Added on top of the link opening's context. The test is for presence, not value: a limit of 0
  // is set as 0, and an unset one leaves that context unchanged.
  if (auto limit = limittimes()) context.arguments.set(SharingTables::kRequestLimitArgument, static_cast<long long>(*limit));
  return context;
}

std::shared_ptr<const ErrorTable> KMSetSharedLinkPropertyRequest::errorTable() const {
  return KMSharingTables::checker(KMSharingChecker::SharedLinkProperty);
}
