#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareChannels.h"

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDMessageComposeViewController.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDQRcodeShareViewController.h"
#include "common/PXDSingleAlertView.h"
#include "common/sharing/ExternalLinkShareTexts.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/kits/share/SharePackages.h"
#include "platform/messageui/Compose.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Pasteboard.h"

namespace PXDShareChannels {

namespace {

using pxdscreen::localized;
namespace texts = ExternalLinkShareTexts;

texts::Pieces piecesOf(const PXDShareChannelState& state) {
  const texts::Labels labels{state.validDateChinese, state.visitPasswordChinese, localized("点击查看："),
                             localized("yyyy-MM-dd HH:mm")};
  return texts::makePieces(state.linkSettings, state.urlLink, state.sharedTitle, labels);
}

void toast(const std::string& key, const std::string& face) {
  PXDData::sharedInstance()->createMyDefineViewWithTitle_image(key, face);
}

// A notice under "提示" with one button that does nothing.
void alert(const std::string& messageKey) {
  auto alerts = PXDSingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(localized("提示"), localized(messageKey),
                                                                            localized("好"), std::nullopt, nullptr);
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

void alert_noInstallThisApp() { alert("您还未安装该应用"); }

// What the composers report back: the toast of the outcome, then the
// composer goes.
class ComposerResults : public mf::MessageComposeViewControllerDelegate, public mf::MailComposeViewControllerDelegate {
 public:
  void messageComposeViewController_didFinishWithResult(mf::MessageComposeViewController& controller,
                                                        mf::MessageComposeResult result) override {
    ns::Log("result = " + std::to_string(static_cast<long>(result)));
    if (result == mf::MessageComposeResult::Sent)
      toast("已发送", "笑脸");
    else if (result == mf::MessageComposeResult::Failed)
      toast("发送失败", "哭脸");
    controller.dismissViewControllerAnimated_completion(true, nullptr);
  }
  void mailComposeController_didFinishWithResult_error(mf::MailComposeViewController& controller,
                                                       mf::MailComposeResult result, const ns::ErrorPtr&) override {
    switch (result) {
      case mf::MailComposeResult::Cancelled: ns::Log("Result: Mail sending canceled"); break;
      case mf::MailComposeResult::Saved: ns::Log("Result: Mail saved"); break;
      case mf::MailComposeResult::Sent: toast("已发送", "笑脸"); break;
      case mf::MailComposeResult::Failed: toast("发送失败", "哭脸"); break;
      default: ns::Log("Result: Mail not sent"); break;
    }
    controller.dismissViewControllerAnimated_completion(true, nullptr);
  }
};

std::shared_ptr<ComposerResults> composerResults() {
  static const auto results = std::make_shared<ComposerResults>();
  return results;
}

void present(const std::shared_ptr<ui::ViewController>& presenter, const std::shared_ptr<ui::ViewController>& composer) {
  std::weak_ptr<ui::ViewController> weak = presenter;
  ns::DispatchQueue::main()->async([weak, composer] {
    if (auto p = weak.lock()) p->presentViewController_animated_completion(composer, true, nullptr);
  });
}

void weixin_baseShare(kit::SendMessageToWXReq request, const PXDShareChannelState& state) {
  const texts::Pieces p = piecesOf(state);
  request.message.title = texts::withoutLineFeeds(p.title);
  request.message.description = texts::messengerDescription(p);
  if (state.image) request.message.thumbImage = weChatThumbnail(state.image);
  if (!state.urlLink.empty())
    request.message.mediaObject = kit::WXWebpageObject{state.urlLink};
  else if (state.image)
    request.message.mediaObject = kit::WXImageObject{ui::ImageJPEGRepresentation(state.image, 1.0)};
  kit::SharePackages::shared().sendWeChatRequest(std::move(request));
}

void weixinShare(int scene, const PXDShareChannelState& state) {
  if (!ui::Application::sharedApplication().canOpenURL("wechat://")) {
    alert_noInstallThisApp();
    return;
  }
  kit::SendMessageToWXReq request;
  request.scene = scene;
  weixin_baseShare(std::move(request), state);
}

}  // namespace

ui::ImagePtr weChatThumbnail(const ui::ImagePtr& image) {
  if (!image || image->size().width <= 0) return nullptr;
  const ui::Size size = image->size();
  return image->scaledToSize({100, 100 * size.height / size.width}, 1);
}

void copyExternalLink(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>&) {
  const texts::Pieces p = piecesOf(state);
  if (state.urlLink.empty()) return;
  ui::Pasteboard::generalPasteboard().setString(texts::copyText(p));
  if (!state.sharedTitle.empty()) toast("HTTPLink已复制", "笑脸");
}

void message_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>& presenter) {
  if (!mf::isClassPresent("MFMessageComposeViewController")) return;
  if (!mf::MessageComposeViewController::canSendText()) {
    alert("无法启动短信功能");
    return;
  }
  auto composer = std::make_shared<PXDMessageComposeViewController>();
  PXDData::sharedInstance()->setMfMessageVC(composer);
  composer->setMessageComposeDelegate(composerResults());
  composer->setBody(texts::messageBody(piecesOf(state)));
  composer->setModalPresentationCapturesStatusBarAppearance(true);
  composer->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  present(presenter, composer);
}

void weixinFriends_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>&) {
  weixinShare(0, state);
}

