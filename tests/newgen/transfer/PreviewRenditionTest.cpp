// Renditions over the local server: the boxes asked for on a 375 × 667
// screen, what each kind of thumbnail reports for each way an answer can
// go (good, empty, refused, timed out, the server out of reach), the large
// rendition's outcomes with its record states, and the share panels'
// callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDPreviewDownloadRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kits/reachability/Reachability.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"

namespace {

// What the downloader would be told, in order.
class RenditionReports : public PXDPreviewDownloadRequestDownloaderDelegate {
 public:
  // The data stays optional so that a report without data can be told from one with empty data;
  // the small and the large rendition differ in just this for an empty picture.
  struct Report {
    bool preview;
    std::optional<ns::Data> data;
    bool isSuccess;
  };
  void thumnailFileDidDownload_isSuccess(const std::optional<ns::Data>& data, bool isSuccess) override {
    std::lock_guard lock(m);
    reports.push_back({false, data, isSuccess});
  }
  void previewFileDidDownloaded_isSuccess(const std::optional<ns::Data>& data, bool isSuccess) override {
    std::lock_guard lock(m);
    reports.push_back({true, data, isSuccess});
  }
  // Public so that a test can hold it while reading the reports. The callbacks take the same
  // mutex, so a test must let go of it before running anything that may report.
  std::mutex m;
  std::vector<Report> reports;
};

// The escape ends at the P, which is no hex digit, so the string opens with the four bytes that
// begin a PNG. The rest is plain text: the tests compare bytes and decode nothing.
const std::string kRenditionBytes = "\x89PNG rendition bytes";

// Nearly everything set up here is process-wide: the sandbox home, the screen, the bundle path,
// the shared store, the performer and the network. A test that changes more of it must have
// TearDown put that back, or the next test starts from what it left.
class RenditionFixture : public testing::Test {
 protected:
  void SetUp() override {
    // Read before the override, since TearDown hands the process back this home; the temporary one
    // belongs to the fixture and goes with it.
    previousHome_ = ns::Sandbox::home();
    ns::Sandbox::setHome(home_.path());
    previousDevice_ = ns::DeviceSettings::current();
    // A copy of the current settings, so that just the two screen sides change and the other
    // settings keep their values.
    ns::DeviceSettings device = previousDevice_;
    device.screenWidth = 375;
    device.screenHeight = 667;
    ns::DeviceSettings::set(device);
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    server_.addEntryResources();
    store_ = PXDData::sharedInstance();
    corvane::test::pointStoreAtServerSignedInAsAlice(server_, *store_, [](const std::string&, const std::string&) {});
    store_->setSFlagIsLogin(true);
    context_ = store_->coreDataOperator()->managedObjectContext();
    performer_ = std::make_shared<RecordingPerformer>();
    // What the table check would show the user lands in performer_->calls as strings, so an empty
    // vector means that no message was raised.
    PXDRequestTableCheck::setPerformer(performer_);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    reports_ = std::make_shared<RenditionReports>();
  }
  void TearDown() override {
    // Runs what is still queued while the performer, the store flags and the temporary home are in
    // place. Done later, that work would meet the restored state.
    settle();
    PXDRequestTableCheck::setPerformer(nullptr);
    // The store is the shared instance, so waiting entries and the converting flag set by one test
    // would still be there for the next.
    store_->setConvertThumnailArr({});
    store_->setIsConverttingThumnail(false);
    store_->setSIsAvailableNetwork(true);
    kit::Reachability::useMachineNetwork();
    ns::DeviceSettings::set(previousDevice_);
    ns::Bundle::setMainBundlePath("");
    ns::Sandbox::setHome(previousHome_);
  }

  // The tests read reports and records straight after this call, so it has to come between a send
  // and the checks on its answer. The cases answered before the send returns are the exception.
  static void settle() {
    ns::RunLoop::main().runUntilIdle();
  }

