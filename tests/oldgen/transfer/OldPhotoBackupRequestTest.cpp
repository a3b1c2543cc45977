// KMPhotoAutoUploadRequest against the old local Corvane, over the old
// store and the old backup engine: the part on the "com.talvio.photoAutoUpload"
// session and its ETag handed to the engine whatever the header's case, the
// ends the backup does not take, the header told of every fifth progress
// event, and the photo map carried out by the old performer: every row, the
// network way with its server probe, and cancellations that stay silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/transfer/StepRetries.h"
#include "common/transfer/UploadParts.h"
#include "common/transfer/UploadSteps.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "oldgen/transfer/KMPhotoAutoUploadRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLSessionTask.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/newgen/checks/CheckTexts.h"
#include "tests/newgen/session/RecordingTargets.h"
#include "tests/oldgen/request/OldRequestFixture.h"
#include "tests/support/TempDir.h"

namespace {

constexpr std::int64_t kPhotoRowWaiting = 0;
constexpr std::int64_t kPhotoRowSucceeded = 1;
constexpr std::int64_t kPhotoRowPaused = 2;
constexpr std::int64_t kPhotoRowUploading = 3;
constexpr std::int64_t kPhotoRowWaitingForNetwork = 11;
constexpr std::int64_t kPhotoRowFailed = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Failed);

// What the backup does after a failure.
enum class PhotoAfter {
  // The next asset once the wait is over (a second, or a failing step's
  // first wait before it is asked again; the road ends then, not before).
  NextAsset,
  // The backup paused (the road stopped at once).
  Paused,
  // Nothing: the road stays as it is.
  Stays,
  // Without a network: the road stopped at once, the row waits for the
  // network and the header says so.
  WaitsForNetwork,
};

