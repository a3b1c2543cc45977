#include "common/transfer/UploadStepFrame.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "common/AppServices.h"
#include "common/screens/ShareInUploadScreen.h"
#include "common/helpers/PXUtility.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/BaseRequestCore.h"
#include "common/request/OwnSessionSend.h"
#include "common/request/SessionChallengeHandler.h"
#include "common/store/DataStoreCore.h"
#include "common/store/TreeEntries.h"
#include "common/transfer/CarriedParts.h"
#include "common/transfer/StepRetries.h"
#include "common/transfer/StorageAnswer.h"
#include "common/transfer/TransferSession.h"
#include "common/transfer/UploadControl.h"
#include "common/transfer/UploadErrorTable.h"
#include "common/transfer/UploadParts.h"
#include "common/transfer/UploadSteps.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

std::string UploadStepHands::storageAddressOf(const std::string& url) const {
  const DataStoreCore& store = uploadStore();
  if (store.isKestro())
    if (auto rewritten = store.modifyKestroUrl(url)) return *rewritten;
  return url;
}

void UploadStepHands::uploadStepAnswered(std::string_view step) {
  if (!StepRetries::anyCounted()) return;
  if (auto record = std::dynamic_pointer_cast<DocUpload>(uploadStore().currentDocUpload()))
    StepRetries::forget(UploadParts::recordKeyOf(*record), step);
}

// A turn behind the saves asked for before it.
void UploadStepHands::awaitRecordSaves() { performOnUploadTree([] {}); }

