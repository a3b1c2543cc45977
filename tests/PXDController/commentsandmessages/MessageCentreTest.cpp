// The message record, the message centre against the local Corvane (which
// messages it lists and in what order, the unread count and its badges, the
// read marks, the notices) and the message cell's thumbnail.
#include <algorithm>

#include "tests/PXDController/commentsandmessages/MetadataScreenFixture.h"

#include "PXDController/PXD_PersonalModule/PXDMessage/PXDShareMessageCell.h"
#include "common/router/ModuleRouter.h"
#include "newgen/store/PXDUserPathManager.h"
#include "platform/uikit/Application.h"
#include "shell/Target_PXDDocumentModule.h"
#include "shell/Target_PersonalModule.h"
#include "shell/Target_SettingModule.h"
#include "PXDController/PXD_PersonalModule/PXDDetailSettingController.h"
#include "PXDController/PXD_PersonalModule/PXDLanguageSettingController.h"
#include "PXDController/PXD_PersonalModule/PXDSettingController.h"
#include "PXDController/PXDScreenHelpers.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"

namespace metadatascreens {
namespace {

constexpr std::int64_t kT = 1'700'000'000'000'000;

class MessageCentre : public MetadataScreenFixture {
 protected:
  corvane::test::OrgMessage message(int type, bool read, std::int64_t time, const std::string& url = "Alice/a.txt") {
    corvane::test::OrgMessage m;
    m.type = type;
    m.isRead = read;
    m.time = time;
    m.sender = "Bob";
    m.accessorName = "alice";
    m.url = url;
    return org().addMessage(userId("alice"), m);
  }
  std::shared_ptr<PXDMessageNotificationController> open() {
    return push(PXDMessageNotificationController::initWithNotificationDictionary(std::nullopt));
  }
  static std::vector<std::string> ids(const std::shared_ptr<PXDMessageNotificationController>& screen) {
    std::vector<std::string> out;
    for (const auto& r : screen->messageArray()) out.push_back(r->msgID.stringValue());
    return out;
  }
  void tapRow(const std::shared_ptr<PXDMessageNotificationController>& screen, std::int64_t row) {
    ui::ListAutomation::selectRow(screen->tableView(), {0, row});
    idle();
  }
  bool readOnServer(const std::string& id) {
    for (const auto& m : org().messagesOf(userId("alice")))
      if (m.id == id) return m.isRead;
    return false;
  }
};

TEST_F(MessageCentre, RecordKeepsTheServersValuesAndCountsDaysAndHeight) {
  auto reminder = PXDMessageModel::msgModelWithDict(ns::Dictionary{{"id", "m1"},
                                                                   {"type", 28},
                                                                   {"time", kT},
                                                                   {"duedate", kT + 86'400'000'000LL},
                                                                   {"remindcontent", "renew"},
                                                                   {"allowvalue", 7},
                                                                   {"denyvalue", 16}});
  EXPECT_EQ(reminder->msgID.stringValue(), "m1");
  EXPECT_EQ(reminder->duecontent.stringValue(), "renew");
  EXPECT_EQ(reminder->duedays.integerValue(), 2);
  EXPECT_EQ(reminder->nums.integerValue(), 28);
  EXPECT_EQ(reminder->getModelHeight(), 140);
  EXPECT_EQ(reminder->cachePath(), "");
  EXPECT_EQ(reminder->cacheStatus(), 0);
  auto share = PXDMessageModel::msgModelWithDict(ns::Dictionary{{"type", 1}, {"allowvalue", 7}, {"denyvalue", 16}});
  EXPECT_EQ(share->getModelHeight(), 166);
  EXPECT_EQ(share->duedays.integerValue(), -1);
  auto untyped = PXDMessageModel::msgModelWithDict(ns::Dictionary{});
  EXPECT_TRUE(untyped->type.isNil());
  EXPECT_TRUE(untyped->nums.isNil());
}

TEST_F(MessageCentre, ListsTheCountedKindsNewestFirstWithTheUnreadCount) {
  const auto oldShare = message(1, false, kT + 1);
  message(5, false, kT + 9);
  message(27, false, kT + 8);
  message(29, false, kT + 7);
  const auto reminder = message(28, false, kT + 3);
  const auto withdrawn = message(2, true, kT + 2);
  auto screen = open();
  EXPECT_EQ(ids(screen), (std::vector<std::string>{reminder.id, withdrawn.id, oldShare.id}));
  EXPECT_EQ(store->msgNotReadNumber(), 2u);
  EXPECT_TRUE(screen->rightButton()->isEnabled());
  EXPECT_EQ(screen->expType(), 0u);
  // Reading both unread ones: the count and the button follow.
  tapRow(screen, 2);
  EXPECT_TRUE(readOnServer(oldShare.id));
  EXPECT_EQ(store->msgNotReadNumber(), 1u);
  EXPECT_TRUE(screen->rightButton()->isEnabled());
  ns::Clock::advance(1.5);
  idle();
  tapRow(screen, 0);
  EXPECT_EQ(store->msgNotReadNumber(), 0u);
  EXPECT_FALSE(screen->rightButton()->isEnabled());
  EXPECT_EQ(ui::Application::sharedApplication().applicationIconBadgeNumber(), 0);
}

TEST_F(MessageCentre, AnEmptyListShowsNoMessages) {
  message(27, false, kT);
  auto screen = open();
  EXPECT_EQ(screen->expType(), 1u);
  EXPECT_TRUE(shows("暂无消息"));
  EXPECT_FALSE(screen->rightButton()->isEnabled());
}

// A list answered 200 without its messages lays no messages over the list
// it keeps, and the check tells why: the server's failure in the new words,
// or the refusal's own row.
TEST_F(MessageCentre, AnAnswerWithoutMessagesKeepsTheListAndIsTold) {
  message(2, false, kT);
  auto screen = open();
  ASSERT_EQ(screen->messageArray().size(), 1u);
  struct Case {
    std::string body;
    std::string told;
  };
  const Case cases[] = {{"", PXDData::kAnsweredFailureText},
                        {"<html>sign in</html>", PXDData::kAnsweredFailureText},
                        {R"({})", PXDData::kAnsweredFailureText},
                        {R"({"msgs": 3})", PXDData::kAnsweredFailureText},
                        {R"({"errcode": 404006, "errmsg": "x"})", "该文件或目录不存在"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string body = c.body;
    server().korp().on("/message", "get",
                       [body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                         out.text(body, "application/json", 200);
                       });
    performer->calls.clear();
    screen->refreshControl()->pull();
    idle();
    const std::vector<std::string> shown = performer->calls;
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [&](const std::string& line) { return line.find(c.told) != std::string::npos; }),
              1)
        << testing::PrintToString(shown);
    EXPECT_EQ(screen->messageArray().size(), 1u);
    EXPECT_FALSE(screen->refreshControl()->isRefreshing());
  }
}

TEST_F(MessageCentre, AReadAnswerAfterAReloadMarksTheMessageThatWasSent) {
  // Withdrawn shares open nothing: the tap only marks.
  const auto first = message(2, false, kT);
  auto screen = open();
  ASSERT_EQ(ids(screen), std::vector<std::string>{first.id});
  auto hold = server().korp().hold("/message", "read2");
  ui::ListAutomation::selectRow(screen->tableView(), {0, 0});
  ASSERT_TRUE(hold.runMainUntilHeld(1));
  // A newer message arrives and a pull shows it above the tapped one, well
  // within the read's time-out.
  const auto newer = message(4, false, kT + 10);
  screen->refreshControl()->pull();
  ns::RunLoop::main().runUntil([&] { return screen->messageArray().size() == 2 && !screen->refreshControl()->isRefreshing(); });
  ASSERT_EQ(ids(screen), (std::vector<std::string>{newer.id, first.id}));
  ASSERT_EQ(store->msgNotReadNumber(), 2u);
  hold.release();
  idle();
  EXPECT_TRUE(screen->messageArray()[0]->isUnread());
  EXPECT_FALSE(screen->messageArray()[1]->isUnread());
  EXPECT_EQ(store->msgNotReadNumber(), 1u);
}

TEST_F(MessageCentre, AFailedLoadOfAnEmptyListTellsWhyByTheNetwork) {
  struct Case {
    ns::NetworkKind network;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{{ns::NetworkKind::Cellular, "您的请求已超时"},
                                         {ns::NetworkKind::WiFi, "无法连接服务器"},
                                         {ns::NetworkKind::None, "网络连接失败"}}) {
    SCOPED_TRACE(c.text);
    kit::Reachability::setDeviceNetwork(c.network);
    // The request layer holds the server for unreachable: the list's run
    // ends at once with a time-out.
    store->setSIsAvailableNetwork(false);
    auto screen = open();
    EXPECT_TRUE(shows(c.text));
    EXPECT_TRUE(sentToKorp("/message", "get").empty());
  }
}

TEST_F(MessageCentre, TwoAnswersForOneMessageLowerTheCountOnce) {
  // The row's tap and then its read button, both before the first answer.
  const auto tapped = message(2, false, kT + 1);
  message(4, false, kT);
  auto screen = open();
  ASSERT_EQ(store->msgNotReadNumber(), 2u);
  auto hold = server().korp().hold("/message", "read2");
  ui::ListAutomation::selectRow(screen->tableView(), {0, 0});
  ASSERT_TRUE(hold.runMainUntilHeld(1));
  auto cell = std::dynamic_pointer_cast<PXDShareMessageCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  ui::Automation::tap(cell->hasReadBtn);
  ASSERT_TRUE(hold.runMainUntilHeld(2));
  hold.release();
  idle();
  EXPECT_TRUE(readOnServer(tapped.id));
  EXPECT_FALSE(screen->messageArray()[0]->isUnread());
  EXPECT_TRUE(screen->messageArray()[1]->isUnread());
  EXPECT_EQ(store->msgNotReadNumber(), 1u);
  EXPECT_TRUE(screen->rightButton()->isEnabled());
}

TEST_F(MessageCentre, MarkingAllReadSendsEveryUnreadIdAndReloads) {
  const auto a = message(1, false, kT + 3);
  message(2, true, kT + 2);
  const auto c = message(28, false, kT + 1);
  auto screen = open();
  ui::Automation::tap(screen->rightButton());
  idle();
  EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), (std::vector<std::string>{"取消", "确定"}));
  ui::ListAutomation::pickAlertButton("确定");
  idle();
  const auto sent = sentToKorp("/message", "read2");
  ASSERT_EQ(sent.size(), 1u);
  ns::Array expected{ns::Value(a.id), ns::Value(c.id)};
  EXPECT_EQ(sent[0].json["msgids"].array(), expected);
  EXPECT_EQ(sentToKorp("/message", "get").size(), 2u);
  for (const auto& record : screen->messageArray()) EXPECT_FALSE(record->isUnread());
  EXPECT_EQ(store->msgNotReadNumber(), 0u);
  EXPECT_FALSE(screen->rightButton()->isEnabled());
}

