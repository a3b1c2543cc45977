// The end of an upload against the local Corvane: an upload opened and its
// parts taken by the storage, then the driver's completion: the three
// steps, the record finished and saved with the date the storage request
// carries, the staging file gone, the folder screen's row or the folder's
// refresh mark, and the next upload asked for 0.5 s later. Failures stop
// where they happen.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>

#include "common/model/FolderStructEntities.h"
#include "common/router/PXDDocumentListScreen.h"
#include "common/transfer/UploadControl.h"
#include "common/transfer/UploadParts.h"
#include "common/views/openSplitViewController.h"
#include "common/transfer/UploadSteps.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDFileObjectUploader.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/URLSession.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/newgen/transfer/DownloadFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"

namespace {

using corvane::test::TestCorvane;

constexpr std::int64_t kCompletionPartSize = 1000;

class FolderListScreen : public ui::ViewController, public PXDDocumentListScreen {
 public:
  std::optional<std::string> folder;
  bool keepsRows = true;
  std::optional<std::string> parentDocID() const override { return folder; }
  bool isNotRefresh() const override { return keepsRows; }
  void reloadOneSingleRowWithDownload(const std::shared_ptr<cd::ManagedObject>&) override {}
};

class UploadCompletionTest : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    ns::Sandbox::setHome(home_.path());
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    corvane_.addUploadResources(TestCorvane::UploadSettings{kCompletionPartSize});
    // The finished file enters the tree with its details.
    corvane_.addEntryResources();
    corvane::test::pointStoreAtServerSignedInAsAlice(corvane_, *store_, [](const std::string&, const std::string&) {});
    folder_ = corvane_.organisation().librariesOf(corvane_.organisation().userByAccount("alice")->id).at(0).docid;
    kit::Router::sharedInstance().registerTargetClass("Target_PXDDocumentModule", [this] {
      return std::make_shared<RecordingTarget>(
          world_, "PXDDocumentModule", std::vector<std::string>{"AddOneCellRowForUploadedFile_PXDCategoryTableViewController"});
    });
    store_->setViewShouldUpdateArr({});
    store_->setUploadRequestArr({});
  }
  void TearDown() override {
    ns::RunLoop::main().drain();
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDDocumentModule");
    store_->setCurrentDocUpload(nullptr);
    store_->setPartsMessageDic(std::nullopt);
    store_->setUploadTimesInfoArr({});
    store_->setTempUpaloadUrl(std::nullopt);
    store_->setUploadRequestArr({});
    store_->setViewShouldUpdateArr({});
    DownloadFixture::TearDown();
    ns::Bundle::setMainBundlePath("");
  }

  // Opens an upload of `bytes` into the library, has the storage take every
  // part, and leaves the store as the part loop does after the last part:
  // the record in flight (3), the parts table, the staging file.
  // The source lies at `sourcePath` when one is given.
  std::shared_ptr<DocUpload> uploadedParts(const std::string& name, const std::string& bytes,
                                           const std::string& sourcePath = {}) {
    source_ = sourcePath.empty() ? home_.file(name) : sourcePath;
    std::ofstream(source_, std::ios::binary) << bytes;
    staging_ = home_.file("staging.part");
    std::ofstream(staging_) << "last part";
    const std::string reqhost = store_->sIpAddress().value_or("");
    auto body = ns::JSONSerialization::dataWithJSONObject_options_error(ns::Value(UploadSteps::initMultiUploadBody(
        folder_, static_cast<std::int64_t>(bytes.size()), name, 1578385800000000, reqhost)));
    auto opener = PXDUploadRequest::initWithBody(body);
    auto opened = opener->sendInitmultiuploadRequestWithRequest(opener);
    EXPECT_TRUE(opened);
    if (!opened) return nullptr;
    const std::string docid = opened->get("docid").stringValue();
    const std::string rev = opened->get("rev").stringValue();
    const std::string uploadid = opened->get("uploadid").stringValue();
    ns::Dictionary table;
    const std::uint64_t parts = bytes.empty() ? 1 : (bytes.size() + kCompletionPartSize - 1) / kCompletionPartSize;
    for (std::uint64_t i = 1; i <= parts; ++i) {
      auto asker = PXDUploadRequest::init();
      auto answer = asker->sendUploadpartRequest_withRequest(
          UploadSteps::uploadPartBody(docid, rev, uploadid, i, reqhost, store_->sUseHttps()), asker);
      EXPECT_TRUE(answer);
      if (!answer) return nullptr;
      const std::string part = bytes.substr((i - 1) * kCompletionPartSize, kCompletionPartSize);
      UploadSteps::recordPart(table, i, storedPart(*answer, part), static_cast<std::int64_t>(part.size()));
    }
    auto record = insert<DocUpload>();
    record->setDocID(docid);
    record->setRev(rev);
    record->setUploadid(uploadid);
    record->setDocName(name);
    record->setParentDocID(folder_);
    record->setFileUrl("file://" + source_);
    record->setDataSize(static_cast<std::int64_t>(bytes.size()));
    record->setStatus(statusValue(DocUploadStatus::Uploading));
    context_->save();
    store_->setCurrentDocUpload(record);
    store_->setUploadTimesInfoArr(ns::Array{ns::Value(0), ns::Value("file://" + source_)});
    store_->setPartsMessageDic(table);
    store_->setTempUpaloadUrl("file://" + staging_);
    store_->setUploadedLength(static_cast<std::int64_t>(bytes.size()));
    store_->setUploadProgress(1.0f);
    table_ = table;
    return record;
  }

  // The storage takes the part as the answer describes it; its ETag.
  std::optional<std::string> storedPart(const ns::Dictionary& answer, const std::string& part) {
    const ns::Value description = UploadSteps::partDescription(answer);
    auto storage = UploadSteps::partStorageRequest(answer, part.size());
    EXPECT_TRUE(storage);
    if (!storage) return std::nullopt;
    auto request = ns::URLRequest::requestWithURL(storage->url);
    std::string method = description[0].stringValue();
    for (auto& c : method) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    request.setHTTPMethod(method);
    for (const auto& [field, value] : storage->headFields) request.setValue_forHTTPHeaderField(value.stringValue(), field);
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto etag = std::make_shared<std::optional<std::string>>();
    ns::URLSession::sharedSession()
        ->uploadTaskWithRequest_fromData_completionHandler(
            request, ns::Data(part.begin(), part.end()),
            [done, etag](std::optional<ns::Data>, ns::URLResponsePtr response, ns::ErrorPtr) {
              if (auto http = std::dynamic_pointer_cast<ns::HTTPURLResponse>(response); http && http->statusCode() == 200)
                *etag = UploadSteps::etagOf(http->allHeaderFields());
              *done = true;
            })
        ->resume();
    ns::RunLoop::main().runUntil([done] { return done->load(); });
    EXPECT_TRUE(*etag);
    return *etag;
  }

  // The main tab bar with the documents tab showing `screen` (nothing: the
  // tab bar alone).
  void showDocumentsTab(const std::shared_ptr<ui::ViewController>& screen) {
    auto split = std::make_shared<openSplitViewController>();
    auto tabs = std::make_shared<ui::TabBarController>();
    auto documents = std::make_shared<ui::NavigationController>();
    if (screen) documents->pushViewController_animated(screen, false);
    tabs->setViewControllers({documents});
    split->setViewControllers({tabs, std::make_shared<ui::NavigationController>()});
    targets_->services().split = split;
  }

  // Off the main queue, as after the last part: the steps' error handling
  // shows its messages on the main queue meanwhile.
  std::optional<ns::Dictionary> complete() {
    auto result = std::make_shared<std::optional<ns::Dictionary>>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto uploader = uploader_;
    completionQueue_->async([uploader, result, done] {
      *result = uploader->partsUploadComplete();
      *done = true;
    });
    ns::RunLoop::main().runUntil([done] { return done->load(); });
    return *result;
  }
  std::size_t nextUploadAsks() { return world_.recorded.count("PXDUpload.PXDUploadGetIsUploading"); }
  // Runs the main queue and the upload queue until the upload queue is idle.
  void settle() {
    ns::RunLoop::main().drain();
    auto done = std::make_shared<std::atomic<bool>>(false);
    world_.transferScreen->uploadQueue->async([done] { *done = true; });
    ns::RunLoop::main().runUntil([done] { return done->load(); });
    ns::RunLoop::main().drain();
  }
  bool exists(const std::string& path) { return ns::FileManager::defaultManager()->fileExistsAtPath(path); }

  TestCorvane corvane_;
  corvane::test::TempDir home_;
  std::string folder_, source_, staging_;
  ns::Dictionary table_;
  std::shared_ptr<PXDFileObjectUploader> uploader_ = PXDFileObjectUploader::init();
  std::shared_ptr<ns::DispatchQueue> completionQueue_ = ns::DispatchQueue::serial("upload.completion");
};

