// The old share screen against the local server: a new link's values from
// the template (no end-of-day rule), the address from the host and the
// configuration, the invitation line, the date text, the pad's column, and
// the channels' texts, images and composers.
#include <gtest/gtest.h>

#include "tests/support/AnswerFaults.h"

#include <cmath>

#include "oldgen/screens/sharing/KMMessageComposeViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/kits/share/SharePackages.h"
#include "platform/messageui/Compose.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/Screen.h"
#include "tests/oldgen/sharing/OldExternalLinkFixture.h"

namespace {

// Each "%@" of the format in turn.
std::string filled(std::string format, const std::vector<std::string>& values) {
  // The search starts after the value just put in, so a "%@" inside a value is never filled
  // itself. The format needs at least as many "%@" as there are values: with one too few, find
  // gives npos and replace throws std::out_of_range.
  std::size_t at = 0;
  for (const std::string& v : values) {
    at = format.find("%@", at);
    format.replace(at, 2, v);
    at += v.size();
  }
  return format;
}

// The expected texts are built here from a link's dictionary and plain constants, apart from the
// screen under test, so a comparison does not merely repeat the screen's own result. Opening the
// screens, the server link and the stack come from the base fixture.
class OldExternalLinkShare : public OldExternalLinkFixture {
 protected:
  // These switches are static or sit in shared instances, so a value left behind would reach the
  // next test in the same process. The base fixture is torn down last, after the state added on
  // top of it is reset.
  void TearDown() override {
    mf::MessageComposeViewController::setCanSendText(false);
    mf::MailComposeViewController::setCanSendMail(false);
    kit::SharePackages::shared().clearSentRequests();
    ui::Application::sharedApplication().setInstalledApplicationSchemes({});
    OldExternalLinkFixture::TearDown();
  }
  std::string address(const std::string& link, bool https = false) {
    return std::string(https ? "https" : "http") + "://127.0.0.1:" + (https ? "8443" : "8080") + "/#/link/" + link;
  }
  // The division is done on integers before the cast, so the fraction of a second is cut and not
  // rounded: 1700000000999999 becomes 1700000000.
  std::string dateText(std::int64_t microseconds) {
    ns::DateFormatter formatter;
    formatter.setDateFormat(text("yyyy-MM-dd"));
    return formatter.stringFromDate(ns::Date::dateWithTimeIntervalSince1970(static_cast<double>(microseconds / kMicro)));
  }
  // The leading newline belongs to the piece, so callers append it directly after an address or a
  // password line. The "endtime" entry is in microseconds, as dateText expects.
  std::string validity(const ns::Dictionary& info) {
    return "\n" + text("有效期限：") + dateText(info["endtime"].integerValue());
  }
};

// ---------------------------------------------------------------- a new link's values

TEST_F(OldExternalLinkShare, ANewLinkTakesTheTemplatesValuesAndKeepsTheTimeOfDay) {
  // The template is the input, together with whether the entry is a folder. The last three fields
  // are the values expected in the new link, with days counted from the moment the settings row is
  // tapped.
  struct Case {
    const char* name;
    ns::Dictionary linkTemplate;
    bool folder;
    std::int64_t perm;
    std::int64_t days;
    std::int64_t limittimes;
  };
  // A file loses the bit 4 of the default permission: 7 gives 3 and 5 gives 1, while a folder
  // keeps its 7. A limited expiry takes the smaller of the allowed days and 30, so 10 stays 10 and
  // 45 becomes 30. Without the limit flag 45 is taken as it is.
  const std::vector<Case> cases = {
      {"fallback, file", LinkTemplateAnswers::externalFallback(), false, 3, 30, -1},
      {"default 7, file", fallbackWith({{"defaultperm", 7}}), false, 3, 30, -1},
      {"default 7, folder", fallbackWith({{"defaultperm", 7}}), true, 7, 30, -1},
      {"default 5, file", fallbackWith({{"defaultperm", 5}}), false, 1, 30, -1},
      {"default 3, folder", fallbackWith({{"defaultperm", 3}}), true, 3, 30, -1},
      {"10 days limited", fallbackWith({{"limitexpiredays", true}, {"allowexpiredays", 10}}), false, 3, 10, -1},
      {"45 days limited", fallbackWith({{"limitexpiredays", true}, {"allowexpiredays", 45}}), false, 3, 30, -1},
      {"45 days unlimited", fallbackWith({{"allowexpiredays", 45}}), false, 3, 45, -1},
      {"count required", fallbackWith({{"limitaccesstimes", true}, {"allowaccesstimes", 5}}), true, 3, 30, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto share = open(recordOf(c.folder ? folder : file), ns::Dictionary{}, c.linkTemplate);
    // Before a link exists there is one section only; an entry that already has a link shows two.
    EXPECT_EQ(share->numberOfSectionsInTableView(*share->tableView()), 1);
    // The clock stands still while the row is tapped.
    const auto now = static_cast<std::int64_t>(std::trunc(ns::Date::date().timeIntervalSince1970()));
    // Tapping the row is what fills in the template's values, so linkInfo is read after this step
    // and the current second is taken before it.
    auto settings = openSettings(share);
    ASSERT_TRUE(settings);
    // The share screen and the settings screen each hand out a linkInfo, and both have to carry
    // the same new values.
    for (const ns::Dictionary* info : {&share->linkInfo(), &settings->linkInfo()}) {
      EXPECT_EQ((*info)["perm"].integerValue(), c.perm);
      // For 10 days this is now plus 864000 seconds, turned into microseconds. A rule that moved
      // the end to midnight would fail here, except when the test happened to run at that very
      // second.
      EXPECT_EQ((*info)["endtime"].integerValue(), (now + c.days * 86400) * kMicro);
      EXPECT_EQ((*info)["limittimes"].integerValue(), c.limittimes);
      // The key itself has to be absent; an empty password string would not pass.
      EXPECT_FALSE(info->contains("password"));
    }
    // Each case starts again from the root screen, with pending work finished, so that nothing of
    // the previous share screen is on the stack.
    stack->popToRootViewControllerAnimated(false);
    settle();
  }

  // A required password is the pending one until the server makes it.
  auto share = open(recordOf(file), ns::Dictionary{}, fallbackWith({{"accesspassword", true}}));
  // The settings screen itself is not needed here; opening it makes the share screen fill its
  // linkInfo.
  openSettings(share);
  EXPECT_EQ(share->linkInfo()["password"].string(), "●●●●");
}

TEST_F(OldExternalLinkShare, AnExistingLinkKeepsItsValuesAndGetsAnOpenCount) {
  // The link is really opened on the server, then its count is taken out, so the screen has one
  // gap to fill and every other value to leave alone.
  ns::Dictionary info = openOnServer(folder);
  info.remove("limittimes");
  auto share = open(recordOf(folder), info, LinkTemplateAnswers::externalFallback());
  // Section 0 holds the status row read below, and section 1 the grid of channels.
  EXPECT_EQ(share->numberOfSectionsInTableView(*share->tableView()), 2);
  auto status = share->tableView_cellForRowAtIndexPath(*share->tableView(), ui::IndexPath::indexPathForRow_inSection(0, 0));
  EXPECT_EQ(status->textLabel()->text(), text("外链分享"));
  EXPECT_EQ(status->detailTextLabel()->text(), text("已开启"));
  openSettings(share);
  // The whole dictionary is compared, so a value that was changed, dropped or added besides
  // "limittimes" fails too.
  ns::Dictionary expected = info;
  expected.set("limittimes", -1);
  EXPECT_EQ(share->linkInfo(), expected);
}

// ---------------------------------------------------------------- address, title, date, column

TEST_F(OldExternalLinkShare, TheConfigurationsHttpsDecidesOverTheStoresFlag) {
  const ns::Dictionary info = openOnServer(file);
  const std::string link = info["link"].string();
  corvane().setServerConfigChanges(ns::Dictionary{{"https", 1}});
  auto secure = open(recordOf(file), info, LinkTemplateAnswers::externalFallback());
  // The store's flag is still false after opening, so the https address below can only come from
  // the configuration.
  EXPECT_FALSE(store().sUseHttps());
  EXPECT_EQ(secure->urlLink(), address(link, true));

  stack->popToRootViewControllerAnimated(false);
  corvane().setServerConfigChanges(ns::Dictionary{{"https", 0}});
  auto plain = open(recordOf(file), info, LinkTemplateAnswers::externalFallback());
  // The reverse case: the flag is true only around the call that builds the address, while the
  // configuration says 0. It is put back before the checks so that it does not stay set for later
  // code.
  store().setSUseHttps(true);
  plain->setExternalLinkSharedLink(link);
  store().setSUseHttps(false);
  EXPECT_EQ(plain->urlLink(), address(link));
  EXPECT_EQ(plain->image(), nullptr);
}

TEST_F(OldExternalLinkShare, TheInvitationLineNamesTheUserTheApplicationAndTheEntry) {
  const std::string app = text("Corvane");
  // The expected lines use the plain application name, which holds only while the configuration
  // gives no name of its own. The assertion stops the test here instead of letting every title
  // comparison fail.
  ASSERT_FALSE(store().OEMConfig().get("KAppName").isString()) << "the package names no edition";
  auto ofFolder = open(recordOf(folder), ns::Dictionary{}, LinkTemplateAnswers::externalFallback());
  // Folder and file have different wording, and both lines end in a newline that is part of the
  // title. The chat tests strip it before they compare.
  EXPECT_EQ(ofFolder->sharedTitle(), filled(text("%@用%@给您分享了1个文件夹：%@\n"), {"Alice", app, "Plans"}));
  EXPECT_FALSE(ofFolder->urlLink()) << "no link, no address";
  auto ofFile = open(recordOf(file), ns::Dictionary{}, LinkTemplateAnswers::externalFallback());
  EXPECT_EQ(ofFile->sharedTitle(), filled(text("%@用%@给您分享了1个文件：%@\n"), {"Alice", app, "plan.docx"}));

  // Without a display name the server's record gives it.
  store().setSPName(std::nullopt);
  // The store has no name at this point, so opening the screen has to fetch it.
  auto asked = open(recordOf(file), ns::Dictionary{}, LinkTemplateAnswers::externalFallback());
  const std::string name = org().userByAccount("alice")->name;
  // The fetched name is also written back to the store, not just used in the line.
  EXPECT_EQ(store().sPName(), name);
  EXPECT_EQ(asked->sharedTitle(), filled(text("%@用%@给您分享了1个文件：%@\n"), {name, app, "plan.docx"}));
}

TEST_F(OldExternalLinkShare, TheDateTextCutsTheFractionOfASecond) {
  auto share = open(recordOf(file), ns::Dictionary{}, LinkTemplateAnswers::externalFallback());
  // Both values lie in the same second and differ only by 999999 microseconds.
  EXPECT_EQ(share->changeNumberToDateString(1700000000999999), share->changeNumberToDateString(1700000000000000));
  EXPECT_EQ(share->changeNumberToDateString(1700000000999999), dateText(1700000000 * kMicro));
  // A time one day later must give another text, which rules out a function that returns the same
  // string for everything.
  EXPECT_NE(share->changeNumberToDateString(1700000000999999), dateText(1700000000 * kMicro + 86400 * kMicro));
  // Less than one second after the epoch is cut down to 0, the epoch itself.
  EXPECT_EQ(share->changeNumberToDateString(999999), dateText(0));
}

TEST_F(OldExternalLinkShare, APadShowsTheScreenIn321Points) {
  // Both device kinds run through the same steps, so the phone pass shows that the fixed width
  // belongs to the pad alone.
  for (const bool pad : {false, true}) {
    SCOPED_TRACE(pad);
    showStack(pad);
    auto share = open(recordOf(file), ns::Dictionary{}, LinkTemplateAnswers::externalFallback());
    // On a phone the column is as wide as the screen, whatever that width is; on a pad it is 321
    // points.
    const double width = pad ? 321 : ui::Screen::mainScreen().bounds().width();
    EXPECT_EQ(share->tableView()->frame().width(), width);
    EXPECT_EQ(share->navigationBar()->frame().width(), width);
  }
}

// ---------------------------------------------------------------- channels

TEST_F(OldExternalLinkShare, ThePasswordLineComesOnlyWithAPasswordAndNeverToTheMicroblog) {
  ui::Application::sharedApplication().setInstalledApplicationSchemes({"sinaweibo"});
  for (const bool password : {false, true}) {
    SCOPED_TRACE(password);
    // The link left by the previous pass is closed first, so that the second pass can open one
    // with a password for the same file.
    org().closeLink(file.docid);
    const ns::Dictionary info = openOnServer(file, -1, password);
    // Checks the setup: without it, a server that ignored the password wish would make the two
    // passes equal and the test would prove nothing.
    ASSERT_EQ(info["password"].string().empty(), !password);
    auto share = open(recordOf(file), info, LinkTemplateAnswers::externalFallback());
    // The newline is part of the optional piece, so without a password no blank line is left
    // between the address and the validity.
    const std::string passwordLine = password ? "\n" + text("访问密码：") + info["password"].string() : "";
    // The copied text starts with the address; the invitation line is not in it.
    share->shareButtonTapped(yvShareViewController::Copy);
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(),
              address(info["link"].string()) + passwordLine + validity(info));
    share->shareButtonTapped(yvShareViewController::Weibo);
    // Requests are not cleared between the passes, so the last one is the one just sent. The
    // assertion keeps back() from being called on an empty list.
    const auto sent = kit::SharePackages::shared().sentWeiboRequests();
    ASSERT_FALSE(sent.empty());
    // The title already ends in a newline and another follows, which leaves a blank line before
    // the address. The password is left out even in the pass that has one.
    EXPECT_EQ(sent.back().message.text, *share->sharedTitle() + "\n" + text("点击查看：") +
                                            address(info["link"].string()) + validity(info));
  }
  // Only the copy gives a notice: one for each of the two passes, none for the microblog. An entry
  // is the text, a bar and the face shown with it.
  EXPECT_EQ(notices(), (std::vector<std::string>(2, text("外链地址已复制") + "|笑脸")));
}

TEST_F(OldExternalLinkShare, TheChatSendCarriesThePageOrElseThePicture) {
  ui::Application::sharedApplication().setInstalledApplicationSchemes({"wechat"});
  const auto picture = ui::Image::imageWithColor(ui::Color::blackColor(), {400, 300});
  const ns::Dictionary info = openOnServer(file);
  struct Case {
    const char* name;
    bool link;
    bool image;
  };
  // The cases go down the order of choice: the address wins over the picture, the picture is used
  // alone, and with neither the message has no media.
  for (const Case& c : {Case{"address and image", true, true}, Case{"image alone", false, true},
                        Case{"neither", false, false}}) {
    SCOPED_TRACE(c.name);
    // Clearing here makes the indexes 0 and 1 below the two taps of this pass.
    kit::SharePackages::shared().clearSentRequests();
    auto share = open(recordOf(file), c.link ? info : ns::Dictionary{}, LinkTemplateAnswers::externalFallback(),
                      c.image ? picture : nullptr);
    // Both channels use the same messenger and differ in the scene number: friends gives 0, space
    // gives 1.
    share->shareButtonTapped(yvShareViewController::WeixinFriends);
    share->shareButtonTapped(yvShareViewController::WeixinSpace);
    const auto sent = kit::SharePackages::shared().sentWeChatRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].scene, 0);
    EXPECT_EQ(sent[1].scene, 1);
    const auto& message = sent[0].message;
    // The title goes out without its newline, so it is removed from the expected text as well.
    std::string bare = *share->sharedTitle();
    std::erase(bare, '\n');
    EXPECT_EQ(message.title, bare);
    // The date is read from the screen's own linkInfo because two of the cases start with an empty
    // dictionary.
    EXPECT_EQ(message.description, validity(share->linkInfo()));
    EXPECT_EQ(message.thumbImage != nullptr, c.image);
    // The 400 by 300 picture is reduced to 100 by 75, so the sides keep their ratio of 4 to 3.
    if (message.thumbImage) {
      EXPECT_EQ(message.thumbImage->size().width, 100);
      EXPECT_EQ(message.thumbImage->size().height, 75);
    }
    // The variant's type is asserted before std::get, which would throw on the wrong alternative.
    if (c.link) {
      ASSERT_TRUE(std::holds_alternative<kit::WXWebpageObject>(message.mediaObject));
      EXPECT_EQ(std::get<kit::WXWebpageObject>(message.mediaObject).webpageUrl, address(info["link"].string()));
    } else if (c.image) {
      ASSERT_TRUE(std::holds_alternative<kit::WXImageObject>(message.mediaObject));
      // The sent image is the full picture as JPEG at quality 1.0, not the reduced thumbnail.
      EXPECT_EQ(std::get<kit::WXImageObject>(message.mediaObject).imageData, ui::ImageJPEGRepresentation(picture, 1.0));
    } else {
      EXPECT_TRUE(std::holds_alternative<std::monostate>(message.mediaObject));
    }
  }

  // Not installed: the alert, nothing sent.
  ui::Application::sharedApplication().setInstalledApplicationSchemes({});
  // Earlier passes left requests behind, and the check for an empty list needs them gone.
  kit::SharePackages::shared().clearSentRequests();
  auto share = open(recordOf(file), info, LinkTemplateAnswers::externalFallback());
  share->shareButtonTapped(yvShareViewController::WeixinFriends);
  EXPECT_EQ(alertMessage(), text("您还未安装该应用"));
  EXPECT_TRUE(kit::SharePackages::shared().sentWeChatRequests().empty());
}