// A mark that the server refused under 200 (its error code), or whose run
// failed on the way, is told, and the rows stay unread.
TEST_F(MessageCentre, AMarkAllRefusedUnder200OrCutIsToldAndMarksNothing) {
  message(1, false, kT + 3);
  message(28, false, kT + 1);
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"errcode", [&] {
         server().korp().failWith("/message", "read2", 200,
                                  ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "busy"}}));
       }},
      {"cut", [&] {
         for (const auto& row : server().korp().routeRows())
           if (row.resource == "/message" && row.method == "read2")
             server().korp().faultRoute(row, corvane::test::AnswerFault::CutMidway);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    auto screen = open();
    performer->calls.clear();
    ui::Automation::tap(screen->rightButton());
    idle();
    ui::ListAutomation::pickAlertButton("确定");
    idle();
    EXPECT_EQ(sentToKorp("/message", "read2").size(), 1u);
    EXPECT_FALSE(performer->calls.empty()) << "the refusal is told";
    EXPECT_EQ(store->msgNotReadNumber(), 2u);
    // The refusal marked nothing on the server (a cut answer may have).
    if (std::string(c.name) == "errcode")
      for (const auto& m : org().messagesOf(userId("alice"))) EXPECT_FALSE(m.isRead);
    server().korp().clearFaults();
    server().korp().clearRequests();
    store->setSIsAvailableNetwork(true);
  }
}

