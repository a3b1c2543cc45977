/*
 * Shows whether a document has an external link and, when it has one, a grid of channels for
 * sending it. Loading is a chain: viewDidLoad asks for the link host, that answer starts the
 * configuration request, and takeConfiguration then builds urlLink_ and sharedTitle_. The channel
 * handlers turn these members and linkInfo_ into message texts through sharePiecesOf. Request
 * blocks hold the screen weakly and send their changes of its members to the main queue. A tap on
 * the first row prepares linkInfo_ and opens the settings screen with it.
 */
#include "oldgen/screens/sharing/yvShareViewController.h"

#include <cmath>

#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/SingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/AnswerReading.h"
#include "common/request/BaseRequestCore.h"
#include "common/request/AnsweredSuccess.h"
#include "common/sharing/ExternalLinkRules.h"
#include "common/sharing/ExternalLinkShareImages.h"
#include "common/sharing/ExternalLinkShareTexts.h"
#include "common/sharing/LinkTemplateAnswers.h"
#include "common/sharing/ShareComposers.h"
#include "common/sharing/ShareGrid.h"
#include "common/sharing/ShareSenderName.h"
#include "common/transfer/JudgedReading.h"
#include "oldgen/requests/account/KMGetServerConfigRequest.h"
#include "oldgen/requests/account/KMGetUserAccountMessageRequest.h"
#include "oldgen/requests/sharing/KMCreateSharedLinkRequest.h"
#include "oldgen/requests/sharing/KMGetShareLinkTemplateRequest.h"
#include "oldgen/screens/sharing/KMExternalLinkScreens.h"
#include "oldgen/screens/sharing/KMMessageComposeViewController.h"
#include "oldgen/screens/sharing/KMShareLinkSettingViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/kits/share/SharePackages.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/Screen.h"

namespace {

using kmexternallink::localized;
using ShareScreen = yvShareViewController;
namespace texts = ExternalLinkShareTexts;

// The grid's buttons: the logo's picture is also its caption's text key.
constexpr ShareGrid::Logo kShareLogos[] = {
    {ShareScreen::Copy, "复制链接", 70, 0}, {ShareScreen::Message, "短信", 70, 1}, {ShareScreen::WeixinFriends, "微信好友", 70, 2},
    {ShareScreen::WeixinSpace, "微信朋友圈", 70, 3}, {ShareScreen::QQ, "QQ", 172, 0}, {ShareScreen::Mail, "邮件", 172, 1},
    {ShareScreen::Weibo, "新浪微博", 172, 2},
};

// Bundles what the shared composers need from the old generation: its store, alert view and
// message screen. It is built anew on each call, so the handlers that open a composer and those
// that finish one share no state through it.
ShareComposers::Generation oldComposers() {
  ShareComposers::Generation generation;
  generation.store = KMData::sharedInstance();
  generation.alerts = SingleAlertView::sharedAlertView();
  generation.makeMessageComposer = [] { return std::make_shared<KMMessageComposeViewController>(); };
  generation.logsMessageCancel = true;
  return generation;
}

// Nothing comes back when "link" is not a string. An empty string does come back as a value, so
// callers that need a real link must test for empty too, as hasLink does.
std::optional<std::string> shareLinkOf(const ns::Dictionary& linkInfo) {
  const ns::Value& link = linkInfo["link"];
  return link.isString() ? std::optional(link.string()) : std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------- creation

std::shared_ptr<ShareScreen> ShareScreen::initWithDocRelation_linkInfo_sendImage(std::shared_ptr<DocRelation> relation,
                                                                  ns::Dictionary linkInfo, ui::ImagePtr sendImage) {
  auto screen = std::make_shared<ShareScreen>();
  screen->docRelation_ = std::move(relation);
  screen->linkInfo_ = std::move(linkInfo);
  // Kept apart from image_, the picture the channels send: takeConfiguration copies it over once
  // the configuration has been read.
  screen->sendImage_ = std::move(sendImage);
  return screen;
}

bool ShareScreen::isFolder() const {
  // A size of -1 marks a folder. Without a relation or its detail the document counts as a file.
  return docRelation_ && docRelation_->docDetail() && docRelation_->docDetail()->dataSize() == -1;
}

bool ShareScreen::hasLink() const {
  const auto link = shareLinkOf(linkInfo_);
  return link && !link->empty();
}

// ---------------------------------------------------------------- life cycle

void ShareScreen::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  // Both labels are looked up once here and kept, since sharePiecesOf reads them from the screen
  // for each message.
  validDateChinese_ = localized("有效期限：");
  visitPasswordChinese_ = localized("访问密码：");
  // The system bar is hidden because the screen adds its own bar below; otherwise both would show.
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);