TEST_F(UploadCompletionTest, ACompletedUploadIsOneFinishedFileDatedByTheStorageRequest) {
  corvane_.setUploadCompletionDate("Tue, 07 Jan 2020 08:30:00 GMT");
  const std::string bytes(2500, 'x');
  auto record = uploadedParts("报告.txt", bytes);
  ASSERT_TRUE(record);
  showDocumentsTab(nullptr);

  auto ended = complete();
  ASSERT_TRUE(ended);
  EXPECT_EQ(ended->get("docid").stringValue(), *record->docID());

  // The complete step carried the parts table unchanged and "usehttps" as a number.
  const auto completes = corvane_.vlsp().requestsFor("/file", "oscompleteupload");
  ASSERT_EQ(completes.size(), 1u);
  EXPECT_EQ(completes[0].json["partinfo"], ns::Value(table_));
  EXPECT_TRUE(completes[0].json["usehttps"].isInteger());
  EXPECT_EQ(completes[0].json["reqhost"].stringValue(), store_->sIpAddress().value_or(""));

  // Finished and saved at once, with the storage request's date.
  EXPECT_EQ(record->status(), statusValue(DocUploadStatus::Finished));
  // As the store holds it (the folder's refresh mark, queued on the main
  // queue meanwhile, may already have touched the tree in memory).
  auto reader = cd::ManagedObjectContext::create(cd::ConcurrencyType::PrivateQueue);
  reader->setPersistentStoreCoordinator(context_->persistentStoreCoordinator());
  reader->performBlockAndWait([&] {
    auto saved = reader->existingObjectWithID_error(record->objectID());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->integerForKey("status"), statusValue(DocUploadStatus::Finished));
  });
  ASSERT_TRUE(record->uploadDate());
  EXPECT_DOUBLE_EQ(record->uploadDate()->timeIntervalSince1970(), 1578385800.0);
  EXPECT_FALSE(exists(staging_));
  EXPECT_TRUE(exists(source_));  // a local source of the user's stays

  // One file on the server, the bytes sent.
  auto server = corvane_.uploadOf(*record->docID());
  ASSERT_TRUE(server);
  EXPECT_EQ(server->phase, TestCorvane::UploadPhase::Ended);
  EXPECT_TRUE(corvane_.matchesUploadedContent(*record->docID(), source_));
  EXPECT_EQ(corvane_.uploads().size(), 1u);

  // A relaunch finds nothing in flight: the record is not uploaded again.
  EXPECT_FALSE(PXDFileObjectUploader::init()->getIsUploading());

  // The next waiting upload is asked for 0.5 s later, on the upload queue.
  world_.recorded.clear();
  settle();
  ns::Clock::advance(0.49);
  settle();
  EXPECT_EQ(nextUploadAsks(), 0u);
  ns::Clock::advance(0.02);
  settle();
  EXPECT_EQ(nextUploadAsks(), 1u);
}

