// The old preview request on the old server: the boxes asked for on a
// 375 × 667 screen, the placeholder document id, what each kind of
// thumbnail reports for each way an answer can go, the large rendition's
// outcomes with its record states, the share messages' callback, and the
// large rendition's error map over every code it knows and the answers
// without an "errcode". The package has no translations: every text reads
// as its source text.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/AppServices.h"
#include "common/views/SingleAlertView.h"
#include "oldgen/store/KMDataErrorPerformer.h"
#include "oldgen/transfer/KMPreviewDownloadRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLResponse.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/NavigationController.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/checks/CheckTexts.h"
#include "tests/oldgen/transfer/OldDownloadFixture.h"

namespace {

using Lines = std::vector<std::string>;

// What the old downloader would be told, in order.
class OldRenditionReports : public KMPreviewDownloadRequestDownloaderDelegate {
 public:
  // The preview flag tells which of the two callbacks wrote the entry. Data stays optional so that
  // an answer with no bytes at all can be told from one with an empty body: both come up below,
  // and they mean different outcomes.
  struct Report {
    bool preview;
    std::optional<ns::Data> data;
    bool isSuccess;
  };
  // The lock covers a callback arriving on another thread than the one reading the reports.
  void thumnailFileDidDownload_isSuccess(const std::optional<ns::Data>& data, bool isSuccess) override {
    std::lock_guard lock(m);
    reports.push_back({false, data, isSuccess});
  }
  void previewFileDidDownloaded_isSuccess(const std::optional<ns::Data>& data, bool isSuccess) override {
    std::lock_guard lock(m);
    reports.push_back({true, data, isSuccess});
  }
  // Hands out a copy made under the lock, so expectations work on a snapshot that a late callback
  // cannot change.
  std::vector<Report> taken() {
    std::lock_guard lock(m);
    return reports;
  }
  std::mutex m;
  std::vector<Report> reports;
};

// The hex escape ends before the P, which is no hex digit, so the first byte is 0x89. No JSON text
// can start with it, so this body cannot be read as an errcode answer.
const std::string kPicture = "\x89PNG old rendition bytes";

// Copies byte for byte; an empty text gives present but empty data, not missing data.
ns::Data bytesOf(const std::string& text) { return ns::Data(text.begin(), text.end()); }

class OldRenditionFixture : public OldDownloadFixture {
 protected:
  // The base set-up runs first because the server and the context used here belong to it. The
  // device settings are process-wide, so the old ones are kept before the screen size is changed.
  void SetUp() override {
    OldDownloadFixture::SetUp();
    corvane().addEntryResources();
    previousDevice_ = ns::DeviceSettings::current();
    ns::DeviceSettings device = previousDevice_;
    device.screenWidth = 375;
    device.screenHeight = 667;
    ns::DeviceSettings::set(device);
    reports_ = std::make_shared<OldRenditionReports>();
  }
  // Pending answers are run to their end first, while the small screen and the store are still in
  // place. The store's converting list and flag would otherwise carry over into the next test. The
  // base goes last, since the lines before it still use what it owns.
  void TearDown() override {
    settle();
    store().setConvertThumnailArr({});
    store().setIsConverttingThumnail(false);
    ns::DeviceSettings::set(previousDevice_);
    OldDownloadFixture::TearDown();
  }
  // Runs the work queued on the main loop to its end. Tests call it between a send and their
  // expectations, because an answer's report and its record changes arrive through that loop.
  static void settle() {
    ns::RunLoop::main().runUntilIdle();
  }

  // A file of alice's library and its entry in the old tree.
  std::shared_ptr<DocRelation> fileNode(const std::string& name, std::string_view content) {
    // The server picks the document id and the local entry takes it over, so a request built from
    // the entry names a file the server really has.
    const auto entry = corvane().organisation().addFile(folder_, name, content);
    auto relation = insert<DocRelation>();
    relation->setDocID(entry.docid);
    context_->save();
    return relation;
  }
  // Status 1 is the state before any failure, so a test that finds 1 again knows the record was
  // not marked. Saving here makes a later hasChanges() speak only of what the request did.
  std::shared_ptr<DocThumbnail> thumbnailOf(const std::shared_ptr<DocRelation>& node) {
    auto record = insert<DocThumbnail>();
    record->setDocID(node->docID());
    record->setStatus(1);
    node->setDocThumbnail(record);
    context_->save();
    return record;
  }
  // As for the thumbnail, it starts saved at status 1. The document name is set too, as the error
  // map puts it into one of its texts.
  std::shared_ptr<DocPreview> previewOf(const std::shared_ptr<DocRelation>& node, const std::string& name) {
    auto record = insert<DocPreview>();
    record->setDocID(node->docID());
    record->setDocName(name);
    record->setStatus(1);
    node->setDocPreview(record);
    context_->save();
    return record;
  }
  // The request takes its document id from the record, so the wire and the record agree. The
  // fixture also holds the recorder, which therefore lasts through the test.
  std::shared_ptr<KMPreviewDownloadRequest> thumbnailRequest(const std::shared_ptr<DocThumbnail>& record) {
    auto request = KMPreviewDownloadRequest::initWithGNS_withLoadDocThumbnail(record->docID(), record);
    request->setRequestDelegate(reports_);
    return request;
  }
  std::shared_ptr<KMPreviewDownloadRequest> previewRequest(const std::shared_ptr<DocPreview>& record) {
    auto request = KMPreviewDownloadRequest::initWithGNS_withLoadDocPreview(record->docID(), record);
    request->setRequestDelegate(reports_);
    return request;
  }
  // Compares pointers, not document ids: two requests for one document count as different, and
  // only this very object makes it true.
  static bool isLive(const std::shared_ptr<KMPreviewDownloadRequest>& request) {
    for (const auto& live : KMRequestManager::sharedManager()->requests())
      if (live == request) return true;
    return false;
  }