  const double width = kmexternallink::columnWidth();
  navigationBar_ = KMNavigationBar::initWithWidth(width);
  view()->addSubview(navigationBar_);
  auto back = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, loadBundleImage("back"), true, self(), &ShareScreen::backOriginalController, 0, "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({back});
  const std::string name =
      docRelation_ && docRelation_->docDetail() ? docRelation_->docDetail()->docName().value_or("") : std::string();
  navigationBar_->setTitleView(KMUtil::customLabel_inNavigationBar(name, navigationBar_));

  // The table's frame is already placed by hand through screenTop(), so an automatic inset would
  // push its content down a second time.
  setAutomaticallyAdjustsScrollViewInsets(false);
  tableView_ = ui::TableView::create(
      ui::RectMake(0, kmexternallink::screenTop(), width, kmexternallink::tableHeight()), ui::TableViewStyle::Plain);
  // An empty footer keeps a plain table from drawing separator lines for rows that do not exist.
  tableView_->setTableFooterView(ui::View::create());
  tableView_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  // Weak, because the screen owns the table: a strong pointer back would keep both alive for good.
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self()));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self()));
  view()->addSubview(tableView_);

  // Runs even when there is no link yet, so that the host and configuration are still fetched and
  // the title composed. Must come after the table and bar are set up only in so far as later
  // reloads use them.
  getSharedLinkPort_withLink_Button(docRelation_, shareLinkOf(linkInfo_), nullptr);
}

void ShareScreen::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  std::weak_ptr<ShareScreen> weak = self();
  // The reload waits for a later turn of the main queue. It reads hasLink() again, so a link
  // opened or closed on the settings screen changes both the state text and the number of
  // sections.
  ns::DispatchQueue::main()->async([weak] {
    if (auto me = weak.lock(); me && me->tableView_) me->tableView_->reloadData();
  });
}

void ShareScreen::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

// ---------------------------------------------------------------- host and configuration

void ShareScreen::getSharedLinkPort_withLink_Button(const std::shared_ptr<DocRelation>& relation,
                                             const std::optional<std::string>& link, const std::shared_ptr<ui::Button>&) {
  // Without a relation or an ID the request is made with an empty document ID. The button
  // parameter is not used.
  auto request = KMCreateSharedLinkRequest::initWithGNS(relation ? relation->docID().value_or("") : std::string());
  request->setSharedDocRelation(relation);
  std::weak_ptr<ShareScreen> weak = self();
  // The block captures the request itself, which keeps it alive until the answer and lets the
  // failure be reported through it. The link rides along unchanged to the end of the chain.
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      request->sendPortRequestNativeSync(), std::nullopt, std::nullopt,
      [weak, request, link](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // An answer that names no host gives no address: told as the
        // request's failure.
        const RequestAnswer::ActionAnswer judged =
            RequestAnswer::judgeAction(RequestOutcome{data, response, error}, ExternalLinkRules::namesLinkHost);
        if (!judged.succeeded)
          return request->checkDataException_withResponse_withError(judged.forCheck.data, judged.forCheck.response,
                                                                    judged.forCheck.error);
        // The answer is read as a dictionary here because judging it gives only success or
        // failure. One that cannot be read so ends the chain without a message.
        auto port = RequestAnswer::dictionary(data);
        if (!port) return;
        ns::DispatchQueue::main()->async([weak, port, link] {
          auto me = weak.lock();
          if (!me) return;
          // Must be stored before the next step: setExternalLinkSharedLink asks for the host again
          // while dicPort_ is empty, so without this the two requests would repeat.
          me->dicPort_ = *port;
          me->getServerConfigIsHttps_withDicPort_Button(link, *port, nullptr);
        });
      });
}

