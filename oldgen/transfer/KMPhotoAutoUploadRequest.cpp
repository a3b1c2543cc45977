/*
 * Sends the requests of the album backup and answers the questions the shared frames ask while
 * doing so. UploadStepFrame runs the service steps and AlbumBackupRequestFrame the storage
 * transfers, the session and the handling of failures; this class gives them its timeouts, store,
 * queue and error table. What concerns the backup as a whole, such as ended parts, sent bytes,
 * pausing and the next asset, is passed on to the one shared KMAutoSaveObjectUploader. The body
 * and the part task are read and set under photoMutex_, since they may be used from several
 * threads.
 */
#include "oldgen/transfer/KMPhotoAutoUploadRequest.h"

#include "common/model/FolderStructEntities.h"
#include "common/transfer/AlbumBackupErrorTable.h"
#include "common/transfer/UploadSteps.h"
#include "oldgen/request/KMPingRequest.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "oldgen/transfer/KMUploadRequest.h"
#include "oldgen/transfer/prepareForAutoSaveTool.h"
#include "platform/foundation/Dispatch.h"
#include "oldgen/transfer/KMTransferAnswers.h"

namespace {

// Asked for anew at each use instead of being kept in a member, so requests hold no pointer to the
// engine of their own.
std::shared_ptr<KMAutoSaveObjectUploader> engine() { return KMAutoSaveObjectUploader::shareManger(); }

}  // namespace

KMPhotoAutoUploadRequest::KMPhotoAutoUploadRequest() = default;
KMPhotoAutoUploadRequest::~KMPhotoAutoUploadRequest() = default;

// The body is set without the lock because no other thread can know the new request yet. It may be
// absent, for steps that carry none.
std::shared_ptr<KMPhotoAutoUploadRequest> KMPhotoAutoUploadRequest::initWithBody(std::optional<ns::Data> body) {
  auto request = std::make_shared<KMPhotoAutoUploadRequest>();
  request->dataBody_ = std::move(body);
  return request;
}

// The token is built on the first call and shared by later ones; the language makes that first
// build safe against threads racing to it.
kit::ClassTokenPtr KMPhotoAutoUploadRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMPhotoAutoUploadRequest>("KMPhotoAutoUploadRequest");
  return token;
}

// Works only on a request owned by a shared pointer, as initWithBody() makes it; on any other,
// shared_from_this() throws. The cast is needed because the base class hands out its own type.
std::shared_ptr<KMPhotoAutoUploadRequest> KMPhotoAutoUploadRequest::selfPtr() {
  return std::static_pointer_cast<KMPhotoAutoUploadRequest>(shared_from_this());
}

// Built once and used by all requests of this class. The part-size query, the plain steps, the
// storage completion and the parts share kRequestTimeout, so changing that constant moves all
// four. The road keeps only a pointer to the answer table, which has to live as long as the road
// does.
const UploadRoad& KMPhotoAutoUploadRequest::road() {
  static const UploadRoad road{.sessionIdentifier = kBackgroundSessionIdentifier,
                               .sessionRequestTimeout = kSessionRequestTimeout,
                               .sessionResourceTimeout = kResourceTimeout,
                               .partMinSizeTimeout = kRequestTimeout,
                               .stepTimeout = kRequestTimeout,
                               .storageCompletionTimeout = kRequestTimeout,
                               .partTimeout = kRequestTimeout,
                               .answers = &KMTransferAnswers::table()};
  return road;
}

std::string KMPhotoAutoUploadRequest::uploadStepURLString(std::string_view step,
                                                          const ns::Dictionary& extraQuery) const {
  // Uses the address builder of KMUploadRequest, so a change there alters the step addresses of
  // the album backup too.
  return KMUploadRequest::fileServiceStepURLString(*this, step, extraQuery);
}

void KMPhotoAutoUploadRequest::joinUploadLiveList() { engine()->addAutoUploadRequest(selfPtr()); }

// Returns a copy made under the lock, so the caller can go on reading it while another thread
// works on the request.
std::optional<ns::Data> KMPhotoAutoUploadRequest::dataBody() const {
  std::lock_guard lock(photoMutex_);
  return dataBody_;
}

ns::URLSessionTaskPtr KMPhotoAutoUploadRequest::taskPartUploadPut() const {
  std::lock_guard lock(photoMutex_);
  return taskPartUploadPut_;
}

// Takes the same lock as the getter, so a reader on another thread sees either the old task or the
// new one, whole.
void KMPhotoAutoUploadRequest::setTaskPartUploadPut(ns::URLSessionTaskPtr task) {
  std::lock_guard lock(photoMutex_);
  taskPartUploadPut_ = std::move(task);
}