TEST_F(UploadCompletionTest, ADateThatDoesNotParseGivesTheTimeOfCompletion) {
  corvane_.setUploadCompletionDate("tomorrow morning");
  auto record = uploadedParts("a.txt", std::string(1000, 'a'));
  ASSERT_TRUE(record);
  showDocumentsTab(nullptr);
  const ns::Date before = ns::Date::date();
  ASSERT_TRUE(complete());
  ASSERT_TRUE(record->uploadDate());
  EXPECT_GE(record->uploadDate()->timeIntervalSince1970(), before.timeIntervalSince1970());
  EXPECT_LE(record->uploadDate()->timeIntervalSince1970(), ns::Date::date().timeIntervalSince1970());
}

TEST_F(UploadCompletionTest, AFailureLeavesTheRecordUnfinishedWithItsFilesAndNoFolderWork) {
  enum class Fault { Paused, Replaced, CompleteFails, StorageFails, EndFails };
  struct Row {
    const char* label;
    Fault fault;
    std::size_t completes, ends;
  } rows[] = {
      {"paused just before", Fault::Paused, 0, 0},
      {"another record's parts", Fault::Replaced, 0, 0},
      {"complete step fails", Fault::CompleteFails, 1, 0},
      // No end for parts the storage has not joined.
      {"the storage does not join the parts", Fault::StorageFails, 1, 0},
      {"end step fails", Fault::EndFails, 1, 1},
  };
  int n = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    corvane_.clearUploadFailures();
    corvane_.storage().clearFaults();
    const std::size_t completesBefore = corvane_.uploadStepCount(TestCorvane::UploadStep::CompleteUpload);
    const std::size_t endsBefore = corvane_.uploadStepCount(TestCorvane::UploadStep::EndUpload);
    auto record = uploadedParts("f" + std::to_string(n++) + ".txt", std::string(1500, 'f'));
    ASSERT_TRUE(record);
    const std::int64_t statusBefore =
        r.fault == Fault::Paused ? statusValue(DocUploadStatus::Paused) : statusValue(DocUploadStatus::Uploading);
    record->setStatus(statusBefore);
    context_->save();
    if (r.fault == Fault::Replaced) store_->setUploadTimesInfoArr(ns::Array{ns::Value(0), ns::Value("file:///other")});
    if (r.fault == Fault::CompleteFails)
      corvane_.failUploadStep(TestCorvane::UploadStep::CompleteUpload, {500000, "internal error", {}, 1});
    if (r.fault == Fault::StorageFails) corvane_.storage().failWith("/multipart/complete/*", "", 500);
    if (r.fault == Fault::EndFails)
      corvane_.failUploadStep(TestCorvane::UploadStep::EndUpload, {500000, "internal error", {}, 1});
    world_.recorded.clear();

    EXPECT_FALSE(complete());
    EXPECT_EQ(corvane_.uploadStepCount(TestCorvane::UploadStep::CompleteUpload) - completesBefore, r.completes);
    EXPECT_EQ(corvane_.uploadStepCount(TestCorvane::UploadStep::EndUpload) - endsBefore, r.ends);
    // A failed step leaves the state to the error map; the completion never finishes it.
    if (r.fault == Fault::Paused || r.fault == Fault::Replaced) {
      EXPECT_EQ(record->status(), statusBefore);
    } else {
      EXPECT_NE(record->status(), statusValue(DocUploadStatus::Finished));
    }
    EXPECT_FALSE(record->uploadDate());
    EXPECT_TRUE(exists(staging_));
    settle();
    ns::Clock::advance(0.6);
    settle();
    EXPECT_EQ(world_.recorded.count("PXDDocumentModule.AddOneCellRowForUploadedFile_PXDCategoryTableViewController"),
              0u);
    EXPECT_TRUE(store_->viewShouldUpdateArr().empty());
    record->setStatus(statusValue(DocUploadStatus::Paused));
    context_->save();
  }
}