  // The settings in force before SetUp, put back by TearDown.
  ns::DeviceSettings previousDevice_;
  std::shared_ptr<OldRenditionReports> reports_;
};

// ---------------------------------------------------------------- the wire

TEST_F(OldRenditionFixture, A375By667ScreenAsksSquaresOfItsWidthAndThreeTimesItsSize) {
  // Both sends go to the same server method, so settling between them is what fixes the order:
  // entry 0 is the small thumbnail and entry 1 the large rendition.
  auto node = fileNode("view.png", kPicture);
  thumbnailRequest(thumbnailOf(node))->sendRequestGetSmallImageThumbnail();
  settle();
  previewRequest(previewOf(node, "view.png"))->sendImageThumbnailRequestNativeSync();
  settle();

  auto sent = vlsp().requestsFor("/file", "thumbnail");
  // Stops here on a wrong count, as the lines below index both entries.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].json["docid"].stringValue(), node->docID());
  EXPECT_EQ(sent[0].json["width"].doubleValue(), 375.0);
  EXPECT_EQ(sent[0].json["height"].doubleValue(), 375.0);
  // The large box has to travel as whole JSON numbers, not just as equal values. Three times the
  // screen is 3 × 375 = 1125 wide and 3 × 667 = 2001 high, while the small one is a square of the
  // width alone.
  EXPECT_TRUE(sent[1].json["width"].isInteger());
  EXPECT_TRUE(sent[1].json["height"].isInteger());
  EXPECT_EQ(sent[1].json["width"].integerValue(), 1125);
  EXPECT_EQ(sent[1].json["height"].integerValue(), 2001);
}

TEST_F(OldRenditionFixture, ThumbnailsWithoutADocumentIdSendThePlaceholder) {
  // The two rounds use different server methods, so each finds exactly one request of its own even
  // though the first round's is still on record.
  for (bool video : {false, true}) {
    SCOPED_TRACE(video ? "video" : "picture");
    auto record = insert<DocThumbnail>();
    record->setStatus(1);
    // The missing id is given to the request itself; the record has none either, so nothing could
    // supply a real one.
    auto request = KMPreviewDownloadRequest::initWithGNS_withLoadDocThumbnail(std::nullopt, record);
    request->setRequestDelegate(reports_);
    if (video)
      request->sendRequestGetSmallVideoImageThumbnail();
    else
      request->sendRequestGetSmallImageThumbnail();
    settle();
    auto sent = vlsp().requestsFor("/file", video ? "playthumbnail" : "thumbnail");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json["docid"].stringValue(), KMPreviewDownloadRequest::kPlaceholderGNS);
    // Only a picture asks for a box.
    EXPECT_EQ(sent[0].json["width"].isNilOrNull(), video);
    // No such document: the record failed.
    EXPECT_EQ(record->status(), 3);
  }
}

TEST_F(OldRenditionFixture, ThePreviewCallIsBuiltAndJoinsTheLiveRequestsButIsNotSent) {
  auto node = fileNode("view.png", kPicture);
  auto request = previewRequest(previewOf(node, "view.png"));
  // Only the preparing step is called. It gives a pair, the address first and the body's
  // parameters second.
  const ns::Array pair = request->beforeSend();
  ASSERT_EQ(pair.size(), 2u);
  const std::string url = pair.at(0).stringValue();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // query with the token follows the prefix.
  EXPECT_EQ(url.rfind(fileServiceURL("/file", "preview"), 0), 0u) << url;
  EXPECT_NE(url.find("tokenid="), std::string::npos);
  EXPECT_EQ(pair.at(1).dictionary().count(), 1u);
  EXPECT_EQ(pair.at(1)["docid"].stringValue(), node->docID());
  // Being listed comes from the preparation alone, as nothing has been sent at this point.
  EXPECT_TRUE(isLive(request));
  settle();
  EXPECT_TRUE(vlsp().requestsFor("/file", "preview").empty());
  // No answer will come to end this request, so it is taken out by hand; left in, it would stay in
  // the shared manager for later tests.
  KMRequestManager::sharedManager()->removeRequest(request.get());
}