class OldPhotoBackupRequestTest : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    ns::Sandbox::setHome(home_.path());
    corvane().addUploadResources();
    const std::string alice = corvane().organisation().userByAccount("alice")->id;
    store().setSUserId(alice);
    store().setSTokenId(corvane().signIn("alice"));
    store().setIsIPDisabled(false);
    store().setIsUploadCancelled(false);
    store().setIsNetChanged(false);
    store().setSWifiOnly(true);
    store().setIsAutoSavePhotoOpen(true);
    store().setIsAutoSaveVideoOpen(false);
    folder_ = corvane().organisation().librariesOf(alice).at(0).docid;
    context_ = store().coreDataOperator()->managedObjectContext();
    treerecords::clearTree(context_);
    engine()->stopRoad();
    engine()->setIsCanceled(false);
    engine()->setUploadRefreshCount(0);
    engine()->setUploadedLength(0);
    row_ = treerecords::insert<DocPhotoAutoUpload>(context_);
    row_->setDocName("IMG_0001.JPG");
    row_->setParentDocID(folder_);
    row_->setStatus(kPhotoRowUploading);
    row_->setDataSize(10);
    row_->setUploadid("upload-1");
    row_->setFileUrl("assets-library://asset/asset.JPG?id=1&ext=JPG");
    context_->save();
    StepRetries::forgetUpload(UploadParts::recordKeyOf(*row_));
    road_ = engine()->beginRoad(row_);
  }
  void TearDown() override {
    // A set-up that stopped early (a server that cannot start) left the
    // rest unmade.
    if (!context_) return OldRequestFixture::TearDown();
    engine()->stopRoad();
    // Follow-ups still due find no road.
    ns::Clock::advance(KMPhotoAutoUploadRequest::kFollowUpDelay);
    ns::RunLoop::main().drain();
    drainEngineQueue();
    engine()->setIsCanceled(false);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    store().setSFlagIsLogin(true);
    store().setIsAutoSavePhotoOpen(false);
    store().setIsUploadCancelled(false);
    store().setIsNetChanged(false);
    treerecords::clearTree(context_);
    OldRequestFixture::TearDown();
  }

  static std::shared_ptr<KMAutoSaveObjectUploader> engine() { return KMAutoSaveObjectUploader::shareManger(); }
  static std::shared_ptr<UploadViewController> list() { return TransferViewController::sharedManager()->uploadController(); }

  void drainEngineQueue() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    engine()->autoSaveQueue()->async([done] { *done = true; });
    waitFor([done] { return done->load(); });
  }

  template <class T>
  T onContext(const std::function<T()>& read) {
    T value{};
    context_->performBlockAndWait([&] { value = read(); });
    return value;
  }
  std::int64_t rowStatus() {
    return onContext<std::int64_t>([&] { return row_->status().value_or(-100); });
  }

  // A blocking step as the engine sends it: off the main queue while the
  // main queue runs.
  template <class Call>
  auto offMain(Call call) {
    std::optional<decltype(call())> result;
    std::atomic<bool> done{false};
    ns::DispatchQueue::global()->async([&] {
      result = call();
      done = true;
    });
    waitFor([&] { return done.load(); });
    return *result;
  }

  // Opens the row's multipart upload of 10 bytes and asks for part 1's
  // storage request.
  ns::Dictionary partOneAnswer() {
    const ns::Dictionary start = UploadSteps::initMultiUploadBody(folder_, 10, "IMG_0001.JPG", 1578385800000000, "127.0.0.1");
    auto opening = KMPhotoAutoUploadRequest::initWithBody(UploadSteps::stepBodyOf(start));
    auto opened = offMain([&] { return opening->sendInitmultiuploadRequestWithRequest(opening); });
    EXPECT_TRUE(opened);
    if (!opened) return {};
    context_->performBlockAndWait([&] {
      row_->setDocID(opened->get("docid").stringValue());
      row_->setRev(opened->get("rev").stringValue());
      row_->setUploadid(opened->get("uploadid").stringValue());
      row_->setCurrentPartIndex(std::nullopt);
      row_->setMessageDic(ns::Value());
    });
    auto asking = KMPhotoAutoUploadRequest::initWithBody(std::nullopt);
    const ns::Dictionary body = UploadSteps::uploadPartBody(row_->docID().value_or(""), row_->rev().value_or(""),
                                                            row_->uploadid().value_or(""), 1, "127.0.0.1", false);
    auto answer = offMain([&] { return asking->sendUploadpartRequest_withRequest(body, asking); });
    EXPECT_TRUE(answer);
    return answer.value_or(ns::Dictionary{});
  }
  static ns::Data tenBytes() { return ns::Data{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}; }
  // Starts part 1 with the bytes; the task the road now waits for.
  ns::URLSessionTaskPtr startPartOne(const ns::Dictionary& answer) {
    auto part = KMPhotoAutoUploadRequest::initWithBody(std::nullopt);
    EXPECT_TRUE(part->sendAuthRequest_bodyData_withCacheUrl_withRequest(answer, tenBytes(), std::nullopt, part));
    auto checked = engine()->checkUploadArr();
    EXPECT_EQ(checked.size(), 1u);
    if (checked.empty()) return nullptr;
    EXPECT_EQ(part->taskPartUploadPut(), checked.front());
    return checked.front();
  }
  // Waits for the part's end and for its event to have been handled
  // (`handled`: by default, the road no longer waits).
  void waitForEnd(const ns::URLSessionTaskPtr& task, std::function<bool()> handled = nullptr) {
    waitFor([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    if (!handled) handled = [] { return !engine()->roadInFlight(); };
    waitFor(handled);
    drainEngineQueue();
    ns::RunLoop::main().drain();
  }

  static ns::Data answerOf(long code, const std::string& extra = "") {
    const std::string body = "{\"errcode\":" + std::to_string(code) + ",\"errmsg\":\"" + kServerText + "\"" + extra + "}";
    return ns::Data(body.begin(), body.end());
  }
  std::vector<std::string> mapped(const std::optional<ns::Data>& body, const ns::ErrorPtr& error) {
    {
      std::lock_guard lock(performer().m);
      performer().calls.clear();
    }
    auto request = KMPhotoAutoUploadRequest::initWithBody(std::nullopt);
    offMain([&] {
      request->checkDataException_withResponse_withError(body, nullptr, error);
      return true;
    });
    ns::RunLoop::main().drain();
    return performer().recorded();
  }
  // What the backup did after the map, and only a second after it.
  PhotoAfter afterTheMap() {
    if (engine()->isCanceled()) {
      EXPECT_FALSE(engine()->roadInFlight());
      return PhotoAfter::Paused;
    }
    if (!engine()->roadInFlight() && rowStatus() == kPhotoRowWaitingForNetwork) {
      const auto header = TransferViewController::sharedManager()->uploadController()->backupHeader();
      EXPECT_EQ(header.imageStatus, kPhotoRowWaitingForNetwork);
      EXPECT_EQ(header.textStatus, kPhotoRowWaitingForNetwork);
      return PhotoAfter::WaitsForNetwork;
    }
    const bool inFlightBefore = engine()->isRoad(road_);
    ns::Clock::advance(std::max(KMPhotoAutoUploadRequest::kFollowUpDelay, StepRetries::delayAfter(1)));
    ns::RunLoop::main().drain();
    drainEngineQueue();
    if (engine()->isRoad(road_)) return PhotoAfter::Stays;
    EXPECT_TRUE(inFlightBefore) << "the road ended before the second had passed";
    return PhotoAfter::NextAsset;
  }
  // The engine's plan for the row: part index of total, of an asset of size
  // bytes in parts of 4 MiB.
  void planFor(std::uint64_t index, std::uint64_t total, std::int64_t size) {
    store().setPartSize(4194304);
    engine()->setReptSize(size);
    engine()->setIndexUploadTimes(index);
    engine()->setTotalUploadTimes(total);
    engine()->setUploadTimesInfoArr(ns::Array{ns::Value(std::to_string(total)), ns::Value(row_->fileUrl().value_or(""))});
    engine()->setMessageDic({});
  }
  // Row and road as a fresh take leaves them.
  void takeAgain() {
    engine()->stopRoad();
    engine()->setIsCanceled(false);
    context_->performBlockAndWait([&] {
      row_->setStatus(kPhotoRowUploading);
      row_->setUploadid("upload-1");
    });
    // A take of its own: no failure of an earlier case counts for it.
    StepRetries::forgetUpload(UploadParts::recordKeyOf(*row_));
    road_ = engine()->beginRoad(row_);
  }

  corvane::test::TempDir home_;
  std::string folder_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
  std::shared_ptr<DocPhotoAutoUpload> row_;
  std::uint64_t road_ = 0;
};

// The part travels on the backup's own session; its end hands the part's
// ETag, whatever the case of the header's name ("" without one), to the
// engine, which records it with the part's length under part 1 and, the
// asset being one part, completes and confirms the file.
TEST_F(OldPhotoBackupRequestTest, APartsETagReachesTheEngineWhateverTheHeadersCase) {
  // The confirmed file is looked up for the local tree.
  corvane().addEntryResources();
  auto session = KMPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->configuration().identifier(), "com.talvio.photoAutoUpload");
  EXPECT_EQ(session->configuration().timeoutIntervalForResource(), 360);
  EXPECT_EQ(KMPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession(), session);

  // A part answered without one is not stored (the judge table's own test).
  const std::optional<std::string> headers[] = {"ETag", "etag", "ETAG"};
  for (std::size_t i = 0; i < std::size(headers); ++i) {
    SCOPED_TRACE(headers[i].value_or("no ETag"));
    corvane().setUploadETagHeader(headers[i]);
    if (i > 0) takeAgain();
    auto answer = partOneAnswer();
    EXPECT_FALSE(engine()->autoUploadRequestArr().empty());
    planFor(1, 1, 10);
    auto task = startPartOne(answer);
    ASSERT_TRUE(task);
    waitForEnd(task);

    auto stored = corvane().uploadOf(row_->docID().value_or(""));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->parts.size(), 1u);
    EXPECT_EQ(stored->parts[0].size, 10u);
    EXPECT_EQ(stored->parts[0].etag.empty(), !headers[i].has_value());
    ns::Dictionary expected;
    UploadSteps::recordPart(expected, 1, stored->parts[0].etag, 10);
    EXPECT_EQ(onContext<ns::Value>([&] { return row_->messageDic(); }), ns::Value(expected));
    EXPECT_EQ(onContext<std::optional<std::string>>([&] { return row_->currentPartIndex(); }),
              std::optional<std::string>("1"));
    EXPECT_EQ(rowStatus(), kPhotoRowSucceeded);
    EXPECT_EQ(stored->phase, corvane::test::TestCorvane::UploadPhase::Ended);
    EXPECT_TRUE(performer().recorded().empty());
  }
  auto parts = corvane().uploadPartRequests();
  ASSERT_EQ(parts.size(), std::size(headers));
  EXPECT_EQ(parts[0].httpMethod, "PUT");
  EXPECT_EQ(parts[0].header("Content-Length"), "10");
}

