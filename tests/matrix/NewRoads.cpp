// The new generation's roads for the fault matrix, each in a world of its
// own: the store signed in as alice against a fresh local Corvane.
#include "tests/matrix/Roads.h"

#include <atomic>
#include <filesystem>

#include "common/model/FolderStructEntities.h"
#include "common/store/ResumeFile.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDDownloadRequest.h"
#include "newgen/transfer/PXDPhotoAutoUploadRequest.h"
#include "newgen/transfer/PXDFileObjectUploader.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "newgen/transfer/PXDprepareForAutoSaveTool.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSession.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/photos/PhotoLibrary.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/newgen/session/RecordingTargets.h"
#include "tests/newgen/signin/SignInFixture.h"
#include "tests/newgen/transfer/DownloadFixture.h"
#include "tests/support/AlbumBackupEngineReset.h"
#include "tests/support/UploadStoreReset.h"
#include "tests/support/TempDir.h"
#include "tests/support/TemporaryFiles.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

namespace {

// The new store signed in as alice against its own server, what it tells
// the person recorded: the download suites' world, which every new road
// runs in, set up as a test of theirs sets it up.
class NewWorld : public DownloadFixture {
 public:
  NewWorld() {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    SetUp();
  }
  ~NewWorld() override {
    store_->setNoticePresenter(nullptr);
    TearDown();
    ns::Bundle::setMainBundlePath("");
  }
  void TestBody() override {}

  // Signs alice in against `corvane`, whose resources are added.
  void signIn(TestCorvane& corvane) {
    pointStoreAtServerSignedInAsAlice(corvane, *store_, [this](const std::string& text, const std::string&) {
      notices_.push_back(text);
    });
    store_->setSFlagIsLogin(true);
  }
  using DownloadFixture::context_;
  using DownloadFixture::insert;
  using DownloadFixture::performer_;
  using DownloadFixture::store_;
  using DownloadFixture::world_;

  // What the person was shown.
  std::vector<std::string> texts() const {
    std::vector<std::string> all = notices_;
    for (const auto& call : performer_->calls)
      if (call.rfind("notice:", 0) == 0 || call.rfind("alert:", 0) == 0) all.push_back(call);
    return all;
  }

  std::string writeSource(const std::string& name, std::size_t size) {
    return writePattern(home_.file("Documents/" + name), size, 2654435761u);
  }

  TempDir home_;
  std::vector<std::string> notices_;
};

bool isAtRest(std::optional<std::int64_t> status) {
  const std::int64_t s = status.value_or(0);
  return s == statusValue(DocUploadStatus::Finished) || s == statusValue(DocUploadStatus::Paused) ||
         s == statusValue(DocUploadStatus::Failed) || s == statusValue(DocUploadStatus::WaitingForNetwork);
}

// A file of two parts shared into alice's first library: the driver's
// multipart upload, its completion, its end and the check after it.
class NewShareIn : public MatrixRoad {
 public:
  NewShareIn() {
    corvane_.addUploadResources();
    corvane_.addEntryResources();
    w_.signIn(corvane_);
    folder_ = corvane_.organisation().librariesOf(corvane_.organisation().userByAccount("alice")->id).at(0).docid;
    PXDUploadRequest::init()->backgroundSession();
    resetUploadStoreState(*w_.store_);
    path_ = w_.writeSource("share.bin", kSize);
    record_ = w_.insert<DocUpload>();
    record_->setDocName("share.bin");
    record_->setParentDocID(folder_);
    record_->setFileUrl(ns::URL::fileURLWithPath(path_).absoluteString());
    record_->setDataSize(static_cast<std::int64_t>(kSize));
    record_->setStatus(statusValue(DocUploadStatus::Waiting));
    record_->setProgress(0);
    record_->setUploadedSize(0);
    w_.context_->save();
  }
  ~NewShareIn() override {
    if (auto task = w_.store_->checkUploadTask()) task->cancel();
    drainQueue();
    for (const auto& r : w_.context_->executeFetchRequest_error(DocUpload::fetchRequest())) w_.context_->deleteObject(r);
    w_.context_->save();
    resetUploadStoreState(*w_.store_);
  }
  std::vector<MatrixService> services() override {
    return {{"korp", &corvane_.korp()}, {"vlsp", &corvane_.vlsp()}, {"storage", &corvane_.storage()}};
  }
  void start() override {
    auto driver = PXDFileObjectUploader::init();
    w_.world_.transferScreen->uploadQueue->async([driver, record = record_] { driver->startUploadWithDocUpload(record); });
  }
  bool settled() override { return isAtRest(record_->status()); }
  RoadOutcome outcome() override {
    drainQueue();
    RoadOutcome out;
    out.toldDone = record_->status() == statusValue(DocUploadStatus::Finished);
    const std::string docid = record_->docID().value_or("");
    const auto upload = docid.empty() ? std::nullopt : corvane_.uploadOf(docid);
    out.identical = upload && upload->phase == TestCorvane::UploadPhase::Ended &&
                    corvane_.matchesUploadedContent(docid, path_);
    out.texts = w_.texts();
    out.state = uploadState(record_->status());
    return out;
  }