// The dictionary and the button are not used; the address is built later from dicPort_, which the
// caller has just set.
void ShareScreen::getServerConfigIsHttps_withDicPort_Button(const std::optional<std::string>& link, const ns::Dictionary&,
                                                     const std::shared_ptr<ui::Button>&) {
  auto request = KMGetServerConfigRequest::init();
  auto built = request->sendRequestNativeSync();
  // When no request can be built the chain stops, and the address, picture and title stay as they
  // were.
  if (!built) return;
  std::weak_ptr<ShareScreen> weak = self();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [weak, request, link](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // The configuration's row: a 200 that is no object goes on without
        // one, nothing told.
        const TransferAnswers::Reading reading = TransferAnswers::read(
            KMTransferAnswers::table().row(TransferAnswers::kServerConfig), RequestOutcome{data, response, error},
            [&request](const RequestOutcome& failed) {
              request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        // Nothing more happens for a checked reading, so takeConfiguration does not run. An
        // unchecked one goes on even if it holds no object.
        if (reading.checked) return;
        std::optional<ns::Dictionary> config = reading.object;
        // The display name for the invitation line; the fetch waits here, on
        // the request's queue, never on the main queue.
        ShareSenderName::fillIfMissing<KMGetUserAccountMessageRequest>(*KMData::sharedInstance());
        // Back to the main queue, since takeConfiguration changes members that the table and the
        // channel handlers read there.
        ns::DispatchQueue::main()->async([weak, config, link] {
          if (auto me = weak.lock()) me->takeConfiguration(config, link);
        });
      });
}

void ShareScreen::takeConfiguration(std::optional<ns::Dictionary> config, std::optional<std::string> link) {
  // A missing configuration does not wipe one held from before; with none at all the address is
  // built from an empty dictionary.
  if (config) dicConfig_ = std::move(config);
  setExternalLinkSharedLink(link);
  image_ = sendImage_;
  composeSharedTitle();
}

void ShareScreen::composeSharedTitle() {
  const std::string app = KMData::sharedInstance()->applicationName();
  const std::string name =
      docRelation_ && docRelation_->docDetail() ? docRelation_->docDetail()->docName().value_or("") : std::string();
  // The three places take the sender's name, the application's name and the document's name, in
  // that order. With sender A, application B and c.txt, the file text as written here gives
  // "A用B给您分享了1个文件：c.txt" and a line feed. A missing name leaves its place empty.
  const std::string format = localized(isFolder() ? "%@用%@给您分享了1个文件夹：%@\n" : "%@用%@给您分享了1个文件：%@\n");
  sharedTitle_ = ExternalLinkRules::fillFormat(format, {KMData::sharedInstance()->sPName().value_or(""), app, name});
}

void ShareScreen::setExternalLinkSharedLink(const std::optional<std::string>& link) {
  // A missing link leaves the earlier urlLink_ in place, unlike a link from which no address can
  // be built, which clears it below.
  if (!link) return;
  // Without the host's answer there is no address to build: ask again, and
  // build it from that answer.
  if (!dicPort_) return getSharedLinkPort_withLink_Button(docRelation_, link, nullptr);
  const auto text = KMData::getLinkFromLink_withDicPort_withHttps(link, *dicPort_, dicConfig_.value_or(ns::Dictionary{}));
  // An empty address is stored as no address, so that the channels need only one test: urlLink_ is
  // either absent or has text.
  urlLink_ = text && !text->empty() ? text : std::nullopt;
}

// ---------------------------------------------------------------- a new link's values

void ShareScreen::updateLinkInfo() {
  // The old generation keeps the time of day: no end-of-day rule.
  ExternalLinkRules::fillNewLinkDefaults(linkInfo_, sharelinkTemplateDic_, isFolder(), ns::Date::date(), std::nullopt);
}

// The flag is not used. The template is replaced only when the answer reaches the main queue, so a
// settings screen opened earlier was given the one held until then.
void ShareScreen::updateExternalLinkTemplate(bool) {
  auto request = KMGetShareLinkTemplateRequest::init();
  std::weak_ptr<ShareScreen> weak = self();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      request->sendRequestNativeSync_setExternalSharedLinkTemplate(), std::nullopt, std::nullopt,
      [weak, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // Any failure, the server's error object under 200 too, is the
        // built-in template; an answer that is no object keeps the one held.
        const KMGetShareLinkTemplateRequest::Template taken =
            request->templateOf(RequestOutcome{data, response, error}, false);
        const std::optional<ns::Dictionary> linkTemplate =
            taken.answered ? taken.linkTemplate : LinkTemplateAnswers::externalFallback();
        if (!linkTemplate) return;
        ns::DispatchQueue::main()->async([weak, linkTemplate] {
          if (auto me = weak.lock()) me->sharelinkTemplateDic_ = *linkTemplate;
        });
      });
}

