// The folder screen's share panel ("分享SharedLink") on the local Corvane:
// each item the user taps against what it leads to (the pasteboard, a
// composer and what its result shows, the messenger packages, the notices
// for what the device lacks).
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDMessageComposeViewController.h"
#include "common/browser/EntryActions.h"
#include "platform/kits/share/SharePackages.h"
#include "platform/messageui/Compose.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Pasteboard.h"
#include "tests/PXDController/browser/EntryActionsFixture.h"

namespace browsertest {
namespace {

// The panel's items by their place.
enum SharePanelItem : std::int64_t {
  kCopyItem = 0,
  kSmsItem = 1,
  kWeChatItem = 2,
  kWeComItem = 3,
  kQQItem = 4,
  kDingTalkItem = 5,
  kMailItem = 6
};

class SharePanelTest : public EntryActionsFixture {
 protected:
  void SetUp() override {
    EntryActionsFixture::SetUp();
    documents = openDocuments();
    resetDevice();
    // An alert an earlier test left in this process is not this test's.
    PXDSingleAlertView::sharedAlertView()->dismiss();
    ui::Automation::settle();
  }
  void TearDown() override {
    if (panel()->isExist()) {
      panel()->removeFunctionView();
      wait(1);
    }
    resetDevice();
    EntryActionsFixture::TearDown();
  }
  static void resetDevice() {
    mf::resetDevice();
    auto& packages = kit::SharePackages::shared();
    for (auto p : {kit::SharePackage::QQ, kit::SharePackage::DingTalk, kit::SharePackage::WeCom})
      packages.setAppInstalled(p, false);
    packages.clearSentRequests();
    ui::Application::sharedApplication().setInstalledApplicationSchemes({});
  }
  static std::shared_ptr<PXDShareFunctionView> panel() { return PXDShareFunctionView::shareManger(); }
  static void wait(double s) {
    ns::Clock::advance(s);
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    ui::Automation::settle();
  }

  // The panel's row for "readme.txt", then the item tapped: the link text
  // the panel showed.
  std::string share(std::int64_t item) {
    choose(documents, {"readme.txt"});
    documents->didSelectedAtIndexPath_withBtn_lockType(static_cast<std::int64_t>(browser::PanelRow::ShareLink), nullptr,
                                                       0);
    wait(0.6);
    EXPECT_TRUE(panel()->isExist());
    EXPECT_FALSE(documents->isMultiSelectMode());
    EXPECT_EQ(documents->selDocRelation()->docDetail()->docName(), "readme.txt");
    const std::string link = panel()->linkStr();
    ui::Automation::tap(itemButton(item));
    wait(0.3);
    return link;
  }
  std::shared_ptr<ui::Button> itemButton(std::int64_t n) {
    auto cell = panel()->collectionView()->cellForItemAtIndexPath(ui::IndexPath::indexPathForItem_inSection(n, 0));
    if (cell)
      for (const auto& v : cell->contentView()->subviews())
        if (auto b = std::dynamic_pointer_cast<ui::Button>(v); b && b->tag() == n) return b;
    ADD_FAILURE() << "no item " << n;
    return nullptr;
  }
  std::shared_ptr<ui::ViewController> composer() { return presentedOver(documents); }
  static std::string alertShown() {
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::Automation::findOrNull(ui::ViewQuery::className("AlertView")));
    return alert ? alert->title().value_or("") + "/" + alert->message().value_or("") : std::string();
  }
  void nextCase() {
    if (auto shown = composer()) shown->dismissViewControllerAnimated_completion(false, nullptr);
    PXDSingleAlertView::sharedAlertView()->dismiss();
    wait(1);
    clearNotices();
    resetDevice();
  }