TEST_F(OldExternalLinkShare, TheComposersCarryTheFourPiecesAndTellTheirResults) {
  // Both things are set up for each composer: its class is present and the device says that it can
  // send.
  mf::setClassPresent("MFMessageComposeViewController", true);
  mf::setClassPresent("MFMailComposeViewController", true);
  mf::MessageComposeViewController::setCanSendText(true);
  mf::MailComposeViewController::setCanSendMail(true);
  const ns::Dictionary info = openOnServer(file);
  auto share = open(recordOf(file), info, LinkTemplateAnswers::externalFallback());
  // The four pieces are the invitation line, the prompt, the address and the validity. Text
  // message and mail share this one body.
  const std::string body = *share->sharedTitle() + "\n" + text("点击查看：") + address(info["link"].string()) +
                           validity(info);

  share->shareButtonTapped(yvShareViewController::Message);
  settle();
  // The cast checks which kind of composer is on show, and the assertion guards the dereferences
  // that follow.
  auto sms = std::dynamic_pointer_cast<KMMessageComposeViewController>(stack->presentedViewController());
  ASSERT_TRUE(sms);
  EXPECT_EQ(store().mfMessageVC(), sms);
  EXPECT_EQ(sms->body(), body);
  EXPECT_EQ(sms->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
  // No one taps in a test, so the composer's result is delivered by calling the delegate method
  // directly. The screen must then dismiss the composer.
  share->messageComposeViewController_didFinishWithResult(*sms, mf::MessageComposeResult::Sent);
  settle();
  EXPECT_FALSE(stack->presentedViewController());

  share->shareButtonTapped(yvShareViewController::Mail);
  settle();
  auto mail = std::dynamic_pointer_cast<mf::MailComposeViewController>(stack->presentedViewController());
  ASSERT_TRUE(mail);
  EXPECT_EQ(store().mfMailVC(), mail);
  EXPECT_EQ(mail->messageBody(), body);
  EXPECT_FALSE(mail->isBodyHTML());
  share->mailComposeController_didFinishWithResult_error(*mail, mf::MailComposeResult::Saved, nullptr);
  settle();
  EXPECT_FALSE(stack->presentedViewController());
  // The composer is already gone from the stack; this second call only checks what a failure
  // tells.
  share->mailComposeController_didFinishWithResult_error(*mail, mf::MailComposeResult::Failed, nullptr);
  // Three results were delivered but only two notices are expected: sent and failed are told,
  // saved closes the composer without a word.
  EXPECT_EQ(notices(), (std::vector<std::string>{text("已发送") + "|笑脸", text("发送失败") + "|哭脸"}));

  // A device that cannot send texts says so and keeps the composer it had.
  mf::MessageComposeViewController::setCanSendText(false);
  share->shareButtonTapped(yvShareViewController::Message);
  settle();
  EXPECT_EQ(alertMessage(), text("无法启动短信功能"));
  // The composer from the first tap is still held in sms, so the comparison shows that the failed
  // attempt neither replaced nor cleared the stored one.
  EXPECT_EQ(store().mfMessageVC(), sms);
  EXPECT_FALSE(stack->presentedViewController());
}

TEST_F(OldExternalLinkShare, TheWorkMessengerTakesALinkAttachmentOrTellsItIsMissing) {
  auto& packages = kit::SharePackages::shared();
  // The key is registered up front so that the tap can be seen to register again with the same
  // one.
  packages.registerApp(kit::SharePackage::WeCom, "wwauth-test");
  const auto picture = ui::Image::imageWithColor(ui::Color::blackColor(), {400, 300});
  const ns::Dictionary info = openOnServer(file);
  auto share = open(recordOf(file), info, LinkTemplateAnswers::externalFallback(), picture);
  for (const bool installed : {true, false}) {
    SCOPED_TRACE(installed);
    packages.setAppInstalled(kit::SharePackage::WeCom, installed);
    packages.clearSentRequests();
    // The count is taken before the tap, so the check measures this pass alone and not the
    // registrations that came before it.
    const std::size_t registered = packages.registrations().size();
    share->shareButtonTapped(yvShareViewController::WWK);
    EXPECT_EQ(packages.registrations().size(), registered + 1);
    EXPECT_EQ(packages.registration(kit::SharePackage::WeCom)->appKey, "wwauth-test");
    const auto sent = packages.sentWeComRequests();
    // One request is expected in both passes: a missing application brings up the alert, but the
    // attachment is handed over all the same.
    ASSERT_EQ(sent.size(), 1u);
    std::string bare = *share->sharedTitle();
    std::erase(bare, '\n');
    EXPECT_EQ(sent[0].attachment.title, bare);
    EXPECT_EQ(sent[0].attachment.summary, validity(info));
    EXPECT_EQ(sent[0].attachment.url, address(info["link"].string()));
    // The icon travels as encoded bytes, so it is decoded again to check that it is a real image
    // and has the width of 100.
    const auto icon = ui::Image::imageWithData(sent[0].attachment.icon);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size().width, 100);
    EXPECT_EQ(alertMessage(), installed ? "<none>" : text("您还未安装该应用"));
  }
  packages.setAppInstalled(kit::SharePackage::WeCom, false);
  // The grid offers seven channels: none for the work messenger.
  auto cell = share->tableView_cellForRowAtIndexPath(*share->tableView(), ui::IndexPath::indexPathForRow_inSection(0, 1));
  std::size_t channels = 0;
  // A channel is counted as a button with exclusive touch, which keeps other subviews of the cell
  // out of the number.
  for (const auto& v : cell->contentView()->subviews())
    if (std::dynamic_pointer_cast<ui::Button>(v) && v->isExclusiveTouch()) ++channels;
  EXPECT_EQ(channels, 7u);
}