  // Puts the file on the server first and builds the local node from the docid it got there, so
  // that a request made from the node finds a document. An empty content gives a file and a node
  // of size 0.
  std::shared_ptr<DocRelation> fileNode(const std::string& name, std::string_view content) {
    const std::string aliceId = server_.organisation().userByAccount("alice")->id;
    const std::string root = server_.organisation().librariesOf(aliceId).front().docid;
    const auto entry = server_.organisation().addFile(root, name, content);
    auto parent = treerecords::node(context_, root, "", -1, nullptr);
    return treerecords::node(context_, entry.docid, name, static_cast<std::int64_t>(content.size()), parent);
  }
  std::shared_ptr<DocThumbnail> thumbnailOf(const std::shared_ptr<DocRelation>& node) {
    auto record = treerecords::insert<DocThumbnail>(context_);
    record->setDocID(node->docID());
    // Records start at 1, which is also what a good answer leaves. A 1 afterwards therefore says
    // that nothing marked the record, while 3 and 4 must have been written by the request.
    record->setStatus(1);
    node->setDocThumbnail(record);
    // Saved here so that hasChanges() afterwards speaks of the request's own edits and not of this
    // setup.
    context_->save();
    return record;
  }
  std::shared_ptr<DocPreview> previewOf(const std::shared_ptr<DocRelation>& node) {
    auto record = treerecords::insert<DocPreview>(context_);
    record->setDocID(node->docID());
    record->setDocName(node->docDetail()->docName());
    record->setStatus(1);
    node->setDocPreview(record);
    context_->save();
    return record;
  }
  std::shared_ptr<PXDPreviewDownloadRequest> thumbnailRequest(const std::shared_ptr<DocThumbnail>& record) {
    auto request = PXDPreviewDownloadRequest::initWithGNS_withLoadDocThumbnail(record->docID(), record);
    request->setRequestDelegate(reports_);
    return request;
  }
  std::shared_ptr<PXDPreviewDownloadRequest> previewRequest(const std::shared_ptr<DocPreview>& record) {
    auto request = PXDPreviewDownloadRequest::initWithGNS_withLoadDocPreview(record->docID(), record);
    // Set before the send, because with the network flag off the failure is reported before the
    // send returns.
    request->setRequestDelegate(reports_);
    return request;
  }
  static ns::Data bytesOf(const std::string& text) { return ns::Data(text.begin(), text.end()); }

  // Declared first and so destroyed last, after the server and the store objects below it.
  // TearDown has already moved the sandbox home away by then.
  corvane::test::TempDir home_;
  std::string previousHome_;
  ns::DeviceSettings previousDevice_;
  corvane::test::TestCorvane server_;
  std::shared_ptr<PXDData> store_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
  std::shared_ptr<RecordingPerformer> performer_;
  std::shared_ptr<RenditionReports> reports_;
};

// ---------------------------------------------------------------- boxes

TEST_F(RenditionFixture, A375By667ScreenAsksSquaresOfItsWidthAndThreeTimesItsSizeInWholeNumbers) {
  auto node = fileNode("view.png", kRenditionBytes);
  thumbnailRequest(thumbnailOf(node))->sendRequestGetSmallImageThumbnail();
  settle();
  // Both kinds ask the same server method, so their order is all that tells them apart. Settling
  // after the first send makes it sent[0] and this one sent[1].
  previewRequest(previewOf(node))->sendImageThumbnailRequestNativeSync();
  settle();

  auto sent = server_.vlsp().requestsFor("/file", "thumbnail");
  ASSERT_EQ(sent.size(), 2u);
  // The list thumbnail: both sides the width (a real number, which for a
  // whole width reads as 375 on the wire).
  EXPECT_EQ(sent[0].json["docid"].stringValue(), node->docID());
  EXPECT_EQ(sent[0].json["width"].doubleValue(), 375.0);
  EXPECT_EQ(sent[0].json["height"].doubleValue(), 375.0);
  // The picture viewer's: whole numbers, three times each side.
  EXPECT_TRUE(sent[1].json["width"].isInteger());
  EXPECT_TRUE(sent[1].json["height"].isInteger());
  // 3 × 375 = 1125 and 3 × 667 = 2001: the larger box keeps the screen's shape, while the list
  // thumbnail is a 375 × 375 square.
  EXPECT_EQ(sent[1].json["width"].integerValue(), 1125);
  EXPECT_EQ(sent[1].json["height"].integerValue(), 2001);
}

TEST_F(RenditionFixture, ThumbnailsWithoutADocumentIdSendThePlaceholder) {
  // Both rounds share one server log. Each asks a different method, so the count of one holds in
  // the second round without clearing the log.
  for (bool video : {false, true}) {
    SCOPED_TRACE(video ? "video" : "picture");
    auto record = treerecords::insert<DocThumbnail>(context_);
    record->setStatus(1);
    auto request = PXDPreviewDownloadRequest::initWithGNS_withLoadDocThumbnail(std::nullopt, record);
    request->setRequestDelegate(reports_);
    if (video)
      request->sendRequestGetSmallVideoImageThumbnail();
    else
      request->sendRequestGetSmallImageThumbnail();
    settle();
    auto sent = server_.vlsp().requestsFor("/file", video ? "playthumbnail" : "thumbnail");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json["docid"].stringValue(), PXDPreviewDownloadRequest::kPlaceholderGNS);
    // No such document: the record failed.
    EXPECT_EQ(record->status(), 3);
  }
}