TEST_F(MessageCentre, ANotifiedMessageIsHighlighted) {
  message(1, true, kT + 2);
  const auto named = message(2, true, kT + 1);
  auto screen = push(PXDMessageNotificationController::initWithNotificationDictionary(
      ns::Dictionary{{"messagetype", ""}, {"messageid", named.id}}));
  EXPECT_FALSE(screen->notificationType());
  auto row = [&](std::int64_t r) { return screen->tableView()->cellForRowAtIndexPath({0, r})->contentView(); };
  EXPECT_EQ(row(1)->backgroundColor(), pxdscreen::rgb(244, 243, 244));
  EXPECT_EQ(row(0)->backgroundColor(), ui::Color::clearColor());
}

TEST_F(MessageCentre, ATappedShareOpensItsFolderInTheDocumentList) {
  Target_PXDDocumentModule::registerWithRouter();
  const auto folder = org().addFolder(library(), "docs");
  org().addFile(folder.docid, "report.txt", "x");
  message(1, false, kT, "Alice/docs/report.txt");
  auto screen = open();
  tapRow(screen, 0);
  auto shown = stack->topViewController();
  ASSERT_NE(shown, screen);
  EXPECT_EQ(shown->className(), "PXDCategoryTableViewController");
  EXPECT_TRUE(shown->hidesBottomBarWhenPushed());
  const auto lookups = sentToFiles("/file", "getinfobypath");
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_EQ(lookups[0].json["namepath"].stringValue(), "Alice/docs/report.txt");
}

