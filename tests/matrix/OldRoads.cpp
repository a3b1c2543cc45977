// The old generation's roads for the fault matrix, each in a world of its
// own: the old store signed in as alice against a fresh local Corvane of a
// version before 6.
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/request/KMBaseRequest.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMAutoSaveObjectUploader.h"
#include "oldgen/transfer/KMFileObjectUploader.h"
#include "oldgen/transfer/KMPhotoAutoUploadRequest.h"
#include "oldgen/transfer/KMUploadRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Clock.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"
#include "tests/matrix/Roads.h"
#include "tests/newgen/TreeRecords.h"
#include "common/store/ResumeFile.h"
#include "tests/oldgen/login/KMLoginScreenFixture.h"
#include "tests/oldgen/request/OldRequestFixture.h"
#include "tests/oldgen/transfer/OldDownloadFixture.h"
#include "tests/support/AlbumBackupEngineReset.h"
#include "tests/support/TemporaryFiles.h"
#include "tests/support/UploadStoreReset.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

namespace {

// The old store signed in as alice against its own server of a version
// before 6, what it tells the person recorded.
class OldWorld {
 public:
  OldWorld() : corvane_(oldGenerationServer()) {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    store_ = KMData::sharedInstance();
    store_->setSIpAddress(std::string("127.0.0.1"));
    store_->setSUseHttps(false);
    store_->setSPortKORP(corvane_.korp().port());
    store_->setSPortVLSPFORMAT(corvane_.vlsp().port());
    store_->setSIsAvailableNetwork(true);
    store_->setUploadBackgroundSession(nullptr);
    store_->setIsAlertAppeared(false);
    store_->setSFlagIsLogin(true);
    PXDData::sharedInstance()->setSIsAvailableNetwork(true);
    store_->setNoticePresenter([this](const std::string& text, const std::string&) {
      std::lock_guard lock(mu_);
      notices_.push_back(text);
    });
    performer_ = std::make_shared<LockedRecordingPerformer>();
    KMBaseRequest::setPerformer(performer_);
    context_ = store_->coreDataOperator()->managedObjectContext();
  }
  ~OldWorld() {
    KMRequestManager::sharedManager()->cancelAllRequests();
    ns::RunLoop::main().drain();
    KMBaseRequest::setPerformer(nullptr);
    store_->setNoticePresenter(nullptr);
    store_->setSIsAvailableNetwork(true);
    kit::Reachability::useMachineNetwork();
    ns::Bundle::setMainBundlePath("");
  }

  void signIn() {
    const std::string alice = corvane_.organisation().userByAccount("alice")->id;
    store_->setSUserId(alice);
    store_->setSTokenId(corvane_.signIn("alice"));
    store_->setIsIPDisabled(false);
  }

  std::vector<std::string> texts() {
    ns::RunLoop::main().drain();
    std::vector<std::string> all;
    {
      std::lock_guard lock(mu_);
      all = notices_;
    }
    for (const auto& call : performer_->recorded())
      if (call.rfind("notice:", 0) == 0 || call.rfind("alert:", 0) == 0) all.push_back(call);
    return all;
  }

  std::string writeSource(const std::string& name, std::size_t size) {
    return writePattern(home_.file("Documents/" + name), size, 40503u);
  }

