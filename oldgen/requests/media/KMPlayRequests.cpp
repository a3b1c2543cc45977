#include "oldgen/requests/media/KMPlayRequests.h"

#include "common/errors/ErrorTables.h"
#include "common/errors/PlayErrorTables.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "common/store/PlayAnswerCache.h"
#include "oldgen/request/KMErrorTables.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/sharing/KMSharingTables.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Exception.h"

namespace {

// The block's result for the answer, or the answer as a value.
std::optional<ns::Value> playConverted(const std::optional<ns::Data>& answer, const BaseRequestConverter::Conversion& block) {
  if (block) return block(answer);
  if (!answer) return std::nullopt;
  return ns::Value(*answer);
}

// The started connection's end: a run that did not succeed gives nothing
// (its own checks have told the user).
std::optional<ns::Value> playWaitedConnection(KMBaseRequest& request, const BaseRequestConverter::Conversion& block) {
  std::optional<ns::Data> received;
  try {
    received = request.waitForReadableConnectionAnswer();
  } catch (const ns::Exception&) {
    return std::nullopt;
  }
  if (!received) return std::nullopt;
  return playConverted(received, block);
}

}  // namespace

// ---------------------------------------------------------------- play information

kit::ClassTokenPtr VideoKMListRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<VideoKMListRequest>("VideoKMListRequest");
  return token;
}

std::string VideoKMListRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void VideoKMListRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

TableCheckedCall::Call VideoKMListRequest::callFor(bool original) const {
  return PlayCalls::playInfo(gns(), original, fileServicePort());
}

std::optional<ns::Value> VideoKMListRequest::sendRequestNativeSyncIsOD(bool isOD) {
  return PlayCalls::answerOrCheck(*this, KMTransferAnswers::table().row(TransferAnswers::kPlayInfo),
                                 sendRequestAndWait(postOf(beforeSendOf(callFor(isOD)), kTimeout)));
}

std::optional<ns::Value> VideoKMListRequest::sendSynchronously(bool original, const Conversion& block) {
  std::optional<ns::Data> answer =
      sendSynchronousRequest(postOf(beforeSendOf(callFor(original)), PlayCalls::kUnusedSendTimeout));
  return playConverted(answer, block);
}

std::optional<ns::Value> VideoKMListRequest::sendRequestNativeSyncWithCompletions(const Conversion& block) {
  return sendSynchronously(true, block);
}

std::optional<ns::Value> VideoKMListRequest::sendRequestNativeSyncWithCompletionss(const Conversion& block) {
  return sendSynchronously(false, block);
}

std::optional<ns::Value> VideoKMListRequest::sendRequestWithCompletions(const Conversion& block) {
  // Throws offline, before anything is sent.
  startOnConnection();
  return playWaitedConnection(*this, block);
}

std::shared_ptr<const ErrorTable> VideoKMListRequest::errorTable() const {
  return KMSharingTables::member(KMRequestMember::VideoKMList);
}

// ---------------------------------------------------------------- streaming host

kit::ClassTokenPtr KMVideoOLPlayPortRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMVideoOLPlayPortRequest>("KMVideoOLPlayPortRequest");
  return token;
}

std::string KMVideoOLPlayPortRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void KMVideoOLPlayPortRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

TableCheckedCall::Call KMVideoOLPlayPortRequest::call() const {
  return PlayCalls::hostInfo(gns(), accessControlPort());
}

TableCheckedCall::Call KMVideoOLPlayPortRequest::playInfoCall() const {
  return PlayCalls::playInfo(gns(), true, fileServicePort());
}

std::optional<ns::Value> KMVideoOLPlayPortRequest::sendRequestNativeSyncWithCompletionss(
    std::function<void(ns::Value)> block) {
  // Held for the call only: the answer is the result.
  auto held = std::move(block);
  return PlayCalls::answerOrCheck(*this, KMTransferAnswers::table().row(TransferAnswers::kPlayHost),
                                 sendRequestAndWait(postOf(beforeSend(), kTimeout)));
}

std::optional<ns::Value> KMVideoOLPlayPortRequest::sendRequestNativeSyncWithCompletions(const Conversion& block) {
  std::optional<ns::Data> answer =
      sendSynchronousRequest(postOf(beforeSendOf(playInfoCall()), PlayCalls::kUnusedSendTimeout));
  return playConverted(answer, block);
}

std::optional<ns::Value> KMVideoOLPlayPortRequest::sendRequestWithCompletions(const Conversion& block) {
  ns::Array built = beforeSendOf(playInfoCall());
  // Throws offline, before anything is sent.
  sendRequest_jsonParams_isPOST(built.at(0).stringValue(), built.at(1).dictionary(), 0);
  return playWaitedConnection(*this, block);
}

std::shared_ptr<const ErrorTable> KMVideoOLPlayPortRequest::errorTable() const {
  return KMSharingTables::member(KMRequestMember::VideoOLPlayPort);
}

// ---------------------------------------------------------------- the play method

KMPlayRequest::KMPlayRequest(std::shared_ptr<DocRelation> docRelation, std::string docID)
    : docRelation_(std::move(docRelation)), docID_(std::move(docID)) {}

std::shared_ptr<KMPlayRequest> KMPlayRequest::initWithDocRelation_fileDocID(std::shared_ptr<DocRelation> docRelation,
                                                                          std::string docID) {
  return std::make_shared<KMPlayRequest>(std::move(docRelation), std::move(docID));
}

kit::ClassTokenPtr KMPlayRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMPlayRequest>("KMPlayRequest");
  return token;
}

std::shared_ptr<DocRelation> KMPlayRequest::docRelation() const {
  std::lock_guard lock(fieldsMutex_);
  return docRelation_;
}

void KMPlayRequest::setDocRelation(std::shared_ptr<DocRelation> docRelation) {
  std::lock_guard lock(fieldsMutex_);
  docRelation_ = std::move(docRelation);
}

std::string KMPlayRequest::docID() const {
  std::lock_guard lock(fieldsMutex_);
  return docID_;
}

void KMPlayRequest::setDocID(std::string docID) {
  std::lock_guard lock(fieldsMutex_);
  docID_ = std::move(docID);
}

TableCheckedCall::Call KMPlayRequest::call() const {
  return PlayCalls::play(docID(), KMRequestManager::sharedManager()->ipAddress().value_or(""), fileServicePort());
}

std::optional<ns::URLRequest> KMPlayRequest::sendRequestNativeSync() {
  const RequestOutcome outcome = sendRequestAndWait(postOf(beforeSend(), kTimeout));
  if (PlayCalls::isPlayAnswerToKeep(*this, KMTransferAnswers::table().row(TransferAnswers::kPlay), outcome) && outcome.data)
    PlayAnswerCache::keepAnswer<KMData>(docRelation(), *outcome.data);
  return std::nullopt;
}

std::shared_ptr<const ErrorTable> KMPlayRequest::errorTable() const {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      PlayErrorTables::withPlayFrozenNotices(*ErrorTables::oldSynchronous()).named("KMPlay"));
  return table;
}