// ---------------------------------------------------------------- small thumbnails

enum class Answer { Good, Empty, Refused, TimedOut, Offline, ErrcodeWithOK, EmptyObjectWithOK };

// A 200 whose body is the server's refusal, not a picture.
const std::string kRefusalBody = "{\"errcode\":500001,\"errmsg\":\"busy\"}";
// Nothing means that no callback came at all, which differs from No, a callback with isSuccess
// false.
enum class Told { Nothing, Yes, No };

// One row gives the set-up (kind, answer, whether the entry waits in the converting list) and the
// outcome expected of it.
struct ThumbnailCase {
  const char* what;
  bool video;
  Answer answer;
  // Whether the requested document itself is in the converting list. Another document is in it in
  // both cases, so the list is not empty when this is false.
  bool entryInList;
  Told told;
  std::int64_t status;
  // False means that the failed status is set on the record but left as an unsaved change.
  bool saved;
  // True means that the whole converting list is cleared and the converting flag dropped, not just
  // that one entry leaves.
  bool listEmptied;
};

// googletest finds this by argument lookup and prints the row's words in a failure instead of its
// raw bytes.
void PrintTo(const ThumbnailCase& c, std::ostream* os) { *os << c.what; }

class OldThumbnailOutcomes : public OldRenditionFixture, public testing::WithParamInterface<ThumbnailCase> {};

// Follows one small thumbnail from the send to the report, the record and the converting list. The
// same body serves pictures and videos, so a difference between the two kinds has to show up in a
// row.
TEST_P(OldThumbnailOutcomes, TellTheListOrReleaseItAndMarkTheRecord) {
  const ThumbnailCase& c = GetParam();
  // A text file has no picture: 404 with 404006.
  const std::string name = c.answer == Answer::Refused ? "notes.txt" : c.video ? "clip.mp4" : "view.png";
  // The server hands the stored content back as the rendition, so the content decides what a 200
  // carries. Timed-out and offline rows keep the good picture: their failure can then come only
  // from the transport, not from the bytes.
  auto node = fileNode(name, c.answer == Answer::Empty           ? std::string()
                             : c.answer == Answer::ErrcodeWithOK ? kRefusalBody
                             : c.answer == Answer::EmptyObjectWithOK ? std::string("{}")
                                                                     : kPicture);
  auto record = thumbnailOf(node);
  auto other = fileNode("other.png", kPicture);
  // The second document shows how far a release goes. With the entry listed, a timeout takes the
  // list from 2 to 0, where removing just the entry would leave 1.
  store().setConvertThumnailArr(c.entryInList ? KMData::Records{other, node} : KMData::Records{other});
  store().setIsConverttingThumnail(true);

  const char* method = c.video ? "playthumbnail" : "thumbnail";
  // The network is switched off only now, after the files and records exist and before the send
  // looks at it.
  if (c.answer == Answer::Offline) store().setSIsAvailableNetwork(false);
  std::optional<corvane::test::TestServer::Hold> hold;
  // The hold has to be in place before the send, or the server could answer before the clock is
  // moved.
  if (c.answer == Answer::TimedOut) hold.emplace(vlsp().hold("/file", method));

  auto request = thumbnailRequest(record);
  if (c.video)
    request->sendRequestGetSmallVideoImageThumbnail();
  else
    request->sendRequestGetSmallImageThumbnail();
  // Checked before the loop runs, since settling would hide whether the report came during the
  // send or later.
  if (c.answer == Answer::Offline) {
    // Answered before the send returned.
    EXPECT_EQ(reports_->taken().size(), 1u);
  }
  if (hold) {
    ASSERT_TRUE(hold->waitUntilHeld());
    // The clock moves only once the server has the request, so it is a request under way that
    // times out. Half a second beyond the limit keeps the result clear of the exact boundary.
    ns::Clock::advance(KMPreviewDownloadRequest::kThumbnailTimeout + 0.5);
  }
  settle();
  // The server is let go only after the timeout has been handled, so its late answer cannot
  // compete with the outcome under test.
  if (hold) hold->release();

  // Offline nothing may reach the server; in the other cases one request does, which also shows
  // that a failure is not retried.
  EXPECT_EQ(vlsp().requestsFor("/file", method).size(), c.answer == Answer::Offline ? 0u : 1u);
  const auto reports = reports_->taken();
  if (c.told == Told::Nothing) {
    EXPECT_TRUE(reports.empty());
  } else {
    // A second report for the same answer would fail here, as would none.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].preview);
    EXPECT_EQ(reports[0].isSuccess, c.told == Told::Yes);
    if (c.told == Told::Yes) {
      EXPECT_EQ(reports[0].data, bytesOf(kPicture));
    }
    if (c.answer == Answer::Empty) {
      // An optional compared with a value is equal only when it holds one, so this asks for
      // present, empty data and would fail on missing data.
      EXPECT_EQ(reports[0].data, ns::Data());
    }
    // A refusal hands its answer on as it came.
    if (c.answer == Answer::Refused) {
      // The body is needed below, so the test stops if the refusal came without one.
      ASSERT_TRUE(reports[0].data);
      EXPECT_NE(std::string(reports[0].data->begin(), reports[0].data->end()).find("404006"), std::string::npos);
    }
  }
  EXPECT_EQ(record->status(), c.status);
  // Tells a status that was stored from one merely set. An empty picture leaves 3 as a pending
  // change, while a 404 leaves 3 already saved.
  EXPECT_EQ(record->hasChanges(), !c.saved);
  if (c.listEmptied) {
    // The list and its flag go together: an emptied list with the flag still up would leave the
    // store looking busy with nothing to wait for.
    EXPECT_TRUE(store().convertThumnailArr().empty());
    EXPECT_FALSE(store().isConverttingThumnail());
  } else {
    EXPECT_EQ(store().convertThumnailArr().size(), c.entryInList ? 2u : 1u);
    EXPECT_TRUE(store().isConverttingThumnail());
  }
  // The small thumbnails never tell the user.
  EXPECT_TRUE(performer().recorded().empty());
  EXPECT_TRUE(notices().empty());
}