 private:
  static constexpr std::size_t kSize = 4194304 + 4096;
  void drainQueue() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    w_.world_.transferScreen->uploadQueue->async([done] { *done = true; });
    ns::RunLoop::main().runUntil([done] { return done->load(); });
    ns::RunLoop::main().drain();
  }

  NewWorld w_;
  TestCorvane corvane_;
  std::string folder_, path_;
  std::shared_ptr<DocUpload> record_;
};

// A document of alice's library downloaded from the transfer list: its
// ticket from the file service, its object from the storage.
class NewDownload : public MatrixRoad {
 public:
  // `resumed`: the download was paused once part of it was in, and goes on
  // from there with a read of the rest as a Range.
  // `watermarked`: the server marks the file on its way out: the ticket
  // points at the watermark stage, whose answer names the marked copy.
  explicit NewDownload(bool resumed = false, bool watermarked = false) : watermarked_(watermarked) {
    corvane_.addDownloadResources();
    w_.signIn(corvane_);
    const std::string folder =
        corvane_.organisation().librariesOf(corvane_.organisation().userByAccount("alice")->id).at(0).docid;
    file_ = corvane_.addDownloadFile(folder, watermarked ? "report.docx" : "report.bin",
                                     resumed ? kResumedSize : kSize, "r1");
    if (watermarked)
      corvane_.organisation().updateEntry(file_.docid, [](OrgEntry& e) { e.needDownloadWatermark = true; });
    record_ = w_.insert<DocDownload>();
    record_->setDocID(file_.docid);
    record_->setDocName(file_.name);
    record_->setStatus(statusValue(DocDownloadStatus::Downloading));
    record_->setCacheType(0);
    record_->setProgress(0);
    record_->setDownloadedSize(0);
    auto relation = w_.insert<DocRelation>();
    relation->setDocID(file_.docid);
    auto detail = w_.insert<DocDetail>();
    detail->setDownloadStatus(statusValue(DocDownloadStatus::Downloading));
    relation->setDocDetail(detail);
    record_->setDocRelation(relation);
    w_.context_->save();
    if (resumed) pauseOnceIn();
  }
  ~NewDownload() override {
    if (auto task = w_.store_->downloadingTask()) {
      task->cancel();
      ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    }
    // The next cell's download goes to the same place: nothing of this one
    // may pass for it.
    if (const std::string copy = cacheFile(); !copy.empty()) {
      std::error_code ec;
      std::filesystem::remove(copy, ec);
      std::filesystem::remove(ResumeFile::pathForCacheFile(copy), ec);
    }
    for (const auto& r : w_.context_->executeFetchRequest_error(DocDownload::fetchRequest()))
      w_.context_->deleteObject(r);
    w_.context_->save();
    w_.store_->setBackgroundSession(nullptr);
    ns::URLSession::simulateRelaunchForTesting();
  }
  std::vector<MatrixService> services() override {
    return {{"korp", &corvane_.korp()}, {"vlsp", &corvane_.vlsp()}, {"storage", &corvane_.storage()}};
  }
  void start() override {
    request_ = PXDDownloadRequest::initWithDocDownload_withFileType(record_, std::nullopt);
    request_->setIsOldServer(false);
    request_->sendRequestWithCompletion(nullptr);
  }
  bool settled() override {
    const std::int64_t s = record_->status().value_or(0);
    return (s == statusValue(DocDownloadStatus::Finished) || s == statusValue(DocDownloadStatus::Failed) ||
            s == statusValue(DocDownloadStatus::Paused) || s == statusValue(DocDownloadStatus::WaitingForNetwork)) &&
           !w_.store_->downloadingTask();
  }
  RoadOutcome outcome() override {
    RoadOutcome out;
    out.toldDone = record_->status() == statusValue(DocDownloadStatus::Finished);
    const std::string copy = cacheFile();
    out.identical = !copy.empty() && (watermarked_ ? ns::File::readText(copy) == corvane_.watermarkedCopy(file_.docid)
                                                   : corvane_.matchesHostedContent(file_.docid, copy));
    out.texts = w_.texts();
    out.state = downloadState(record_->status());
    // The partial data a paused row's resume file names is the row's.
    if (!copy.empty()) {
      const std::string resume = ns::File::readText(ResumeFile::pathForCacheFile(copy)).value_or("");
      for (const auto& [name, size] : temporaryFiles())
        if (!resume.empty() && resume.find(name) != std::string::npos) out.keptForResume.push_back(name);
    }
    return out;
  }

