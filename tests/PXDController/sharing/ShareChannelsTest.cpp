// The external link's eight share actions from a plain screen on a
// navigation stack: what each channel carries (texts line by line, the QQ
// and Weibo cuts, the WeChat media), the composers with their outcomes and
// toasts, the notices for what the device lacks, and the panel's order.
#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDMessageComposeViewController.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDQRcodeShareViewController.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareChannels.h"
#include "common/views/PXDSingleAlertView.h"
#include "platform/foundation/Text.h"
#include "platform/kits/share/SharePackages.h"
#include "platform/messageui/Compose.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/Pasteboard.h"
#include "tests/PXDController/sharing/SharingScreenTest.h"

namespace sharechannels {

// 2020-06-08 23:59 in Shanghai, in microseconds.
constexpr std::int64_t kEndTime = 1591631940LL * 1000000;
// 32 units: with "\n点击查看：" (6) and "\n有效期限：2020-06-08 23:59" (22) the
// Weibo tail is 60 units.
const std::string kAddress = "https://127.0.0.1:9124/#/link/AB";
// The final line feed matters: the next part of a message begins with one too, which is where the
// empty second line in the SMS and mail bodies comes from.
const std::string kTitle = "张三用Corvane给您分享了1个文件：报告.docx\n";

// The news object a QQ send carries (a failure when it carries another).
kit::QQApiNewsObject news(const kit::SendMessageToQQReq& request) {
  const auto* object = std::get_if<kit::QQApiNewsObject>(&request.message);
  // EXPECT does not end the test, so a send of another type goes on with an empty object and the
  // caller's comparisons fail in turn, without a null pointer being followed.
  EXPECT_TRUE(object) << "not a news object";
  return object ? *object : kit::QQApiNewsObject{};
}

// Empty lines inside the text are kept, but a line feed at the very end adds no further line, and
// an empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// A title of `units` UTF-16 units ending in a line feed.
std::string titleOfUnits(std::size_t units, char fill = 'a') { return std::string(units - 1, fill) + "\n"; }

// Holds the state that the channels read and a plain screen for them to work from. Tests change
// fields of state and then call share() with a channel's index. Senders, pasteboard, device and
// alert are shared by the process, so SetUp and TearDown both put them back.
class ShareChannels : public SharingScreenTest {
 protected:
  void SetUp() override {
    SharingScreenTest::SetUp();
    PXDData::sharedInstance()->setLanguageType(1);
    PXDData::sharedInstance()->setNoticePresenter([this](const std::string& t, const std::string& i) {
      std::lock_guard lock(m_);
      notices_.push_back(t + "|" + i);
    });
    showStack();
    presenter = std::make_shared<ui::ViewController>();
    stack->pushViewController_animated(presenter, false);
    settle();
    // Sends pile up in the shared packages until cleared, and the tests count them.
    packages().clearSentRequests();
    packages().registerApp(kit::SharePackage::WeChat, "wx-key");
    packages().registerApp(kit::SharePackage::QQ, "qq-key");
    packages().registerApp(kit::SharePackage::Weibo, "wb-key");
    // QQ is marked installed on its package, while WeChat and Weibo are made present through the
    // application's URL schemes. A test that takes the messengers away has to undo both.
    packages().setAppInstalled(kit::SharePackage::QQ, true);
    ui::Application::sharedApplication().setInstalledApplicationSchemes({"wechat", "sinaweibo"});
    mf::resetDevice();
    // A marker: any other text found later shows that a channel wrote to the pasteboard.
    ui::Pasteboard::generalPasteboard().setString("before");

    state.urlLink = kAddress;
    state.sharedTitle = kTitle;
    state.validDateChinese = "有效期限：";
    state.visitPasswordChinese = "访问密码：";
    // The password is set by default, so a channel that must leave it out is tested against a link
    // that has one.
    state.linkSettings = ns::Dictionary{{"link", "AB"}, {"endtime", kEndTime}, {"password", "8G2k"}};
    state.relation = fixture.node("gns://L/F", "报告.docx", 2048, fixture.node("gns://L", "Lib", -1));
  }
  void TearDown() override {
    // The alert view is shared, so each open alert is closed by its first button until no buttons
    // are left; an open one would be taken for the next test's notice.
    while (!ui::ListAutomation::alertButtonTitles().empty())
      ui::ListAutomation::pickAlertButton(ui::ListAutomation::alertButtonTitles().front());
    settle();
    packages().clearSentRequests();
    packages().setAppInstalled(kit::SharePackage::QQ, false);
    ui::Application::sharedApplication().setInstalledApplicationSchemes({});
    mf::resetDevice();
    // The shared data object holds on to the last composers; clearing them keeps them from
    // outliving the test. The presenter is cleared as well because it captures this fixture.
    PXDData::sharedInstance()->setMfMessageVC(nullptr);
    PXDData::sharedInstance()->setMfMailVC(nullptr);
    PXDData::sharedInstance()->setNoticePresenter(nullptr);
    SharingScreenTest::TearDown();
  }