  TempDir home_;
  TestCorvane corvane_;
  std::shared_ptr<KMData> store_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
  std::shared_ptr<LockedRecordingPerformer> performer_;
  std::mutex mu_;
  std::vector<std::string> notices_;
};

void resetOldUploadState(KMData& store) {
  resetUploadStoreState(store);
  store.setIsFirstEnterAPP(false);
}

// A file of two parts shared into alice's first library through the old
// driver: its multipart upload, completion, end and the check after it. On
// a server without the multipart steps (`byForm`), the steps' refusal and
// the whole file sent as one form.
class OldShareIn : public MatrixRoad {
 public:
  explicit OldShareIn(bool byForm = false) : byForm_(byForm) {
    TestCorvane& corvane = w_.corvane_;
    corvane.addUploadResources({.multipartOffered = !byForm});
    corvane.addEntryResources();
    w_.signIn();
    const std::string alice = corvane.organisation().userByAccount("alice")->id;
    folder_ = corvane.organisation().librariesOf(alice).at(0).docid;
    treerecords::clearTree(w_.context_);
    resetOldUploadState(*w_.store_);
    KMUploadRequest::init()->backgroundSession();
    path_ = w_.writeSource("share.bin", kSize);
    record_ = treerecords::insert<DocUpload>(w_.context_);
    record_->setDocName("share.bin");
    record_->setParentDocID(folder_);
    record_->setFileUrl(ns::URL::fileURLWithPath(path_).absoluteString());
    record_->setDataSize(static_cast<std::int64_t>(kSize));
    record_->setStatus(statusValue(DocUploadStatus::Waiting));
    record_->setProgress(0);
    record_->setUploadedSize(0);
    w_.context_->save();
  }
  ~OldShareIn() override {
    if (auto task = w_.store_->checkUploadTask()) task->cancel();
    drainQueue();
    treerecords::clearTree(w_.context_);
    resetOldUploadState(*w_.store_);
  }
  std::vector<MatrixService> services() override {
    TestCorvane& c = w_.corvane_;
    return {{"korp", &c.korp()}, {"vlsp", &c.vlsp()}, {"storage", &c.storage()}};
  }
  void start() override {
    auto uploader = KMFileObjectUploader::init();
    uploader->setUploadProgressDelegate(TransferViewController::sharedManager()->uploadController());
    TransferViewController::sharedManager()->upQueue()->async([uploader, record = record_] {
      uploader->startUploadWithDocUpload(record);
    });
  }
  bool settled() override {
    const std::int64_t s = statusOf();
    return s == statusValue(DocUploadStatus::Finished) || s == statusValue(DocUploadStatus::Paused) ||
           s == statusValue(DocUploadStatus::Failed) || s == statusValue(DocUploadStatus::WaitingForNetwork);
  }
  RoadOutcome outcome() override {
    drainQueue();
    RoadOutcome out;
    out.toldDone = statusOf() == statusValue(DocUploadStatus::Finished);
    std::string docid;
    w_.context_->performBlockAndWait([&] { docid = record_->docID().value_or(""); });
    if (byForm_) {
      // A form keeps no upload: the file is the folder's entry at once.
      const auto stored = docid.empty() ? std::nullopt : w_.corvane_.organisation().entry(docid);
      const auto local = ns::File::read(path_);
      out.identical = stored && stored->parentDocid == folder_ && local &&
                      stored->contentBytes() == std::string(local->begin(), local->end());
    } else {
      const auto upload = docid.empty() ? std::nullopt : w_.corvane_.uploadOf(docid);
      out.identical = upload && upload->phase == TestCorvane::UploadPhase::Ended &&
                      w_.corvane_.matchesUploadedContent(docid, path_);
    }
    out.texts = w_.texts();
    out.state = uploadState(statusOf());
    return out;
  }

 private:
  static constexpr std::size_t kSize = 4194304 + 4096;
  const bool byForm_;
  std::int64_t statusOf() {
    std::int64_t status = 0;
    w_.context_->performBlockAndWait([&] { status = record_->status().value_or(-100); });
    return status;
  }
  void drainQueue() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    TransferViewController::sharedManager()->upQueue()->async([done] { *done = true; });
    ns::RunLoop::main().runUntil([done] { return done->load(); });
    ns::RunLoop::main().drain();
  }

  OldWorld w_;
  std::string folder_, path_;
  std::shared_ptr<DocUpload> record_;
};