// Takes microseconds, not seconds. The date pattern is itself a text key, so a language can have
// its own order of year, month and day.
std::string ShareScreen::changeNumberToDateString(std::int64_t microseconds) const {
  return texts::changeNumberToDateString(microseconds, localized("yyyy-MM-dd"));
}

// ---------------------------------------------------------------- table

std::int64_t ShareScreen::numberOfSectionsInTableView(ui::TableView&) { return hasLink() ? 2 : 1; }

std::int64_t ShareScreen::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) { return 1; }

double ShareScreen::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t section) { return section == 1 ? 15 : 0; }

// Gives the 15-point gap above the channels the same grey as the table's background. Section 0 has
// no height for a header and gets no view.
std::shared_ptr<ui::View> ShareScreen::tableView_viewForHeaderInSection(ui::TableView&, std::int64_t section) {
  if (section != 1) return nullptr;
  auto header = ui::View::create();
  header->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  return header;
}

double ShareScreen::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  // The 75 is the first row's 60 plus the 15 of the second header, so the channels fill the rest
  // of the view: a height of 667 leaves 592. Change the three numbers together.
  return indexPath.section() == 0 ? 60 : view()->frame().height() - 75;
}

std::shared_ptr<ui::TableViewCell> ShareScreen::tableView_cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  auto cell = ShareGrid::rowCell();
  if (indexPath.section() == 0) {
    ShareGrid::fillSettingsRow(*cell, localized("外链分享"), localized(hasLink() ? "已开启" : "未开启"));
    return cell;
  }
  auto container = cell->contentView();
  ShareGrid::fillChannels(
      *cell, view()->frame().width(), localized("分享到: "),
      [](ui::Rect frame) {
        auto box = ui::Button::buttonWithType(ui::ButtonType::Custom);
        box->setFrame(frame);
        box->layer().borderWidth = 1;
        box->layer().borderColor = ui::Color::colorWithWhite_alpha(0.9, 1);
        return box;
      },
      kShareLogos,
      [this, container](const ShareGrid::Logo& logo, ui::Rect frame, double fontSize) {
        // The cast drops any fraction, so a size of 13.5 goes on as 13, and the callee turns it
        // back into a double.
        addshareLinkLogo_logoName_frame_index_fontSize(container, logo.picture, frame, logo.index,
                                                       static_cast<std::int64_t>(fontSize));
      });
  return cell;
}

void ShareScreen::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // The table gives no cell for a row that is not visible, hence the test.
  if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) cell->setSelected(false);
  if (indexPath.section() == 0) {
    if (hasLink()) {
      // Only a missing "limittimes" is set to -1; a limit already there is kept. This and
      // updateLinkInfo write into the share screen's own linkInfo_, so the values stay there even
      // if the user leaves the settings without saving.
      if (!linkInfo_.contains("limittimes")) linkInfo_.set("limittimes", static_cast<std::int64_t>(-1));
    } else {
      updateLinkInfo();
    }
    // Comes after linkInfo_ has been completed, since the settings screen is given its contents
    // now. Passing self() gives it the way to hand a saved link back.
    auto settings = KMShareLinkSettingViewController::initWithDocRelation_linkInfo_linkTemplateDictionary_withController(
        docRelation_, linkInfo_, sharelinkTemplateDic_, self());
    settings->setHidesBottomBarWhenPushed(true);
    if (auto stack = navigationController()) stack->pushViewController_animated(settings, true);
  }
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

// ---------------------------------------------------------------- channels