// Test names may not hold the spaces and commas of the descriptions, so the index names them:
// Case9 is the listed picture that timed out. A row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Answers, OldThumbnailOutcomes,
    testing::Values(
        ThumbnailCase{"picture, good", false, Answer::Good, true, Told::Yes, 1, true, false},
        ThumbnailCase{"video, good", true, Answer::Good, true, Told::Yes, 1, true, false},
        ThumbnailCase{"picture, empty", false, Answer::Empty, true, Told::No, 3, false, false},
        ThumbnailCase{"video, empty", true, Answer::Empty, true, Told::No, 3, false, false},
        ThumbnailCase{"picture, 404", false, Answer::Refused, true, Told::No, 3, true, false},
        ThumbnailCase{"video, 404", true, Answer::Refused, true, Told::No, 3, true, false},
        // A refusal answered with 200 is no picture: failed as an empty one.
        ThumbnailCase{"picture, an errcode with 200", false, Answer::ErrcodeWithOK, true, Told::No, 3, false, false},
        ThumbnailCase{"video, an errcode with 200", true, Answer::ErrcodeWithOK, true, Told::No, 3, false, false},
        // No picture is JSON: an object naming nothing is no thumbnail.
        ThumbnailCase{"picture, an empty object", false, Answer::EmptyObjectWithOK, true, Told::No, 3, false, false},
        // A transport code: quiet for both kinds, the lists stop waiting.
        ThumbnailCase{"picture, timed out, listed", false, Answer::TimedOut, true, Told::Nothing, 3, true, true},
        ThumbnailCase{"video, timed out, listed", true, Answer::TimedOut, true, Told::Nothing, 3, true, true},
        // Nothing to release: the caller hears the failure.
        ThumbnailCase{"picture, timed out, not listed", false, Answer::TimedOut, false, Told::No, 3, true, false},
        ThumbnailCase{"video, timed out, not listed", true, Answer::TimedOut, false, Told::No, 3, true, false},
        // Offline the runner answers 301 without an error: no transport code.
        ThumbnailCase{"picture, offline", false, Answer::Offline, true, Told::No, 3, true, false},
        ThumbnailCase{"video, offline", true, Answer::Offline, true, Told::No, 3, true, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// ---------------------------------------------------------------- the large rendition

TEST_F(OldRenditionFixture, TheLargeRenditionIsReportedWithItsBytesAndLeavesTheLiveList) {
  auto record = previewOf(fileNode("view.png", kPicture), "view.png");
  auto request = previewRequest(record);
  {
    // Held, the answer cannot end the request before it is looked for.
    auto held = vlsp().hold("/file", "thumbnail");
    // The request is looked for twice, right after the send and again once the server holds it.
    // The hold ends with this block, and only then can the answer come through the settle below.
    request->sendImageThumbnailRequestNativeSync();
    EXPECT_TRUE(isLive(request));
    ASSERT_TRUE(held.runMainUntilHeld());
    EXPECT_TRUE(isLive(request));
  }
  settle();
  const auto reports = reports_->taken();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].preview);
  EXPECT_TRUE(reports[0].isSuccess);
  EXPECT_EQ(reports[0].data, bytesOf(kPicture));
  // Leaving the live list is part of finishing. A request that stayed would be kept by the shared
  // manager after its answer.
  EXPECT_FALSE(isLive(request));
  EXPECT_EQ(record->status(), 1);
  EXPECT_TRUE(performer().recorded().empty());
}