// A picture of the album backed up into alice's first library by the old
// engine: the scan records it, and the engine sends it in parts, confirms it
// and checks it.
class OldAlbumBackup : public MatrixRoad {
 public:
  OldAlbumBackup() {
    TestCorvane& corvane = w_.corvane_;
    corvane.addUploadResources();
    corvane.addEntryResources();
    // A backup that finds its file gone asks who the user is.
    corvane.addPermissionAndMessageResources();
    w_.signIn();
    KMData& store = *w_.store_;
    store.setIsUploadCancelled(false);
    store.setIsAutoSavePhotoOpen(true);
    store.setIsAutoSaveVideoOpen(true);
    store.setIsAutoSaveWiFiOnly(true);
    const std::string alice = corvane.organisation().userByAccount("alice")->id;
    folder_ = corvane.organisation().librariesOf(alice).at(0).docid;
    clearRecords();
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    KMPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession();
    forgetEngine();
    engine()->setFinishTime(std::nullopt);
    engine()->setVideoFinishTime(std::nullopt);
    engine()->setExistPhotoArr({});
    engine()->setUploadPathID(folder_);
    store.setViewShouldUpdateArr({});
    path_ = w_.writeSource("IMG_0002.JPG", kSize);
    ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          asset_ = r.creationRequestForAssetWithResources(ph::AssetMediaType::Image, 0,
                                                          {{ph::AssetResourceType::Photo, path_}});
          ph::AssetProperties properties;
          properties.creationDate = ns::Date::dateWithTimeIntervalSince1970(1760000100);
          r.setProperties_forAsset(properties, asset_);
        },
        nullptr);
    // The scan records the picture.
    const std::size_t before = engine()->autoSaveArray().size();
    engine()->checkAlbumForStartBackupType("photo");
    ns::RunLoop::main().runUntil([&] { return engine()->autoSaveArray().size() != before || engine()->finishTime(); });
    drainQueue();
    auto found = ph::Asset::fetchAssetsWithLocalIdentifiers_options({asset_});
    const std::string url = found.count() == 1 ? ph::AssetsLibrary::assetURLOf(found.objectAtIndex(0)) : "";
    w_.context_->performBlockAndWait([&] {
      for (const auto& object : w_.context_->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest()))
        if (auto row = std::dynamic_pointer_cast<DocPhotoAutoUpload>(object); row && row->fileUrl() == url)
          record_ = row;
    });
  }
  ~OldAlbumBackup() override {
    for (const auto& task : engine()->checkUploadArr()) task->cancel();
    forgetEngine();
    ns::Clock::advance(KMPhotoAutoUploadRequest::kFollowUpDelay);
    ns::RunLoop::main().drain();
    drainQueue();
    engine()->setUploadPathID(std::nullopt);
    engine()->setFinishTime(std::nullopt);
    engine()->setVideoFinishTime(std::nullopt);
    KMData& store = *w_.store_;
    store.setIsAutoSavePhotoOpen(false);
    store.setIsAutoSaveVideoOpen(false);
    store.setViewShouldUpdateArr({});
    clearRecords();
    ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) { r.deleteAssets({asset_}); }, nullptr);
  }
  std::vector<MatrixService> services() override {
    TestCorvane& c = w_.corvane_;
    return {{"korp", &c.korp()}, {"vlsp", &c.vlsp()}, {"storage", &c.storage()}};
  }
  void start() override {
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    if (record_) engine()->autoSaveStart();
  }
  bool settled() override {
    const auto s = static_cast<DocPhotoAutoUploadStatus>(statusOf());
    return !engine()->roadInFlight() && s != DocPhotoAutoUploadStatus::Uploading &&
           s != DocPhotoAutoUploadStatus::Waiting;
  }
  RoadOutcome outcome() override {
    drainQueue();
    RoadOutcome out;
    const std::int64_t s = statusOf();
    out.toldDone = s == static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Succeeded);
    std::string docid;
    if (record_) w_.context_->performBlockAndWait([&] { docid = record_->docID().value_or(""); });
    const auto upload = docid.empty() ? std::nullopt : w_.corvane_.uploadOf(docid);
    out.identical = upload && upload->phase == TestCorvane::UploadPhase::Ended &&
                    w_.corvane_.matchesUploadedContent(docid, path_);
    out.texts = w_.texts();
    out.state = uploadState(s);
    return out;
  }

 private:
  static constexpr std::size_t kSize = 300000;
  static std::shared_ptr<KMAutoSaveObjectUploader> engine() { return KMAutoSaveObjectUploader::shareManger(); }
  std::int64_t statusOf() {
    std::int64_t status = -100;
    if (record_) w_.context_->performBlockAndWait([&] { status = record_->status().value_or(-100); });
    return status;
  }
  void forgetEngine() { forgetAlbumBackupRoad(*engine()); }
  void drainQueue() { drainAlbumBackupQueue(*engine()); }
  void clearRecords() {
    treerecords::clearTree(w_.context_);
    w_.context_->performBlockAndWait([&] {
      for (const auto& object : w_.context_->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest()))
        w_.context_->deleteObject(object);
      w_.context_->save();
    });
  }

  OldWorld w_;
  std::string folder_, path_, asset_;
  std::shared_ptr<DocPhotoAutoUpload> record_;
};

// The old download suites' world, set up as a test of theirs sets it up.
class OldDownloadWorld : public OldDownloadFixture {
 public:
  OldDownloadWorld() { SetUp(); }
  ~OldDownloadWorld() override { TearDown(); }
  void TestBody() override {}
  using OldDownloadFixture::corvane;
  using OldDownloadFixture::folder_;
  using OldDownloadFixture::korp;
  using OldDownloadFixture::notices;
  using OldDownloadFixture::performer;
  using OldDownloadFixture::recordOf;
  using OldDownloadFixture::start;
  using OldDownloadFixture::store;
  using OldDownloadFixture::vlsp;
};