 private:
  static constexpr std::uint64_t kSize = 300000;
  static constexpr std::uint64_t kResumedSize = 2000000;
  static constexpr std::size_t kInBeforePause = 300000;
  // The person pauses the download once part of it is in: the row keeps
  // what it needs to go on.
  void pauseOnceIn() {
    auto hold = corvane_.holdStorage(file_.docid, kInBeforePause);
    start();
    hold.runMainUntilHeld();
    ns::RunLoop::main().runUntil([&] {
      auto task = w_.store_->downloadingTask();
      return task && task->countOfBytesReceived() >= static_cast<std::int64_t>(kInBeforePause);
    });
    w_.store_->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(
        statusValue(DocDownloadStatus::Paused), record_, nullptr, false);
    ns::RunLoop::main().runUntil([&] {
      return record_->status() == statusValue(DocDownloadStatus::Paused) && !w_.store_->downloadingTask();
    });
    hold.release();
    ns::RunLoop::main().drain();
    record_->setStatus(statusValue(DocDownloadStatus::Downloading));
    w_.context_->save();
  }
  std::string cacheFile() const {
    if (!record_->cachePath()) return {};
    auto url = PXDData::getAbsolutePathWithRelativePath_pathHandleType(record_->cachePath(), 2);
    if (!url) return {};
    auto parsed = ns::URL::URLWithString(*url);
    return parsed && parsed->isFileURL() ? parsed->path() : *url;
  }

  bool watermarked_;
  NewWorld w_;
  TestCorvane corvane_;
  OrgEntry file_;
  std::shared_ptr<DocDownload> record_;
  std::shared_ptr<PXDDownloadRequest> request_;
};