// A share's lookup answered 200 with anything but the entry opens nothing
// and is told, in the lookup's own words for the share's entry.
TEST_F(MessageCentre, AShareWhoseLookupNamesNoEntryOpensNothingAndIsTold) {
  Target_PXDDocumentModule::registerWithRouter();
  const auto folder = org().addFolder(library(), "docs");
  org().addFile(folder.docid, "report.txt", "x");
  message(1, false, kT, "Alice/docs/report.txt");
  auto screen = open();
  struct Case {
    std::string body;
    std::string told;
  };
  const Case cases[] = {{"", PXDData::kAnsweredFailureText},
                        {"<html>sign in</html>", PXDData::kAnsweredFailureText},
                        {R"({})", PXDData::kAnsweredFailureText},
                        {R"({"errcode": 404006, "errmsg": "x"})", "找不到文件\"report.txt\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string body = c.body;
    server().vlsp().on("/file", "getinfobypath",
                       [body](const corvane::test::ServerRequest&, corvane::test::ServerResponse& out) {
                         out.text(body, "application/json", 200);
                       });
    performer->calls.clear();
    tapRow(screen, 0);
    idle();
    EXPECT_EQ(stack->topViewController(), screen);
    const std::vector<std::string> shown = performer->calls;
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [&](const std::string& line) { return line.find(c.told) != std::string::npos; }),
              1)
        << testing::PrintToString(shown);
    ns::Clock::advance(1.1);
  }
}

TEST_F(MessageCentre, ASecondTapWithinASecondIsIgnored) {
  message(2, false, kT + 2);
  message(4, false, kT + 1);
  auto screen = open();
  ui::ListAutomation::selectRow(screen->tableView(), {0, 0});
  ui::ListAutomation::selectRow(screen->tableView(), {0, 1});
  idle();
  EXPECT_EQ(sentToKorp("/message", "read2").size(), 1u);
  EXPECT_FALSE(screen->isSelected());
  tapRow(screen, 1);
  EXPECT_EQ(sentToKorp("/message", "read2").size(), 2u);
  EXPECT_EQ(store->msgNotReadNumber(), 0u);
}