  static kit::SharePackages& packages() { return kit::SharePackages::shared(); }
  std::vector<std::string> notices() {
    // Queued toasts are delivered before the list is copied. The drain has to come before the
    // lock: the presenter takes the same mutex, which is not recursive, so draining under the lock
    // would deadlock.
    ns::RunLoop::main().drain();
    std::lock_guard lock(m_);
    return notices_;
  }
  // The message of the notice on screen; empty without one.
  static std::string alertMessage() {
    auto alert = PXDSingleAlertView::sharedAlertView()->alert();
    // The shared view may still hold an alert that has been closed, so one without buttons on
    // screen counts as none.
    if (!alert || ui::ListAutomation::alertButtonTitles().empty()) return "";
    return alert->message().value_or("");
  }
  void share(int index) {
    PXDShareChannels::byIndex(index, state, presenter);
    settle();
  }
  std::string qqTitleSent(const std::string& title) {
    // Clearing first makes the count of one below belong to this send. The request stays recorded
    // afterwards, so a caller can look at its other fields, and state.sharedTitle keeps the new
    // title.
    packages().clearSentRequests();
    state.sharedTitle = title;
    share(5);
    const auto sent = packages().sentQQRequests();
    EXPECT_EQ(sent.size(), 1u);
    return sent.empty() ? "" : news(sent[0]).title;
  }
  // Works like qqTitleSent(), with the same lasting change to state.sharedTitle, but returns the
  // whole message text and not just a title.
  std::string weiboTextSent(const std::string& title) {
    packages().clearSentRequests();
    state.sharedTitle = title;
    share(7);
    const auto sent = packages().sentWeiboRequests();
    EXPECT_EQ(sent.size(), 1u);
    return sent.empty() ? "" : sent[0].message.text;
  }