// The end is followed by the ask for the file it made, and that answer
// decides. Only the file's own object says the server holds it: then the
// file is asked for once, before the record is finished, and its node is
// made from that answer. The server's word that it holds no such file
// (404006, with its status or with 200), a body that is not the file's
// object and no answer are the upload's failure: the record is not
// finished, the shared-in file it came from stays, the person is told and
// the tree gets no node.
TEST_F(UploadCompletionTest, AnEndWhoseFileTheServerHoldsNoneOfFailsTheUploadAndItsSharedInSourceStays) {
  const ns::Value noSuchFile(ns::Dictionary{{"errcode", UploadControl::kNoSuchFile}, {"errmsg", "文件不存在"}});
  struct Row {
    const char* label;
    std::function<void(TestCorvane&)> fault;
    DocUploadStatus status;
    const char* notice;  // nullptr: none
  };
  const std::string missing = "notice:上传失败，目标文件夹不存在|哭脸";
  const std::string unusable = "notice:" + std::string(UploadParts::kUploadFailedText) + "|哭脸";
  const Row rows[] = {
      {"held", nullptr, DocUploadStatus::Finished, nullptr},
      {"no such file", [&](TestCorvane& c) { c.vlsp().failWith("/file", "metadata", 404, noSuchFile); },
       DocUploadStatus::Failed, missing.c_str()},
      {"no such file with 200", [&](TestCorvane& c) { c.vlsp().failWith("/file", "metadata", 200, noSuchFile); },
       DocUploadStatus::Failed, missing.c_str()},
      {"empty object", [](TestCorvane& c) { c.vlsp().failWith("/file", "metadata", 200, ns::Value(ns::Dictionary{})); },
       DocUploadStatus::Failed, unusable.c_str()},
      {"page", [](TestCorvane& c) {
         c.vlsp().failWith("/file", "metadata", 200, ns::Value("<!DOCTYPE html><html><body>sign in</body></html>"),
                           "text/html");
       }, DocUploadStatus::Failed, unusable.c_str()},
      {"storage error",
       [](TestCorvane& c) {
         c.vlsp().failWith("/file", "metadata", 200,
                           ns::Value("<?xml version=\"1.0\"?><Error><Code>NoSuchKey</Code></Error>"), "application/xml");
       },
       DocUploadStatus::Failed, unusable.c_str()},
      {"empty body", [](TestCorvane& c) { c.vlsp().failWith("/file", "metadata", 200, ns::Value(std::string())); },
       DocUploadStatus::Failed, unusable.c_str()},
      {"no answer", [](TestCorvane& c) { c.vlsp().dropConnections("/file", "metadata"); }, DocUploadStatus::Paused,
       "notice:无法连接服务器|哭脸"},
  };
  const std::string inbox = ns::Sandbox::documentsDirectory() + "/Inbox/ShareEx";
  ns::FileManager::defaultManager()->createDirectoryAtPath_withIntermediateDirectories_attributes_error(inbox, true);
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    performer_->calls.clear();
    const std::string name = "in" + std::to_string(n++) + ".txt";
    auto record = uploadedParts(name, std::string(1500, 's'), inbox + "/" + name);
    ASSERT_TRUE(record);
    showDocumentsTab(nullptr);
    if (r.fault) r.fault(corvane_);
    const std::size_t asks = corvane_.vlsp().requestsFor("/file", "metadata").size();
    const auto ended = complete();
    settle();
    ns::Clock::advance(1.5);
    settle();
    corvane_.vlsp().clearFaults();
    const std::string docid = record->docID().value_or("");
    const auto nodes = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID",
                                                                               ns::Dictionary{{"DOCID", docid}});
    EXPECT_EQ(record->status(), statusValue(r.status));
    if (r.status != DocUploadStatus::Finished) {
      EXPECT_FALSE(ended);
      EXPECT_FALSE(record->uploadDate());
      EXPECT_TRUE(exists(source_)) << "the shared-in file stays";
      EXPECT_EQ(performer_->calls, std::vector<std::string>{r.notice});
      EXPECT_TRUE(nodes.empty());
      if (r.fault) EXPECT_GE(corvane_.vlsp().requestsFor("/file", "metadata").size() - asks, 1u);
    } else {
      EXPECT_TRUE(ended);
      EXPECT_FALSE(exists(source_)) << "a shared-in file goes with its finished upload";
      EXPECT_TRUE(performer_->calls.empty()) << testing::PrintToString(performer_->calls);
      EXPECT_EQ(corvane_.vlsp().requestsFor("/file", "metadata").size() - asks, 1u) << "asked once";
      ASSERT_EQ(nodes.size(), 1u);
      auto node = std::dynamic_pointer_cast<DocRelation>(nodes.front());
      ASSERT_TRUE(node && node->docDetail());
      EXPECT_EQ(node->docDetail()->dataSize(), std::optional<std::int64_t>(1500));
    }
    store_->setViewShouldUpdateArr({});
  }
}