TEST_F(MessageCentre, OfflineATappedShareIsMarkedButNotOpened) {
  message(1, false, kT);
  auto screen = open();
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::None);
  tapRow(screen, 0);
  EXPECT_TRUE(noticed("网络连接失败"));
  EXPECT_TRUE(sentToFiles("/file", "getinfobypath").empty());
  EXPECT_EQ(stack->topViewController(), screen);
}

TEST_F(MessageCentre, TheRouterTargetMakesTheCentreForANotification) {
  Target_PersonalModule::registerWithRouter();
  auto made = ModuleRouter::sharedInstance().Action_PXDMessageNotificationController(
      ns::Value(ns::Dictionary{{"messagetype", "share"}, {"messageid", "m9"}}));
  auto screen = std::dynamic_pointer_cast<PXDMessageNotificationController>(made);
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->notificationType(), "share");
  EXPECT_EQ(screen->locationMesID(), "m9");
}

TEST(SettingsTargets, TheRouterMakesTheMeTabTheLanguageScreenAndTheSettingsList) {
  Target_PersonalModule::registerWithRouter();
  Target_SettingModule::registerWithRouter();
  auto& router = ModuleRouter::sharedInstance();
  EXPECT_TRUE(std::dynamic_pointer_cast<PXDSettingController>(router.Action_PXDSettingController()));
  EXPECT_TRUE(std::dynamic_pointer_cast<PXDLanguageSettingController>(router.Action_PXDLanguageSettingController()));
  EXPECT_TRUE(std::dynamic_pointer_cast<PXDDetailSettingController>(router.Action_PXDDetailSettingController()));
  kit::Router::sharedInstance().unregisterTargetClass("Target_SettingModule");
}

TEST_F(MessageCentre, ShareAndReminderRowsShowTheirLinesWhereTheHeightsSay) {
  struct Case {
    ns::Dictionary entry;
    std::vector<std::string> lines;  // the shown lines, top to bottom
    double lastTop;                  // where the read button sits
  };
  const std::vector<Case> cases = {
      {ns::Dictionary{{"type", 1}, {"sender", "Bob"}, {"accessorname", "alice"}, {"allowvalue", 7}, {"denyvalue", 16},
                      {"end", -1}, {"isread", 0}, {"url", "A/x.txt"}},
       {"Bob给您共享了文档", "*允许: ", "*拒绝: ", "有效期：永久有效"},
       124},
      {ns::Dictionary{{"type", 4}, {"sender", "Bob"}, {"accessorname", "carl"}, {"url", "A/x.txt"}},
       {"Bob给carl取消了共享", "允许: 所有者权限", "有效期：永久有效"},
       98},
      {ns::Dictionary{{"type", 3}, {"sender", "Bob"}, {"accessorname", "alice"}, {"denyvalue", 16}, {"url", "A/x.txt"}},
       {"Bob给您共享了文档", "*拒绝: ", "有效期：永久有效"},
       98},
      {ns::Dictionary{{"type", 28}, {"duedate", -1}, {"url", "A/x.txt"}},
       {"到期时间：---", "提醒内容：---", "有效期：永久有效"},
       98},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    auto cell = PXDShareMessageCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Default, "ShareMessageCell");
    cell->setModel(PXDMessageModel::msgModelWithDict(cases[i].entry));
    cell->setFrame(ui::RectMake(0, 0, 375, 166));
    cell->layoutSubviews();
    std::vector<std::pair<double, std::string>> shown;
    for (const auto& label : {cell->msgSenderName, cell->msgAuthority, cell->msgDeny, cell->msgEndTime, cell->duedays,
                              cell->duecontent, cell->duedate})
      if (label->frame().height() > 0) shown.emplace_back(label->frame().origin.y, label->text());
    std::sort(shown.begin(), shown.end());
    ASSERT_EQ(shown.size(), cases[i].lines.size());
    for (std::size_t l = 0; l < shown.size(); ++l) {
      const std::string& want = cases[i].lines[l];
      if (want[0] == '*')
        EXPECT_EQ(shown[l].second.rfind(want.substr(1), 0), 0u) << shown[l].second;
      else
        EXPECT_EQ(shown[l].second, want);
      EXPECT_EQ(shown[l].first, 46 + 26.0 * static_cast<double>(l));
    }
    EXPECT_EQ(cell->hasReadBtn->frame().origin.y, cases[i].lastTop);
    EXPECT_EQ(cell->hasReadBtn->isHidden(), !cases[i].entry.contains("isread"));
  }
}