// A document of alice's library downloaded by the old downloader: its
// ticket from the file service, its object from the storage.
class OldDownload : public MatrixRoad {
 public:
  // `watermarked`: the server marks the file on its way out: the ticket
  // points at the watermark stage, whose answer names the marked copy.
  explicit OldDownload(bool watermarked = false) : watermarked_(watermarked) {
    file_ = w_.corvane().addDownloadFile(w_.folder_, watermarked ? "report.docx" : "report.bin", kSize, "r1");
    if (watermarked)
      w_.corvane().organisation().updateEntry(file_.docid, [](OrgEntry& e) { e.needDownloadWatermark = true; });
    record_ = w_.recordOf(file_);
  }
  ~OldDownload() override {
    if (auto task = w_.store().downloadingTask()) {
      task->cancel();
      ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    }
    // The next cell's download goes to the same place: nothing of this one
    // may pass for it.
    if (const std::string copy = KMData::resumeCacheFilePathOfDownload(record_, false).value_or(""); !copy.empty()) {
      std::error_code ec;
      std::filesystem::remove(copy, ec);
      std::filesystem::remove(ResumeFile::pathForCacheFile(copy), ec);
    }
  }
  std::vector<MatrixService> services() override {
    return {{"korp", &w_.korp()}, {"vlsp", &w_.vlsp()}, {"storage", &w_.corvane().storage()}};
  }
  void start() override { request_ = OldDownloadWorld::start(record_); }
  bool settled() override {
    const std::int64_t s = record_->status().value_or(0);
    return (s == statusValue(DocDownloadStatus::Finished) || s == statusValue(DocDownloadStatus::Failed) ||
            s == statusValue(DocDownloadStatus::Paused) || s == statusValue(DocDownloadStatus::WaitingForNetwork)) &&
           !w_.store().downloadingTask();
  }
  RoadOutcome outcome() override {
    RoadOutcome out;
    out.toldDone = record_->status() == statusValue(DocDownloadStatus::Finished);
    const std::string copy = KMData::resumeCacheFilePathOfDownload(record_, false).value_or("");
    out.identical = !copy.empty() && (watermarked_ ? ns::File::readText(copy) == w_.corvane().watermarkedCopy(file_.docid)
                                                   : w_.corvane().matchesHostedContent(file_.docid, copy));
    for (const auto& notice : w_.notices()) out.texts.push_back(notice);
    for (const auto& call : w_.performer().recorded())
      if (call.rfind("notice:", 0) == 0 || call.rfind("alert:", 0) == 0) out.texts.push_back(call);
    out.state = downloadState(record_->status());
    if (!copy.empty()) {
      const std::string resume = ns::File::readText(ResumeFile::pathForCacheFile(copy)).value_or("");
      for (const auto& [name, size] : temporaryFiles())
        if (!resume.empty() && resume.find(name) != std::string::npos) out.keptForResume.push_back(name);
    }
    return out;
  }

 private:
  static constexpr std::uint64_t kSize = 300000;
  bool watermarked_;
  OldDownloadWorld w_;
  OrgEntry file_;
  std::shared_ptr<DocDownload> record_;
  std::shared_ptr<KMDownloadRequest> request_;
};

// The old sign-in screen's suites' world, set up as a test of theirs sets
// it up.
class OldSignInWorld : public KMLoginScreenFixture {
 public:
  OldSignInWorld() {
    SetUp();
    // The store's own performer: what the old mappings tell shows on screen.
    KMBaseRequest::setPerformer(nullptr);
  }
  ~OldSignInWorld() override { TearDown(); }
  void TestBody() override {}
  using KMLoginScreenFixture::corvane;
  using KMLoginScreenFixture::isBusy;
  using KMLoginScreenFixture::kPassword;
  using KMLoginScreenFixture::notices;
  using KMLoginScreenFixture::performer;
  using KMLoginScreenFixture::screen_;
  using KMLoginScreenFixture::show;
  using KMLoginScreenFixture::shownTabs;
  using KMLoginScreenFixture::store;
  using KMLoginScreenFixture::typeCredentials;
  using KMLoginScreenFixture::user_;
  using KMLoginScreenFixture::window_;
};

// The texts of the labels shown in the window, as a person reads them.
void shownTexts(const ui::ViewPtr& view, std::set<std::string>& out) {
  if (!view || !ui::Automation::isShown(*view)) return;
  if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && !label->text().empty())
    out.insert(label->text());
  for (const auto& sub : view->subviews()) shownTexts(sub, out);
}