// ---------------------------------------------------------------- steps

std::optional<ns::Dictionary> KMPhotoAutoUploadRequest::sendPartminsizeRequestWithRequest(
    const std::shared_ptr<KMPhotoAutoUploadRequest>& request) {
  return UploadStepFrame::sendPartMinSize(*this, holderOf(request));
}

std::optional<ns::Dictionary> KMPhotoAutoUploadRequest::sendInitmultiuploadRequestWithRequest(
    const std::shared_ptr<KMPhotoAutoUploadRequest>& request) {
  // The body goes in as the copy from dataBody(), not as the member, so the lock is not held while
  // the step is sent.
  return UploadStepFrame::sendInitMultiUpload(*this, dataBody(), holderOf(request));
}

std::optional<ns::Dictionary> KMPhotoAutoUploadRequest::sendUploadpartRequest_withRequest(
    const ns::Dictionary& body, const std::shared_ptr<KMPhotoAutoUploadRequest>& request) {
  return UploadStepFrame::sendUploadPart(*this, body, holderOf(request));
}

ns::Data KMPhotoAutoUploadRequest::sendPartCompleteRequest_withRequest(
    const ns::Dictionary& body, const std::shared_ptr<KMPhotoAutoUploadRequest>& request) {
  // A missing answer becomes empty data, so a caller has to test for emptiness and cannot tell "no
  // answer" from "an answer without bytes".
  return UploadStepFrame::sendCompleteUpload(*this, body, holderOf(request)).value_or(ns::Data{});
}

std::optional<ns::Dictionary> KMPhotoAutoUploadRequest::sendFinishedRequest_withRequest(
    const ns::Dictionary& body, const std::shared_ptr<KMPhotoAutoUploadRequest>& request) {
  return UploadStepFrame::sendEndUpload(*this, body, holderOf(request));
}

// ---------------------------------------------------------------- storage

bool KMPhotoAutoUploadRequest::sendAuthRequest_bodyData_withCacheUrl_withRequest(
    const ns::Dictionary& answer, const std::optional<ns::Data>& body, const std::optional<std::string>& cacheFilePath,
    const std::shared_ptr<KMPhotoAutoUploadRequest>& request) {
  // A null request means this one: the part is then sent on behalf of the object the method was
  // called on.
  return AlbumBackupRequestFrame::sendStoragePart(*this, request ? request : selfPtr(), answer, body, cacheFilePath);
}

std::optional<ns::Dictionary> KMPhotoAutoUploadRequest::sendPartsFinishRequest_bodyData_withRequest(
    const ns::Dictionary& answer, const ns::Data& body, const std::shared_ptr<KMPhotoAutoUploadRequest>& request) {
  // Joins the engine's requests before the parts are joined, so the engine already knows the
  // request while that step runs. Here too, null stands for this object.
  engine()->addAutoUploadRequest(request ? request : selfPtr());
  return AlbumBackupRequestFrame::joinAssetParts(*this, holderOf(request), answer, body, stepFailed_);
}

// ---------------------------------------------------------------- session

ns::URLSessionPtr KMPhotoAutoUploadRequest::backgroundSession() {
  // The lambda only says how a session is made; backupSession decides when to call it. It captures
  // a bare this, so it must not be kept beyond the life of the request.
  return AlbumBackupRequestFrame::backupSession<KMPhotoAutoUploadRequest>(
      [this] { return UploadStepFrame::makeBackgroundSession(road(), selfPtr(), nullptr); });
}

ns::URLSessionPtr KMPhotoAutoUploadRequest::existingBackgroundSession() {
  // No maker is passed, so unlike backgroundSession() this call gives the frame no means to build
  // a session.
  return AlbumBackupRequestFrame::existingBackupSession<KMPhotoAutoUploadRequest>();
}

// ---------------------------------------------------------------- the map

void KMPhotoAutoUploadRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                         const ns::URLResponsePtr& response,
                                                                         const ns::ErrorPtr& error) {
  AlbumBackupRequestFrame::checkFailure(*this, data, response, error);
}

void KMPhotoAutoUploadRequest::continuesAutoUpload() { AlbumBackupRequestFrame::continuesAutoUpload(*this); }

void KMPhotoAutoUploadRequest::delayGetIsUp() { AlbumBackupRequestFrame::delayGetIsUp(*this); }

// ---------------------------------------------------------------- hands

DataStoreCore& KMPhotoAutoUploadRequest::backupStore() const { return *KMData::sharedInstance(); }