TEST_F(OldExternalLinkShare, NothingIsSentBeforeTheAddressRequestsAnswered) {
  ui::Application::sharedApplication().setInstalledApplicationSchemes({"wechat", "sinaweibo"});
  // The hold has to be in place before the screen is pushed, or the host request could be answered
  // at once. The local variable keeps it for the rest of the test.
  auto hold = korp().hold("/redirect", "gethostinfo");
  auto share = yvShareViewController::initWithDocRelation_linkInfo_sendImage(recordOf(file), openOnServer(file), nullptr);
  share->setSharelinkTemplateDic(LinkTemplateAnswers::externalFallback());
  stack->pushViewController_animated(share, true);
  settle();
  // The taps must fall in the time between question and answer, so the test first waits until the
  // request has really arrived.
  ASSERT_TRUE(hold.waitUntilHeld(1));
  // The taps are made by number, without the grid, so all values from 1 to 8 are tried although
  // the grid shows seven channels.
  for (int index = 1; index <= 8; ++index) share->shareButtonTapped(index);
  settle();
  EXPECT_TRUE(kit::SharePackages::shared().sentWeChatRequests().empty());
  EXPECT_TRUE(kit::SharePackages::shared().sentWeiboRequests().empty());
  EXPECT_FALSE(stack->presentedViewController());
  // An early tap is ignored silently: no alert and no notice either.
  EXPECT_EQ(SingleAlertView::sharedAlertView()->alert(), nullptr);
  EXPECT_TRUE(notices().empty());
}