// A person opens the old sign-in screen, types the account and password and
// taps the button once the screen is ready (its configuration come, or
// nothing more on its way): done once the old main interface shows with
// the account's own session.
class OldSignIn : public MatrixRoad {
 public:
  std::vector<MatrixService> services() override {
    TestCorvane& c = w_.corvane();
    return {{"korp", &c.korp()}, {"vlsp", &c.vlsp()}};
  }
  void start() override {
    w_.show();
    ui::Automation::finishAnimations();
    // The screen's own texts, which tell nothing.
    shownTexts(w_.window_, before_);
  }
  bool settled() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    // An alert is read, then closed as a person closes it.
    if (const auto buttons = ui::ListAutomation::alertButtonTitles(); !buttons.empty()) {
      for (const auto& t : newTexts()) told_.push_back("alert:" + t);
      if (++alerts_ > kMostAlerts) return true;
      const auto cancel = std::find(buttons.begin(), buttons.end(), "取消");
      ui::ListAutomation::pickAlertButton(cancel != buttons.end() ? *cancel : buttons.front());
      return false;
    }
    if (!tapped_) {
      if (!w_.screen_->dicConfig() && !KMRequestManager::sharedManager()->requests().empty()) return false;
      w_.typeCredentials(OldSignInWorld::kAccount, OldSignInWorld::kPassword);
      tapped_ = true;
      if (!w_.screen_->buttonLogin()->isEnabled()) return true;
      try {
        ui::Automation::tap(w_.screen_->buttonLogin());
      } catch (const std::exception& covered) {
        blocked_ = covered.what();
        return true;
      }
      return false;
    }
    // A refused sign-in's request may stay on the live list; what the
    // person sees is the screen no longer busy.
    return w_.shownTabs() || !w_.isBusy();
  }
  RoadOutcome outcome() override {
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    RoadOutcome out;
    out.toldDone = w_.shownTabs() && w_.store().sFlagIsLogin();
    const std::string token = w_.store().sTokenId().value_or("");
    const auto user = token.empty() ? std::nullopt : w_.corvane().organisation().userForToken(token);
    out.identical = user && user->id == w_.user_.id && w_.store().sUserId() == w_.user_.id;
    for (const auto& notice : w_.notices()) out.texts.push_back(notice);
    for (const auto& call : w_.performer().recorded())
      if (call.rfind("notice:", 0) == 0 || call.rfind("alert:", 0) == 0) out.texts.push_back(call);
    // What came on screen after the tap: an alert, a notice drawn in the
    // window (the main interface's own texts are no telling).
    out.texts.insert(out.texts.end(), told_.begin(), told_.end());
    if (!out.toldDone)
      for (const auto& t : newTexts()) out.texts.push_back("screen:" + t);
    std::string live;
    for (const auto& r : KMRequestManager::sharedManager()->requests()) live += (live.empty() ? "" : " ") + r->className();
    out.state = std::string(tapped_ ? "tapped" : "not tapped") + (w_.isBusy() ? ", busy" : "") +
                (live.empty() ? "" : ", live: " + live) + ", told: " + std::to_string(out.texts.size()) +
                (out.texts.empty() ? "" : " " + out.texts[0]) + (w_.shownTabs() ? ", main interface" : "") +
                (blocked_.empty() ? "" : ", " + blocked_);
    return out;
  }

 private:
  static constexpr int kMostAlerts = 5;
  // The texts shown in any window that the screen did not show at first.
  std::vector<std::string> newTexts() const {
    std::set<std::string> now;
    for (const auto& window : ui::Application::sharedApplication().windows()) shownTexts(window, now);
    std::vector<std::string> out;
    for (const auto& t : now)
      if (!before_.count(t)) out.push_back(t);
    return out;
  }

  OldSignInWorld w_;
  bool tapped_ = false;
  int alerts_ = 0;
  std::vector<std::string> told_;
  std::set<std::string> before_;
  std::string blocked_;
};

}  // namespace

std::vector<RoadKind> oldGenerationRoads() {
  return {
      {"old-share-in", [] { return std::make_unique<OldShareIn>(); }},
      {"old-album-backup", [] { return std::make_unique<OldAlbumBackup>(); }},
      {"old-download", [] { return std::make_unique<OldDownload>(); }},
      {"old-download-watermarked", [] { return std::make_unique<OldDownload>(true); }},
      {"old-form-upload", [] { return std::make_unique<OldShareIn>(true); }},
  };
}

std::unique_ptr<MatrixRoad> oldSignInScreenRoad() { return std::make_unique<OldSignIn>(); }

}  // namespace corvane::test