// ---------------------------------------------------------------- small thumbnails

enum class Answer { Good, Empty, ServerError, TimedOut, Unreachable, ErrcodeWithOK, PageWithOK, EmptyObjectWithOK };
// Nothing means no report at all. NoWithBody is a failure whose data is checked further for the
// server error and the empty file; NoWithNothing is a failure whose data is absent or empty.
enum class Told { Nothing, Yes, NoWithBody, NoWithNothing };

struct ThumbnailOutcome {
  const char* what;
  bool video;
  Answer answer;
  // Whether the record's node waits in the store's list. A timed out request turns on this:
  // listed, the list is released and no report is made; not listed, the failure is reported.
  bool entryInList;
  Told told;
  std::int64_t status;  // the record's status afterwards
  // False means that the new status is set in memory but still pending in the context, so it
  // reaches the store with a later save.
  bool saved;
  bool listEmptied;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Failures then show the row's label instead of its raw bytes.
void PrintTo(const ThumbnailOutcome& c, std::ostream* os) { *os << c.what; }

class ThumbnailOutcomes : public RenditionFixture, public testing::WithParamInterface<ThumbnailOutcome> {};

TEST_P(ThumbnailOutcomes, TellTheListOrReleaseItAndMarkTheRecord) {
  const ThumbnailOutcome& c = GetParam();
  const std::string name = c.video ? "clip.mp4" : "view.png";
  // The empty answer needs no fault on the server: the file itself has no content, so its
  // rendition has none either.
  auto node = fileNode(name, c.answer == Answer::Empty ? std::string() : kRenditionBytes);
  auto record = thumbnailOf(node);
  // The lists wait for thumbnails one entry at a time.
  auto other = fileNode("other.png", kRenditionBytes);
  // The other entry is there in every case, so a released list shows that the whole list was
  // dropped and not just this node: two entries go to none. Without a release the size stays at 2,
  // or at 1 when the node was not listed.
  store_->setConvertThumnailArr(c.entryInList ? PXDData::Records{other, node} : PXDData::Records{other});
  store_->setIsConverttingThumnail(true);

  const char* method = c.video ? "playthumbnail" : "thumbnail";
  if (c.answer == Answer::ServerError)
    server_.vlsp().failWith("/file", method, 500, ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "busy"}}));
  // The same body as the server error but under status 200. The rows differ in one point: the
  // refusal with 500 leaves the record saved, this one leaves its change pending.
  if (c.answer == Answer::ErrcodeWithOK)
    server_.vlsp().failWith("/file", method, 200, ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "busy"}}));
  if (c.answer == Answer::PageWithOK)
    server_.vlsp().failWith("/file", method, 200, ns::Value("<html><body>Sign in</body></html>"), "text/html");
  if (c.answer == Answer::EmptyObjectWithOK) server_.vlsp().failWith("/file", method, 200, ns::Value(ns::Dictionary{}));
  if (c.answer == Answer::Unreachable) store_->setSIsAvailableNetwork(false);
  // Declared outside the condition so that the hold lasts past the send and the clock jump. It
  // stays empty for the other answers.
  std::optional<corvane::test::TestServer::Hold> hold;
  if (c.answer == Answer::TimedOut) hold.emplace(server_.vlsp().hold("/file", method));

  auto request = thumbnailRequest(record);
  if (c.video)
    request->sendRequestGetSmallVideoImageThumbnail();
  else
    request->sendRequestGetSmallImageThumbnail();
  if (hold) {
    // The request must have reached the server before the clock moves, so that its time limit is
    // already running when the jump passes it by half a second.
    ASSERT_TRUE(hold->waitUntilHeld());
    ns::Clock::advance(PXDPreviewDownloadRequest::kThumbnailTimeout + 0.5);
  }
  // Settles while the server is still held, so that the timeout decides the outcome. Released
  // first, the good answer could arrive and take its place.
  settle();
  if (hold) hold->release();

  // A timed out request still counts as one, because it reached the server and was held there.
  // With the network flag off nothing is sent.
  EXPECT_EQ(server_.vlsp().requestsFor("/file", method).size(), c.answer == Answer::Unreachable ? 0u : 1u);
  std::lock_guard lock(reports_->m);
  if (c.told == Told::Nothing) {
    EXPECT_TRUE(reports_->reports.empty());
  } else {
    ASSERT_EQ(reports_->reports.size(), 1u);
    const auto& report = reports_->reports[0];
    EXPECT_FALSE(report.preview);
    EXPECT_EQ(report.isSuccess, c.told == Told::Yes);
    if (c.told == Told::Yes) {
      EXPECT_EQ(report.data, bytesOf(kRenditionBytes));
    }
    if (c.told == Told::NoWithNothing) {
      // Passes for absent data and for empty data alike; these rows ask just that no bytes come
      // with the failure.
      EXPECT_FALSE(report.data && !report.data->empty());
    }
    if (c.told == Told::NoWithBody && c.answer == Answer::ServerError) {
      ASSERT_TRUE(report.data);
      // The failure hands on the server's own body, so the error code is looked for as text in the
      // raw bytes.
      EXPECT_NE(std::string(report.data->begin(), report.data->end()).find("500001"), std::string::npos);
    }
    if (c.answer == Answer::Empty) {
      // Stricter than the check for NoWithNothing: an empty file must be reported with data that
      // is present and has length zero.
      ASSERT_TRUE(report.data);
      EXPECT_TRUE(report.data->empty());
    }
  }
  EXPECT_EQ(record->status(), c.status);
  // A status of 3 with changes pending is what the rows with saved false expect; a save by the
  // request would make this check fail.
  EXPECT_EQ(record->hasChanges(), !c.saved);
  if (c.listEmptied) {
    EXPECT_TRUE(store_->convertThumnailArr().empty());
    EXPECT_FALSE(store_->isConverttingThumnail());
  } else {
    EXPECT_EQ(store_->convertThumnailArr().size(), c.entryInList ? 2u : 1u);
    EXPECT_TRUE(store_->isConverttingThumnail());
  }
  // The small thumbnails never tell the user.
  EXPECT_TRUE(performer_->calls.empty());
}