void ShareScreen::addshareLinkLogo_logoName_frame_index_fontSize(const std::shared_ptr<ui::View>& view,
                                                          const std::string& logoName, ui::Rect frame,
                                                          std::int64_t index, std::int64_t fontSize) {
  // The logo sits in a view that this screen owns, so its tap block holds the screen weakly; a
  // strong capture would form a cycle.
  std::weak_ptr<ShareScreen> weak = self();
  ShareGrid::addLogo(*view, loadBundleImage(logoName), localized(logoName), frame, static_cast<int>(index),
                     static_cast<double>(fontSize), [weak](int channel) {
                       if (auto me = weak.lock()) me->shareButtonTapped(channel);
                     });
}

void ShareScreen::shareButtonTapped(int index) {
  using Action = void (ShareScreen::*)(const std::shared_ptr<ui::Button>&);
  // The order here is the meaning of the index: channel 1 is the first entry, so 3 runs
  // weixinFriends_share. A new channel has to be added at the place that matches its number.
  static constexpr Action kActions[] = {&ShareScreen::copyExternalLink, &ShareScreen::message_share, &ShareScreen::weixinFriends_share,
                                        &ShareScreen::weixinSpace_share, &ShareScreen::QQ_share,      &ShareScreen::mail_share,
                                        &ShareScreen::weibo_share,       &ShareScreen::wwk_share};
  // Guards the array access below, where index - 1 would otherwise reach outside the table for 0
  // or 9. The upper bound must move with the number of entries.
  if (index < 1 || index > 8) return;
  (this->*kActions[index - 1])(nullptr);
}

namespace {

// Built anew for each tap, so a message carries the link's present expiry and password. A missing
// address or title becomes empty text and does not stop the message.
texts::Pieces sharePiecesOf(const ShareScreen& screen) {
  const texts::Labels labels{screen.validDateChinese(), screen.visitPasswordChinese(), localized("点击查看："),
                             localized("yyyy-MM-dd")};
  return texts::makePieces(screen.linkInfo(), screen.urlLink().value_or(""), screen.sharedTitle().value_or(""), labels);
}

}  // namespace

void ShareScreen::copyExternalLink(const std::shared_ptr<ui::Button>&) {
  // Needs only an address and does not ask readyToSend(), unlike the other channels.
  if (!urlLink_) return;
  ui::Pasteboard::generalPasteboard().setString(texts::copyText(sharePiecesOf(*this)));
  // The text is on the pasteboard either way; only the confirming toast depends on the title
  // having been composed.
  if (sharedTitle_) KMData::sharedInstance()->createMyDefineViewWithTitle_image("外链地址已复制", "笑脸");
}

void ShareScreen::message_share(const std::shared_ptr<ui::Button>&) {
  // The test comes before any text is composed. The composer gets this screen as a weak delegate
  // and reports its end to messageComposeViewController_didFinishWithResult.
  if (!readyToSend()) return;
  ShareComposers::composeMessage(oldComposers(), texts::messageBody(sharePiecesOf(*this)),
                                 std::weak_ptr<mf::MessageComposeViewControllerDelegate>(self()), self());
}

void ShareScreen::mail_share(const std::shared_ptr<ui::Button>&) {
  if (!readyToSend()) return;
  // Mail uses the same body as the text message; only the composer and the delegate differ.
  ShareComposers::composeMail(oldComposers(), texts::messageBody(sharePiecesOf(*this)),
                              std::weak_ptr<mf::MailComposeViewControllerDelegate>(self()), self());
}

// Both WeChat buttons end here and differ only in the scene: 0 sends to a chat, 1 posts to
// Moments.
void ShareScreen::weixinShare(int scene) {
  if (!readyToSend()) return;
  // iOS answers yes only for schemes the app lists in its Info.plist, so this scheme has to be
  // listed there or the notice appears even with the application installed. The same goes for the
  // Weibo test.
  if (!ui::Application::sharedApplication().canOpenURL("wechat://")) return alert_noInstallThisApp();
  const texts::Pieces p = sharePiecesOf(*this);
  kit::SendMessageToWXReq request;
  request.scene = scene;
  // The composed title ends in a line feed, which is fine in a message body but not wanted in a
  // card's title.
  request.message.title = texts::withoutLineFeeds(p.title);
  request.message.description = texts::messengerDescription(p);
  if (image_) request.message.thumbImage = ExternalLinkShareImages::thumbnail(image_);
  // An address goes out as a web page card, with the picture only as its thumbnail. Without one
  // the picture itself is sent, and with neither the request carries no media object.
  if (urlLink_)
    request.message.mediaObject = kit::WXWebpageObject{*urlLink_};
  else if (image_)
    request.message.mediaObject = kit::WXImageObject{ui::ImageJPEGRepresentation(image_, 1.0)};
  kit::SharePackages::shared().sendWeChatRequest(std::move(request));
}