// The end of the backup session's background events calls the handler the
// application keeps for that session once, and not the file uploads' one.
TEST_F(OldPhotoBackupRequestTest, TheAllEventsCallbackCallsThePhotoSessionsHandlerOnce) {
  RecordedCalls calls;
  auto services = std::make_shared<FakeAppServices>(calls);
  AppServices::registerServices(services);
  struct Unregister {
    ~Unregister() { AppServices::registerServices(nullptr); }
  } unregister;
  int ours = 0, theirs = 0;
  services->backgroundHandlers["com.talvio.photoAutoUpload"] = [&] { ++ours; };
  services->backgroundHandlers["com.talvio"] = [&] { ++theirs; };
  auto session = KMPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession();
  ASSERT_TRUE(session);
  auto delegate = std::dynamic_pointer_cast<KMPhotoAutoUploadRequest>(session->delegate());
  ASSERT_TRUE(delegate);
  delegate->URLSessionDidFinishEventsForBackgroundURLSession(session);
  delegate->URLSessionDidFinishEventsForBackgroundURLSession(session);
  ns::RunLoop::main().drain();
  EXPECT_EQ(ours, 1);
  EXPECT_EQ(theirs, 0);
}

// The engine records the part the road waits for under the number its plan
// gives, beside (or over) those the row has recorded, with the part size as
// its length while more parts follow. Only the part the road waits for is
// recorded.
TEST_F(OldPhotoBackupRequestTest, TheEngineRecordsThePartItWaitsForBesideTheRecordedOnes) {
  struct PhotoIndexCase {
    std::size_t recordedBefore;
    std::uint64_t planned;
  };
  const PhotoIndexCase cases[] = {{0, 1}, {2, 3}, {2, 2}};
  auto session = KMPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession();
  for (const PhotoIndexCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.recordedBefore) + " recorded, part " + std::to_string(c.planned));
    takeAgain();
    ns::Dictionary before;
    for (std::size_t i = 1; i <= c.recordedBefore; ++i) UploadSteps::recordPart(before, i, "\"old\"", 4194304);
    context_->performBlockAndWait([&] {
      row_->setCurrentPartIndex(c.recordedBefore ? std::optional<std::string>(std::to_string(c.recordedBefore))
                                                 : std::nullopt);
      row_->setMessageDic(before.empty() ? ns::Value() : ns::Value(before));
    });
    planFor(c.planned, c.planned + 1, 4194304 * static_cast<std::int64_t>(c.planned + 1));
    auto task = session->uploadTaskWithRequest_fromData(fileServiceRequest("/file", "osuploadpart"), tenBytes());
    auto stray = session->uploadTaskWithRequest_fromData(fileServiceRequest("/file", "osuploadpart"), tenBytes());
    ASSERT_TRUE(engine()->installPartTask(task));
    engine()->sendEtagAndSendNextPart_inTask(ns::Dictionary{{"Etag", "\"new\""}}, stray);
    EXPECT_TRUE(engine()->roadInFlight());
    engine()->sendEtagAndSendNextPart_inTask(ns::Dictionary{{"Etag", "\"new\""}}, task);
    ns::Dictionary expected = before;
    UploadSteps::recordPart(expected, c.planned, std::string("\"new\""), 4194304);
    EXPECT_EQ(onContext<ns::Value>([&] { return row_->messageDic(); }), ns::Value(expected));
    EXPECT_EQ(onContext<std::optional<std::string>>([&] { return row_->currentPartIndex(); }),
              std::optional<std::string>(std::to_string(c.planned)));
    EXPECT_EQ(engine()->indexUploadTimes(), c.planned + 1);
    drainEngineQueue();
    task->cancel();
    stray->cancel();
  }
}