  PXDShareChannelState state;
  std::shared_ptr<ui::ViewController> presenter;
  std::mutex m_;
  std::vector<std::string> notices_;
};

TEST_F(ShareChannels, TheSmsAndMailBodiesReadLineByLineWithThePasswordOnlyWhenThereIsOne) {
  struct Case {
    const char* what;
    ns::Value password;
    std::vector<std::string> lines;
  } cases[] = {
      {"with password", "8G2k",
       {"张三用Corvane给您分享了1个文件：报告.docx", "", "点击查看：" + kAddress, "访问密码：8G2k",
        "有效期限：2020-06-08 23:59"}},
      {"empty password", "", {"张三用Corvane给您分享了1个文件：报告.docx", "", "点击查看：" + kAddress,
                              "有效期限：2020-06-08 23:59"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The empty password keeps its key in the settings, so it is the empty value that must drop
    // the line.
    state.linkSettings.set("password", c.password);

    share(2);
    auto sms = std::dynamic_pointer_cast<PXDMessageComposeViewController>(stack->presentedViewController());
    ASSERT_TRUE(sms);
    // SMS and mail are held to the same lines, so one table serves both channels.
    EXPECT_EQ(linesOf(sms->body()), c.lines);
    EXPECT_EQ(PXDData::sharedInstance()->mfMessageVC(), sms);
    EXPECT_EQ(sms->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
    EXPECT_TRUE(sms->modalPresentationCapturesStatusBarAppearance());
    // The SMS composer has to end before the mail one can be presented from the same stack.
    sms->finishWithResult(mf::MessageComposeResult::Cancelled);
    settle();

    share(6);
    auto mail = std::dynamic_pointer_cast<mf::MailComposeViewController>(stack->presentedViewController());
    ASSERT_TRUE(mail);
    EXPECT_EQ(linesOf(mail->messageBody()), c.lines);
    EXPECT_FALSE(mail->isBodyHTML());
    EXPECT_TRUE(mail->subject().empty());
    EXPECT_TRUE(mail->toRecipients().empty());
    EXPECT_EQ(PXDData::sharedInstance()->mfMailVC(), mail);
    mail->finishWithResult(mf::MailComposeResult::Cancelled);
    settle();
  }
}

TEST_F(ShareChannels, TheComposersOutcomesShowTheirToastsAndTheComposerAlwaysGoes) {
  struct Case {
    bool mail;
    int result;
    // The results are raw enum values and differ between the two: 1 brings the sent toast for a
    // text but nothing for a mail, whose sent toast comes at 2 and failure at 3.
    std::vector<std::string> notices;
  } cases[] = {
      {false, 0, {}},
      {false, 1, {"已发送|笑脸"}},
      {false, 2, {"发送失败|哭脸"}},
      {true, 0, {}},
      {true, 1, {}},
      {true, 2, {"已发送|笑脸"}},
      {true, 3, {"发送失败|哭脸"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.mail ? "mail " : "sms ") + std::to_string(c.result));
    {
      std::lock_guard lock(m_);
      // All cases run in one fixture, so toasts of the case before are dropped first.
      notices_.clear();
    }
    share(c.mail ? 6 : 2);
    auto composer = stack->presentedViewController();
    ASSERT_TRUE(composer);
    if (c.mail)
      std::dynamic_pointer_cast<mf::MailComposeViewController>(composer)->finishWithResult(
          static_cast<mf::MailComposeResult>(c.result));
    else
      std::dynamic_pointer_cast<mf::MessageComposeViewController>(composer)->finishWithResult(
          static_cast<mf::MessageComposeResult>(c.result));
    settle();
    // The composer must be gone after each result, failure included.
    EXPECT_FALSE(stack->presentedViewController());
    EXPECT_EQ(notices(), c.notices);
  }
}

TEST_F(ShareChannels, ADeviceWithoutComposersTellsWhyOrDoesNothing) {
  struct Case {
    const char* what;
    int index;
    std::function<void()> take;
    std::string message;
  } cases[] = {
      {"no SMS class", 2, [] { mf::setClassPresent("MFMessageComposeViewController", false); }, ""},
      {"cannot send texts", 2, [] { mf::MessageComposeViewController::setCanSendText(false); }, "无法启动短信功能"},
      {"no mail class", 6, [] { mf::setClassPresent("MFMailComposeViewController", false); }, "未安装邮箱"},
      {"no mail account", 6, [] { mf::MailComposeViewController::setCanSendMail(false); }, "无法启动邮箱功能"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Resetting before each case means that just one thing is lacking at a time.
    mf::resetDevice();
    c.take();
    share(c.index);
    EXPECT_FALSE(stack->presentedViewController());
    // An empty expected message stands for no alert at all: a missing SMS class is passed over in
    // silence, while a missing mail class is told.
    EXPECT_EQ(alertMessage(), c.message);
    // Closed here so that the next case cannot read this message as its own.
    if (!c.message.empty()) ui::ListAutomation::pickAlertButton("好");
    settle();
  }
}

TEST_F(ShareChannels, CopyNeedsAnAddressAndToastsOnlyWithATitle) {
  struct Case {
    const char* what;
    std::string address;
    std::string title;
    std::string pasteboard;
    std::vector<std::string> notices;
  } cases[] = {
      {"no address", "", kTitle, "before", {}},
      {"no title", kAddress, "", kAddress + "\n访问密码：8G2k\n有效期限：2020-06-08 23:59", {}},
      {"both", kAddress, kTitle, kAddress + "\n访问密码：8G2k\n有效期限：2020-06-08 23:59", {"HTTPLink已复制|笑脸"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Put back for each case, so that "before" in the first one proves nothing was written and the
    // later ones cannot pass on an earlier copy.
    ui::Pasteboard::generalPasteboard().setString("before");
    {
      std::lock_guard lock(m_);
      notices_.clear();
    }
    state.urlLink = c.address;
    state.sharedTitle = c.title;
    share(1);
    // The copied text is the address with its password and end date, without the title. The title
    // decides only about the toast, as the second case shows.
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), std::optional<std::string>(c.pasteboard));
    EXPECT_EQ(notices(), c.notices);
  }
}

TEST_F(ShareChannels, QQTitlesArePaddedKeptOrCutAtTheirLengthsAndLoseTheirLineFeeds) {
  struct Case {
    std::size_t units;
    std::string expected;
  };
  // The 72 units of 'm' are exactly what the cut takes away: 200 - 90 leading - 38 trailing. The
  // trailing 38 are 37 't' and the line feed, which is then dropped, leaving 127 units.
  const std::string long200 = std::string(90, 'h') + std::string(72, 'm') + std::string(37, 't') + "\n";
  // Lengths count the line feed. 113 is padded with 14 spaces to 127 and loses the line feed,
  // leaving 126. 114 and 127 are the two ends of the range that is neither padded nor cut.
  const Case cases[] = {
      {113, std::string(112, 'a') + std::string(14, ' ')},
      {114, std::string(113, 'a')},
      {127, std::string(126, 'a')},
      {200, std::string(90, 'h') + std::string(37, 't')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    const std::string title = c.units == 200 ? long200 : titleOfUnits(c.units);
    ASSERT_EQ(ns::utf16Length(title), c.units);
    EXPECT_EQ(qqTitleSent(title), c.expected);
  }
  // These are the fields of the last send, the 200-unit title, since each call clears the ones
  // before.
  const auto sent = packages().sentQQRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(news(sent[0]).url, kAddress);
  EXPECT_EQ(news(sent[0]).description, "\n访问密码：8G2k\n有效期限：2020-06-08 23:59");
  EXPECT_EQ(news(sent[0]).targetContentType, 3);
  EXPECT_TRUE(news(sent[0]).previewImageData.empty());

  // The preview is the whole messenger image.
  state.image = ui::Image::imageWithColor(ui::Color::redColor(), {300, 200}, 1);
  // Unlike the WeChat thumbnail, this picture is not scaled down.
  qqTitleSent(kTitle);
  const auto withImage = packages().sentQQRequests();
  ASSERT_EQ(withImage.size(), 1u);
  auto preview = ui::Image::imageWithData(news(withImage[0]).previewImageData);
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->pixelWidth(), 300);
  EXPECT_EQ(preview->pixelHeight(), 200);
}

TEST_F(ShareChannels, WeiboTextsStayWithin140UnitsAndNeverCarryThePassword) {
  // 60 + 100: the title keeps its first 72 and last 8 units.
  const std::string title100 = std::string(72, 'h') + std::string(20, 'm') + std::string(7, 't') + "\n";
  // 160 units are 20 too many, so the 20 'm' in the middle go. The title's final line feed is one
  // of its last 8 units and stays.
  const std::string cut = weiboTextSent(title100);
  EXPECT_EQ(ns::utf16Length(cut), 140u);
  EXPECT_EQ(cut, std::string(72, 'h') + std::string(7, 't') + "\n" + "\n点击查看：" + kAddress +
                     "\n有效期限：2020-06-08 23:59");
  // The settings do hold this password, so its absence is the channel's doing.
  EXPECT_EQ(cut.find("8G2k"), std::string::npos);

  // 60 + 80 is 140: nothing is cut.
  const std::string title80 = titleOfUnits(80);
  // The limit itself is still allowed; only a longer text is cut.
  EXPECT_EQ(weiboTextSent(title80), title80 + "\n点击查看：" + kAddress + "\n有效期限：2020-06-08 23:59");
}

TEST_F(ShareChannels, CutsNeverSplitAnEmojiOrACharacterWithItsMark) {
  const std::string thumbs = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // 👍🏽, 4 units
  const std::string family =
      "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // 👨‍👩‍👧, 8 units
  const std::string eAcute = "e\xCC\x81";                                           // é, 2 units
  const std::string tail = "\n点击查看：" + kAddress + "\n有效期限：2020-06-08 23:59";

  // Weibo, 100 units: the leading 72 end inside the thumb, the trailing 8
  // start inside the family.
  const std::string weibo = std::string(70, 'a') + thumbs + std::string(16, 'b') + family + "\n" +
                            std::string(1, 'c');
  // 70 + 4 + 16 + 8 + 1 + 1. The cuts asked for fall at 72 and 92 only if this sum holds.
  ASSERT_EQ(ns::utf16Length(weibo), 100u);
  // The thumb covers units 70 to 73 and the family 90 to 97. Both cuts move outward to keep them
  // whole, so 74 leading and 10 trailing units remain where plain text would keep 72 and 8.
  EXPECT_EQ(weiboTextSent(weibo), std::string(70, 'a') + thumbs + family + "\nc" + tail);

  // QQ, 200 units: the leading 90 end inside a character with its mark, the
  // trailing 38 start inside the thumb.
  const std::string qq = std::string(89, 'a') + eAcute + std::string(70, 'b') + thumbs + std::string(34, 'c') + "\n";
  // 89 + 2 + 70 + 4 + 34 + 1. The mark sits at unit 90 and the thumb covers 161 to 164, while the
  // trailing part would begin at 162.
  ASSERT_EQ(ns::utf16Length(qq), 200u);
  // Again the kept parts grow: 91 leading units and 39 trailing ones, the last of which is the
  // line feed that QQ titles lose.
  EXPECT_EQ(qqTitleSent(qq), std::string(89, 'a') + eAcute + thumbs + std::string(34, 'c'));
}

TEST_F(ShareChannels, WeChatSendsAPageAnImageOrNeitherWithAProportionalThumbnail) {
  state.image = ui::Image::imageWithColor(ui::Color::blueColor(), {300, 200}, 1);
  share(3);
  share(4);
  auto sent = packages().sentWeChatRequests();
  // Both sends are kept in order, so the first is channel 3 with scene 0 and the second channel 4
  // with scene 1.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].scene, 0);
  EXPECT_EQ(sent[1].scene, 1);
  // A reference into sent, to be used only until sent is assigned again below.
  const kit::WXMediaMessage& page = sent[0].message;
  EXPECT_EQ(page.title, "张三用Corvane给您分享了1个文件：报告.docx");
  EXPECT_EQ(page.description, "\n访问密码：8G2k\n有效期限：2020-06-08 23:59");
  ASSERT_TRUE(std::holds_alternative<kit::WXWebpageObject>(page.mediaObject));
  EXPECT_EQ(std::get<kit::WXWebpageObject>(page.mediaObject).webpageUrl, kAddress);
  ASSERT_TRUE(page.thumbImage);
  // 100 × 66.7 points, in whole pixels at scale 1.
  EXPECT_EQ(page.thumbImage->scale(), 1);
  EXPECT_EQ(page.thumbImage->pixelWidth(), 100);
  EXPECT_EQ(page.thumbImage->pixelHeight(), 67);

  packages().clearSentRequests();
  // With no address the picture becomes the content; with no picture either, the message goes out
  // with its title and description alone.
  state.urlLink.clear();
  share(3);
  state.image = nullptr;
  share(3);
  sent = packages().sentWeChatRequests();
  ASSERT_EQ(sent.size(), 2u);
  ASSERT_TRUE(std::holds_alternative<kit::WXImageObject>(sent[0].message.mediaObject));
  auto picture = ui::Image::imageWithData(std::get<kit::WXImageObject>(sent[0].message.mediaObject).imageData);
  ASSERT_TRUE(picture);
  // The full width, not the 100 pixels of the thumbnail.
  EXPECT_EQ(picture->pixelWidth(), 300);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(sent[1].message.mediaObject));
  EXPECT_FALSE(sent[1].message.thumbImage);
  EXPECT_EQ(sent[1].message.description, "\n访问密码：8G2k\n有效期限：2020-06-08 23:59");
}

TEST_F(ShareChannels, AMissingMessengerIsToldAndNothingIsSent) {
  ui::Application::sharedApplication().setInstalledApplicationSchemes({});
  packages().setAppInstalled(kit::SharePackage::QQ, false);
  // The four channels that need another application: 3 and 4 use WeChat, 5 QQ and 7 Weibo.
  for (int index : {3, 4, 5, 7}) {
    SCOPED_TRACE(index);
    share(index);
    EXPECT_EQ(alertMessage(), "您还未安装该应用");
    // Closing the alert each time means that the next channel has to raise its own.
    ui::ListAutomation::pickAlertButton("好");
    settle();
  }
  EXPECT_TRUE(packages().sentWeChatRequests().empty());
  EXPECT_TRUE(packages().sentQQRequests().empty());
  EXPECT_TRUE(packages().sentWeiboRequests().empty());
}

TEST_F(ShareChannels, ThePanelsButtonsGoToTheirChannelsInOrder) {
  // 0 and 9 lie just outside the eight channels and must do nothing.
  struct Case {
    int index;
    const char* channel;
  } cases[] = {{0, "nothing"}, {1, "pasteboard"}, {2, "sms"},  {3, "friends"}, {4, "moments"},
               {5, "qq"},      {6, "mail"},       {7, "weibo"}, {8, "qr"},      {9, "nothing"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    packages().clearSentRequests();
    ui::Pasteboard::generalPasteboard().setString("before");
    share(c.index);
    // Each check below looks for one channel's trace and overwrites the finding before it, so a
    // channel leaving two traces is reported by the later one.
    std::string reached = "nothing";
    auto presented = stack->presentedViewController();
    const auto wechat = packages().sentWeChatRequests();
    if (ui::Pasteboard::generalPasteboard().string() != std::optional<std::string>("before")) reached = "pasteboard";
    if (std::dynamic_pointer_cast<PXDMessageComposeViewController>(presented)) reached = "sms";
    if (std::dynamic_pointer_cast<mf::MailComposeViewController>(presented)) reached = "mail";
    if (!wechat.empty()) reached = wechat[0].scene == 0 ? "friends" : "moments";
    if (!packages().sentQQRequests().empty()) reached = "qq";
    if (!packages().sentWeiboRequests().empty()) reached = "weibo";
    auto qr = std::dynamic_pointer_cast<PXDQRcodeShareViewController>(stack->topViewController());
    if (qr) {
      reached = "qr";
      EXPECT_EQ(qr->link(), kAddress);
      EXPECT_EQ(qr->QRdocRelation(), state.relation);
      // The card is taken off again, or the next case would still find it on top and report "qr".
      stack->popViewControllerAnimated(false);
      settle();
    }
    EXPECT_EQ(reached, c.channel);
    if (presented) {
      // An open composer would likewise be found again by the next case.
      presented->dismissViewControllerAnimated_completion(false, nullptr);
      settle();
    }
  }
}

}  // namespace sharechannels