TransferNetState KMPhotoAutoUploadRequest::backupNetState() const {
  // The number is cast unchecked, so the values of currentNetState() and the enumerators of
  // TransferNetState must be kept in step.
  return static_cast<TransferNetState>(KMData::currentNetState());
}

void KMPhotoAutoUploadRequest::changeBackupRecordAndSave(const std::function<void()>& change) {
  KMAutoSaveObjectUploader::changeRecordAndSave(change);
}

// The reference comes from a shared pointer that ends with this statement. It stays valid only as
// long as the shared engine is held elsewhere, and the same goes for backupEngine().
AlbumBackupRoad& KMPhotoAutoUploadRequest::backupRoad() const { return *engine(); }

AlbumBackupEngine& KMPhotoAutoUploadRequest::backupEngine() const { return *engine(); }

// The engine's cancelled flag serves as "paused". As a network loss also sets it for a while,
// showBackupPaused() reads it again before it draws anything.
bool KMPhotoAutoUploadRequest::backupPaused() const { return engine()->isCanceled(); }

std::shared_ptr<ns::DispatchQueue> KMPhotoAutoUploadRequest::backupQueue() const { return engine()->autoSaveQueue(); }

// The engine saves the records in turn on their context.
void KMPhotoAutoUploadRequest::awaitRecordSaves() { backupEngine().changeAndSave([] {}); }

void KMPhotoAutoUploadRequest::backupPartEnded(const std::optional<ns::Dictionary>& etag,
                                               const ns::URLSessionTaskPtr& task) {
  engine()->sendEtagAndSendNextPart_inTask(etag, task);
}

void KMPhotoAutoUploadRequest::backupPartBytesSent(const ns::URLSessionTaskPtr& task, std::int64_t bytesSent,
                                                   std::int64_t dataSize) {
  // The task comes first here but last in the engine's call. Both counts are 64-bit integers, so
  // swapping them would still compile and would report wrong progress.
  engine()->partUploadDidSendBodyData_ofDataSize(bytesSent, dataSize, task);
}

void KMPhotoAutoUploadRequest::nextBackupAsset() { engine()->onePhotoUploadFinishWith(nullptr); }

void KMPhotoAutoUploadRequest::pauseBackup() { engine()->autoSavePause(); }

void KMPhotoAutoUploadRequest::showBackupPaused() {
  // Screen changes belong on the main queue. The block captures nothing, so it can still run after
  // this request is gone.
  ns::DispatchQueue::main()->async([] {
    // Only while still paused: a network loss sets the flag just for the
    // time it stops the road and shows its own wait.
    if (!engine()->isCanceled()) return;
    auto list = TransferViewController::sharedManager()->uploadController();
    // The picture and the text are set from the same state, one after the other, so the row does
    // not show two different states.
    list->changeStatusImageWith(static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Paused));
    list->changeAutoSaveStatusTxtWith(static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Paused));
  });
}

ErrorDecision KMPhotoAutoUploadRequest::checkWithBackupTable(const std::optional<ns::Data>& data,
                                                             const ns::URLResponsePtr& response,
                                                             const ns::ErrorPtr& error,
                                                             const RequestTableCheck::Context& context) {
  // Judges the failure by the album backup's own table; the data, response, error and context are
  // passed through unchanged.
  return checkWithTable(AlbumBackupErrors::table(), data, response, error, false, context);
}

std::shared_ptr<ErrorDecisionPerformer> KMPhotoAutoUploadRequest::backupPerformer() const {
  return KMBaseRequest::performer();
}

// The request's own class name comes first and the base's second. The base's name is plain text
// here, so renaming KMBaseRequest would not change it by itself.
std::vector<std::string> KMPhotoAutoUploadRequest::backupRequestKinds() const { return {className(), "KMBaseRequest"}; }

std::optional<ns::URLRequest> KMPhotoAutoUploadRequest::serverProbeRequest() const {
  // The port is read from the store at each call, so a changed setting applies to the next probe.
  // The cast to unsigned expects a value that is not negative: -1 would become
  // 18446744073709551615.
  auto probe =
      KMPingRequest::initWithPort_withType(static_cast<std::uint64_t>(KMData::sharedInstance()->sPortKORP()), "korp");
  // What comes back is a request, not a server's answer, and it may be absent, so the caller has
  // to check it before use.
  return probe->sendRequestNativeSync();
}

void KMPhotoAutoUploadRequest::recreateBackupFolder(std::function<void(bool)> completion) {
  prepareForAutoSaveTool::creatNewFolderCompletion(std::move(completion));
}