// Ends the backup does not take: signed out or with both backups off the
// road only stops; after the ordinary upload's cancel a failed part is not
// mapped either, but the backup still moves on: the part is tried again
// after the tries' first wait (a sign-out leaves that flag set until the
// next ordinary upload). Nothing is recorded and nothing is shown.
TEST_F(OldPhotoBackupRequestTest, PartEndsOutsideTheBackupChangeNothing) {
  struct PhotoEndCase {
    const char* name;
    std::function<void(KMData&)> before;
    bool partFails;
  };
  const PhotoEndCase cases[] = {
      {"signed out", [](KMData& s) { s.setSFlagIsLogin(false); }, false},
      {"both backups off", [](KMData& s) { s.setIsAutoSavePhotoOpen(false); }, false},
      {"ordinary upload cancelled", [](KMData& s) { s.setIsUploadCancelled(true); }, true},
  };
  for (const PhotoEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    takeAgain();
    store().setSFlagIsLogin(true);
    store().setIsAutoSavePhotoOpen(true);
    store().setIsUploadCancelled(false);
    corvane().storage().clearFaults();
    if (c.partFails) corvane().failUploadPart(0, 500);
    // The part's answer waits until the backup is left, so it ends outside.
    auto held = corvane().holdUploadPart(0);
    auto task = startPartOne(partOneAnswer());
    ASSERT_TRUE(task);
    ASSERT_TRUE(held.runMainUntilHeld());
    c.before(store());
    held.release();
    if (c.partFails) {
      const std::string key = UploadParts::recordKeyOf(*row_);
      waitForEnd(task, [&] { return StepRetries::failures(key, StepRetries::kStoragePart) == 1; });
      EXPECT_EQ(afterTheMap(), PhotoAfter::NextAsset);
    } else {
      waitForEnd(task);
    }
    EXPECT_FALSE(engine()->roadInFlight());
    EXPECT_FALSE(onContext<std::optional<std::string>>([&] { return row_->currentPartIndex(); }));
    EXPECT_TRUE(performer().recorded().empty());
    if (!c.partFails) EXPECT_EQ(rowStatus(), kPhotoRowUploading);
  }
}