TEST_F(OldRenditionFixture, FailedLargeRenditionsReportNoBytesWithTheirRecordStates) {
  struct Case {
    const char* what;
    const char* name;
    std::string content;
    std::int64_t status;
  };
  const Case cases[] = {
      // 404006: the document counts as gone, nothing shown.
      {"no picture", "notes.txt", "text", 4},
      // An empty 200 fails as the thumbnails do.
      {"an empty picture", "blank.png", "", 3},
  };
  // The recorder is shared by the rounds, so it is emptied at the start of each; otherwise the
  // count of one would fail in the second.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reports_->reports.clear();
    auto record = previewOf(fileNode(c.name, c.content), c.name);
    previewRequest(record)->sendImageThumbnailRequestNativeSync();
    settle();
    const auto reports = reports_->taken();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].preview);
    EXPECT_FALSE(reports[0].isSuccess);
    // Missing, not empty: the large rendition drops the body of a failed answer, where the small
    // thumbnails pass it on.
    EXPECT_FALSE(reports[0].data);
    EXPECT_EQ(record->status(), c.status);
    EXPECT_TRUE(performer().recorded().empty());
  }
}

// The large rendition answered 200 with the server's refusal is no picture:
// it fails, and the refusal goes through its row.
TEST_F(OldRenditionFixture, ALargeRenditionRefusedWith200FailsThroughItsRow) {
  // The .png name makes the server treat the refusal text as a picture and serve it with 200, so
  // only the body can give the failure away.
  auto record = previewOf(fileNode("refused.png", kRefusalBody), "refused.png");
  previewRequest(record)->sendImageThumbnailRequestNativeSync();
  settle();
  const auto reports = reports_->taken();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(reports[0].isSuccess);
  EXPECT_FALSE(reports[0].data);
  // The state is held only to being no longer the good one; the exact number is left open here.
  EXPECT_NE(record->status(), 1);
  const auto shown = performer().recorded();
  ASSERT_EQ(shown.size(), 1u);
  // The body's errcode is 500001, whose row in the map shows this text. It is searched for within
  // the recorded line because that line carries more than the bare text.
  EXPECT_NE(shown[0].find(store().getLocalizableStringForKey_withTable("无法连接服务器")), std::string::npos);
}

TEST_F(OldRenditionFixture, ACancelledPreviewDropsItsGoodAnswerButReportsAFailure) {
  // The same cancel is tried against both kinds of answer. The file's ending picks the kind: the
  // server makes a rendition of a.png but refuses a.txt, although both hold the same bytes.
  for (bool good : {true, false}) {
    SCOPED_TRACE(good ? "good answer" : "failing answer");
    reports_->reports.clear();
    auto record = previewOf(fileNode(good ? "a.png" : "a.txt", kPicture), good ? "a.png" : "a.txt");
    auto request = previewRequest(record);
    // Held before the send, so the cancel is sure to fall between the request reaching the server
    // and its answer.
    auto hold = vlsp().hold("/file", "thumbnail");
    request->sendImageThumbnailRequestNativeSync();
    ASSERT_TRUE(hold.waitUntilHeld());
    request->cancelPreviewRequest();
    // Released only after the cancel, so what comes back meets a request already cancelled.
    hold.release();
    settle();
    const auto reports = reports_->taken();
    if (good) {
      EXPECT_TRUE(reports.empty());
      EXPECT_EQ(record->status(), 1);
    } else {
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_FALSE(reports[0].isSuccess);
      // The refusal is the 404006 of a file without a picture, which still marks the record 4
      // after a cancel.
      EXPECT_EQ(record->status(), 4);
    }
    // Whichever way the answer went, the cancelled request must not remain among the live ones.
    EXPECT_FALSE(isLive(request));
  }
}

TEST_F(OldRenditionFixture, OfflineTheLargeRenditionFailsAtOnceWithStatus301AndItsNotice) {
  store().setSIsAvailableNetwork(false);
  auto record = previewOf(fileNode("view.png", kPicture), "view.png");
  previewRequest(record)->sendImageThumbnailRequestNativeSync();
  {
    // Read before the loop runs, which proves that the failure was reported within the send
    // itself.
    const auto reports = reports_->taken();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].isSuccess);
  }
  EXPECT_EQ(record->status(), 3);
  settle();
  // The loop has run by now, so an empty log means that nothing was sent, not that it was merely
  // still queued.
  EXPECT_TRUE(vlsp().requestsFor("/file", "thumbnail").empty());
  // The runner's own notice; the map has nothing to add for the made-up
  // 301 (no body, no error).
  EXPECT_EQ(notices(), Lines{"无法连接服务器|哭脸"});
  EXPECT_TRUE(performer().recorded().empty());
}

// ---------------------------------------------------------------- share messages

struct ShareCase {
  // The last two fields separate asking from answering: a method that is not supported sends
  // nothing, while a refused or empty rendition is sent for and then met with silence.
  const char* what;
  const char* method;
  const char* name;
  std::string content;
  bool sent;
  bool called;
};