// A host answer that names no host gives no address: the host request's
// check tells it (as the server's failure for a body that is none), and the
// screen asks nothing further.
TEST_F(OldExternalLinkShare, AHostAnswered200WithoutAHostIsToldAndGivesNoAddress) {
  const corvane::test::RouteRule route = korp().routeRow("/redirect", "gethostinfo");
  for (const auto& body : corvane::test::bodiesOf200()) {
    SCOPED_TRACE(body.stem);
    // Requests and recorded calls are cleared for each body, but the notices keep adding up, so
    // their number is remembered and only later ones are counted.
    korp().clearRequests();
    performer().calls.clear();
    const std::size_t noticesBefore = notices().size();
    // The fault is set before the push because opening the screen sends the host request.
    korp().faultRoute(route, body.fault);
    auto share = yvShareViewController::initWithDocRelation_linkInfo_sendImage(recordOf(file), ns::Dictionary{}, nullptr);
    share->setSharelinkTemplateDic(LinkTemplateAnswers::externalFallback());
    stack->pushViewController_animated(share, true);
    // What the user is told can come as an alert, a notice or a box, through the performer or the
    // notice list. The lambda gathers both anew at each call, so it can serve as the wait
    // condition and as the final result.
    auto toldNow = [&] {
      std::vector<std::string> told;
      for (const auto& call : performer().recorded())
        if (call.rfind("alert:", 0) == 0 || call.rfind("notice:", 0) == 0 || call.rfind("box:", 0) == 0)
          told.push_back(call);
      const std::vector<std::string> shown = notices();
      for (std::size_t i = noticesBefore; i < shown.size(); ++i) told.push_back("notice:" + shown[i]);
      return told;
    };
    // The wait ends at the first telling. The settle after it gives a second one time to appear,
    // which the size check would then catch.
    ns::RunLoop::main().runUntil([&] { return !toldNow().empty(); });
    settle();
    korp().clearFaults();
    // The configuration would be the next question; an unusable host answer has to stop the chain
    // before it.
    EXPECT_TRUE(korp().requestsFor("/auth1", "getconfig").empty());
    EXPECT_FALSE(share->urlLink());
    EXPECT_FALSE(share->sharedTitle());
    const std::vector<std::string> told = toldNow();
    // An assertion and not an expectation, because told[0] is read below.
    ASSERT_EQ(told.size(), 1u) << "the host request's check tells it once";
    // These two bodies carry an error code of the server, so the general text for a bad status is
    // not required of them, only that something is told once.
    const bool errcode = body.fault == corvane::test::AnswerFault::ErrcodeWithOK ||
                         body.fault == corvane::test::AnswerFault::NoSuchFileWithOK;
    if (!errcode) {
      EXPECT_NE(told[0].find(text("服务器状态异常，请稍后重试")), std::string::npos) << told[0];
      // The server did answer, so the text for a failed connection would be wrong here.
      EXPECT_EQ(told[0].find(text("无法连接服务器")), std::string::npos) << told[0];
    }
    stack->popToRootViewControllerAnimated(false);
    // The notice goes before the next one may show.
    ns::Clock::advance(5);
    settle();
  }
}