// A pause cancels the part in flight: its end neither reaches the map nor
// records a part; the header shows the paused state and the row is paused.
TEST_F(OldPhotoBackupRequestTest, APauseCancelsThePartSilently) {
  auto answer = partOneAnswer();
  auto list = TransferViewController::sharedManager()->uploadController();
  list->changeStatusImageWith(kPhotoRowUploading);
  list->changeAutoSaveStatusTxtWith(kPhotoRowUploading);
  ns::URLSessionTaskPtr task;
  {
    auto hold = corvane().holdUploadPart(1);
    task = startPartOne(answer);
    ASSERT_TRUE(task);
    ASSERT_TRUE(hold.runMainUntilHeld());
    engine()->autoSavePause();
    hold.drop();
  }
  waitForEnd(task, [&] { return list->backupHeader().imageStatus == kPhotoRowPaused; });
  EXPECT_TRUE(engine()->isCanceled());
  EXPECT_EQ(rowStatus(), kPhotoRowPaused);
  EXPECT_FALSE(onContext<std::optional<std::string>>([&] { return row_->currentPartIndex(); }));
  EXPECT_TRUE(performer().recorded().empty());
  EXPECT_EQ(list->backupHeader().imageStatus, kPhotoRowPaused);
  EXPECT_EQ(list->backupHeader().textStatus, kPhotoRowPaused);
}

