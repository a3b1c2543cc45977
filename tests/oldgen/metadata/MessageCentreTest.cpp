// The old message record, the old message centre against the old local
// Corvane (what it lists, the unread count, read marks, row heights, the tap
// guard, opening, the exception views, the deep link's message) and the old
// message cell's thumbnails.
#include <algorithm>
#include <filesystem>
#include <mutex>

#include "common/views/SingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/RouterObjects.h"
#include "oldgen/screens/browser/yvCategoryTableViewController.h"
#include "oldgen/screens/messages/KMMessageNotificationController.h"
#include "oldgen/screens/messages/KMShareMessageCell.h"
#include "oldgen/store/KMData.h"
#include "oldgen/store/KMUserPathManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TextLayout.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/oldgen/metadata/OldMetadataFixture.h"

namespace {

// Drives the old message screen against test servers and reads the outcome in three places: the
// screen's records and views, the requests the servers logged, and the lines the performer
// recorded. A test typically adds messages, opens the screen, taps or pulls, and lets oldIdle()
// run requests and main-queue work to an end before it asserts. Where an answer has to come late,
// hold() keeps it back and the virtual clock stands still until release(). The cell tests reuse
// the same set-up but must also wait for the thumbnail queue. Times are microseconds counted up
// from this value, so a larger offset means a newer message and a higher row.
constexpr std::int64_t kOldT = 1'700'000'000'000'000;

// The expected days are the whole days between the two times, plus one. A gap of 86,399,999,999
// microseconds holds no whole day and gives 1; one microsecond more gives 2; 172,800,000,000 gives
// 3.
TEST(OldMessageRecord, DaysLeftCountFromTheMessageTimeAndTheHeightFromTheRights) {
  struct Days {
    ns::Dictionary entry;
    std::int64_t days;
  };
  // The edges: a due date 5 microseconds before the message still gives 1, while a due date of -1
  // and a missing one both give -1, so "no due date" can't be confused with "due today".
  const std::vector<Days> days = {
      {{{"time", kOldT}, {"duedate", kOldT + 86'399'999'999LL}}, 1},
      {{{"time", kOldT}, {"duedate", kOldT + 86'400'000'000LL}}, 2},
      {{{"time", kOldT}, {"duedate", kOldT + 172'800'000'000LL}}, 3},
      {{{"time", kOldT}, {"duedate", kOldT + 999'999}}, 1},
      {{{"time", kOldT}, {"duedate", kOldT - 5}}, 1},
      {{{"duedate", 3 * 86'400'000'000LL}}, 4},  // no "time": counted from 0
      {{{"time", kOldT}, {"duedate", -1}}, -1},
      {{{"time", kOldT}}, -1},
  };
  for (std::size_t i = 0; i < days.size(); ++i) {
    SCOPED_TRACE(i);
    auto record = KMMessageModel::msgModelWithDict(days[i].entry);
    // The stored value and the getter are both compared, so the two ways of reading the days can't
    // drift apart.
    EXPECT_EQ(record->duedays.integerValue(), days[i].days);
    EXPECT_EQ(record->getDuedays(), days[i].days);
  }
  struct Height {
    ns::Dictionary entry;
    float height;
  };
  // A row of type 1 grows to 166 only when allowvalue and denyvalue are both non-zero; with one of
  // them it stays at 140. Type 28 stays at 140 even with both.
  const std::vector<Height> heights = {
      {{{"type", 28}, {"allowvalue", 7}, {"denyvalue", 16}}, 140},
      {{{"type", 1}, {"allowvalue", 7}, {"denyvalue", 0}}, 140},
      {{{"type", 1}, {"allowvalue", 7}, {"denyvalue", 16}}, 166},
      {{{"type", 1}, {"allowvalue", 0}, {"denyvalue", 16}}, 140},
  };
  for (const auto& h : heights) EXPECT_EQ(KMMessageModel::msgModelWithDict(h.entry)->getModelHeight(), h.height);
  // An entry without any keys must still give a usable record: a nil count, an empty cache path
  // and status 0, the status a folder that was never looked up also has.
  auto empty = KMMessageModel::msgModelWithDict(ns::Dictionary{});
  EXPECT_TRUE(empty->nums.isNil());
  EXPECT_EQ(empty->cachePath(), "");
  EXPECT_EQ(empty->cacheStatus(), 0);
  EXPECT_EQ(empty->className(), "KMMessageModel");
}

// Holds the window, the services and the navigation stack for as long as a test runs. Window and
// services are also known outside the fixture, so TearDown has to withdraw them and not merely let
// them go.
class OldMessageCentre : public OldMetadataFixture {
 protected:
  void SetUp() override {
    OldMetadataFixture::SetUp();
    viewtest::usePhone();
    window_ = ui::Window::create();
    window_->setRootViewController(std::make_shared<ui::ViewController>());
    window_->makeKeyAndVisible();
    services_ = std::make_shared<viewtest::Services>();
    services_->window = window_;
    AppServices::registerServices(services_);
    // The count sits in the store, outside any screen. The tests compare it with exact numbers, so
    // it has to start from a known 0.
    store().setMsgNotReadNumber(0);
    store().setUserMessage(ns::Dictionary{{"name", "Alice"}, {"account", "alice"}});
    // Lets work queued by the set-up run out first, so it doesn't mix with what the test itself
    // causes.
    oldIdle();
  }
  // The order matters. Animations and alerts end first, then open requests are cancelled and
  // oldIdle() runs their late callbacks while the window, services and stack still exist. Only
  // then are those withdrawn and the base torn down.
  void TearDown() override {
    ui::Automation::finishAnimations();
    SingleAlertView::sharedAlertView()->dismiss();
    KMRequestManager::sharedManager()->cancelAllRequests();
    oldIdle();
    stack_.reset();
    if (window_) window_->setHidden(true);
    AppServices::registerServices(nullptr);
    OldMetadataFixture::TearDown();
  }

  // Returns the message as the server stored it, with its id, which the tests compare with the
  // listed records and with the msgids sent. The time decides the row and the type decides whether
  // it is listed at all.
  corvane::test::OrgMessage message(int type, bool read, std::int64_t time, const std::string& url = "Alice/a.txt",
                                    bool isDir = false) {
    corvane::test::OrgMessage m;
    m.type = type;
    m.isRead = read;
    m.time = time;
    m.sender = "Bob";
    m.accessorName = "alice";
    m.url = url;
    m.isDir = isDir;
    return corvane().organisation().addMessage(aliceId(), m);
  }
  // Finds the library's docid by its display name. A miss is recorded with ADD_FAILURE because
  // gtest's fatal assertions need a function returning void; the caller then goes on with an empty
  // id.
  std::string library() {
    for (const auto& lib : corvane().organisation().librariesOf(aliceId()))
      if (lib.name == "Alice") return lib.docid;
    ADD_FAILURE() << "no library Alice";
    return {};
  }

  // Until no request is in flight and the main queue is empty, the virtual
  // clock a second further each round.
  static void oldIdle() {
    // Two quiet rounds in a row are required, since a clock step can release work that only shows
    // up in the round after. Each call therefore moves the clock by at least two seconds, enough
    // for the 0.6 second delay and the one-second tap guard to run out. After 40 rounds it returns
    // even if work is still arriving.
    int quiet = 0;
    for (int pass = 0; pass < 40 && quiet < 2; ++pass) {
      const std::size_t ran = ns::RunLoop::main().runUntilIdle();
      ns::Clock::advance(1);
      ui::Automation::settle();
      ui::Automation::finishAnimations();
      // A round is quiet only if nothing ran before the clock step and nothing after it. When
      // something did run, the second half is skipped and its work is left to the next round.
      const bool still = ran == 0 && ns::RunLoop::main().runUntilIdle() == 0;
      quiet = still ? quiet + 1 : 0;
    }
  }

  // Builds a new stack on every call, with a plain controller underneath, so Back has somewhere to
  // go and topViewController() shows whether a tap opened anything. Returns after the first load
  // has settled.
  std::shared_ptr<KMMessageNotificationController> push(std::shared_ptr<KMMessageNotificationController> screen) {
    stack_ = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
    window_->setRootViewController(stack_);
    ui::Automation::settle();
    stack_->pushViewController_animated(screen, false);
    oldIdle();
    return screen;
  }
  std::shared_ptr<KMMessageNotificationController> open() { return push(KMMessageNotificationController::init()); }

  // Keeps the order of the records, so comparing the result checks the sorting as well as which
  // messages are listed.
  static std::vector<std::string> ids(const std::shared_ptr<KMMessageNotificationController>& screen) {
    std::vector<std::string> out;
    for (const auto& r : screen->messageArray()) out.push_back(r->idText());
    return out;
  }
  // Ends with oldIdle(), so the tap guard has lifted when it returns. Tests that need two quick
  // taps, or a read still waiting for its answer, call selectRow directly.
  void tapRow(const std::shared_ptr<KMMessageNotificationController>& screen, std::int64_t row) {
    ui::ListAutomation::selectRow(screen->tableView(), {0, row});
    oldIdle();
  }
  // Counts everything the server has logged, not what arrived since the last call, so assertions
  // compare running totals.
  std::size_t sentToKorp(const std::string& resource, const std::string& method) {
    return korp().requestsFor(resource, method).size();
  }
  std::size_t lookups() { return vlsp().requestsFor("/file", "getinfobypath").size(); }

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<viewtest::Services> services_;
  // Empty until push() runs, and replaced by each further push().
  std::shared_ptr<ui::NavigationController> stack_;
};

TEST_F(OldMessageCentre, ListsTheKeptKindsNewestFirstAndCountsTheUnread) {
  std::vector<std::string> kept;
  // Even types are stored as read, which leaves 1 and 3 unread. The time grows with the type, so
  // the list must show 28 first and 0 last.
  for (int type : {0, 1, 2, 3, 4, 28}) kept.push_back(message(type, type % 2 == 0, kOldT + type).id);
  // This message and the next are unread and newer than the kept ones. If they got through, they
  // would head the list and raise the unread count from 2 to 4.
  message(5, false, kOldT + 100);
  message(30, false, kOldT + 101);
  // A message without a type: the server's own entry with the key taken out.
  corvane::test::OrgMessage untyped;
  untyped.time = kOldT + 102;
  const auto dropped = corvane().organisation().addMessage(aliceId(), untyped);
  // failWith with status 200 is used here to replace the answer's body. The lambda is called on
  // the spot, so the body is a snapshot of the messages added so far.
  korp().failWith("/message", "get", 200, [&] {
    ns::Array msgs;
    for (const auto& m : corvane().organisation().messagesOf(aliceId())) {
      ns::Dictionary d{{"id", m.id}, {"type", m.type}, {"isread", m.isRead ? 1 : 0}, {"time", static_cast<long long>(m.time)},
                       {"url", "Alice/a.txt"}, {"isdir", 0}};
      if (m.id == dropped.id) d.remove("type");
      msgs.push_back(ns::Value(d));
    }
    return ns::Value(ns::Dictionary{{"msgs", msgs}});
  }());
  auto screen = open();
  // The ids were collected oldest first; reversing them gives the order the screen must show.
  std::reverse(kept.begin(), kept.end());
  EXPECT_EQ(ids(screen), kept);
  // Unread: 1, 3 (odd kinds); 0, 2, 4 and 28 were read.
  EXPECT_EQ(store().msgNotReadNumber(), 2u);
  EXPECT_FALSE(screen->rightButton()->isHidden());
  // Type 0 stands for no notice; showing type 0 later in these tests takes an existing notice
  // away.
  EXPECT_EQ(screen->expType(), 0u);
}

// The server does send messages here, but both are of dropped types. The list ends up empty and
// the notice appears, yet the button remains.
TEST_F(OldMessageCentre, OnlyDroppedKindsShowNoMessagesButKeepTheMarkAllButton) {
  message(5, false, kOldT);
  message(30, false, kOldT + 1);
  auto screen = open();
  EXPECT_TRUE(screen->messageArray().empty());
  EXPECT_EQ(screen->expType(), 1u);
  ASSERT_TRUE(screen->exceptionLabel());
  EXPECT_EQ(screen->exceptionLabel()->text(), "暂无消息");
  EXPECT_FALSE(screen->rightButton()->isHidden());
  // Both messages are unread on the server, so a 0 here shows that the count covers only what is
  // listed.
  EXPECT_EQ(store().msgNotReadNumber(), 0u);
}

TEST_F(OldMessageCentre, MarkAllSendsOneRequestAfterTheDelayThenReloadsAndNothingWhenAllAreRead) {
  const auto a = message(1, false, kOldT + 3);
  message(2, true, kOldT + 2);
  const auto c = message(28, false, kOldT + 1);
  auto screen = open();
  // The baseline for the totals below: opening loads once, and the reload after marking makes it
  // two.
  ASSERT_EQ(sentToKorp("/message", "get"), 1u);
  ui::Automation::tap(screen->rightButton());
  ns::RunLoop::main().drain();
  EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), (std::vector<std::string>{"取消", "确定"}));
  // The tap alone: finishing the alert's animations would move the clock on.
  auto confirm = SingleAlertView::sharedAlertView()->alert();
  ASSERT_TRUE(confirm);
  confirm->tapButtonAtIndex(1);
  ns::RunLoop::main().drain();
  // Half a second falls short of the 0.6 second delay, so nothing may have been sent yet. The
  // oldIdle() that follows moves the clock past it.
  ns::Clock::advance(0.5);
  ns::RunLoop::main().drain();
  EXPECT_EQ(sentToKorp("/message", "read2"), 0u) << "not before 0.6 seconds";
  oldIdle();
  const auto sent = korp().requestsFor("/message", "read2");
  ASSERT_EQ(sent.size(), 1u);
  // One request carries both unread ids, newest first, and leaves out the message between them,
  // which was already read.
  EXPECT_EQ(sent[0].json["msgids"].array(), (ns::Array{ns::Value(a.id), ns::Value(c.id)}));
  EXPECT_EQ(sentToKorp("/message", "get"), 2u) << "the list is loaded again";
  for (const auto& record : screen->messageArray()) EXPECT_FALSE(record->isUnread());
  EXPECT_EQ(store().msgNotReadNumber(), 0u);

  // Nothing unread now: confirming sends nothing and, the server reachable,
  // shows nothing.
  ui::Automation::tap(screen->rightButton());
  ns::RunLoop::main().drain();
  ui::ListAutomation::pickAlertButton("确定");
  oldIdle();
  EXPECT_EQ(sentToKorp("/message", "read2"), 1u);
  // Both totals stand where the first confirmation left them: no second read and no extra load.
  EXPECT_EQ(sentToKorp("/message", "get"), 2u);
  auto has = [](const Lines& shown, const std::string& line) { return std::find(shown.begin(), shown.end(), line) != shown.end(); };
  // Has to be asked at this point, because the last part of the test provokes this very notice.
  EXPECT_FALSE(has(notices(), "无法连接服务器|哭脸"));
  // Without a network it says so; with a server that does not answer, that.
  kit::Reachability::setDeviceNetwork(Net::None);
  ui::Automation::tap(screen->rightButton());
  ns::RunLoop::main().drain();
  ui::ListAutomation::pickAlertButton("确定");
  oldIdle();
  EXPECT_TRUE(has(notices(), "网络连接失败|哭脸"));
  kit::Reachability::setDeviceNetwork(Net::WiFi);
  // The device is on WiFi again and only the ping fails, which must give the server's notice and
  // not the network's.
  korp().failWith("/ping", "", 503);
  ui::Automation::tap(screen->rightButton());
  ns::RunLoop::main().drain();
  ui::ListAutomation::pickAlertButton("确定");
  oldIdle();
  EXPECT_TRUE(has(notices(), "无法连接服务器|哭脸"));
  // Still the single request from the first confirmation; neither failing attempt sent one.
  EXPECT_EQ(sentToKorp("/message", "read2"), 1u);
}

TEST_F(OldMessageCentre, AReadAnswerAfterAReloadMarksTheMessageThatWasSent) {
  // Withdrawn shares open nothing: the tap only marks.
  const auto first = message(2, false, kOldT);
  auto screen = open();
  ASSERT_EQ(ids(screen), std::vector<std::string>{first.id});
  // Read answers are kept back from here until release(), which opens the gap for a reload in
  // between.
  auto hold = korp().hold("/message", "read2");
  // Not tapRow: its oldIdle() would move the clock while the answer is held and could push the
  // read into its time-out.
  ui::ListAutomation::selectRow(screen->tableView(), {0, 0});
  ASSERT_TRUE(hold.runMainUntilHeld(1));
  // A newer message arrives and a pull shows it above the tapped one.
  const auto newer = message(4, false, kOldT + 10);
  screen->refreshControl()->pull();
  // Well within the read's time-out: the clock stands still meanwhile.
  ns::RunLoop::main().runUntil([&] { return screen->messageArray().size() == 2 && !screen->refreshControl()->isRefreshing(); });
  ns::RunLoop::main().drain();
  ASSERT_EQ(ids(screen), (std::vector<std::string>{newer.id, first.id}));
  // Both messages count as unread, which shows that the tap alone doesn't lower the number; that
  // waits for the answer.
  ASSERT_EQ(store().msgNotReadNumber(), 2u);
  hold.release();
  oldIdle();
  // The tapped message was row 0 when the read was sent and is row 1 now. Marking by row would hit
  // the newer message, so both rows are checked.
  EXPECT_TRUE(screen->messageArray()[0]->isUnread());
  EXPECT_FALSE(screen->messageArray()[1]->isUnread());
  EXPECT_EQ(store().msgNotReadNumber(), 1u);
}

// The reminder row is 158 high when its line is wider than the device allows and 140 otherwise.
// The other three rows depend on their rights alone and must not change with the device.
TEST_F(OldMessageCentre, RowHeightsFollowTheRightsAndTheReminderLineAgainstTheDeviceLimit) {
  auto add = [&](int type, std::int64_t allow, std::int64_t deny, std::int64_t time, bool due) {
    corvane::test::OrgMessage m;
    m.type = type;
    m.time = time;
    m.allowValue = allow;
    m.denyValue = deny;
    m.url = "Alice/a.txt";
    if (due) m.dueDate = time + 4 * 86'400'000'000LL;  // 5 days left
    corvane().organisation().addMessage(aliceId(), m);
  };
  add(28, 7, 16, kOldT + 4, true);
  add(1, 7, 0, kOldT + 3, false);
  add(1, 7, 16, kOldT + 2, false);
  add(3, 0, 16, kOldT + 1, false);
  auto screen = open();
  ASSERT_EQ(screen->messageArray().size(), 4u);
  // The reminder line of 5 days, measured as the list measures it.
  std::string line = store().getLocalizableStringForKey_withTable("提醒您文档还有%@天到期");
  // Puts in the number of days that the due date above gives: four whole days, plus one.
  line.replace(line.find("%@"), 2, "5");
  const double width = ui::sizeWithFont(line, ui::Font::systemFontOfSize(14)).width;
  // A pad's limit is fixed, so the expected height follows from the measured text: 158 when it is
  // wider than 171 points, else 140.
  const double padReminder = width > 171 ? 158 : 140;
  struct Case {
    bool phone;
    double screenWidth;
    double reminder;
  };
  // A phone allows its screen width less 150. If the line measured 160 points, a screen of 310
  // would leave exactly 160 and keep the row at 140, while 309 would leave 159 and need 158.
  for (const Case& c : {Case{true, width + 150, 140},  // exactly the limit
                        Case{true, width + 149, 158},  // one point past it
                        Case{false, 1024, padReminder},  // a pad: 171 whatever its screen
                        Case{false, width + 150, padReminder}}) {
    SCOPED_TRACE(c.screenWidth);
    if (c.phone)
      viewtest::usePhone(c.screenWidth, 667);
    else
      viewtest::usePad(c.screenWidth, 768);
    // Calls the delegate method directly, so the height is worked out for the device just set and
    // isn't taken from an earlier layout.
    auto height = [&](std::int64_t row) { return screen->tableView_heightForRowAtIndexPath(*screen->tableView(), {0, row}); };
    EXPECT_EQ(height(0), c.reminder);
    EXPECT_EQ(height(1), 140);
    EXPECT_EQ(height(2), 166);
    EXPECT_EQ(height(3), 140);
  }
  viewtest::usePhone();
}

TEST_F(OldMessageCentre, ASecondTapWithinASecondOnlyDeselects) {
  message(2, false, kOldT + 2);
  message(4, false, kOldT + 1);
  auto screen = open();
  // The two taps follow each other without a clock step, so the second falls inside the guard. An
  // oldIdle() between them would let it through.
  ui::ListAutomation::selectRow(screen->tableView(), {0, 0});
  ui::ListAutomation::selectRow(screen->tableView(), {0, 1});
  oldIdle();
  EXPECT_EQ(sentToKorp("/message", "read2"), 1u);
  // Of two unread messages only the first was marked; the blocked tap neither sent a read nor
  // changed the count.
  EXPECT_EQ(store().msgNotReadNumber(), 1u);
  EXPECT_FALSE(screen->isSelected()) << "the guard lifts after a second";
  tapRow(screen, 1);
  EXPECT_EQ(sentToKorp("/message", "read2"), 2u);
  EXPECT_EQ(store().msgNotReadNumber(), 0u);
}

TEST_F(OldMessageCentre, AGoneEntryIsNamedAsAFileOrAFolderAndNothingOpens) {
  struct Case {
    bool isDir;
    std::string alertLine;
  };
  for (const Case& c : {Case{false, alert("找不到文件\"gone.txt\"，可能文件的名称或路径发生变更")},
                        Case{true, alert("找不到文件夹\"gone.txt\"，可能文件夹的名称或路径发生变更")}}) {
    SCOPED_TRACE(c.isDir);
    // The second round's message is one microsecond newer, so it takes row 0 above the one from
    // the first round.
    message(1, true, kOldT + (c.isDir ? 1 : 0), "Alice/gone.txt", c.isDir);  // the newest: row 0
    auto screen = open();
    // Forgets what opening the screen recorded, so the lines below come from the tap.
    performer().calls.clear();
    tapRow(screen, 0);
    const auto shown = performer().recorded();
    // Searches the record and doesn't demand equality, so other lines recorded by the same tap do
    // no harm.
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.alertLine), shown.end()) << testing::PrintToString(shown);
    EXPECT_EQ(stack_->topViewController(), screen);
    ns::Clock::advance(1.5);
    oldIdle();
  }
}

// A share's lookup answered 200 with anything but the entry opens nothing
// and is told, the server's error object in the lookup's words.
TEST_F(OldMessageCentre, AShareWhoseLookupNamesNoEntryOpensNothingAndIsTold) {
  // The folder and file really exist, so only the replaced lookup answer can keep the share from
  // opening.
  const auto folder = corvane().organisation().addFolder(library(), "docs");
  corvane().organisation().addFile(folder.docid, "report.txt", "x");
  message(1, false, kOldT, "Alice/docs/report.txt");
  auto screen = open();
  struct Case {
    std::string body;
    std::string told;
  };
  // An empty body, a page of HTML and an object without an entry are all told as a failed answer.
  // The fourth body has an errcode and gets the lookup's words, with the file name taken from the
  // message's path.
  const Case cases[] = {{"", toast(KMData::kAnsweredFailureText)},
                        {"<html>sign in</html>", toast(KMData::kAnsweredFailureText)},
                        {"{}", toast(KMData::kAnsweredFailureText)},
                        {R"({"errcode": 404006, "errmsg": "x"})",
                         alert("找不到文件\"report.txt\"，可能文件的名称或路径发生变更")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The handler stays registered after the round's setup code has moved on, so it captures its
    // own copy of the text and no reference into the loop.
    const std::string body = c.body;
    vlsp().on("/file", "getinfobypath",
              [body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                out.text(body, "application/json", 200);
              });
    performer().calls.clear();
    tapRow(screen, 0);
    const auto shown = performer().recorded();
    // Counts, where a search would accept more: telling the same failure twice fails the test.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), c.told), 1) << testing::PrintToString(shown);
    EXPECT_EQ(stack_->topViewController(), screen);
    ns::Clock::advance(1.5);
    oldIdle();
  }
}

TEST_F(OldMessageCentre, ATappedShareOpensTheOldBrowserAtItsFolderWithTheFileMarked) {
  // The file lies one folder deep, so the folder to open and the file to mark have different
  // docids and can't be mixed up in the assertions.
  const auto folder = corvane().organisation().addFolder(library(), "docs");
  const auto file = corvane().organisation().addFile(folder.docid, "report.txt", "x");
  message(1, false, kOldT, "Alice/docs/report.txt");
  auto screen = open();
  tapRow(screen, 0);
  auto shown = std::dynamic_pointer_cast<yvCategoryTableViewController>(stack_->topViewController());
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->hidesBottomBarWhenPushed());
  EXPECT_EQ(shown->handleType(), "searchDocument");
  // The file is handed over beside the folder: internalFile names what to mark, while the record
  // in doc() names where to open.
  EXPECT_EQ(shown->internalFile(), file.docid);
  // The folder arrives wrapped: doc() is a RouterRecord and the DocRelation sits inside it, so
  // both casts must succeed before the docid can be read.
  auto box = std::dynamic_pointer_cast<RouterRecord>(shown->doc());
  ASSERT_TRUE(box);
  auto relation = std::dynamic_pointer_cast<DocRelation>(box->record());
  ASSERT_TRUE(relation);
  EXPECT_EQ(relation->docID(), folder.docid);
  const auto sent = vlsp().requestsFor("/file", "getinfobypath");
  ASSERT_FALSE(sent.empty());
  // The lookup goes by the path from the message, complete with the library's name.
  EXPECT_EQ(sent.back().json["namepath"].stringValue(), "Alice/docs/report.txt");
}

TEST_F(OldMessageCentre, AFailedLoadOfAnEmptyListTellsWhyByTheNetwork) {
  struct Case {
    Net network;
    std::int64_t errorCode;
    std::uint64_t kind;
    std::string text;
  };
  // The network is asked before the error code: without one, both codes give type 2. With one,
  // -1001 gives 3 on WiFi and cellular alike, and -1004 gives 4.
  for (const Case& c : std::vector<Case>{{Net::None, -1001, 2, "网络连接失败"},
                                         {Net::None, -1004, 2, "网络连接失败"},
                                         {Net::WiFi, -1001, 3, "您的请求已超时"},
                                         {Net::Cellular, -1001, 3, "您的请求已超时"},
                                         {Net::WiFi, -1004, 4, "无法连接服务器"}}) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.errorCode));
    kit::Reachability::setDeviceNetwork(c.network);
    // This screen is not pushed, so only the mapping from error to type is tried, without a load
    // of its own.
    auto screen = KMMessageNotificationController::init();
    EXPECT_EQ(screen->setExceptionTypeWithError(urlError(c.errorCode)), c.kind);
  }
  kit::Reachability::setDeviceNetwork(Net::WiFi);
  // The end of the road: with the store's network flag off the list's run
  // ends at once with a time-out; a refused connection is another failure.
  store().setSIsAvailableNetwork(false);
  auto timedOut = open();
  EXPECT_EQ(timedOut->expType(), 3u);
  ASSERT_TRUE(timedOut->exceptionLabel());
  EXPECT_EQ(timedOut->exceptionLabel()->text(), "您的请求已超时");
  // The run ended before anything went out, so the server has logged no request.
  EXPECT_EQ(sentToKorp("/message", "get"), 0u);
  // Switched back on before the next screen opens; otherwise that load would end in the same
  // time-out and never reach the dropped connection.
  store().setSIsAvailableNetwork(true);
  korp().dropConnections("/message", "get");
  auto refused = open();
  EXPECT_EQ(refused->expType(), 4u);
  EXPECT_EQ(refused->exceptionLabel()->text(), "无法连接服务器");
}

TEST_F(OldMessageCentre, TheDeepLinkedMessageIsHighlightedAfterEveryLoadAndAnUnknownOneNothing) {
  message(1, true, kOldT + 2);
  // The older of the two messages, so it stands in row 1. A highlight that simply took the first
  // row would be caught.
  const auto named = message(2, true, kOldT + 1);
  auto screen = push(KMMessageNotificationController::initWithNotificationDictionary(
      ns::Dictionary{{"messagetype", "2"}, {"messageid", named.id}}));
  const ui::Color highlight = ui::Color::colorWithRed_green_blue_alpha(244 / 255.0, 243 / 255.0, 244 / 255.0, 1);
  // Fetches the cell again on every call, because after a reload another cell may stand in that
  // row.
  auto background = [&](std::int64_t r) { return screen->tableView()->cellForRowAtIndexPath({0, r})->contentView()->backgroundColor(); };
  EXPECT_EQ(background(1), highlight);
  EXPECT_EQ(background(0), ui::Color::clearColor());
  // A newer message moves it down a row; the highlight follows.
  message(4, true, kOldT + 3);
  screen->refreshControl()->pull();
  oldIdle();
  ASSERT_EQ(screen->messageArray().size(), 3u);
  EXPECT_EQ(background(2), highlight);
  EXPECT_EQ(background(0), ui::Color::clearColor());
  EXPECT_EQ(background(1), ui::Color::clearColor());

  auto unknown = push(KMMessageNotificationController::initWithNotificationDictionary(ns::Dictionary{{"messageid", "nope"}}));
  for (std::int64_t r = 0; r < 3; ++r) EXPECT_EQ(unknown->tableView()->cellForRowAtIndexPath({0, r})->contentView()->backgroundColor(), ui::Color::clearColor());
  // An empty id is treated as no id, so the screen has no message to look for.
  EXPECT_FALSE(KMMessageNotificationController::initWithNotificationDictionary(ns::Dictionary{{"messageid", ""}})->locationMesID());
}

TEST_F(OldMessageCentre, ShareAndReminderRowsUseTheirOwnCellsWithTheOldDateAndTheUnreadMarks) {
  // Used both as the share's end and as the reminder's due date, so a single expected text serves
  // the two rows.
  const std::int64_t end = 1'577'934'240'000'000;  // 2020-01-02 03:04 UTC
  corvane::test::OrgMessage share;
  share.type = 3;
  share.time = kOldT + 2;
  share.sender = "Bob";
  share.accessorName = "alice";
  share.end = end;
  share.url = "Alice/x.txt";
  corvane().organisation().addMessage(aliceId(), share);
  corvane::test::OrgMessage reminder;
  reminder.type = 28;
  reminder.isRead = true;
  reminder.time = kOldT + 1;
  reminder.url = "Alice/y.txt";
  reminder.dueDate = end;
  corvane().organisation().addMessage(aliceId(), reminder);
  auto screen = open();
  ASSERT_EQ(screen->messageArray().size(), 2u);
  ns::DateFormatter day;
  day.setDateFormat("yyyy/MM/dd");
  // The expected text is formatted from the same instant and not written out, so it doesn't depend
  // on how that instant reads in one particular time zone.
  const std::string until = "有效期：至" + day.stringFromDate(KMData::getDateFromNumberTime(ns::Value(end)));
  struct Row {
    std::string identifier;
    // A pointer to member lets one loop read msgEndTime on the share's cell and duedate on the
    // reminder's, though both cells are of the same class.
    std::shared_ptr<ui::Label> KMShareMessageCell::*line;
    bool unread;
  };
  const std::vector<Row> rows = {{"ShareMessageCell", &KMShareMessageCell::msgEndTime, true},
                                 {"DueCell", &KMShareMessageCell::duedate, false}};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(rows[r].identifier);
    auto cell = std::dynamic_pointer_cast<KMShareMessageCell>(screen->tableView()->cellForRowAtIndexPath({0, static_cast<std::int64_t>(r)}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), rows[r].identifier);
    EXPECT_EQ(((*cell).*rows[r].line)->text(), until);
    // Text alone would not show that the line is visible; a height above 0 proves that it was
    // given room.
    EXPECT_GT(((*cell).*rows[r].line)->frame().height(), 0);
    // The red dot and the read button follow the same rule: shown while the message is unread,
    // hidden once it is read.
    EXPECT_EQ(cell->redPoint->isHidden(), !rows[r].unread);
    EXPECT_EQ(cell->hasReadBtn->isHidden(), !rows[r].unread);
  }
  // The row's read button marks it, as its tap would.
  auto cell = std::dynamic_pointer_cast<KMShareMessageCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  ui::Automation::tap(cell->hasReadBtn);
  oldIdle();
  // The button sends one read request, and the row and the count change with it, just as they do
  // for a tap on the row.
  EXPECT_EQ(sentToKorp("/message", "read2"), 1u);
  EXPECT_FALSE(screen->messageArray()[0]->isUnread());
  EXPECT_EQ(store().msgNotReadNumber(), 0u);
}

TEST_F(OldMessageCentre, AnAnswerWithoutMessagesLaysNoMessagesOverTheListItKeepsAndIsTold) {
  message(1, false, kOldT);
  auto screen = open();
  ASSERT_EQ(screen->messageArray().size(), 1u);
  struct Case {
    std::string body;
    // What the old check tells: the server's failure in the old words, or
    // the refusal's own row.
    std::string told;
  };
  // Every body arrives with status 200. The object under "msgs" and the bare array are valid JSON
  // but hold no message list, so they count as failed answers; only the body with an errcode is
  // told in words of its own.
  const Case cases[] = {{"", KMData::kAnsweredFailureText},
                        {"not json", KMData::kAnsweredFailureText},
                        {R"({"stamp": 0})", KMData::kAnsweredFailureText},
                        {R"({"msgs": {}})", KMData::kAnsweredFailureText},
                        {R"(["msgs"])", KMData::kAnsweredFailureText},
                        {R"({"errcode": 404006, "errmsg": "x"})", "该文件或目录不存在"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string body = c.body;
    korp().on("/message", "get", [body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
      out.text(body, "application/json", 200);
    });
    performer().calls.clear();
    screen->refreshControl()->pull();
    oldIdle();
    const Lines shown = performer().recorded();
    // Looks for the words inside each line, since told holds bare text without the mark of a toast
    // or an alert. Exactly one line may match, so telling the failure twice fails as well.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [&](const std::string& line) { return line.find(c.told) != std::string::npos; }),
              1)
        << testing::PrintToString(shown);
    // The notice and the records disagree on purpose: the screen says there are no messages, while
    // the array still holds the one from the earlier load and the count still includes it.
    EXPECT_EQ(screen->expType(), 1u);
    ASSERT_TRUE(screen->exceptionLabel());
    EXPECT_EQ(screen->exceptionLabel()->text(), "暂无消息");
    EXPECT_EQ(screen->messageArray().size(), 1u);
    EXPECT_EQ(store().msgNotReadNumber(), 1u);
    // A load that brought nothing must end the pull as well, or the refresh control would go on
    // spinning.
    EXPECT_FALSE(screen->refreshControl()->isRefreshing());
  }
}

TEST_F(OldMessageCentre, ARowsReadButtonTakesNoTapWhileTheListReloadsThenMarksTheMessageItShows) {
  const auto shown = message(2, false, kOldT);
  auto screen = open();
  // Taken before the pull, so this is the cell that goes on showing the older message while the
  // array already has a new first record.
  auto cell = std::dynamic_pointer_cast<KMShareMessageCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  // A newer message takes row 0; until the table has reloaded, the loading
  // overlay lies over the row that still shows the older one.
  const auto newer = message(4, false, kOldT + 10);
  screen->refreshControl()->pull();
  // Stops as soon as the array has two records, which is before the table has reloaded. Only in
  // that gap do the rows and the records differ.
  ns::RunLoop::main().runUntil([&] { return screen->messageArray().size() == 2; });
  ASSERT_EQ(ids(screen), (std::vector<std::string>{newer.id, shown.id}));
  // The tap helper throws when another view covers its target, so getting past it is the failure.
  // The text of the error is checked too, so that another cause can't pass for the overlay.
  try {
    ui::Automation::tap(cell->hasReadBtn);
    ADD_FAILURE() << "tapped through the loading overlay";
  } catch (const ui::AutomationError& e) {
    EXPECT_NE(std::string(e.what()).find("covered by ProgressHUD"), std::string::npos) << e.what();
  }
  oldIdle();
  // Asked after everything has settled, so a read that was merely delayed would show up here.
  EXPECT_TRUE(korp().requestsFor("/message", "read2").empty());
  // Reloaded, the older message shows in the second row; its button marks it.
  auto moved = std::dynamic_pointer_cast<KMShareMessageCell>(screen->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(moved);
  ui::Automation::tap(moved->hasReadBtn);
  oldIdle();
  const auto sent = korp().requestsFor("/message", "read2");
  ASSERT_EQ(sent.size(), 1u);
  // The id sent is that of the message the button stands beside, although this message was row 0
  // before the reload.
  EXPECT_EQ(sent[0].json["msgids"].array(), ns::Array{ns::Value(shown.id)});
  EXPECT_TRUE(screen->messageArray()[0]->isUnread());
  EXPECT_FALSE(screen->messageArray()[1]->isUnread());
  EXPECT_EQ(store().msgNotReadNumber(), 1u);
}

// Leaves the screen while a read is still waiting for its answer, and follows two effects: the
// folder goes at once, the count changes only when the answer comes.
TEST_F(OldMessageCentre, BackEmptiesTheThumbnailFolderAndALaterReadAnswerStillLowersTheCount) {
  message(2, false, kOldT);
  auto screen = open();
  ASSERT_EQ(store().msgNotReadNumber(), 1u);
  const std::string folder = KMUserPathManager::getShareMessageURLWithForceCreate(true).path();
  // Stands in for a saved thumbnail, so the folder isn't empty when Back removes it.
  ASSERT_TRUE(ns::FileManager::defaultManager()->createFileAtPath_contents_attributes(folder + "/C.png", ns::Data{1, 2, 3}));
  auto hold = korp().hold("/message", "read2");
  // A direct selectRow, because an oldIdle() here would move the clock while the answer is held
  // back.
  ui::ListAutomation::selectRow(screen->tableView(), {0, 0});
  ASSERT_TRUE(hold.runMainUntilHeld(1));
  ui::Automation::tap(screen->leftButton());
  // Within the read's time-out: the clock stands still meanwhile.
  ui::Automation::finishAnimations();
  ns::RunLoop::main().drain();
  EXPECT_NE(stack_->topViewController(), screen);
  // The folder itself must be gone, not just the file in it.
  EXPECT_FALSE(ns::FileManager::defaultManager()->fileExistsAtPath(folder));
  // Only the answer keeps the screen now; the badge still learns of the read.
  screen.reset();
  hold.release();
  oldIdle();
  // The count was 1 when the screen closed, so only the late answer can have brought it to 0.
  EXPECT_EQ(store().msgNotReadNumber(), 0u);
}

TEST_F(OldMessageCentre, TheNoticeLiesOnTheTableLaidOutByTheScreenAndAKindAbove4HasNoWords) {
  message(5, false, kOldT);
  auto screen = open();
  ASSERT_EQ(screen->expType(), 1u);
  auto notice = screen->exceptionView();
  ASSERT_TRUE(notice);
  // Compares raw pointers to show that the notice sits directly on the table and not on the
  // screen's view.
  EXPECT_EQ(notice->superview().get(), screen->tableView().get());
  const ui::Rect table = screen->tableView()->frame();
  EXPECT_EQ(notice->frame(), ui::RectMake(0, 0, table.width(), table.height()));
  // The picture by the screen's view, which is taller than the table.
  const ui::Rect view = screen->view()->bounds();
  ASSERT_GT(view.height(), table.height());
  // Centred across, and down by 0.7 of the free half. In a view 667 points high the free height is
  // 512, half of it 256, and 0.7 of that puts the picture at 179.2.
  EXPECT_EQ(screen->exceptionImage()->frame(),
            ui::RectMake((view.width() - 155) * 0.5, (view.height() - 155) * 0.5 * 0.7, 155, 155));
  EXPECT_EQ(screen->exceptionLabel()->frame().width(), view.width());

  // Type 7 has neither text nor picture, so the notice must come up empty and not keep what type 1
  // showed.
  screen->showExceptionViewWithType(7);
  EXPECT_EQ(screen->expType(), 1u) << "queued on the main queue";
  ns::RunLoop::main().drain();
  EXPECT_EQ(screen->expType(), 7u);
  EXPECT_EQ(screen->exceptionLabel()->text(), "");
  EXPECT_FALSE(screen->exceptionImage()->image());
  EXPECT_FALSE(notice->superview()) << "one notice at a time";
  // Kept so that its removal can be checked after the screen has let go of it.
  auto seventh = screen->exceptionView();
  // Type 0 removes the notice in place and puts up no other.
  screen->showExceptionViewWithType(0);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(screen->exceptionView());
  EXPECT_FALSE(seventh->superview());
  EXPECT_EQ(screen->expType(), 0u);
}

TEST_F(OldMessageCentre, AMessageWithoutAPathOnlyReadsAndOfflineTheLookupSaysSo) {
  const auto folder = corvane().organisation().addFolder(library(), "docs");
  corvane().organisation().addFile(folder.docid, "report.txt", "x");
  message(1, true, kOldT + 1, "Alice/docs/report.txt");
  // The empty path is the point of this row: it is unread, so a tap has something to send but
  // nothing to look up.
  message(3, false, kOldT, "");
  auto screen = open();
  // No path to look up: the read goes out, nothing opens.
  tapRow(screen, 1);
  EXPECT_EQ(sentToKorp("/message", "read2"), 1u);
  EXPECT_EQ(lookups(), 0u);
  // The screen is still on top, so the read alone must not open anything.
  EXPECT_EQ(stack_->topViewController(), screen);
  ns::Clock::advance(1.5);
  oldIdle();
  // Offline the old centre leaves the word to the lookup's own check.
  kit::Reachability::setDeviceNetwork(Net::None);
  // With the record cleared, the network notice can only come from the coming tap. That row is
  // already read, so the tap is there for its lookup.
  performer().calls.clear();
  tapRow(screen, 0);
  const auto shown = performer().recorded();
  EXPECT_NE(std::find(shown.begin(), shown.end(), toast("网络连接失败")), shown.end()) << testing::PrintToString(shown);
  EXPECT_EQ(stack_->topViewController(), screen);
}

// Adds what thumbnails need: real picture bytes in the library and a wait that covers the
// background queue, which oldIdle() alone doesn't wait for.
class OldMessageCell : public OldMessageCentre {
 protected:
  std::string cacheFolder() { return KMUserPathManager::getShareMessageURLWithForceCreate(false).path(); }
  // A picture in alice's library: red bands at both ends of its long side, a
  // green square in the middle.
  // A video's picture is the bytes the server hands out for it: a JPEG.
  std::string addPicture(const std::string& name, int w, int h) {
    // Four bytes a pixel in the order red, green, blue, alpha, so a 300 by 200 picture takes
    // 240,000 bytes.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 4));
    const int side = std::min(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The green square is as wide as the short side and centred on the long one. At 300 by 200
        // it covers x from 50 to 249, with red at 0 to 49 and 250 to 299, so a crop that is off
        // centre brings red into the thumbnail.
        const bool middle = w >= h ? (x >= (w - side) / 2 && x < (w + side) / 2) : (y >= (h - side) / 2 && y < (h + side) / 2);
        std::uint8_t* p = &pixels[static_cast<std::size_t>((y * w + x) * 4)];
        p[0] = middle ? 0 : 255;
        p[1] = middle ? 255 : 0;
        p[2] = 0;
        p[3] = 255;
      }
    auto image = std::make_shared<ui::Image>(w, h, 1, std::move(pixels));
    const bool video = name.ends_with(".mp4");
    const ns::Data png = video ? image->JPEGRepresentation(1) : image->PNGRepresentation();
    // The length is passed along with the pointer because picture bytes contain zeros, at which a
    // plain C string would end.
    return corvane().organisation().addFile(library(), name, std::string_view(reinterpret_cast<const char*>(png.data()), png.size())).docid;
  }
  // The work goes back and forth: sync() waits for what is queued on the thumbnail queue,
  // oldIdle() then runs what that posted to the main queue, and this may queue more. Three rounds
  // leave room for such follow-up work.
  static void drainThumbnails(const std::shared_ptr<KMMessageNotificationController>& screen) {
    for (int i = 0; i < 3; ++i) {
      screen->thumbnailQueue()->sync([] {});
      oldIdle();
    }
  }
};

TEST_F(OldMessageCell, APictureGetsTheCentredSquareOfEitherOrientationAsAJpegNamedByItsId) {
  struct Case {
    std::string name;
    int w, h;
    std::string method;
  };
  std::int64_t time = kOldT;
  // Two stills with opposite orientation and a video, whose picture must be asked for with a
  // different method.
  for (const Case& c : {Case{"wide.png", 300, 200, "thumbnail"}, Case{"tall.png", 200, 300, "thumbnail"},
                        Case{"clip.mp4", 200, 300, "playthumbnail"}}) {
    SCOPED_TRACE(c.name);
    const std::string docid = addPicture(c.name, c.w, c.h);
    // The time rises with every round, so the new message is record 0 while those of earlier
    // rounds stay listed below it.
    message(1, true, ++time, "Alice/" + c.name);
    auto screen = open();
    drainThumbnails(screen);
    const auto record = screen->messageArray().at(0);
    EXPECT_EQ(record->cachePath(), cacheFolder() + "/" + docid.substr(docid.rfind('/') + 1) + c.name.substr(c.name.rfind('.')));
    // Every listed picture is asked for, in no set order.
    const auto asked = vlsp().requestsFor("/file", c.method);
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(),
                            [&](const corvane::test::ServerRequest& q) { return q.json["docid"].stringValue() == docid; }))
        << c.method;
    auto bytes = ns::FileManager::defaultManager()->contentsAtPath(record->cachePath());
    ASSERT_TRUE(bytes && bytes->size() > 2);
    EXPECT_EQ((*bytes)[0], 0xFF);  // a JPEG, whatever the extension says
    EXPECT_EQ((*bytes)[1], 0xD8);
    auto saved = ui::Image::imageWithData(*bytes, 1);
    ASSERT_TRUE(saved);
    // 200 is the short side in all three cases, so the square must be cut out without being
    // scaled.
    ASSERT_EQ(saved->pixelWidth(), 200);
    ASSERT_EQ(saved->pixelHeight(), 200);
    // Only the green middle: no red band at any edge.
    for (auto [x, y] : {std::pair{2, 2}, std::pair{197, 2}, std::pair{2, 197}, std::pair{197, 197}, std::pair{100, 100}}) {
      const ui::Color px = saved->colorAtPixel(x, y);
      // Bounds and not exact values, because JPEG changes colours slightly and the saved file is
      // one.
      EXPECT_GT(px.green(), 0.7) << x << "," << y;
      EXPECT_LT(px.red(), 0.3) << x << "," << y;
    }
    // Filled again, the rows read their files and ask nothing more.
    vlsp().clearRequests();
    screen->tableView()->reloadData();
    drainThumbnails(screen);
    // The log was emptied just before the reload, so anything found here would be a new request
    // although the file is already saved.
    EXPECT_TRUE(vlsp().requestsFor("/file", "thumbnail").empty());
    EXPECT_TRUE(vlsp().requestsFor("/file", "getinfobypath").empty());
  }
}

TEST_F(OldMessageCell, AFolderIsNeverLookedUpAndAGoneDocumentOnlyOnce) {
  // The folder's name ends like a picture's, so the extension alone would call for a thumbnail and
  // only the folder mark on the message can rule it out.
  corvane().organisation().addFolder(library(), "pics.png");
  message(1, true, kOldT + 1, "Alice/pics.png", true);
  message(1, true, kOldT, "Alice/gone.png");
  // Lines may be logged from the thumbnail queue while the main thread runs, hence the lock. The
  // sink refers to both locals and is taken away before they are read or go out of scope.
  std::mutex logMutex;
  std::vector<std::string> logged;
  ns::setLogSink([&](const std::string& line) {
    std::lock_guard lock(logMutex);
    logged.push_back(line);
  });
  auto screen = open();
  drainThumbnails(screen);
  ns::setLogSink(nullptr);
  EXPECT_EQ(std::count(logged.begin(), logged.end(), "--------fail--------"), 1);
  const auto sent = vlsp().requestsFor("/file", "getinfobypath");
  ASSERT_EQ(sent.size(), 1u) << "the folder sends none";
  EXPECT_EQ(sent[0].json["namepath"].stringValue(), "Alice/gone.png");
  // The folder keeps status 0 because no lookup was made for it, while the missing document moves
  // to 2.
  EXPECT_EQ(screen->messageArray().at(0)->cacheStatus(), 0);
  EXPECT_EQ(screen->messageArray().at(1)->cacheStatus(), 2);
  // Filling the rows again is what would start another lookup; status 2 has to prevent it.
  screen->tableView()->reloadData();
  drainThumbnails(screen);
  EXPECT_EQ(lookups(), 1u) << "404006 holds for good";
}

TEST_F(OldMessageCell, TheCacheFileStaysOneNameInsideItsFolder) {
  struct Case {
    std::string docid;
    std::string url;
  };
  // The file name is put together from the last part of the docid and the extension of the url, so
  // each pair places dots, slashes, backslashes or nothing at all in one of them. Taken literally,
  // the ".." of the first docid would name the parent folder.
  const std::vector<Case> cases = {
      {"gns://A/..", "Alice/x.png"},
      {"gns://A/B", "Alice/../../x./.."},
      {"gns://A/..\\..\\evil", "Alice/x.png"},
      {"gns://A/B", "Alice/x.\\..\\..\\evil"},
      {"gns://A/", "Alice/"},
  };
  // The cell is made without a table or a screen, since only its saving method is called.
  auto cell = KMShareMessageCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "ShareMessageCell");
  // weakly_canonical resolves links and ".." and accepts a path whose end doesn't exist, so the
  // comparison below is between real folders and not between spellings.
  const std::filesystem::path folder = std::filesystem::weakly_canonical(KMUserPathManager::getShareMessageURLWithForceCreate(true).path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.docid + " " + c.url);
    auto record = KMMessageModel::msgModelWithDict(ns::Dictionary{{"url", c.url}});
    cell->saveThumbnailDataWithDocid_AndData(record, c.docid, ns::Data{1, 2, 3});
    ASSERT_FALSE(record->cachePath().empty());
    EXPECT_EQ(std::filesystem::weakly_canonical(record->cachePath()).parent_path(), folder);
    // A name that resolved to a folder would not pass here; the bytes must have landed in a file.
    EXPECT_TRUE(std::filesystem::is_regular_file(record->cachePath()));
  }
}

TEST_F(OldMessageCell, AReusedCellNeverShowsItsFormerMessagesPicture) {
  addPicture("pic.png", 300, 200);
  auto cell = KMShareMessageCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "ShareMessageCell");
  auto former = KMMessageModel::msgModelWithDict(ns::Dictionary{{"url", "Alice/pic.png"}, {"isdir", 0}, {"type", 1}});
  // A text file's message, so the cell must show an icon here and has no thumbnail to wait for.
  auto current = KMMessageModel::msgModelWithDict(ns::Dictionary{{"url", "Alice/notes.txt"}, {"isdir", 0}, {"type", 1}});
  cell->setModel(former);
  cell->setCellData();
  // Placed before getThumbnail(), so the answer can't arrive before the cell has been given its
  // next message.
  auto hold = vlsp().hold("/file", "thumbnail");
  cell->getThumbnail();
  ASSERT_TRUE(hold.runMainUntilHeld(1));
  // The table hands the cell another message while the picture is on its way.
  cell->setModel(current);
  cell->setCellData();
  // Remembers what the cell shows for its new message, to compare once the late picture has
  // arrived.
  const auto icon = cell->msgImage->image();
  hold.release();
  oldIdle();
  EXPECT_FALSE(former->cachePath().empty()) << "the former message keeps its thumbnail";
  EXPECT_EQ(cell->msgImage->image(), icon);
  // A thumbnail of the 300 by 200 picture would be 200 pixels wide. This rules out that the
  // remembered icon was already that picture, in which case the comparison before it would prove
  // nothing.
  EXPECT_NE(cell->msgImage->image()->pixelWidth(), 200);
  // The late answer must be stored with the message it was requested for, not with the one the
  // cell holds now.
  EXPECT_TRUE(current->cachePath().empty());
}

}  // namespace