class MessageCell : public MessageCentre {
 protected:
  std::string cacheFolder() { return PXDUserPathManager::getShareMessageURLWithForceCreate(false).path(); }
  // A 300 x 200 picture in alice's library.
  std::string addPicture(const std::string& name) {
    auto image = ui::Image::imageWithColor(ui::Color::redColor(), {300, 200}, 1);
    const std::string path = package_.file("source.png");
    EXPECT_TRUE(image->writePNGToFile(path));
    auto bytes = ns::FileManager::defaultManager()->contentsAtPath(path);
    return org().addFile(library(), name, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())).docid;
  }
  static void drainThumbnails(const std::shared_ptr<PXDMessageNotificationController>& screen) {
    for (int i = 0; i < 3; ++i) {
      screen->thumbnailQueue()->sync([] {});
      idle();
    }
  }
};

TEST_F(MessageCell, APictureGetsASquareJpegNamedByItsIdOnce) {
  const std::string docid = addPicture("pic.png");
  message(1, false, kT, "Alice/pic.png");
  auto screen = open();
  drainThumbnails(screen);
  const auto record = screen->messageArray().at(0);
  const std::string last = docid.substr(docid.rfind('/') + 1);
  EXPECT_EQ(record->cachePath(), cacheFolder() + "/" + last + ".png");
  auto saved = ui::Image::imageWithContentsOfFile(record->cachePath());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->size().width, 200);
  EXPECT_EQ(saved->size().height, 200);
  auto bytes = ns::FileManager::defaultManager()->contentsAtPath(record->cachePath());
  ASSERT_TRUE(bytes && bytes->size() > 2);
  EXPECT_EQ((*bytes)[0], 0xFF);  // JPEG, whatever the extension says
  EXPECT_EQ((*bytes)[1], 0xD8);
  // Laid out again, the row reads the file and asks nothing more.
  screen->tableView()->reloadData();
  drainThumbnails(screen);
  EXPECT_EQ(sentToFiles("/file", "thumbnail").size(), 1u);
}

TEST_F(MessageCell, AMissingDocumentIsNeverLookedUpAgainOtherFailuresAre) {
  message(1, false, kT, "Alice/gone.png");
  auto screen = open();
  drainThumbnails(screen);
  EXPECT_EQ(screen->messageArray().at(0)->cacheStatus(), 2);
  screen->tableView()->reloadData();
  drainThumbnails(screen);
  EXPECT_EQ(sentToFiles("/file", "getinfobypath").size(), 1u);

  // A server error of another kind leaves the record to be tried again.
  addPicture("busy.png");
  message(1, false, kT + 1, "Alice/busy.png");
  server().vlsp().failWith("/file", "getinfobypath", 500,
                           ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "busy"}}));
  screen->refreshControl()->pull();
  idle();
  drainThumbnails(screen);
  const std::size_t before = sentToFiles("/file", "getinfobypath").size();
  EXPECT_EQ(screen->messageArray().at(0)->cacheStatus(), 0);
  screen->tableView()->reloadData();
  drainThumbnails(screen);
  EXPECT_GT(sentToFiles("/file", "getinfobypath").size(), before);
}

}  // namespace
}  // namespace metadatascreens