// Every progress event of the part the road waits for adds its bytes; the
// header shows them at every fifth event only (12 events: the 5th and the
// 10th, the count left at 2). A part the road does not wait for, or a
// signed-out store, counts nothing.
TEST_F(OldPhotoBackupRequestTest, EveryFifthProgressEventReachesTheBackupHeader) {
  auto request = KMPhotoAutoUploadRequest::initWithBody(std::nullopt);
  auto session = request->backgroundSession();
  auto task = session->uploadTaskWithRequest_fromData(fileServiceRequest("/file", "osuploadpart"), tenBytes());
  ASSERT_TRUE(engine()->installPartTask(task));
  context_->performBlockAndWait([&] { row_->setDataSize(120); });
  list()->updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(0, 0, 0);
  std::vector<std::int64_t> shown;
  for (int event = 1; event <= 12; ++event) {
    request->URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(session, task, 10, 10 * event, 120);
    EXPECT_EQ(engine()->uploadedLength(), 10 * event);
    shown.push_back(list()->backupHeader().uploadedSize);
  }
  EXPECT_EQ(shown, (std::vector<std::int64_t>{0, 0, 0, 0, 50, 50, 50, 50, 50, 100, 100, 100}));
  EXPECT_EQ(list()->backupHeader().totalSize, 120);
  EXPECT_EQ(list()->backupHeader().sizesStatus, kPhotoRowUploading);
  EXPECT_EQ(engine()->uploadRefreshCount(), 2u);
  EXPECT_FLOAT_EQ(engine()->uploadProgress(), 1.0f);

  auto other = session->uploadTaskWithRequest_fromData(fileServiceRequest("/file", "osuploadpart"), tenBytes());
  request->URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(session, other, 10, 10, 120);
  store().setSFlagIsLogin(false);
  request->URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(session, task, 10, 130, 120);
  EXPECT_EQ(engine()->uploadedLength(), 120);
  EXPECT_EQ(engine()->uploadRefreshCount(), 2u);
  other->cancel();
  task->cancel();
}

struct PhotoCodeCase {
  long code;
  std::vector<std::string> calls;
  std::int64_t status;
  PhotoAfter after;
  // The row's multipart upload is forgotten.
  bool forgetsUpload = false;
  std::string extra = "";
};

