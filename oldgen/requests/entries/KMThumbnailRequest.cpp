#include "oldgen/requests/entries/KMThumbnailRequest.h"

#include "common/request/EntryDetailCalls.h"
#include "common/transfer/TransferAnswers.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/transfer/KMTransferAnswers.h"

KMThumbnailRequest::KMThumbnailRequest(std::string gns) : gns_(std::move(gns)) {}

std::shared_ptr<KMThumbnailRequest> KMThumbnailRequest::initWithGNS(std::string gns) {
  return std::make_shared<KMThumbnailRequest>(std::move(gns));
}

kit::ClassTokenPtr KMThumbnailRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMThumbnailRequest>("KMThumbnailRequest");
  return token;
}

KMThumbnailRequest::Call KMThumbnailRequest::call() const {
  return EntryDetailCalls::thumbnail(gns_, fileServicePort());
}

std::optional<ns::Value> KMThumbnailRequest::sendRequest() {
  startOnConnection();
  std::optional<ns::Data> received;
  try {
    received = waitForConnectionAnswer();
  } catch (const ns::Exception&) {
    // A failed or refused exchange still answers what arrived; the chunk
    // check has told an error answer already.
  }
  return ns::Value(*afterSend(received ? std::move(*received) : receivedData()));
}

std::optional<ns::Data> KMThumbnailRequest::sendRequestNativeSyncResult() {
  RequestOutcome outcome = sendUncheckedAndWait();
  // The bytes of any answer; none when no answer came.
  const bool answered = TransferAnswers::judge(KMTransferAnswers::table().row(TransferAnswers::kOldThumbnail),
                                               outcome) != TransferAnswers::Verdict::NoAnswer;
  return afterSend(answered ? std::move(outcome.data) : std::nullopt);
}

std::optional<ns::Data> KMThumbnailRequest::afterSend(std::optional<ns::Data> data) {
  KMRequestManager::sharedManager()->removeRequest(this);
  return data;
}