// The rows are filled by position, so a new field in the struct must go at its end or shift every
// row. Note the unreachable network: a listed picture releases the list in silence, while a listed
// video reports the failure and leaves the list alone. The case names use the index because
// GoogleTest does not allow the labels' spaces and commas in a test name.
INSTANTIATE_TEST_SUITE_P(
    Answers, ThumbnailOutcomes,
    testing::Values(
        ThumbnailOutcome{"picture, good", false, Answer::Good, true, Told::Yes, 1, true, false},
        ThumbnailOutcome{"video, good", true, Answer::Good, true, Told::Yes, 1, true, false},
        // An empty picture is no thumbnail: failed, left to the next save.
        ThumbnailOutcome{"picture, empty", false, Answer::Empty, true, Told::NoWithBody, 3, false, false},
        ThumbnailOutcome{"video, empty", true, Answer::Empty, true, Told::NoWithBody, 3, false, false},
        ThumbnailOutcome{"picture, refused", false, Answer::ServerError, true, Told::NoWithBody, 3, true, false},
        ThumbnailOutcome{"video, refused", true, Answer::ServerError, true, Told::NoWithBody, 3, true, false},
        // A refusal answered with 200 is no picture either.
        ThumbnailOutcome{"picture, errcode with 200", false, Answer::ErrcodeWithOK, true, Told::NoWithBody, 3, false,
                         false},
        ThumbnailOutcome{"video, errcode with 200", true, Answer::ErrcodeWithOK, true, Told::NoWithBody, 3, false, false},
        ThumbnailOutcome{"picture, a portal's page", false, Answer::PageWithOK, true, Told::NoWithBody, 3, false, false},
        // No picture is JSON: an object naming nothing is no thumbnail.
        ThumbnailOutcome{"picture, an empty object", false, Answer::EmptyObjectWithOK, true, Told::NoWithBody, 3, false,
                         false},
        ThumbnailOutcome{"video, an empty object", true, Answer::EmptyObjectWithOK, true, Told::NoWithBody, 3, false,
                         false},
        // Timed out: the network counts as down, the lists stop waiting.
        ThumbnailOutcome{"picture, timed out, listed", false, Answer::TimedOut, true, Told::Nothing, 3, true, true},
        ThumbnailOutcome{"video, timed out, listed", true, Answer::TimedOut, true, Told::Nothing, 3, true, true},
        // Not in the list: nothing to release, so the caller hears the failure.
        ThumbnailOutcome{"video, timed out, not listed", true, Answer::TimedOut, false, Told::NoWithNothing, 3, true,
                         false},
        // Out of reach before sending: answered at once, nothing sent.
        ThumbnailOutcome{"picture, unreachable, listed", false, Answer::Unreachable, true, Told::Nothing, 3, true, true},
        ThumbnailOutcome{"picture, unreachable, not listed", false, Answer::Unreachable, false, Told::NoWithNothing, 3,
                         true, false},
        ThumbnailOutcome{"video, unreachable", true, Answer::Unreachable, true, Told::NoWithNothing, 3, true, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// ---------------------------------------------------------------- the large rendition

TEST_F(RenditionFixture, TheLargeRenditionIsReportedWithItsBytesAndLeavesTheLiveList) {
  auto record = previewOf(fileNode("view.png", kRenditionBytes));
  auto request = previewRequest(record);
  request->sendImageThumbnailRequestNativeSync();
  settle();
  ASSERT_EQ(reports_->reports.size(), 1u);
  EXPECT_TRUE(reports_->reports[0].preview);
  EXPECT_TRUE(reports_->reports[0].isSuccess);
  EXPECT_EQ(reports_->reports[0].data, bytesOf(kRenditionBytes));
  auto live = PXDRequestManager::sharedManager()->requests();
  // The test still holds the request, so the pointer is valid to compare; not finding it shows
  // that the manager has let go of a finished request.
  EXPECT_EQ(std::find(live.begin(), live.end(), request), live.end());
  EXPECT_TRUE(performer_->calls.empty());
}

TEST_F(RenditionFixture, AnEmptyLargeRenditionFailsAsTheThumbnailsDo) {
  auto record = previewOf(fileNode("blank.png", ""));
  previewRequest(record)->sendImageThumbnailRequestNativeSync();
  settle();
  ASSERT_EQ(reports_->reports.size(), 1u);
  EXPECT_FALSE(reports_->reports[0].isSuccess);
  // Here an empty picture is reported without data, unlike the small thumbnails, which pass on the
  // empty data itself.
  EXPECT_FALSE(reports_->reports[0].data);
  EXPECT_EQ(record->status(), 3);
  EXPECT_TRUE(performer_->calls.empty()) << "nothing to tell the user";
}

// The large rendition answered 200 with a refusal is no picture: it fails,
// and the refusal goes through its row (the server's 500001 tells the
// failed connection).
TEST_F(RenditionFixture, ALargeRenditionRefusedWith200FailsThroughItsRow) {
  auto record = previewOf(fileNode("refused.png", kRenditionBytes));
  server_.vlsp().failWith("/file", "thumbnail", 200, ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "busy"}}));
  previewRequest(record)->sendImageThumbnailRequestNativeSync();
  settle();
  ASSERT_EQ(reports_->reports.size(), 1u);
  EXPECT_FALSE(reports_->reports[0].isSuccess);
  EXPECT_FALSE(reports_->reports[0].data);
  EXPECT_EQ(record->status(), 3);
  // Comparing the whole vector also proves that the notice was shown once and that nothing else
  // was.
  EXPECT_EQ(performer_->calls, std::vector<std::string>{"notice:无法连接服务器|哭脸"});
}