// Every row of the photo map on the old performer: what is shown, which
// sign-outs run, what the row becomes and what the backup does next.
TEST_F(OldPhotoBackupRequestTest, EveryCodeOfThePhotoMapShowsSignsOutAndMovesTheBackupAsItsRowSays) {
  const std::string limit = "上传失败，文件\"IMG_0001.JPG\"已超出" + ns::formatByteCount(0) + "文件的大小限制";
  const PhotoCodeCase cases[] = {
      {400002, {}, kPhotoRowPaused, PhotoAfter::NextAsset, true},
      {400004, {}, kPhotoRowPaused, PhotoAfter::NextAsset, true},
      {401001, {"IPDisabled", alert("账户已失效或过期,请重新登录")}, kPhotoRowUploading, PhotoAfter::NextAsset},
      {401004, {"InvalidDevice(nil)", alert("账户已被禁用，请联系管理员")}, kPhotoRowUploading, PhotoAfter::NextAsset},
      {401009, {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}, kPhotoRowUploading, PhotoAfter::NextAsset},
      {401010, {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}, kPhotoRowUploading, PhotoAfter::NextAsset},
      {401011, {"LogoutWithoutClearCache", alert("当前设备无法登录，请使用绑定的设备登录或联系管理员")}, kPhotoRowUploading,
       PhotoAfter::NextAsset},
      {401031, {"LogoutWithoutClearCache", alert("您受到IP网段限制，无法继续登录，\n请联系管理员")}, kPhotoRowUploading,
       PhotoAfter::NextAsset},
      {401033, {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}, kPhotoRowUploading, PhotoAfter::NextAsset},
      {401036, {"LogoutWithoutClearCache", alert("您所在的网络环境已改变，请重新登录")}, kPhotoRowUploading, PhotoAfter::NextAsset},
      {401051, {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")}, kPhotoRowUploading, PhotoAfter::NextAsset},
      {403001, {notice("自动备份失败，配额空间不足")}, kPhotoRowPaused, PhotoAfter::Paused},
      {403002, {notice("无法上传，您的访问权限不足")}, kPhotoRowPaused, PhotoAfter::Paused},
      // "Complete already" settles the row only once the server shows its
      // file; this row names none: it fails, its upload forgotten.
      {403014, {}, kPhotoRowFailed, PhotoAfter::NextAsset, true},
      {403059, {}, kPhotoRowPaused, PhotoAfter::NextAsset, true},
      {403070, {notice(limit)}, kPhotoRowPaused, PhotoAfter::Paused},
      {403104, {alert(kServerText)}, kPhotoRowPaused, PhotoAfter::Paused},
      {403171, {notice("上传失败，您的账号已被冻结")}, kPhotoRowPaused, PhotoAfter::Paused},
      {403172, {notice("上传失败，该文档已被冻结")}, kPhotoRowPaused, PhotoAfter::Paused},
      {403181, {notice("上传失败，文件\"IMG_0001.JPG\"格式已被禁止上传")}, kPhotoRowPaused, PhotoAfter::Paused},
      // The folder is gone: nothing shown by the map, the row starts
      // afresh, and when the folder cannot be made again (the account is
      // frozen, below) the backup pauses.
      {404006, {}, kPhotoRowPaused, PhotoAfter::Paused, true},
      {404027, {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}, kPhotoRowUploading, PhotoAfter::NextAsset},
      {500001, {notice("自动备份失败")}, kPhotoRowPaused, PhotoAfter::Paused},
      {501002, {}, kPhotoRowUploading, PhotoAfter::NextAsset},
      // No row of its own: the server's text, the backup paused.
      {403024, {notice(kServerText)}, kPhotoRowPaused, PhotoAfter::Paused},
  };
  // The folder's re-creation asks for the account first: it is frozen.
  korp().on("/user", "get", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
    out.json(ns::Value(ns::Dictionary{{"userid", "alice-id"}, {"name", "Alice"}, {"freezestatus", true}}));
  });
  for (const PhotoCodeCase& c : cases) {
    SCOPED_TRACE(c.code);
    takeAgain();
    if (c.code == 404006) list()->changeStatusImageWith(kPhotoRowUploading);
    EXPECT_EQ(mapped(answerOf(c.code, c.extra), nullptr), c.calls);
    EXPECT_EQ(rowStatus(), c.status);
    EXPECT_EQ(onContext<bool>([&] { return !row_->uploadid().has_value(); }), c.forgetsUpload);
    // The folder's re-creation answers over the server; its pause ends
    // with the header's change.
    if (c.code == 404006) waitFor([&] { return list()->backupHeader().imageStatus == kPhotoRowPaused; });
    EXPECT_EQ(afterTheMap(), c.after);
  }
}

// Signed out at the check, 401001 still signs out but raises nothing, and
// the next asset follows.
TEST_F(OldPhotoBackupRequestTest, ASignedOutExpiredSessionSignsOutWithoutAMessage) {
  store().setSFlagIsLogin(false);
  performer().signedIn = false;
  EXPECT_EQ(mapped(answerOf(401001), nullptr), std::vector<std::string>{"IPDisabled"});
  performer().signedIn = true;
  EXPECT_EQ(rowStatus(), kPhotoRowUploading);
  EXPECT_EQ(afterTheMap(), PhotoAfter::NextAsset);
}

// A transport failure no row names: after a network change the row follows
// the network silently; otherwise the server probe on the access-control
// port decides: answered, the row waits; unanswered, the connection's text
// and a pause. Without a network the row waits for it at once, told so.
TEST_F(OldPhotoBackupRequestTest, ATransportFailureFollowsTheNetworkOrTheServersProbe) {
  enum class PhotoProbe { Answered, Dropped };
  struct PhotoNetCase {
    bool netChanged;
    ns::NetworkKind network;
    PhotoProbe probe;
    std::vector<std::string> calls;
    std::int64_t status;
    PhotoAfter after;
  };
  const PhotoNetCase cases[] = {
      {true, ns::NetworkKind::WiFi, PhotoProbe::Answered, {}, kPhotoRowUploading, PhotoAfter::NextAsset},
      {true, ns::NetworkKind::Cellular, PhotoProbe::Answered, {}, 10, PhotoAfter::NextAsset},
      {true, ns::NetworkKind::None, PhotoProbe::Answered, {}, kPhotoRowWaitingForNetwork, PhotoAfter::WaitsForNetwork},
      {false, ns::NetworkKind::WiFi, PhotoProbe::Answered, {}, kPhotoRowWaiting, PhotoAfter::NextAsset},
      {false, ns::NetworkKind::None, PhotoProbe::Dropped, {}, kPhotoRowWaitingForNetwork,
       PhotoAfter::WaitsForNetwork},
      {false, ns::NetworkKind::WiFi, PhotoProbe::Dropped, {notice("无法连接服务器")}, kPhotoRowPaused, PhotoAfter::Paused},
  };
  const std::size_t probesBefore = korp().requestsFor("/ping").size();
  std::size_t probes = 0;
  for (const PhotoNetCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.netChanged << " " << static_cast<int>(c.network) << " "
                                    << (c.probe == PhotoProbe::Dropped ? "dropped" : "answered"));
    takeAgain();
    kit::Reachability::setDeviceNetwork(c.network);
    store().setIsNetChanged(c.netChanged);
    korp().clearFaults();
    if (c.probe == PhotoProbe::Dropped) korp().dropConnections("/ping");
    auto error = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorTimedOut, {});
    EXPECT_EQ(mapped(std::nullopt, error), c.calls);
    EXPECT_EQ(rowStatus(), c.status);
    EXPECT_FALSE(store().isNetChanged());
    EXPECT_EQ(afterTheMap(), c.after);
    // No probe after a network change; an offline device sends none.
    if (!c.netChanged && c.network != ns::NetworkKind::None) ++probes;
    EXPECT_EQ(korp().requestsFor("/ping").size(), probesBefore + probes);
  }
}