// A picture of the album backed up into alice's first library: the backup
// engine's multipart upload of the asset, its confirmation and the check
// after it. Switched on afresh (`preparesFolder`), the backup first finds
// or makes its folder "我的相册" in the personal library, and the picture
// goes there.
class NewAlbumBackup : public MatrixRoad {
 public:
  explicit NewAlbumBackup(bool preparesFolder = false) : preparesFolder_(preparesFolder) {
    corvane_.addUploadResources();
    corvane_.addEntryResources();
    // A backup that finds its file gone asks who the user is.
    corvane_.addPermissionAndMessageResources();
    w_.signIn(corvane_);
    w_.store_->setIsAutoSavePhotoOpen(true);
    w_.store_->setIsAutoSaveVideoOpen(true);
    folder_ = corvane_.organisation().librariesOf(corvane_.organisation().userByAccount("alice")->id).at(0).docid;
    ph::PhotoLibrary::setAuthorizationStatus(ph::AuthorizationStatus::Authorized);
    engine_ = PXDAutoSaveObjectUploader::shareManger();
    PXDPhotoAutoUploadRequest::initWithBody(std::nullopt)->backgroundSession();
    forgetEngine();
    path_ = w_.writeSource("IMG_0001.JPG", kSize);
    ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          asset_ = r.creationRequestForAssetWithResources(ph::AssetMediaType::Image, 0,
                                                         {{ph::AssetResourceType::Photo, path_}});
        },
        nullptr);
    for (const auto& old : w_.context_->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest()))
      w_.context_->deleteObject(old);
    record_ = w_.insert<DocPhotoAutoUpload>();
    record_->setFileUrl(asset_);
    record_->setDocName("IMG_0001.JPG");
    record_->setParentDocID(folder_);
    record_->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(1760000000.25));
    record_->setStatus(static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Waiting));
    w_.context_->save();
  }
  ~NewAlbumBackup() override {
    for (const auto& task : engine_->checkUploadArr()) task->cancel();
    drainQueue();
    forgetEngine();
    engine_->setUploadPathID(std::nullopt);
    for (const auto& r : w_.context_->executeFetchRequest_error(DocPhotoAutoUpload::fetchRequest()))
      w_.context_->deleteObject(r);
    w_.context_->save();
    w_.store_->setIsAutoSavePhotoOpen(false);
    w_.store_->setIsAutoSaveVideoOpen(false);
    w_.store_->setIsNetChanged(false);
    ph::PhotoLibrary::sharedPhotoLibrary()->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) { r.deleteAssets({asset_}); }, nullptr);
  }
  std::vector<MatrixService> services() override {
    return {{"korp", &corvane_.korp()}, {"vlsp", &corvane_.vlsp()}, {"storage", &corvane_.storage()}};
  }
  void start() override {
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    if (!preparesFolder_) return backUpInto(folder_);
    engine_->setFolderDic(std::nullopt);
    auto prepared = prepared_;
    PXDprepareForAutoSaveTool::AlbumDocIDForPhotoAutoSaveCompletionHandler(
        [prepared](bool success, const std::string& docID) {
          ns::DispatchQueue::main()->async([prepared, success, docID] {
            *prepared = success ? std::optional<std::string>(docID) : std::optional<std::string>(std::string());
          });
        });
  }
  bool settled() override {
    if (preparesFolder_ && !backingUp_) {
      if (!prepared_->has_value()) return false;
      // A folder that was not found nor made ends the road where it is.
      if ((*prepared_)->empty()) return true;
      backUpInto(**prepared_);
      return false;
    }
    const auto s = static_cast<DocPhotoAutoUploadStatus>(record_->status().value_or(0));
    return !engine_->roadInFlight() && s != DocPhotoAutoUploadStatus::Uploading && s != DocPhotoAutoUploadStatus::Waiting;
  }
  RoadOutcome outcome() override {
    drainQueue();
    RoadOutcome out;
    const auto s = static_cast<DocPhotoAutoUploadStatus>(record_->status().value_or(0));
    out.toldDone = s == DocPhotoAutoUploadStatus::Succeeded;
    const std::string docid = record_->docID().value_or("");
    const auto upload = docid.empty() ? std::nullopt : corvane_.uploadOf(docid);
    out.identical = upload && upload->phase == TestCorvane::UploadPhase::Ended &&
                    corvane_.matchesUploadedContent(docid, path_);
    if (preparesFolder_) {
      const auto album = corvane_.organisation().entryAtNamePath(kAlbumPath);
      const auto entry = docid.empty() ? std::nullopt : corvane_.organisation().entry(docid);
      out.identical = out.identical && album && album->isFolder && entry && entry->parentDocid == album->docid;
    }
    out.texts = w_.texts();
    out.state = (preparesFolder_ && !backingUp_ ? std::string("folder not prepared, ") : std::string()) +
                uploadState(static_cast<std::int64_t>(s));
    return out;
  }

 private:
  static constexpr std::size_t kSize = 300000;
  static constexpr const char* kAlbumPath = "Alice/我的相册";
  void backUpInto(const std::string& folder) {
    backingUp_ = true;
    record_->setParentDocID(folder);
    w_.context_->save();
    engine_->setUploadPathID(folder);
    engine_->readyToUploadNext();
  }
  const bool preparesFolder_;
  bool backingUp_ = false;
  // The preparation's folder once it ended: empty when it failed.
  std::shared_ptr<std::optional<std::string>> prepared_ = std::make_shared<std::optional<std::string>>();
  // Nothing of an earlier asset in the engine's memory.
  void forgetEngine() {
    forgetAlbumBackupRoad(*engine_);
    engine_->setCurrentUpload(nullptr);
  }
  void drainQueue() { drainAlbumBackupQueue(*engine_); }

  NewWorld w_;
  TestCorvane corvane_;
  std::string folder_, path_, asset_;
  std::shared_ptr<PXDAutoSaveObjectUploader> engine_;
  std::shared_ptr<DocPhotoAutoUpload> record_;
};