TEST_F(RenditionFixture, AMissingDocumentLeavesItsPreviewRecordGoneWithoutAMessage) {
  // No picture on the server for a text file: 404006.
  auto record = previewOf(fileNode("notes.txt", "text"));
  previewRequest(record)->sendImageThumbnailRequestNativeSync();
  settle();
  ASSERT_EQ(reports_->reports.size(), 1u);
  EXPECT_FALSE(reports_->reports[0].isSuccess);
  EXPECT_FALSE(reports_->reports[0].data);
  // A missing document gives 4, apart from the 3 of other failures such as an empty picture or a
  // refusal with 500001.
  EXPECT_EQ(record->status(), 4);
  EXPECT_TRUE(performer_->calls.empty());
}

TEST_F(RenditionFixture, ACancelledPreviewDropsItsGoodAnswerButReportsAFailure) {
  for (bool good : {true, false}) {
    SCOPED_TRACE(good ? "good answer" : "failing answer");
    // Both rounds run in one fixture, so the first round's reports must not count in the second.
    reports_->reports.clear();
    // Both files hold the same bytes. The server makes no picture for a text file, so the name
    // alone decides which round fails.
    auto record = previewOf(fileNode(good ? "a.png" : "a.txt", kRenditionBytes));
    auto request = previewRequest(record);
    auto hold = server_.vlsp().hold("/file", "thumbnail");
    request->sendImageThumbnailRequestNativeSync();
    // The cancel has to fall between the request's arrival and its answer. Holding before the send
    // and waiting here fixes that order; the release then lets the answer come to a request
    // already cancelled.
    ASSERT_TRUE(hold.waitUntilHeld());
    request->cancelPreviewRequest();
    hold.release();
    settle();
    if (good) {
      EXPECT_TRUE(reports_->reports.empty());
      // Still the value it started with: the dropped answer touches neither the delegate nor the
      // record.
      EXPECT_EQ(record->status(), 1);
    } else {
      ASSERT_EQ(reports_->reports.size(), 1u);
      EXPECT_FALSE(reports_->reports[0].isSuccess);
      EXPECT_EQ(record->status(), 4);
    }
  }
}