void ShareScreen::weixinFriends_share(const std::shared_ptr<ui::Button>&) { weixinShare(0); }

void ShareScreen::weixinSpace_share(const std::shared_ptr<ui::Button>&) { weixinShare(1); }

void ShareScreen::QQ_share(const std::shared_ptr<ui::Button>&) {
  if (!readyToSend()) return;
  auto& packages = kit::SharePackages::shared();
  // Asks the share package, not a URL scheme, whether the application is there.
  if (!packages.isQQInstalled()) return alert_noInstallThisApp();
  const texts::Pieces p = sharePiecesOf(*this);
  kit::QQApiNewsObject news;
  news.url = urlLink_.value_or("");
  news.title = texts::qqTitle(p.title);
  news.description = texts::messengerDescription(p);
  // The whole picture goes in at full JPEG quality, where the WeChat card takes a reduced
  // thumbnail.
  if (image_) news.previewImageData = ui::ImageJPEGRepresentation(image_, 1.0);
  news.targetContentType = 3;
  kit::SendMessageToQQReq request;
  request.message = std::move(news);
  // The result code goes only to the log; nothing on the screen depends on it.
  const long code = packages.sendQQRequest(std::move(request));
  ns::Log("QQ结果码:" + std::to_string(code));
}

void ShareScreen::weibo_share(const std::shared_ptr<ui::Button>&) {
  if (!readyToSend()) return;
  if (!ui::Application::sharedApplication().canOpenURL("sinaweibo://")) return alert_noInstallThisApp();
  // Only text is sent here: the picture is not attached.
  kit::WBSendMessageToWeiboRequest request;
  request.message.text = texts::weiboText(sharePiecesOf(*this));
  const bool sent = kit::SharePackages::shared().sendWeiboRequest(std::move(request));
  ns::Log("微博分享成功吗：" + std::to_string(sent ? 1 : 0));
}

void ShareScreen::wwk_share(const std::shared_ptr<ui::Button>&) {
  if (!readyToSend()) return;
  auto& packages = kit::SharePackages::shared();
  // Registered again with the scheme the launch gave it.
  if (auto launch = packages.registration(kit::SharePackage::WeCom))
    packages.registerApp(kit::SharePackage::WeCom, launch->appKey);
  const texts::Pieces p = sharePiecesOf(*this);
  kit::WWKSendMessageReq request;
  // As for WeChat, the line feeds are taken out of the card's title.
  request.attachment.title = texts::withoutLineFeeds(p.title);
  request.attachment.summary = texts::messengerDescription(p);
  request.attachment.url = urlLink_.value_or("");
  if (image_)
    if (auto thumbnail = ExternalLinkShareImages::thumbnail(image_))
      request.attachment.icon = ui::ImageJPEGRepresentation(thumbnail, 1.0);
  // Nothing is tested beforehand: a send that returns false is what brings up the notice, whatever
  // the cause.
  if (!packages.sendWeComRequest(std::move(request))) alert_noInstallThisApp();
}

void ShareScreen::alert_noInstallThisApp() { ShareComposers::tellNotice(oldComposers(), "您还未安装该应用"); }

void ShareScreen::messageComposeViewController_didFinishWithResult(mf::MessageComposeViewController& controller,
                                                            mf::MessageComposeResult result) {
  // The bundle is built again here, with the same settings as when the composer was opened.
  ShareComposers::messageFinished(oldComposers(), controller, result);
}

void ShareScreen::mailComposeController_didFinishWithResult_error(mf::MailComposeViewController& controller,
                                                           mf::MailComposeResult result, const ns::ErrorPtr&) {
  ShareComposers::mailFinished(oldComposers(), controller, result);
}