// The configuration that decides the address's scheme: any object under
// 200 is it, and the server's error object under 200, or an object under
// 201, is the request's failure, told once, with no address and no
// invitation line.
TEST_F(OldExternalLinkShare, TheServersErrorObjectInPlaceOfTheConfigurationIsToldAndGivesNoAddress) {
  // The link exists and is valid, so an address that stays away can only be due to the
  // configuration's answer.
  const ns::Dictionary info = openOnServer(file);
  const struct {
    const char* name;
    int status;
    ns::Value body;
    bool addressed;
  } cases[] = {
      {"an object", 200, ns::Value(ns::Dictionary{}), true},
      {"the server's error object", 200, ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "服务器的原话"}}),
       false},
      {"an object under 201", 201, ns::Value(ns::Dictionary{}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    performer().calls.clear();
    korp().clearRequests();
    // The call also serves the good case: status 200 with an empty object is a usable
    // configuration. Having no "https" entry, it leads to the plain http address checked below.
    korp().failWith("/auth1", "getconfig", c.status, c.body);
    auto share = yvShareViewController::initWithDocRelation_linkInfo_sendImage(recordOf(file), info, nullptr);
    share->setSharelinkTemplateDic(LinkTemplateAnswers::externalFallback());
    stack->pushViewController_animated(share, true);
    // Either outcome ends the wait: a title after a good answer, a recorded call after a failure.
    // Waiting for one of them alone would not fit the other cases.
    ns::RunLoop::main().runUntil([&] { return share->sharedTitle().has_value() || !performer().recorded().empty(); });
    settle();
    korp().clearFaults();
    // The configuration is asked for exactly once, so a failure does not lead to a second try.
    EXPECT_EQ(korp().requestsFor("/auth1", "getconfig").size(), 1u);
    EXPECT_EQ(share->urlLink().has_value(), c.addressed);
    EXPECT_EQ(share->sharedTitle().has_value(), c.addressed);
    // The two go together: an address means that nothing was told, and no address means that
    // something was. The recorded calls are printed when this fails.
    EXPECT_EQ(performer().recorded().empty(), c.addressed) << testing::PrintToString(performer().recorded());
    if (c.addressed) EXPECT_EQ(share->urlLink(), address(info["link"].string()));
    stack->popToRootViewControllerAnimated(false);
    // Moving the clock on lets a message of this case go away before the next case looks for its
    // own.
    ns::Clock::advance(5);
    settle();
  }
}

}  // namespace