// Cancellations are no failures: a cancelled step says nothing and the road
// stays; with the backup paused a failure is handled but nothing follows;
// with no answer and no error only the next asset follows.
TEST_F(OldPhotoBackupRequestTest, CancellationsStaySilentAndAnEmptyFailureOnlyGoesOn) {
  auto cancelled = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorCancelled, {});
  EXPECT_EQ(mapped(std::nullopt, cancelled), std::vector<std::string>{});
  EXPECT_EQ(rowStatus(), kPhotoRowUploading);
  EXPECT_EQ(afterTheMap(), PhotoAfter::Stays);

  takeAgain();
  engine()->setIsCanceled(true);
  EXPECT_EQ(mapped(answerOf(403014), nullptr), std::vector<std::string>{});
  // Its file is not on the server: failed, not backed up.
  EXPECT_EQ(rowStatus(), kPhotoRowFailed);
  engine()->setIsCanceled(false);
  EXPECT_EQ(afterTheMap(), PhotoAfter::Stays);

  takeAgain();
  EXPECT_EQ(mapped(std::nullopt, nullptr), std::vector<std::string>{});
  EXPECT_EQ(rowStatus(), kPhotoRowUploading);
  EXPECT_EQ(afterTheMap(), PhotoAfter::NextAsset);

  // A failure of a road that is no longer in flight is not the backup's.
  takeAgain();
  engine()->stopRoad();
  EXPECT_EQ(mapped(answerOf(403001), nullptr), std::vector<std::string>{});
  EXPECT_EQ(rowStatus(), kPhotoRowUploading);
  EXPECT_FALSE(engine()->isCanceled());
}

// A step the server refuses goes through the photo map and gives nothing.
TEST_F(OldPhotoBackupRequestTest, AStepTheServerRefusesGoesThroughThePhotoMap) {
  vlsp().answerJSON("/file", "ospartminsize",
                    ns::Value(ns::Dictionary{{"errcode", 403001}, {"errmsg", ns::Value(kServerText)}}), 403);
  auto sizing = KMPhotoAutoUploadRequest::initWithBody(std::nullopt);
  EXPECT_FALSE(offMain([&] { return sizing->sendPartminsizeRequestWithRequest(sizing); }));
  ns::RunLoop::main().drain();
  EXPECT_EQ(performer().recorded(), std::vector<std::string>{notice("自动备份失败，配额空间不足")});
  EXPECT_EQ(rowStatus(), kPhotoRowPaused);
  EXPECT_TRUE(engine()->isCanceled());
  auto sent = vlsp().requestsFor("/file", "ospartminsize");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].queryValue("userid"), store().sUserId().value_or(""));
  EXPECT_FALSE(sent[0].hasQuery("editedrev"));
}

}  // namespace
