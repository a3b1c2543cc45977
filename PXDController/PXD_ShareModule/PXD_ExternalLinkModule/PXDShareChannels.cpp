/*
 * Sends an external link out by pasteboard, SMS, mail, WeChat, QQ, Weibo or QR code. The text
 * channels cut their wording from one set of pieces made from the state, while the QR-code action
 * passes on the bare address. WeChat, QQ and Weibo are first asked for on the device, and a notice
 * ends the action if the app is not there. SMS and mail go through shared composers, whose outcome
 * comes back to one long-lived delegate. byIndex picks the action for a panel button, which is why
 * all actions share one signature, even those that ignore the presenter.
 */
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareChannels.h"

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_ShareModule/PXDShareComposers.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDQRcodeShareViewController.h"
#include "common/sharing/ExternalLinkShareImages.h"
#include "common/sharing/ExternalLinkShareTexts.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/kits/share/SharePackages.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Pasteboard.h"

namespace PXDShareChannels {

namespace {

using pxdscreen::localized;
namespace texts = ExternalLinkShareTexts;

// The date pattern goes through localized() like the prompt, so a language can bring its own way
// of writing the expiry.
texts::Pieces piecesOf(const PXDShareChannelState& state) {
  const texts::Labels labels{state.validDateChinese, state.visitPasswordChinese, localized("点击查看："),
                             localized("yyyy-MM-dd HH:mm")};
  return texts::makePieces(state.linkSettings, state.urlLink, state.sharedTitle, labels);
}

void toast(const std::string& key, const std::string& face) {
  PXDData::sharedInstance()->createMyDefineViewWithTitle_image(key, face);
}

void alert_noInstallThisApp() { PXDShareComposers::tellNotice("您还未安装该应用"); }

// What the composers report back: the toast of the outcome, then the
// composer goes.
class ComposerResults : public mf::MessageComposeViewControllerDelegate, public mf::MailComposeViewControllerDelegate {
 public:
  void messageComposeViewController_didFinishWithResult(mf::MessageComposeViewController& controller,
                                                        mf::MessageComposeResult result) override {
    PXDShareComposers::messageFinished(controller, result, false);
  }
  // The error stays unnamed because the outcome is told from the result alone.
  void mailComposeController_didFinishWithResult_error(mf::MailComposeViewController& controller,
                                                       mf::MailComposeResult result, const ns::ErrorPtr&) override {
    PXDShareComposers::mailFinished(controller, result);
  }
};

// A composer finishes long after the share call has returned, so its delegate must not be a local
// of that call. The object holds no state, which lets one instance serve SMS and mail and any
// number of calls.
std::shared_ptr<ComposerResults> composerResults() {
  static const auto results = std::make_shared<ComposerResults>();
  return results;
}

// The scene must already be set, as the request is sent from here. An address makes a web page
// card; without one, an image is sent as itself; with neither, the request carries just the title
// and description.
void weixin_baseShare(kit::SendMessageToWXReq request, const PXDShareChannelState& state) {
  const texts::Pieces p = piecesOf(state);
  // A composed title ends in a line feed, which must not reach the card's title.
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

ui::ImagePtr weChatThumbnail(const ui::ImagePtr& image) { return ExternalLinkShareImages::thumbnail(image); }

// Without an address the pasteboard keeps what it had. With an address but no title the text is
// still copied, just without the toast.
void copyExternalLink(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>&) {
  const texts::Pieces p = piecesOf(state);
  if (state.urlLink.empty()) return;
  ui::Pasteboard::generalPasteboard().setString(texts::copyText(p));
  if (!state.sharedTitle.empty()) toast("HTTPLink已复制", "笑脸");
}

void message_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>& presenter) {
  PXDShareComposers::composeMessage(texts::messageBody(piecesOf(state)), composerResults(), presenter);
}

void weixinFriends_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>&) {
  weixinShare(0, state);
}

void weixinSpace_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>&) {
  weixinShare(1, state);
}

// QQ is looked up through its package, not through a URL scheme as WeChat and Weibo are. The image
// goes along as JPEG data when there is one, and the result code is only logged.
void QQ_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>&) {
  auto& packages = kit::SharePackages::shared();
  if (!packages.isQQInstalled()) {
    alert_noInstallThisApp();
    return;
  }
  const texts::Pieces p = piecesOf(state);
  kit::QQApiNewsObject news;
  news.url = state.urlLink;
  news.title = texts::qqTitle(p.title);
  news.description = texts::messengerDescription(p);
  if (state.image) news.previewImageData = ui::ImageJPEGRepresentation(state.image, 1.0);
  news.targetContentType = 3;
  kit::SendMessageToQQReq request;
  request.message = std::move(news);
  const long code = packages.sendQQRequest(std::move(request));
  ns::Log("QQ结果码:" + std::to_string(code));
}

void mail_share(const PXDShareChannelState& state, const std::shared_ptr<ui::ViewController>& presenter) {
  PXDShareComposers::composeMail(texts::messageBody(piecesOf(state)), composerResults(), presenter);
}

// Weibo gets one text with everything in it; the state's image is not sent.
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

// The push waits for the main queue's next turn. The relation and the address are copied for it,
// since the state is only borrowed for this call, and the presenter is held weakly: if it has gone
// or left its navigation stack by then, nothing is pushed.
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
  // The order is that of the panel's buttons, so a new action must take the place its button has.
  // Button 5, for instance, reads entry 4, QQ_share.
  static constexpr Action kActions[] = {copyExternalLink, message_share, weixinFriends_share, weixinSpace_share,
                                        QQ_share,         mail_share,    weibo_share,         QRcode_share};
  // Guards the array read below; the upper bound has to grow with the table.
  if (index < 1 || index > 8) return;
  kActions[index - 1](state, presenter);
}

}  // namespace PXDShareChannels