  std::shared_ptr<PXDCategoryTableViewController> documents;
};

TEST_F(SharePanelTest, CopyPutsTheLinkOnThePasteboardAndMarksItsChangeAsSeen) {
  const std::string link = share(kCopyItem);
  ASSERT_FALSE(link.empty());
  ui::Pasteboard& pasteboard = ui::Pasteboard::generalPasteboard();
  EXPECT_EQ(pasteboard.string(), std::optional<std::string>(link));
  EXPECT_EQ(notices(), std::vector<std::string>{"SharedLink已复制|笑脸"});
  EXPECT_EQ(store->sInternalLinkPasteChangeCount(), ns::Value(pasteboard.changeCount()));
  // Something else on the pasteboard, then the link again: the newest count.
  pasteboard.setString("other text");
  share(kCopyItem);
  EXPECT_EQ(store->sInternalLinkPasteChangeCount(), ns::Value(pasteboard.changeCount()));
}

TEST_F(SharePanelTest, TheSmsComposerCarriesTheLinkAndItsResultShows) {
  struct Case {
    mf::MessageComposeResult result;
    std::vector<std::string> notices;
  } cases[] = {{mf::MessageComposeResult::Sent, {"已发送|笑脸"}},
               {mf::MessageComposeResult::Failed, {"发送失败|哭脸"}},
               {mf::MessageComposeResult::Cancelled, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.result));
    const std::string link = share(kSmsItem);
    auto sms = std::dynamic_pointer_cast<PXDMessageComposeViewController>(composer());
    ASSERT_TRUE(sms);
    EXPECT_EQ(store->mfMessageVC(), sms);
    EXPECT_EQ(sms->body(), link);
    EXPECT_TRUE(sms->recipients().empty());
    EXPECT_EQ(sms->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
    EXPECT_TRUE(sms->modalPresentationCapturesStatusBarAppearance());
    EXPECT_EQ(sms->messageComposeDelegate().get(),
              static_cast<mf::MessageComposeViewControllerDelegate*>(documents.get()));
    sms->finishWithResult(c.result);
    wait(0.5);
    EXPECT_EQ(notices(), c.notices);
    EXPECT_FALSE(composer()) << "dismissed in every case";
    nextCase();
  }
}

TEST_F(SharePanelTest, TheMailComposerCarriesOnlyThePlainLinkAndSentOrFailedShows) {
  struct Case {
    mf::MailComposeResult result;
    std::vector<std::string> notices;
  } cases[] = {{mf::MailComposeResult::Sent, {"已发送|笑脸"}},
               {mf::MailComposeResult::Failed, {"发送失败|哭脸"}},
               {mf::MailComposeResult::Cancelled, {}},
               {mf::MailComposeResult::Saved, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.result));
    const std::string link = share(kMailItem);
    auto mail = std::dynamic_pointer_cast<mf::MailComposeViewController>(composer());
    ASSERT_TRUE(mail);
    EXPECT_EQ(store->mfMailVC(), mail);
    EXPECT_EQ(mail->messageBody(), link);
    EXPECT_FALSE(mail->isBodyHTML());
    EXPECT_TRUE(mail->subject().empty());
    EXPECT_TRUE(mail->toRecipients().empty());
    EXPECT_EQ(mail->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
    EXPECT_EQ(mail->mailComposeDelegate().get(), static_cast<mf::MailComposeViewControllerDelegate*>(documents.get()));
    mail->finishWithResult(c.result);
    wait(0.5);
    EXPECT_EQ(notices(), c.notices);
    EXPECT_FALSE(composer()) << "dismissed in every case";
    nextCase();
  }
}

// What the device lacks: each item's notice, and nothing presented or sent.
TEST_F(SharePanelTest, WhatTheDeviceLacksIsToldOrLeftSilent) {
  struct Case {
    const char* label;
    std::int64_t item;
    std::function<void()> device;
    std::string alert;
  } cases[] = {
      {"no SMS class: nothing at all", kSmsItem, [] { mf::setClassPresent("MFMessageComposeViewController", false); }, ""},
      {"cannot send texts", kSmsItem, [] { mf::MessageComposeViewController::setCanSendText(false); }, "提示/无法启动短信功能"},
      {"no mail class", kMailItem, [] { mf::setClassPresent("MFMailComposeViewController", false); }, "提示/未安装邮箱"},
      {"no mail account", kMailItem, [] { mf::MailComposeViewController::setCanSendMail(false); }, "提示/无法启动邮箱功能"},
      {"WeChat missing", kWeChatItem, [] {}, "提示/您还未安装该应用"},
      {"WeCom missing", kWeComItem, [] {}, "提示/您还未安装该应用"},
      {"QQ missing", kQQItem, [] {}, "提示/您还未安装该应用"},
      {"DingTalk missing", kDingTalkItem, [] {}, "提示/您还未安装该应用"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.device();
    share(c.item);
    EXPECT_EQ(alertShown(), c.alert);
    EXPECT_FALSE(composer());
    EXPECT_TRUE(kit::SharePackages::shared().sentQQRequests().empty());
    EXPECT_TRUE(kit::SharePackages::shared().sentDingTalkRequests().empty());
    EXPECT_TRUE(notices().empty());
    nextCase();
  }
}

TEST_F(SharePanelTest, InstalledMessengersGetThePlainLinkText) {
  auto& packages = kit::SharePackages::shared();
  packages.setAppInstalled(kit::SharePackage::QQ, true);
  packages.setAppInstalled(kit::SharePackage::DingTalk, true);
  const std::string link = share(kQQItem);
  const auto qq = packages.sentQQRequests();
  ASSERT_EQ(qq.size(), 1u);
  const auto* text = std::get_if<kit::QQApiTextObject>(&qq[0].message);
  ASSERT_TRUE(text) << "a plain-text message";
  EXPECT_EQ(text->text, link);

  share(kDingTalkItem);
  const auto dd = packages.sentDingTalkRequests();
  ASSERT_EQ(dd.size(), 1u);
  const auto* ddText = std::get_if<kit::DTMediaTextObject>(&dd[0].message.mediaObject);
  ASSERT_TRUE(ddText);
  EXPECT_EQ(ddText->text, link);
  EXPECT_EQ(alertShown(), "");
  EXPECT_TRUE(notices().empty());
}

TEST_F(SharePanelTest, AnItemBeyondTheSevenIsIgnored) {
  const std::string before = ui::Pasteboard::generalPasteboard().string().value_or("");
  documents->didSelectedAtIndexPath_linkStr(7, "link");
  wait(0.5);
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string().value_or(""), before);
  EXPECT_EQ(alertShown(), "");
  EXPECT_FALSE(composer());
  EXPECT_TRUE(notices().empty());
}

}  // namespace
}  // namespace browsertest