namespace UploadStepFrame {

namespace {

enum class Answer { Json, Raw };
using AnswerCheck = std::function<bool(const ns::Value&)>;

ns::URLRequest builtRequest(const std::string& url, std::int64_t methodCode,
                            const std::optional<ns::Dictionary>& headFields, const std::optional<ns::Data>& body,
                            double timeout) {
  // The builder's own time-out is replaced by the step's.
  ns::URLRequest request = PXUtility::requestWithTimeout(timeout, url, methodCode, headFields, body);
  request.setTimeoutInterval(timeout);
  return request;
}

const TransferAnswers::Table& answersOf(const UploadStepSender& request) {
  const TransferAnswers::Table* answers = request.uploadRoad().answers;
  if (!answers) throw std::logic_error("an upload road without its judge table");
  return *answers;
}

bool saysNoMultipartUpload(const ns::Value& answer) {
  return answer.isDictionary() && answer.dictionary().get("errcode").isNumber() &&
         answer.dictionary().get("errcode").integerValue() == kNoMultipartUpload;
}

// Sends on a one-task session of its own and waits; `take` makes the result
// of the outcome (nothing: failed, and take has told whom it concerns). The
// task goes to `holder`, a stop's handle.
std::optional<ns::Value> sendAndWait(const ns::URLRequest& urlRequest, UploadStepSender& holder,
                                     std::function<std::optional<ns::Value>(const RequestOutcome&)> take) {
  return sendOnOwnSessionAndWait(urlRequest, ns::URLSessionConfiguration::defaultSessionConfiguration(),
                                 SessionChallengeHandler::sharedHandler(), std::move(take),
                                 [&holder](const ns::URLSessionDataTaskPtr& task) { holder.holdUploadTask(task); });
}

// A file-service step of the road, sent and waited for, its answer judged
// by the road's table. A refusal or no answer goes to the map, and so does
// an answer that proves nothing: without the map the record would stay
// uploading with nothing running. `refusalTaken` may take a refusal as the
// step's answer after all (the part size's 501002 of a road that uploads
// in one piece then). `beforeOutcome`, when given, runs before anything is
// made of the outcome.
std::optional<ns::Value> sendListedStep(UploadStepSender& request, std::string_view step,
                                        const ns::URLRequest& urlRequest, UploadStepSender* holder, Answer answer,
                                        const AnswerCheck& refusalTaken = nullptr,
                                        const std::function<void()>& beforeOutcome = nullptr) {
  const TransferAnswers::Row& row = answersOf(request).row(step);
  request.joinUploadLiveList();
  auto result = sendAndWait(
      urlRequest, holder ? *holder : request,
      [&request, &row, step, answer, refusalTaken,
       beforeOutcome](const RequestOutcome& outcome) -> std::optional<ns::Value> {
        if (beforeOutcome) beforeOutcome();
        switch (TransferAnswers::judge(row, outcome)) {
          case TransferAnswers::Verdict::Success:
            break;
          case TransferAnswers::Verdict::Refused:
            if (refusalTaken) {
              ns::Value refusal = UploadSteps::answerJSONOf(outcome.data);
              if (refusalTaken(refusal)) return refusal;
            }
            [[fallthrough]];
          case TransferAnswers::Verdict::NoAnswer: {
            StepRetries::InHand inHand(step);
            request.uploadStepFailed(outcome.data, outcome.response, outcome.error);
            return std::nullopt;
          }
          case TransferAnswers::Verdict::Unproven: {
            // No storage answer is ever logged: status only.
            ns::Log("upload step " + std::string(step) + " answered without a usable answer: status " +
                    std::to_string(outcome.statusCode()));
            StepRetries::InHand inHand(step);
            request.uploadAnswerUnusable(outcome.response);
            return std::nullopt;
          }
        }
        request.uploadStepAnswered(step);
        if (answer == Answer::Raw) return ns::Value(outcome.data.value_or(ns::Data{}));
        return UploadSteps::answerJSONOf(outcome.data);
      });
  // The run has ended, whatever its outcome (a failure's map may have taken
  // the request off already).
  request.leaveUploadLiveList();
  return result;
}

std::string stepURL(const UploadStepSender& request, std::string_view step) {
  ns::Dictionary extra;
  if (UploadSteps::sendsEditedRev(step)) extra.set("editedrev", "");
  return request.uploadStepURLString(step, extra);
}

std::optional<ns::Dictionary> sendFileServiceStep(UploadStepSender& request, std::string_view step,
                                                  const std::optional<ns::Data>& body, double timeout,
                                                  UploadStepSender* holder, const AnswerCheck& refusalTaken = nullptr,
                                                  const std::function<void()>& beforeOutcome = nullptr) {
  return UploadSteps::answerDictionaryOf(sendListedStep(request, step,
                                                        builtRequest(stepURL(request, step), 0, std::nullopt, body, timeout),
                                                        holder, Answer::Json, refusalTaken, beforeOutcome));
}

ns::URLRequest storageURLRequest(const UploadStepSender& request, const StorageRequest& storage,
                                 const std::optional<ns::Data>& body, double timeout) {
  return builtRequest(request.storageAddressOf(storage.url), storage.methodCode, storage.headFields, body, timeout);
}

std::mutex& uploadSessionMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

std::optional<ns::Dictionary> sendPartMinSize(UploadStepSender& request, UploadStepSender* holder) {
  AnswerCheck noMultipart;
  if (request.uploadRoad().takesPartSizeRefusal) noMultipart = saysNoMultipartUpload;
  return sendFileServiceStep(request, UploadSteps::kPartMinSize, std::nullopt, request.uploadRoad().partMinSizeTimeout,
                             holder, noMultipart);
}

std::optional<ns::Dictionary> sendInitMultiUpload(UploadStepSender& request, const std::optional<ns::Data>& body,
                                                  UploadStepSender* holder) {
  return sendFileServiceStep(request, UploadSteps::kInitMultiUpload, body, request.uploadRoad().stepTimeout, holder);
}

std::optional<ns::Dictionary> sendUploadPart(UploadStepSender& request, const ns::Dictionary& body,
                                             UploadStepSender* holder, const std::function<void()>& beforeOutcome) {
  return sendFileServiceStep(request, UploadSteps::kUploadPart, UploadSteps::stepBodyOf(body),
                             request.uploadRoad().stepTimeout, holder, nullptr, beforeOutcome);
}

std::optional<ns::Data> sendCompleteUpload(UploadStepSender& request, const ns::Dictionary& body,
                                           UploadStepSender* holder) {
  // The completion stands on every part's record: once it is asked for, a
  // kill sends no acknowledged part again.
  request.awaitRecordSaves();
  auto raw = sendListedStep(request, UploadSteps::kCompleteUpload,
                            builtRequest(stepURL(request, UploadSteps::kCompleteUpload), 0, std::nullopt,
                                         UploadSteps::stepBodyOf(body), request.uploadRoad().stepTimeout),
                            holder, Answer::Raw);
  if (!raw || !raw->isData()) return std::nullopt;
  request.uploadRequestCore().setReceivedData(raw->data());
  return raw->data();
}

std::optional<ns::Dictionary> sendEndUpload(UploadStepSender& request, const ns::Dictionary& body,
                                            UploadStepSender* holder) {
  return sendFileServiceStep(request, UploadSteps::kEndUpload, UploadSteps::stepBodyOf(body),
                             request.uploadRoad().stepTimeout, holder);
}

std::optional<ns::URLRequest> partURLRequest(const UploadStepSender& request, const ns::Dictionary& answer,
                                             const std::optional<ns::Data>& body,
                                             const std::optional<std::string>& stagingFile,
                                             const std::optional<ns::FileRange>& range) {
  std::uint64_t length = body ? body->size() : 0;
  if (stagingFile && range) {
    length = range->length;
  } else if (stagingFile) {
    std::error_code failed;
    const auto size = std::filesystem::file_size(*stagingFile, failed);
    if (failed) return std::nullopt;
    length = static_cast<std::uint64_t>(size);
  }
  auto storage = UploadSteps::partStorageRequest(answer, length);
  if (!storage) return std::nullopt;
  // The part goes from its staging file when there is one: the bytes need
  // not stay in memory, and the task survives a relaunch.
  return storageURLRequest(request, *storage, stagingFile ? std::nullopt : body, request.uploadRoad().partTimeout);
}

ns::URLSessionTaskPtr sendPart(UploadStepHands& request, const ns::Dictionary& answer,
                               const std::optional<ns::Data>& body, const std::optional<std::string>& stagingFile,
                               UploadStepSender* holder, const std::optional<UploadParts::PartTaskName>& name,
                               const std::optional<ns::FileRange>& range,
                               const std::optional<std::string>& recordFileUrl) {
  auto built = partURLRequest(request, answer, body, stagingFile, range);
  if (!built) return nullptr;
  const ns::URLRequest& urlRequest = *built;
  // The bytes go while the record of the part before this one reaches the
  // disk. A kill before it landed resumes at that part and sends it once
  // more (the storage keeps the last bytes sent for a part number: the same
  // bytes, the same part); this part, carried by the session, is taken over
  // after it (CarriedParts::takeOver), not sent anew.
  DataStoreCore& store = request.uploadStore();
  store.setPutDocUpload(store.currentDocUpload());
  auto session = backgroundSession(request);
  ns::URLSessionTaskPtr task =
      stagingFile && range ? session->uploadTaskWithRequest_fromFile_range(urlRequest, *stagingFile, *range)
      : stagingFile        ? session->uploadTaskWithRequest_fromFile(urlRequest, *stagingFile)
                           : session->uploadTaskWithRequest_fromData(urlRequest, body.value_or(ns::Data{}));
  if (name) task->setTaskDescription(UploadParts::partTaskDescription(*name));
  (holder ? holder : &request)->holdUploadTask(task);
  // Noted before it runs: its end may come at once.
  std::optional<std::string> fileUrl = recordFileUrl;
  if (!fileUrl)
    if (auto record = std::dynamic_pointer_cast<DocUpload>(store.currentDocUpload())) fileUrl = record->fileUrl();
  store.setCheckUploadTask(task);
  store.setCheckUploadFileUrl(fileUrl);
  task->resume();
  return task;
}

namespace {

// The storage completion sent and waited for. The storage's answer says it
// joined the parts when it is a 2xx whose body is its completion result (no
// page of a portal or a proxy, no error document, not empty): then the
// answer (Nil when it is not JSON). Otherwise `failed` has the outcome, and
// nothing is returned.
std::optional<ns::Value> sendJoin(UploadStepSender& request, const StorageRequest& storage, const ns::Data& body,
                                  UploadStepSender* holder, const std::function<void(const RequestOutcome&)>& failed) {
  return sendAndWait(storageURLRequest(request, storage, body, request.uploadRoad().storageCompletionTimeout),
                     holder ? *holder : request,
                     [&failed, &row = answersOf(request).row(TransferAnswers::kStorageJoin)](
                         const RequestOutcome& outcome) -> std::optional<ns::Value> {
                       if (TransferAnswers::judge(row, outcome) == TransferAnswers::Verdict::Success)
                         return UploadSteps::answerJSONOf(outcome.data);
                       ns::Log("upload: the storage did not join the parts: status " +
                               std::to_string(outcome.statusCode()));
                       failed(outcome);
                       return std::nullopt;
                     });
}

}  // namespace

std::optional<ns::Value> joinStorage(UploadStepSender& request, const ns::Dictionary& answer, const ns::Data& body,
                                     UploadStepSender* holder, const std::function<void(const RequestOutcome*)>& failed) {
  auto storage = UploadSteps::completionStorageRequest(answer, body.size());
  if (!storage) {
    failed(nullptr);
    return std::nullopt;
  }
  return sendJoin(request, *storage, body, holder, [&failed](const RequestOutcome& o) { failed(&o); });
}

std::optional<ns::Dictionary> sendStorageCompletion(UploadStepSender& request, const ns::Dictionary& answer,
                                                    const ns::Data& body, UploadStepSender* holder) {
  return UploadSteps::answerDictionaryOf(joinStorage(request, answer, body, holder, [&request](const RequestOutcome* o) {
    if (o && (o->error || !UploadSteps::isSuccessStatus(o->statusCode())))
      request.uploadStepFailed(o->data, o->response, o->error);
    else
      request.uploadAnswerUnusable(o ? o->response : nullptr);
  }));
}

bool joinParts(UploadStepHands& request, const ns::Dictionary& answer, const ns::Data& body,
               UploadStepSender* holder) {
  const bool joined = joinStorage(request, answer, body, holder, [&request](const RequestOutcome* o) {
                        mapJoinFailure(request, o ? o->response : nullptr, o ? o->error : nullptr);
                      }).has_value();
  if (joined) forgetJoinFailures(request);
  return joined;
}

namespace {

std::optional<std::uint64_t> partNumberOf(const std::optional<std::string>& text) {
  if (!text) return std::uint64_t{0};
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// The storage's proof of a carried part goes into its record, saved at once,
// when it is the record's next part in the same multipart upload.
void recordCarriedProof(UploadStepHands& request, const CarriedParts::Settled& part) {
  const UploadParts::PartTaskName& name = part.name;
  std::optional<std::string> etag;
  if (part.etag)
    if (const ns::Value* value = part.etag->find("Etag"); value && value->isString()) etag = value->string();
  for (const auto& found : request.fetchUploadRecords("FETCH_DOCUPLOAD_BY_DOCID", ns::Dictionary{{"DOCID", name.docID}})) {
    auto record = std::dynamic_pointer_cast<DocUpload>(found);
    if (!record) continue;
    bool recorded = false;
    request.performOnUploadTree([&] {
      if (record->uploadid().value_or("") != name.uploadid) return;
      const auto last = partNumberOf(record->currentPartIndex());
      if (!last || *last + 1 != name.index) return;
      ns::Dictionary table;
      if (auto text = record->partsMessageDic())
        if (auto kept = UploadSteps::tableFromText(*text)) table = std::move(*kept);
      UploadSteps::recordPart(table, name.index, etag, part.length);
      std::int64_t sent = 0;
      for (const auto& [number, entry] : table)
        if (entry.isArray() && entry.array().size() == 2) sent += entry.array()[1].integerValue();
      record->setCurrentPartIndex(std::to_string(name.index));
      record->setPartsMessageDic(UploadSteps::tableText(table));
      record->setUploadedSize(sent);
      const std::int64_t size = record->dataSize().value_or(0);
      record->setProgress(size > 0 ? static_cast<double>(static_cast<float>(sent) / static_cast<float>(size)) : 0.0);
      recorded = true;
    });
    if (recorded) {
      request.saveUploadRecords();
      ns::Log("upload: part " + std::to_string(name.index) + " of an earlier run reached the storage and is recorded");
    }
  }
}

}  // namespace

bool hasCarriedParts(const DocUpload& record) {
  return CarriedParts::hasRunning(record.docID().value_or(""), record.uploadid().value_or(""));
}

std::optional<CarriedParts::TakeOver> takeOverCarriedPart(DataStoreCore& store, const std::shared_ptr<DocUpload>& record,
                                                          std::uint64_t index, bool keepRunningLater) {
  if (!record) return std::nullopt;
  return CarriedParts::takeOver(
      record->docID().value_or(""), record->uploadid().value_or(""), index,
      [&](const ns::URLSessionTaskPtr& task) {
        store.setPutDocUpload(record);
        store.setCheckUploadTask(task);
        store.setCheckUploadFileUrl(record->fileUrl());
      },
      keepRunningLater);
}

ns::URLSessionPtr backgroundSession(UploadStepHands& request) {
  DataStoreCore& store = request.uploadStore();
  std::lock_guard guard(uploadSessionMutex());
  if (auto session = store.uploadBackgroundSession()) return session;
  auto session = makeBackgroundSession(request.uploadRoad(), request.uploadSessionDelegate(), request.uploadSessionQueue());
  store.setUploadBackgroundSession(session);
  return session;
}

ns::URLSessionPtr makeBackgroundSession(const UploadRoad& road, std::shared_ptr<ns::URLSessionDelegate> delegate,
                                        std::shared_ptr<ns::Executor> queue) {
  auto configuration = TransferSession::backgroundConfiguration(road.sessionIdentifier, road.sessionRequestTimeout);
  if (road.sessionResourceTimeout > 0) configuration.setTimeoutIntervalForResource(road.sessionResourceTimeout);
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(configuration, std::move(delegate),
                                                                                 std::move(queue));
  CarriedParts::note(session);
  return session;
}

bool partCompleted(UploadStepHands& request, const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error) {
  DataStoreCore& store = request.uploadStore();
  CarriedParts::Settled carried;
  if (CarriedParts::ended(task, error, &carried) == CarriedParts::End::Settled) {
    store.setIsFirstEnterAPP(false);
    if (carried.acknowledged) recordCarriedProof(request, carried);
    return true;
  }
  // The first event after a launch belongs to a part of the earlier run.
  // The launch paused that upload; resumed, it goes on from its recorded part.
  if (store.isFirstEnterAPP()) {
    store.setIsFirstEnterAPP(false);
    return false;
  }
  request.uploadRequestCore().setEtagDic({});
  auto response = task ? ns::asHTTPURLResponse(task->response()) : nullptr;
  const long status = response ? response->statusCode() : 0;
  if (!error && UploadSteps::isSuccessStatus(status)) {
    auto put = std::dynamic_pointer_cast<DocUpload>(store.putDocUpload());
    auto current = std::dynamic_pointer_cast<DocUpload>(store.currentDocUpload());
    if (!put || !current || put->docID() != current->docID()) return true;
    // Only the storage's ETag says it stored the part: a page of a portal
    // or a proxy, or a 2xx without one, and the part goes again.
    if (TransferAnswers::judge(answersOf(request), TransferAnswers::kStoragePart, {std::nullopt, response, nullptr}) !=
        TransferAnswers::Verdict::Success) {
      if (task != store.checkUploadTask()) return true;
      ns::Log("upload part answered without the storage's proof that it stored it: status " + std::to_string(status));
      StepRetries::InHand inHand(StepRetries::kStoragePart);
      request.uploadAnswerUnusable(response);
      return true;
    }
    request.uploadStepAnswered(StepRetries::kStoragePart);
    const ns::Dictionary etag{{"Etag", ns::Value(UploadSteps::etagOf(response->allHeaderFields()).value_or(""))}};
    request.uploadRequestCore().setEtagDic(etag);
    request.partUploadEnded(etag, task);
    return true;
  }
  // A part the upload no longer waits for (a pause, a restart or another
  // start took over) fails without touching the upload in flight.
  if (task != store.checkUploadTask()) {
    ns::Log("upload part ended after it was given up: status " + std::to_string(status));
    return true;
  }
  if (!error) {
    ns::Log("upload part refused by the storage: status " + std::to_string(status));
    StepRetries::InHand inHand(StepRetries::kStoragePart);
    request.uploadAnswerUnusable(response);
    return true;
  }
  if (endsOnChangedSource(task, error)) {
    request.partUploadEnded(std::nullopt, task);
    return true;
  }
  request.uploadStepFailed(std::nullopt, nullptr, error);
  return true;
}

bool endsOnChangedSource(const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error) {
  return task && error && error->code() != ns::NSURLErrorCancelled && task->uploadFileChangedWhileSent();
}

void partBodySent(UploadStepHands& request, const ns::URLSessionTaskPtr& task, std::int64_t bytesSent,
                  std::int64_t totalBytesExpected) {
  DataStoreCore& store = request.uploadStore();
  // A stopped or replaced part's bytes count for nothing: the stop has
  // kept what was sent, and the next run counts from there.
  auto run = TransferRun::ofUploadPart(store, task);
  if (!run.goesOn()) return;
  request.partBytesSent(bytesSent, totalBytesExpected);
  const std::uint64_t count = store.uploadRefreshCount() + 1;
  if (count < kProgressRefreshEvery) {
    store.setUploadRefreshCount(count);
    return;
  }
  store.setUploadRefreshCount(0);
  auto record = std::dynamic_pointer_cast<DocUpload>(store.currentDocUpload());
  request.showUploadProgress(store.uploadProgress(), store.uploadedLength(),
                             record ? record->dataSize().value_or(0) : 0, run);
}

void backgroundEventsFinished(const std::shared_ptr<ns::URLSession>& session) {
  auto services = AppServices::current();
  if (!services || !session) return;
  if (auto handler = services->takeBackgroundSessionCompletionHandler(session->configuration().identifier()))
    handler();
}

// ---------------------------------------------------------------- the error map

namespace {

bool isURLLoadingError(const ns::ErrorPtr& error) { return error && error->domain() == ns::NSURLErrorDomain; }

std::shared_ptr<DocUpload> uploadInFlight(UploadStepHands& request) {
  return std::dynamic_pointer_cast<DocUpload>(request.uploadStore().currentDocUpload());
}

void setUploadStatus(UploadStepHands& request, std::int64_t status, bool save) {
  auto record = uploadInFlight(request);
  if (!record) return;
  request.performOnUploadTree([&] {
    record->setStatus(status);
    if (status == static_cast<std::int64_t>(DocUploadStatus::Finished))
      UploadControl::countEveryByte(*record, record->dataSize().value_or(0));
  });
  if (save) request.saveUploadRecords();
}

void followNetworkChange(UploadStepHands& request) {
  auto record = uploadInFlight(request);
  if (!record) return;
  switch (request.uploadNetState()) {
    case TransferNetStateAllowed:
      setUploadStatus(request, 3, true);
      request.restartUpload(record);
      break;
    case TransferNetStateCellularLimited:
      setUploadStatus(request, 10, true);
      break;
    case TransferNetStateNone:
      setUploadStatus(request, 11, true);
      break;
  }
}

// The map's end: after a stop only the flag is cleared; otherwise the
// queue goes on a second later.
void closeMap(UploadStepHands& request, const ns::ErrorPtr& error) {
  DataStoreCore& store = request.uploadStore();
  if (store.isUploadCancelled() || (error && error->code() == ns::NSURLErrorCancelled)) {
    store.setIsUploadCancelled(false);
    return;
  }
  // The request stays alive until its follow-up has run.
  auto self = request.uploadHandsPtr();
  ns::DispatchQueue::main()->after(kFollowUpDelay, [self] { self->delayGetIsUp(); });
  request.uploadMapEnded();
}

}  // namespace

RequestTableCheck::Context mapContextOf(UploadStepHands& request) {
  RequestTableCheck::Context context;
  auto record = uploadInFlight(request);
  context.arguments.set(UploadErrors::kDocNameArgument, record ? record->docName().value_or("") : std::string());
  context.arguments.set(UploadErrors::kRealNameAlertArgument,
                        request.uploadStore().shouldShowNotRealNameExpWhenUpload() ? 1 : 0);
  return context;
}

void mapFailure(UploadStepHands& request, std::shared_ptr<const ErrorTable> table, const std::optional<ns::Data>& data,
                const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                const RequestTableCheck::Context& context) {
  DataStoreCore& store = request.uploadStore();
  request.uploadMapEntered();
  if (store.isUploadCancelled()) {
    store.setIsUploadCancelled(false);
    return;
  }
  request.uploadMapActing();
  if (data || error) {
    const auto errcode = RequestTableCheck::errcodeOf(data);
    const bool networkWay = isURLLoadingError(error) && (!errcode || !table->rowForCode(*errcode, false, true));
    // A cut that reaches the map before the handler has heard the news of
    // the network's loss (the monitor already says there is none) follows
    // the network all the same, and the network's return takes it on.
    if (networkWay && (store.isNetChanged() || request.uploadNetState() == TransferNetStateNone)) {
      store.setIsNetChanged(false);
      followNetworkChange(request);
    } else {
      ErrorDecision decision = request.checkWithUploadTable(data, response, error, context);
      carryOutFollowUps(request, decision.followUps);
    }
  }
  closeMap(request, error);
}

namespace {

// The upload starts again once the wait is over, if it is still the one in
// flight and nobody stopped it meanwhile; its start goes on to the step
// that failed.
void retryLater(UploadStepHands& request, double delay) {
  auto self = request.uploadHandsPtr();
  auto record = uploadInFlight(request);
  ns::DispatchQueue::main()->after(delay, [self, record] {
    DataStoreCore& store = self->uploadStore();
    if (!record || store.currentDocUpload() != record || record->status() != 3 || !store.sFlagIsLogin() ||
        store.isUploadCancelled())
      return;
    self->restartUploadSoon(record);
  });
}

// The step failed as often as it is tried: told as the table tells it (a
// transport failure's own text; an answer of the server the upload cannot
// go on with, the server's failure row, never a failed connection's), and
// the record fails, saved. The record keeps its parts, so a start by hand
// goes on where it stopped.
void giveUp(UploadStepHands& request, const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  const ns::ErrorPtr told = isURLLoadingError(error) ? error : RequestAnswer::unreadableAnswerError();
  ErrorDecision decision = request.checkWithUploadTable(std::nullopt, response, told, mapContextOf(request));
  carryOutFollowUps(request, decision.followUps);
  setUploadStatus(request, -1, true);
  request.refreshUploadList();
}

std::string retryKeyOf(UploadStepHands& request) {
  auto record = uploadInFlight(request);
  return record ? UploadParts::recordKeyOf(*record) : std::string();
}

}  // namespace

void forgetJoinFailures(UploadStepHands& request) { StepRetries::forget(retryKeyOf(request), StepRetries::kStorageJoin); }

void mapJoinFailure(UploadStepHands& request, const ns::URLResponsePtr& response, const ns::ErrorPtr& error) {
  DataStoreCore& store = request.uploadStore();
  request.uploadMapEntered();
  if (store.isUploadCancelled()) {
    store.setIsUploadCancelled(false);
    return;
  }
  const bool cancelled = error && error->domain() == ns::NSURLErrorDomain && error->code() == ns::NSURLErrorCancelled;
  if (!cancelled) {
    request.uploadMapActing();
    if (isURLLoadingError(error) && store.isNetChanged()) {
      store.setIsNetChanged(false);
      followNetworkChange(request);
    } else if (const std::string key = retryKeyOf(request);
               StepRetries::triesAgain(StepRetries::countFailure(key, StepRetries::kStorageJoin))) {
      // Still in flight, without a word: a later try may well be joined.
      const double delay = StepRetries::delayAfter(StepRetries::failures(key, StepRetries::kStorageJoin));
      ns::Log("upload: the join is tried again in " + std::to_string(static_cast<int>(delay)) + " s");
      retryLater(request, delay);
    } else {
      StepRetries::forgetUpload(key);
      giveUp(request, response, error);
    }
  }
  closeMap(request, error);
}

void mapUnusableAnswer(UploadStepHands& request, std::shared_ptr<const ErrorTable>,
                       const ns::URLResponsePtr& response) {
  DataStoreCore& store = request.uploadStore();
  if (store.isUploadCancelled()) {
    store.setIsUploadCancelled(false);
    return;
  }
  request.uploadMapActing();
  const std::string key = retryKeyOf(request);
  const std::string step = StepRetries::stepInHand();
  const int tries = request.uploadRoad().answers ? request.uploadRoad().answers->triesOf(step) : UploadParts::kJoinAttempts;
  if (const int failures = StepRetries::countFailure(key, step); StepRetries::triesAgain(failures, tries)) {
    // Still in flight, without a word: the step is asked again, not on a
    // fixed loop.
    const double delay = StepRetries::delayAfter(failures);
    ns::Log("upload: " + step + " is tried again in " + std::to_string(static_cast<int>(delay)) + " s");
    retryLater(request, delay);
  } else {
    StepRetries::forgetUpload(key);
    giveUp(request, response, nullptr);
  }
  closeMap(request, nullptr);
}

namespace {

// The record in flight forgets its multipart upload: a start uploads anew.
void clearMultipartOf(UploadStepHands& request) {
  if (auto record = uploadInFlight(request))
    request.performOnUploadTree([&] {
      record->setPartsMessageDic(std::nullopt);
      record->setCurrentPartIndex(std::nullopt);
      record->setUploadedSize(std::nullopt);
      record->setProgress(std::nullopt);
      record->setUploadid(std::nullopt);
    });
}

// A "complete already" (403014) finishes the record only once the server
// shows its file: the same ask as after an end, and only its answer that is
// the file's own object counts. Otherwise the upload fails, told by the
// table's row for the ask's errcode (404006: no such file) or the base
// failure text (a "complete already" again tells nothing of the file), and
// its upload id goes, so that a start by hand uploads it anew.
bool serverShowsFileOfUpload(UploadStepHands& request) {
  auto record = uploadInFlight(request);
  const std::string docid = record ? record->docID().value_or("") : std::string();
  RequestOutcome asked;
  auto verdict = TransferAnswers::Verdict::Unproven;
  if (!docid.empty()) {
    asked = request.askFileOfUpload(docid);
    verdict = TransferAnswers::judge(answersOf(request), TransferAnswers::kEndedFileCheck, asked);
    if (verdict == TransferAnswers::Verdict::Success) {
      TreeEntries::keepEndedFileMetadata(docid, RequestAnswer::dictionary(asked.data));
      return true;
    }
  }
  ns::Log("upload: complete already, but the server does not show the file; the upload failed");
  clearMultipartOf(request);
  if (UploadControl::errcodeTellsOfFile(RequestTableCheck::errcodeOf(asked.data))) {
    ErrorDecision decision = request.checkWithUploadTable(asked.data, asked.response, asked.error, mapContextOf(request));
    std::erase(decision.followUps, std::string(UploadErrors::kFinishRecord));
    carryOutFollowUps(request, decision.followUps);
    setUploadStatus(request, -1, true);
    request.refreshUploadList();
  } else {
    giveUp(request, asked.response, verdict == TransferAnswers::Verdict::NoAnswer ? asked.error : nullptr);
  }
  return false;
}

}  // namespace

void carryOutFollowUps(UploadStepHands& request, const std::vector<std::string>& followUps) {
  DataStoreCore& store = request.uploadStore();
  auto has = [&](const char* name) { return std::find(followUps.begin(), followUps.end(), name) != followUps.end(); };
  if (has(UploadErrors::kFinishRecord) && !serverShowsFileOfUpload(request)) return;
  if (has(UploadErrors::kCancelPartUploads)) {
    for (const ns::Value& live : store.uploadRequestArr())
      if (auto part = std::dynamic_pointer_cast<UploadStepHands>(live.object()))
        if (auto task = part->heldUploadTask()) task->cancel();
    store.setUploadRequestArr({});
  }
  if (has(UploadErrors::kDeleteShareInSource)) {
    if (auto record = uploadInFlight(request)) {
      const std::string fileUrl = record->fileUrl().value_or("");
      if (fileUrl.find("ShareEx") != std::string::npos)
        ShareInUploadScreen::deleteReceivedFiles({fileUrl}, ShareInUploadScreen::appGroupName(store.OEMConfig()));
    }
  }
  if (has(UploadErrors::kClearRealNameFlag)) store.setShouldShowNotRealNameExpWhenUpload(false);
  if (has(UploadErrors::kPauseClearingParts)) clearMultipartOf(request);
  if (auto status = UploadErrors::statusOfFollowUps(followUps))
    setUploadStatus(request, *status, !has(UploadErrors::kFailRecordUnsaved));
  if (has(UploadErrors::kRefreshUploadList)) request.refreshUploadList();
}

}  // namespace UploadStepFrame

// ---------------------------------------------------------------- the session's events

void BackgroundSessionEvents::URLSession_didReceiveChallenge_completionHandler(
    const std::shared_ptr<ns::URLSession>& session, const ns::URLAuthenticationChallenge& challenge,
    ns::ChallengeCompletionHandler completionHandler) {
  SessionChallengeHandler::sharedHandler()->URLSession_didReceiveChallenge_completionHandler(session, challenge,
                                                                                           completionHandler);
}

void BackgroundSessionEvents::URLSession_task_didReceiveChallenge_completionHandler(
    const std::shared_ptr<ns::URLSession>& session, const ns::URLSessionTaskPtr&,
    const ns::URLAuthenticationChallenge& challenge, ns::ChallengeCompletionHandler completionHandler) {
  SessionChallengeHandler::sharedHandler()->URLSession_didReceiveChallenge_completionHandler(session, challenge,
                                                                                           completionHandler);
}

void BackgroundSessionEvents::URLSessionDidFinishEventsForBackgroundURLSession(
    const std::shared_ptr<ns::URLSession>& session) {
  UploadStepFrame::backgroundEventsFinished(session);
}

void BackgroundSessionEvents::URLSession_task_didCompleteWithError(const std::shared_ptr<ns::URLSession>&,
                                                                   const ns::URLSessionTaskPtr& task, ns::ErrorPtr error) {
  partTaskEnded(task, error);
}

void BackgroundSessionEvents::URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(
    const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr& task, std::int64_t bytesSent, std::int64_t,
    std::int64_t totalBytesExpectedToSend) {
  partTaskSent(task, bytesSent, totalBytesExpectedToSend);
}

void UploadSessionEvents::partTaskEnded(const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error) {
  if (UploadStepFrame::partCompleted(*this, task, error)) partEndTaken();
}

void UploadSessionEvents::partTaskSent(const ns::URLSessionTaskPtr& task, std::int64_t bytesSent,
                                       std::int64_t totalBytesExpected) {
  UploadStepFrame::partBodySent(*this, task, bytesSent, totalBytesExpected);
}