// The sign-in suites' world (a package carrying the server's key, the
// store pointed at a server that signs in), set up as a test of theirs
// sets it up.
class SignInWorld : public SignInFixture {
 public:
  SignInWorld() { SetUp(); }
  ~SignInWorld() override { TearDown(); }
  void TestBody() override {}
  using SignInFixture::accountSignIn;
  using SignInFixture::alertMessage;
  using SignInFixture::notices;
  using SignInFixture::server;
  using SignInFixture::store;
};

// Alice signs in with her account and password, sent from a global queue
// as the sign-in screen sends it.
class NewSignIn : public MatrixRoad {
 public:
  std::vector<MatrixService> services() override {
    return {{"korp", &w_.server().korp()}, {"vlsp", &w_.server().vlsp()}};
  }
  void start() override {
    request_ = SignInWorld::accountSignIn("alice", Organisation::kDefaultTestPassword);
    ns::DispatchQueue::global(ns::QueuePriority::High)->async([request = request_, out = out_] {
      request->sendAsyncRequestWithCompletion(out->completion());
    });
  }
  bool settled() override { return out_->calls > 0; }
  RoadOutcome outcome() override {
    RoadOutcome out;
    const std::string token = out_->result ? (*out_->result)["tokenid"].stringValue() : "";
    out.toldDone = !token.empty();
    const auto user = token.empty() ? std::nullopt : w_.server().organisation().userForToken(token);
    out.identical = user && user->account == "alice" && (*out_->result)["userid"].stringValue() == user->id;
    out.texts = w_.notices();
    if (const std::string alert = SignInWorld::alertMessage(); !alert.empty()) out.texts.push_back("alert:" + alert);
    out.state = out_->calls > 0 ? (out_->result ? "signed in" : "refused") : "waiting";
    return out;
  }

 private:
  SignInWorld w_;
  std::shared_ptr<PXDLoginRequest> request_;
  std::shared_ptr<LoginResult> out_ = std::make_shared<LoginResult>();
};

}  // namespace

std::vector<RoadKind> newGenerationRoads() {
  return {
      {"new-share-in", [] { return std::make_unique<NewShareIn>(); }},
      {"new-download", [] { return std::make_unique<NewDownload>(); }},
      {"new-download-resumed", [] { return std::make_unique<NewDownload>(true); }},
      {"new-download-watermarked", [] { return std::make_unique<NewDownload>(false, true); }},
      {"new-album-backup", [] { return std::make_unique<NewAlbumBackup>(); }},
      {"new-sign-in", [] { return std::make_unique<NewSignIn>(); }},
  };
}

std::unique_ptr<MatrixRoad> newAlbumBackupSwitchedOnRoad() { return std::make_unique<NewAlbumBackup>(true); }

}  // namespace corvane::test