TEST_F(RenditionFixture, AnUnreachableServerFailsTheLargeRenditionAtOnceWithItsNotice) {
  store_->setSIsAvailableNetwork(false);
  auto record = previewOf(fileNode("view.png", kRenditionBytes));
  previewRequest(record)->sendImageThumbnailRequestNativeSync();
  // Answered before the send returned.
  {
    // The inner block gives the mutex back before settle(). A report arriving there while the test
    // held it would block.
    std::lock_guard lock(reports_->m);
    ASSERT_EQ(reports_->reports.size(), 1u);
    EXPECT_FALSE(reports_->reports[0].isSuccess);
  }
  EXPECT_EQ(record->status(), 3);
  settle();
  EXPECT_TRUE(server_.vlsp().requestsFor("/file", "thumbnail").empty());
}

// ---------------------------------------------------------------- share panels

struct ShareCase {
  const char* what;
  const char* method;
  const char* name;
  std::string content;
  // Apart from the callback because a request can go out and still bring none, as for the text
  // file and the empty picture.
  bool sent;
  bool called;
};

void PrintTo(const ShareCase& c, std::ostream* os) { *os << c.what; }

class ShareThumbnails : public RenditionFixture, public testing::WithParamInterface<ShareCase> {};

TEST_P(ShareThumbnails, CallBackOnceWithAPictureAndNeverOtherwise) {
  const ShareCase& c = GetParam();
  auto node = fileNode(c.name, c.content);
  // The handler holds shared copies of the vector and the mutex, so a callback that came after the
  // test body would still write to live objects.
  auto calls = std::make_shared<std::vector<ns::Data>>();
  auto m = std::make_shared<std::mutex>();
  // The panel keeps no reference to its request.
  PXDPreviewDownloadRequest::initWithGNS_withLoadDocThumbnail(node->docID(), nullptr)
      ->getThumbnailForShareMessageWithMethod_completionHandler(c.method, [calls, m](const ns::Data& data) {
        std::lock_guard lock(*m);
        calls->push_back(data);
      });
  settle();
  std::size_t sent = 0;
  // Both methods are summed, so a picture case also shows that the video method was not asked: 1 +
  // 0.
  for (const char* method : {"thumbnail", "playthumbnail"}) sent += server_.vlsp().requestsFor("/file", method).size();
  EXPECT_EQ(sent, c.sent ? 1u : 0u);
  std::lock_guard lock(*m);
  // Fatal on a mismatch, so the first element below is not read from an empty vector.
  ASSERT_EQ(calls->size(), c.called ? 1u : 0u);
  if (c.called) {
    EXPECT_EQ((*calls)[0], bytesOf(c.content));
  }
  EXPECT_TRUE(performer_->calls.empty());
}

// The rows cover three ways to get no callback: a method name that sends nothing, a document the
// server has no picture for, and an answer without bytes.
INSTANTIATE_TEST_SUITE_P(
    Methods, ShareThumbnails,
    testing::Values(ShareCase{"picture", "thumbnail", "view.png", kRenditionBytes, true, true},
                    ShareCase{"video", "playthumbnail", "clip.mp4", kRenditionBytes, true, true},
                    ShareCase{"another method", "preview", "view.png", kRenditionBytes, false, false},
                    ShareCase{"no rendition", "thumbnail", "notes.txt", "text", true, false},
                    ShareCase{"an empty picture", "thumbnail", "blank.png", "", true, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