TEST_F(UploadCompletionTest, TheFolderOnScreenGetsOneRowOtherwiseItIsMarkedForRefreshOnce) {
  struct Row {
    const char* label;
    bool screenShown;
    bool showsTheFolder;
    bool keepsRows;
    bool rowAdded;
  } rows[] = {
      {"the folder, keeping its rows", true, true, true, true},
      {"the folder, refreshing", true, true, false, false},
      {"another folder", true, false, true, false},
      {"no folder screen", false, false, false, false},
  };
  int n = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.label);
    auto screen = std::make_shared<FolderListScreen>();
    screen->folder = r.showsTheFolder ? folder_ : std::string("gns://elsewhere");
    screen->keepsRows = r.keepsRows;
    showDocumentsTab(r.screenShown ? screen : nullptr);
    store_->setViewShouldUpdateArr({});
    world_.recorded.clear();
    auto record = uploadedParts("row" + std::to_string(n++) + ".txt", std::string(1200, 'r'));
    ASSERT_TRUE(record);
    ASSERT_TRUE(complete());
    ns::RunLoop::main().drain();
    const std::string addRow = "PXDDocumentModule.AddOneCellRowForUploadedFile_PXDCategoryTableViewController";
    if (r.rowAdded) {
      EXPECT_EQ(world_.recorded.count(addRow), 1u);
      const ns::Value params = world_.lastParams[addRow];
      EXPECT_EQ(params["crl"].object(), std::static_pointer_cast<ns::Object>(screen));
      EXPECT_TRUE(store_->viewShouldUpdateArr().empty());
    } else {
      EXPECT_EQ(world_.recorded.count(addRow), 0u);
      // The file enters the tree first (its details asked of the server), then the mark.
      ns::RunLoop::main().runUntil([&] { return !store_->viewShouldUpdateArr().empty(); });
      ASSERT_EQ(store_->viewShouldUpdateArr().size(), 1u);
      EXPECT_EQ(store_->viewShouldUpdateArr()[0].stringValue(), folder_);
      // The file's entry is in the store, not only in memory: a kill now keeps it.
      auto reader = cd::ManagedObjectContext::create(cd::ConcurrencyType::PrivateQueue);
      reader->setPersistentStoreCoordinator(context_->persistentStoreCoordinator());
      reader->performBlockAndWait([&] {
        auto saved = reader->existingObjectWithID_error(record->objectID());
        ASSERT_TRUE(saved);
        auto entry = saved->objectForKey("docRelation");
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->stringForKey("docID"), *record->docID());
      });
    }
  }
  // A second upload into the marked folder marks it once.
  showDocumentsTab(nullptr);
  auto again = uploadedParts("again.txt", std::string(10, 'g'));
  ASSERT_TRUE(again);
  store_->setViewShouldUpdateArr(ns::Array{ns::Value(folder_)});
  ASSERT_TRUE(complete());
  ns::RunLoop::main().drain();
  ns::RunLoop::main().runUntil([&] { return again->docRelation() != nullptr; });
  EXPECT_EQ(store_->viewShouldUpdateArr().size(), 1u);
}

}  // namespace