// Keeps the content bytes out of failure messages, as for the thumbnail rows.
void PrintTo(const ShareCase& c, std::ostream* os) { *os << c.what; }

class OldShareThumbnails : public OldRenditionFixture, public testing::WithParamInterface<ShareCase> {};

TEST_P(OldShareThumbnails, CallBackOnceWithAPictureAndNeverOtherwise) {
  const ShareCase& c = GetParam();
  auto node = fileNode(c.name, c.content);
  // The list and its lock are shared with the callback by value, so a callback that outlasts this
  // body would still write to live objects.
  auto calls = std::make_shared<std::vector<ns::Data>>();
  auto m = std::make_shared<std::mutex>();
  // The cell keeps no reference to its request.
  KMPreviewDownloadRequest::initWithGNS_withLoadDocThumbnail(node->docID(), nullptr)
      ->getThumbnailForShareMessageWithMethod_completionHandler(c.method, [calls, m](const ns::Data& data) {
        std::lock_guard lock(*m);
        calls->push_back(data);
      });
  settle();
  std::size_t sent = 0;
  // Sums over all three methods, so a request sent under the wrong name is counted too and cannot
  // pass as nothing sent.
  for (const char* method : {"thumbnail", "playthumbnail", "preview"}) sent += vlsp().requestsFor("/file", method).size();
  EXPECT_EQ(sent, c.sent ? 1u : 0u);
  std::lock_guard lock(*m);
  // Silence is the only sign of failure here: no callback with empty data comes. The check also
  // guards the index below.
  ASSERT_EQ(calls->size(), c.called ? 1u : 0u);
  if (c.called) {
    EXPECT_EQ((*calls)[0], bytesOf(c.content));
  }
  EXPECT_TRUE(performer().recorded().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Methods, OldShareThumbnails,
    testing::Values(ShareCase{"picture", "thumbnail", "view.png", kPicture, true, true},
                    ShareCase{"video", "playthumbnail", "clip.mp4", kPicture, true, true},
                    ShareCase{"another method", "preview", "view.png", kPicture, false, false},
                    ShareCase{"no rendition", "thumbnail", "notes.txt", "text", true, false},
                    ShareCase{"an empty picture", "thumbnail", "blank.png", "", true, false},
                    ShareCase{"an errcode with 200", "thumbnail", "view.png", kRefusalBody, true, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// ---------------------------------------------------------------- the error map

ns::Data errorAnswer(const std::string& errcode) {
  // The errcode goes in as raw JSON. 401012 becomes a number, while a caller that includes the
  // quotes gets the string "401012"; the table uses both forms.
  const std::string body = "{\"errcode\":" + errcode + ",\"errmsg\":\"" + kServerText + "\"}";
  return ns::Data(body.begin(), body.end());
}

// Builds a response object only, and nothing is sent. The status is the one part that varies
// between callers.
ns::URLResponsePtr statusOf(long status) {
  return ns::HTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields("http://127.0.0.1/x", status, "HTTP/1.1",
                                                                             ns::Dictionary{});
}

// Calls the error map directly with made-up answers, so codes can be tried without bringing the
// server into each refusal.
class OldPreviewMap : public OldRenditionFixture {
 protected:
  // A preview record as the request's completion hands it over: failed (3).
  std::shared_ptr<DocPreview> failedPreview() {
    // Saved at status 3, so any pending change found afterwards was made by the map. The name
    // a.jpg comes back in the watermark text of 403170.
    auto record = insert<DocPreview>();
    record->setDocID(std::string("gns://A/P"));
    record->setDocName("a.jpg");
    record->setStatus(3);
    context_->save();
    return record;
  }
  // Runs one answer through the map and returns what the user would have been shown, in order. A
  // status of 0 stands for no response at all, as when the connection failed.
  Lines check(const std::shared_ptr<DocPreview>& record, const std::optional<ns::Data>& data, long status,
              const ns::ErrorPtr& error) {
    // Clears earlier lines, so the result belongs to this call alone.
    performer().calls.clear();
    KMPreviewDownloadRequest::initWithGNS_withLoadDocPreview(record->docID(), record)
        ->checkDataException_withResponse_withError(data, status ? statusOf(status) : nullptr, error);
    // Drained before reading, so that whatever the map put on the main loop is in the result as
    // well.
    ns::RunLoop::main().drain();
    return performer().recorded();
  }
};

// The status defaults to 3, the state the record starts with, so a row that leaves it out states
// that the map does not touch it.
struct PreviewCodeCase {
  std::string errcode;
  // Compared as a whole, so the order counts: a logout or similar action has to come before its
  // alert.
  Lines shown;
  std::int64_t status = 3;
};

void PrintTo(const PreviewCodeCase& c, std::ostream* os) { *os << c.errcode; }

const std::string kFrozen = "无法执行上传操作，您的账号已被冻结";
const std::string kBoundDevice = "当前设备无法登录，请使用绑定的设备登录或联系管理员";
// The recorded form of a two-button prompt: title, question, then the buttons in index order, with
// "否" at 0 and "是" at 1.
std::string offer(const std::string& question) { return "alert:登录失败|" + question + "|否|是"; }

// An empty list means that the code is known and deliberately quiet, which differs from the
// server-text rows at the end. Only 403027 and 404006 move the state, to 5 and 4, and both show
// nothing.
const PreviewCodeCase kPreviewCodeCases[] = {
    {"401001", {"IPDisabled", alert("账户已失效或过期,请重新登录")}},
    {"401003", {alert("用户名或密码不正确")}},
    {"401004", {alert("账户已被禁用，请联系管理员")}},
    {"401006", {alert("账号或密码不正确")}},
    {"401009", {"InvalidDevice(nil)", alert("本设备已被当前账号禁用，将退出登录")}},
    {"401010", {"InvalidDevice(erase)", alert("远程擦除数据成功，请重新登录")}},
    {"401011", {"LogoutWithoutClearCache", alert(kBoundDevice)}},
    {"401012", {offer("你的登录密码已失效，是否立即修改密码？")}},
    // A text errcode reads as its number.
    {"\"401012\"", {offer("你的登录密码已失效，是否立即修改密码？")}},
    {"401013", {offer("您的密码安全系数过低，是否立即修改密码？")}},
    {"401014", {alert("密码只能包含英文或数字或~!%#@-_.字符，长度范围6~100个字符，请重新输入。")}},
    {"401015", {alert("密码必须同时包含大小写英文字母与数字，允许包含~!%#$@-_.字符，长度范围10~100个字符，请重新输入。")}},
    {"401017", {offer("无法使用初始密码，是否立即修改密码？")}},
    {"401020", {alert("账户已被锁定，锁定后的一小时内无法登录，请稍后重试")}},
    {"401031", {"LogoutWithoutClearCache", alert("您受到IP网段限制，无法继续登录，\n请联系管理员")}},
    {"401033", {"LogoutWithoutClearCache", alert("管理员已禁止此类客户端登录")}},
    {"401051", {"IPDisabled", alert("管理员已关闭身份证号登录，请重新登录")}},
    {"403023", {}},
    {"403027", {}, 5},
    {"403170", {notice("无法预览文件\"a.jpg\"，水印制作失败")}},
    {"403171", {notice(kFrozen)}},
    {"403172", {notice(kFrozen)}},
    {"404006", {}, 4},
    {"404027", {"LogoutWithoutClearCache", notice("服务器资源不足，无法访问")}},
    {"500001", {notice("无法连接服务器")}},
    {"503005", {notice("正在制作水印，请稍后再试")}},
    // No rows of their own here: the server's text as an alert.
    {"403047", {alert(kServerText)}},
    {"401036", {alert(kServerText)}},
    {"403205", {alert(kServerText)}},
    {"403002", {alert(kServerText)}},
};

class OldPreviewCodes : public OldPreviewMap, public testing::WithParamInterface<PreviewCodeCase> {};

// The HTTP status is 403 for every row, the 401, 404 and 500 codes included, so the outcome has to
// come from the errcode in the body.
TEST_P(OldPreviewCodes, ShowsItsRowAndSetsThePreviewState) {
  const PreviewCodeCase& c = GetParam();
  auto record = failedPreview();
  EXPECT_EQ(check(record, errorAnswer(c.errcode), 403, nullptr), c.shown);
  // For 404006 the record goes from 3 to 4 and is left with a pending change; for 403170 it stays
  // 3 and has none. Saving is thus left to the caller of the map.
  EXPECT_EQ(record->status(), c.status);
  // The map's state is not saved by it.
  EXPECT_EQ(record->hasChanges(), c.status != 3);
}

// Named by index, as errcodes with quotes in them would not make valid test names.
INSTANTIATE_TEST_SUITE_P(TableOne, OldPreviewCodes, testing::ValuesIn(kPreviewCodeCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Each part of an answer can be missing on its own: no body, status 0 for no response, and no
// error. That is how a row tells an empty answer from one that never came.
struct PreviewNoCodeCase {
  const char* what;
  std::optional<std::string> body;
  long status;
  std::optional<std::pair<std::string, long>> error;
  // The device's connection while the map runs. It changes the text for the same error code.
  ns::NetworkKind network;
  Lines shown;
};

void PrintTo(const PreviewNoCodeCase& c, std::ostream* os) { *os << c.what; }

// In NSURLErrorDomain -1001 is a timeout and -1004 a failure to connect. The timeout reads as such
// on WiFi but as a lost connection without a network. The first row shows that a readable body
// answered with 200 keeps even a timeout error quiet.
const PreviewNoCodeCase kPreviewNoCodeCases[] = {
    {"a body without errcode, 200, with an error", std::string("{\"a\":1}"), 200,
     std::make_pair(std::string(ns::NSURLErrorDomain), -1001L), ns::NetworkKind::WiFi, {}},
    {"an HTML body, 502", std::string("<html>"), 502, std::nullopt, ns::NetworkKind::WiFi,
     {notice("无法连接服务器")}},
    {"no body, no error", std::nullopt, 0, std::nullopt, ns::NetworkKind::WiFi, {}},
    {"no body, an error of another domain", std::nullopt, 0, std::make_pair(std::string("NSPOSIXErrorDomain"), 2L),
     ns::NetworkKind::WiFi, {}},
    {"timed out", std::nullopt, 0, std::make_pair(std::string(ns::NSURLErrorDomain), -1001L), ns::NetworkKind::WiFi,
     {notice("您的请求已超时")}},
    {"timed out without a connection", std::nullopt, 0, std::make_pair(std::string(ns::NSURLErrorDomain), -1001L),
     ns::NetworkKind::None, {notice("网络连接失败")}},
    {"refused", std::nullopt, 0, std::make_pair(std::string(ns::NSURLErrorDomain), -1004L), ns::NetworkKind::WiFi,
     {notice("无法连接服务器")}},
};

class OldPreviewAnswersWithoutCode : public OldPreviewMap, public testing::WithParamInterface<PreviewNoCodeCase> {};

// Without an errcode nothing can say that the document is gone or forbidden, so the state stays 3
// in every row, whatever is shown.
TEST_P(OldPreviewAnswersWithoutCode, TellOnlyConnectionFailures) {
  const PreviewNoCodeCase& c = GetParam();
  // Set before the check, since the text chosen for a timeout depends on it.
  kit::Reachability::setDeviceNetwork(c.network);
  auto record = failedPreview();
  std::optional<ns::Data> body;
  if (c.body) body = ns::Data(c.body->begin(), c.body->end());
  // The domain goes in with the code, because the number alone is not enough: an error of another
  // domain has to stay quiet.
  ns::ErrorPtr error = c.error ? ns::Error::errorWithDomain_code_userInfo(c.error->first, c.error->second, {}) : nullptr;
  EXPECT_EQ(check(record, body, c.status, error), c.shown);
  EXPECT_EQ(record->status(), 3);
}

INSTANTIATE_TEST_SUITE_P(Answers, OldPreviewAnswersWithoutCode, testing::ValuesIn(kPreviewNoCodeCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The old store carries the prompt out: "是" presents the old
// change-password screen in a navigation controller, "否" nothing.
TEST_F(OldPreviewMap, ThePasswordPromptsYesOpensTheChangePasswordScreenAndNoNothing) {
  // The recording performer is kept so that it can go back after each round; in between, the real
  // one has to act on the prompt.
  const auto recording = KMBaseRequest::performer();
  for (int button : {0, 1}) {
    SCOPED_TRACE(button);
    // The new screen needs something to be presented on, so each round gets its own visible window
    // and root controller, registered as the application's services.
    auto services = std::make_shared<viewtest::Services>();
    auto root = std::make_shared<ui::ViewController>();
    services->window = ui::Window::create();
    services->window->setRootViewController(root);
    services->window->makeKeyAndVisible();
    AppServices::registerServices(services);
    // The alert view is shared by the whole process. Emptied first, any alert found below must
    // come from this round.
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
    KMBaseRequest::setPerformer(KMDataErrorPerformer::sharedPerformer());

    // The lines returned are ignored, since the real performer is at work now and the result is
    // looked for on the screen.
    check(failedPreview(), errorAnswer("401017"), 401, nullptr);
    auto alert = SingleAlertView::sharedAlertView()->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "登录失败");
    EXPECT_EQ(alert->message(), "无法使用初始密码，是否立即修改密码？");
    // Both titles are read and a button is tapped by index next, so the count has to hold first.
    ASSERT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "否");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "是");
    // Tapping stands in for the user; the loop is then drained so that a presentation started by
    // the tap is done before it is looked for.
    alert->tapButtonAtIndex(button);
    ns::RunLoop::main().drain();
    // The cast gives null both when nothing is presented and when something other than a
    // navigation controller is. The "否" branch therefore asks the root directly, so that no other
    // screen slips by.
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
    if (button == 1) {
      ASSERT_TRUE(navigation);
      ASSERT_TRUE(navigation->topViewController());
      EXPECT_EQ(navigation->topViewController()->className(), "KMChangePasswordViewController");
      // Taken down without animation and drained while the window still exists, so nothing of this
      // round is left presented.
      navigation->dismissViewControllerAnimated_completion(false, nullptr);
      ns::RunLoop::main().drain();
    } else {
      EXPECT_FALSE(root->presentedViewController());
    }
    // Alert, services, window and performer are put back at the end of the round, as the next
    // round and later tests share them.
    SingleAlertView::sharedAlertView()->setAlert(nullptr);
    AppServices::registerServices(nullptr);
    services->window->setHidden(true);
    KMBaseRequest::setPerformer(recording);
  }
}

}  // namespace