void weixinSpace_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>&) {
  weixinShare(1, state);
}

void QQ_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>&) {
  auto& packages = kit::SharePackages::shared();
  if (!packages.isQQInstalled()) {
    alert_noInstallThisApp();
    return;
  }
  const texts::Pieces p = piecesOf(state);
  kit::SendMessageToQQReq request;
  request.message.url = state.urlLink;
  request.message.title = texts::qqTitle(p.title);
  request.message.description = texts::messengerDescription(p);
  if (state.image) request.message.previewImageData = ui::ImageJPEGRepresentation(state.image, 1.0);
  request.message.targetContentType = 3;
  const long code = packages.sendQQRequest(std::move(request));
  ns::Log("QQ结果码:" + std::to_string(code));
}

void mail_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>& presenter) {
  if (!mf::isClassPresent("MFMailComposeViewController")) {
    alert("未安装邮箱");
    return;
  }
  if (!mf::MailComposeViewController::canSendMail()) {
    alert("无法启动邮箱功能");
    return;
  }
  auto composer = std::make_shared<mf::MailComposeViewController>();
  PXDData::sharedInstance()->setMfMailVC(composer);
  composer->setMailComposeDelegate(composerResults());
  composer->setMessageBody_isHTML(texts::messageBody(piecesOf(state)), false);
  composer->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
  present(presenter, composer);
}

void weibo_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>&) {
  if (!ui::Application::sharedApplication().canOpenURL("sinaweibo://")) {
    alert_noInstallThisApp();
    return;
  }
  kit::WBSendMessageToWeiboRequest request;
  request.message.text = texts::weiboText(piecesOf(state));
  const bool sent = kit::SharePackages::shared().sendWeiboRequest(std::move(request));
  ns::Log("微博分享成功吗：" + std::to_string(sent ? 1 : 0));
}

void QRcode_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>& presenter) {
  std::weak_ptr<ui::ViewController> weak = presenter;
  auto relation = state.relation;
  std::string link = state.urlLink;
  ns::DispatchQueue::main()->async([weak, relation, link] {
    auto p = weak.lock();
    auto stack = p ? p->navigationController() : nullptr;
    if (!stack) return;
    stack->pushViewController_animated(PXDQRcodeShareViewController::initWithDocRelation_linkString(relation, link),
                                       true);
  });
}

void byIndex(int index, const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>& presenter) {
  using Action = void (*)(const PXDShareChannelState&, const std::shared_ptr<ui::ViewController>&);
  static constexpr Action kActions[] = {copyExternalLink, message_share, weixinFriends_share, weixinSpace_share,
                                        QQ_share,         mail_share,    weibo_share,         QRcode_share};
  if (index < 1 || index > 8) return;
  kActions[index - 1](state, presenter);
}

}  // namespace PXDShareChannels
