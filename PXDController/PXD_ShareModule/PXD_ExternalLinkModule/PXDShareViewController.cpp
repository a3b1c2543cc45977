/*
 * Shows the share state of one document and prepares, in the background, what the share buttons
 * will send. viewDidLoad starts a chain of two requests: the host answer is stored in dicPort_,
 * then the configuration answer reaches takeConfiguration, which composes the address, picture and
 * title. Both answers hop to the main queue before they touch the screen's fields, and they hold
 * the screen weakly. linkInfo_ drives the table: a non-empty "link" adds the button panel, and
 * channelState copies the composed fields out when a button is tapped. Tapping the first row
 * prepares linkInfo_ and hands it to the settings screen.
 */
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareViewController.h"

#include <cmath>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareChannels.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareLinkSettingViewController.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/AnsweredSuccess.h"
#include "common/sharing/ExternalLinkRules.h"
#include "common/sharing/ShareGrid.h"
#include "common/sharing/ShareSenderName.h"
#include "newgen/request/PXDBaseRequest.h"
#include "newgen/requests/account/PXDGetServerConfigRequest.h"
#include "newgen/requests/account/PXDGetUserAccountMessageRequest.h"
#include "newgen/requests/sharing/PXDCreateSharedLinkRequest.h"
#include "newgen/requests/sharing/PXDGetShareLinkTemplateRequest.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

using pxdscreen::localized;

// Adds the status bar height to that of a navigation bar read from a throwaway controller, so it
// works without this screen being in a stack. Heights of 20 and 44, for example, give 64.
double shareScreenTop() {
  return ui::Application::sharedApplication().statusBarFrame().height() +
         std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}
// The bar and the table both take this width, so they line up: a fixed 321 points on an iPad, the
// whole screen width elsewhere.
double columnWidth() { return ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width(); }

// Missing, empty or unparsable bytes and JSON that is no object, such as an array, all give
// nothing, so the caller has a single failure to test.
std::optional<ns::Dictionary> shareAnswerOf(const std::optional<ns::Data>& data) {
  if (!data || data->empty()) return std::nullopt;
  auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(*data);
  if (!parsed || !parsed->isDictionary()) return std::nullopt;
  return parsed->dictionary();
}

// The logo's picture is also its caption's text key.
constexpr ShareGrid::Logo kLogos[] = {
    {PXDShareViewController::Copy, "复制链接", 70, 0},     {PXDShareViewController::Message, "短信", 70, 1},
    {PXDShareViewController::WeixinFriends, "微信好友", 70, 2}, {PXDShareViewController::WeixinSpace, "微信朋友圈", 70, 3},
    {PXDShareViewController::QQ, "QQ", 172, 0},            {PXDShareViewController::Mail, "邮件", 172, 1},
    {PXDShareViewController::Weibo, "新浪微博", 172, 2},    {PXDShareViewController::QRcode, "二维码", 172, 3},
};

}  // namespace

// ---------------------------------------------------------------- creation

std::shared_ptr<PXDShareViewController> PXDShareViewController::initWithDocRelation_linkInfo_sendImage_linkTemplateDic(
    std::shared_ptr<DocRelation> relation, const ns::Value& linkInfo, ui::ImagePtr sendImage,
    const ns::Value& linkTemplateDic) {
  auto screen = std::make_shared<PXDShareViewController>();
  screen->docRelation_ = std::move(relation);
  // A value that is no dictionary leaves linkInfo_ empty, so hasLink is false and the table opens
  // with one section.
  if (linkInfo.isDictionary()) screen->linkInfo_ = linkInfo.dictionary();
  screen->sharelinkTemplateDic_ =
      linkTemplateDic.isDictionary() ? linkTemplateDic.dictionary() : PXDGetShareLinkTemplateRequest::fallbackTemplate();
  screen->sendImage_ = std::move(sendImage);
  // The stored configuration gives a first value for the watermark flag, because the settings row
  // can be tapped before the server has answered. takeConfiguration overwrites it when a fresh
  // configuration arrives. A missing or null flag becomes false, so the key is present from
  // creation on.
  const auto config = PXDData::sharedInstance()->serverConfigDic();
  const ns::Value flag = config ? (*config)["enable_outlink_watermark"] : ns::Value();
  screen->linkInfo_.set("enable_outlink_watermark", flag.isNilOrNull() ? ns::Value(false) : flag);
  return screen;
}

// A document without a relation or detail counts as a file. The answer picks the wording of the
// share title and goes into the defaults of a new link.
bool PXDShareViewController::isFolder() const {
  return docRelation_ && docRelation_->docDetail() && docRelation_->docDetail()->dataSize() == -1;
}

// The type is tested first, so a missing or null value is never read as a string. The result
// decides the number of sections, the state text of the first row and which defaults a tap on that
// row fills in.
bool PXDShareViewController::hasLink() const {
  const ns::Value& link = linkInfo_["link"];
  return link.isString() && !link.string().empty();
}

void PXDShareViewController::shareButtonTapped(int index) { PXDShareChannels::byIndex(index, channelState(), self()); }

// A copy of the fields as they stand at the call. Text that is not composed yet becomes an empty
// string, and image_ is not set until takeConfiguration has run.
PXDShareChannelState PXDShareViewController::channelState() const {
  PXDShareChannelState state;
  state.urlLink = urlLink_.value_or("");
  state.sharedTitle = sharedTitle_.value_or("");
  state.image = image_;
  state.validDateChinese = validDateChinese_;
  state.visitPasswordChinese = visitPasswordChinese_;
  state.linkSettings = linkInfo_;
  state.relation = docRelation_;
  return state;
}

// ---------------------------------------------------------------- life cycle

void PXDShareViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  validDateChinese_ = localized("有效期限：");
  visitPasswordChinese_ = localized("访问密码：");
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);

  navigationBar_ = PXDNavigationBar::initWithWidth(columnWidth());
  view()->addSubview(navigationBar_);
  auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, scaledBundleImage("back"), true, self(), &PXDShareViewController::backOriginalController, 0,
      "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({back});
  // The relation, its detail and the name may each be missing; the title is then empty.
  const std::string name =
      docRelation_ && docRelation_->docDetail() ? docRelation_->docDetail()->docName().value_or("") : std::string();
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(name, navigationBar_));

  // The table fills what is left under the bar: on a screen 667 high with a top of 64 it is 603
  // high.
  const double top = shareScreenTop();
  tableView_ = ui::TableView::create(
      ui::RectMake(0, top, columnWidth(), ui::Screen::mainScreen().bounds().height() - top), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  tableView_->setTableFooterView(ui::View::create());
  // The frame already starts below the bar; UIKit's automatic inset could push the rows down a
  // second time.
  setAutomaticallyAdjustsScrollViewInsets(false);
  // Weak references, because the screen owns the table and a strong way back would keep both
  // alive.
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self()));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self()));
  view()->addSubview(tableView_);

  // The identifier travels through both requests as a parameter and is used at the end, in
  // setExternalLinkSharedLink. With none the requests still run, since the title is composed at
  // the end of the same chain.
  const ns::Value& link = linkInfo_["link"];
  getSharedLinkPort_withLink_Button(docRelation_, link.isString() ? std::optional(link.string()) : std::nullopt, nullptr);
}

void PXDShareViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  std::weak_ptr<PXDShareViewController> weak = self();
  // linkInfo_ may have been replaced while another screen covered this one, so the rows are read
  // again on each appearance. The reload is posted and runs after the current main queue work; it
  // does nothing if the screen has gone by then.
  ns::DispatchQueue::main()->async([weak] {
    if (auto me = weak.lock(); me && me->tableView_) me->tableView_->reloadData();
  });
}

void PXDShareViewController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

// ---------------------------------------------------------------- host and configuration

void PXDShareViewController::getSharedLinkPort_withLink_Button(const std::shared_ptr<DocRelation>& relation,
                                                               const std::optional<std::string>& link,
                                                               const std::shared_ptr<ui::Button>&) {
  auto request = PXDCreateSharedLinkRequest::initWithGNS(relation ? relation->docID().value_or("") : std::string());
  request->setSharedDocRelation(relation);
  std::weak_ptr<PXDShareViewController> weak = self();
  // The completion block holds the request, which it needs to report a failure, but the screen
  // only weakly, so a pending answer does not keep a closed screen alive.
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      request->sendPortRequestNativeSync(), std::nullopt, std::nullopt,
      [weak, request, link](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // An answer that names no host gives no address: told as the
        // request's failure.
        const RequestAnswer::ActionAnswer judged =
            RequestAnswer::judgeAction(PXDRequestOutcome{data, response, error}, ExternalLinkRules::namesLinkHost);
        if (!judged.succeeded)
          return request->checkDataException_withResponse_withError(judged.forCheck.data, judged.forCheck.response,
                                                                    judged.forCheck.error);
        auto port = shareAnswerOf(data);
        if (!port) return;
        ns::DispatchQueue::main()->async([weak, port, link] {
          auto me = weak.lock();
          if (!me) return;
          // Stored before the next request starts, because setExternalLinkSharedLink later reads
          // the host from dicPort_ and composes nothing while that is empty.
          me->dicPort_ = *port;
          me->getServerConfigIsHttps_withDicPort_Button(link, *port, nullptr);
        });
      });
}

// The second step of the chain. The dictionary and the button are not used here; the host is read
// from dicPort_ later, so the caller must have stored it there.
void PXDShareViewController::getServerConfigIsHttps_withDicPort_Button(const std::optional<std::string>& link,
                                                                       const ns::Dictionary&,
                                                                       const std::shared_ptr<ui::Button>&) {
  auto request = std::make_shared<PXDGetServerConfigRequest>();
  auto built = request->sendRequestNativeSync();
  // Without a request takeConfiguration is not reached, and the address, picture and title stay as
  // they were.
  if (!built) return;
  std::weak_ptr<PXDShareViewController> weak = self();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [weak, request, link](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // The configuration's row: a 200 that is no object goes on without
        // one, nothing told.
        const TransferAnswers::Reading reading = request->readingOf(PXDRequestOutcome{data, response, error});
        if (reading.checked) return;
        std::optional<ns::Dictionary> config = reading.object;
        // The display name for the title; the fetch waits here, on the
        // request queue, never on the main queue.
        ShareSenderName::fillIfMissing<PXDGetUserAccountMessageRequest>(*PXDData::sharedInstance());
        // Posted after the name has been fetched, since composeSharedTitle reads it from the same
        // PXDData.
        ns::DispatchQueue::main()->async([weak, config, link] {
          if (auto me = weak.lock()) me->takeConfiguration(config, link);
        });
      });
}

// Runs on the main queue. The configuration is stored first because composing the address reads
// dicConfig_. Without a configuration, dicConfig_ and the watermark flag keep their earlier
// values, and the picture and title are still set.
void PXDShareViewController::takeConfiguration(std::optional<ns::Dictionary> config, std::optional<std::string> link) {
  if (config) {
    dicConfig_ = *config;
    const ns::Value& flag = dicConfig_["enable_outlink_watermark"];
    linkInfo_.set("enable_outlink_watermark", flag.isNilOrNull() ? ns::Value(false) : flag);
  }
  setExternalLinkSharedLink(link);
  image_ = sendImage_;
  composeSharedTitle();
}

void PXDShareViewController::composeSharedTitle() {
  auto store = PXDData::sharedInstance();
  const std::string app = store->applicationName();
  const std::string name =
      docRelation_ && docRelation_->docDetail() ? docRelation_->docDetail()->docName().value_or("") : std::string();
  const std::string format =
      localized(isFolder() ? "%@用%@给您分享了1个文件夹：%@\n" : "%@用%@给您分享了1个文件：%@\n");
  // The placeholders are filled in the order sender, application, document. If the text is used as
  // written above, "A", "B" and "c.txt" give "A用B给您分享了1个文件：c.txt" and a line break. A translation
  // has to keep that order. A missing sender name is filled in as an empty string.
  sharedTitle_ = ExternalLinkRules::fillFormat(format, {store->sPName().value_or(""), app, name});
}

// When it returns early, urlLink_ keeps whatever it held before; it is not cleared.
void PXDShareViewController::setExternalLinkSharedLink(const std::optional<std::string>& link) {
  // Without the host's answer there is no address to compose.
  if (!link || link->empty() || dicPort_.empty()) return;
  urlLink_ = PXDData::getLinkFromLink_withDicPort_withHttps(link, dicPort_, dicConfig_);
}

// ---------------------------------------------------------------- a new link's settings

void PXDShareViewController::updateLinkInfo() {
  // Works on linkInfo_ in place. It is called when no link exists yet, with the template, the
  // folder test and the current time as the inputs for the defaults.
  ExternalLinkRules::fillNewLinkDefaults(linkInfo_, sharelinkTemplateDic_, isFolder(), ns::Date::date(),
                                         localized("yyyy-MM-dd HH:mm"));
}

void PXDShareViewController::updateLinkInfoWaterMarkConfig() { ExternalLinkRules::addDefaultWatermarkConfig(linkInfo_); }

// The integer division drops the part below one second: 1700000000999999 becomes 1700000000 before
// it is formatted. The pattern is the one updateLinkInfo passes on, so both write dates in the
// same form.
std::string PXDShareViewController::changeNumberToDateString(std::int64_t microseconds) const {
  ns::DateFormatter formatter;
  formatter.setDateFormat(localized("yyyy-MM-dd HH:mm"));
  return formatter.stringFromDate(ns::Date::dateWithTimeIntervalSince1970(static_cast<double>(microseconds / 1000000)));
}

// ---------------------------------------------------------------- table

std::int64_t PXDShareViewController::numberOfSectionsInTableView(ui::TableView&) { return hasLink() ? 2 : 1; }

std::int64_t PXDShareViewController::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t) { return 1; }

// Section 1 exists only while there is a link; its header is the 15 point gap between the settings
// row and the panel.
double PXDShareViewController::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t section) {
  return section == 1 ? 15 : 0;
}

std::shared_ptr<ui::View> PXDShareViewController::tableView_viewForHeaderInSection(ui::TableView&, std::int64_t) {
  auto header = ui::View::create();
  header->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  return header;
}

// The 75 is the first row of 60 plus the gap of 15, so the panel takes the rest of the view's
// height: in a view 667 high, 60 + 15 + 592.
double PXDShareViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.section() == 0 ? 60 : view()->frame().height() - 75;
}

std::shared_ptr<ui::TableViewCell> PXDShareViewController::tableView_cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
  // The cell is not taken from the table's reuse queue, so no buttons of an earlier panel can be
  // left in it.
  auto cell = ShareGrid::rowCell();
  if (indexPath.section() == 0) {
    ShareGrid::fillSettingsRow(*cell, localized("HTTP共享"), localized(hasLink() ? "已开启" : "未开启"));
    return cell;
  }
  auto container = cell->contentView();
  // ShareGrid does the layout and calls back for the views: one callback makes a box, the other
  // adds the logo of a kLogos entry, whose index later reaches shareButtonTapped.
  ShareGrid::fillChannels(
      *cell, view()->frame().width(), localized("分享到: "),
      [](ui::Rect frame) {
        auto box = ui::View::create(frame);
        box->layer().borderWidth = 1;
        box->layer().borderColor = ui::Color::clearColor();
        return box;
      },
      kLogos,
      [this, container](const ShareGrid::Logo& logo, ui::Rect frame, double fontSize) {
        addshareLinkLogo_logoName_frame_index_fontSize(container, logo.picture, frame, logo.index, fontSize);
      });
  return cell;
}

void PXDShareViewController::addshareLinkLogo_logoName_frame_index_fontSize(const std::shared_ptr<ui::View>& container,
                                                                            const std::string& logoName, ui::Rect frame,
                                                                            int index, double fontSize) {
  // The button keeps this callback and the screen owns the table that shows the button, so a
  // strong reference would form a cycle.
  std::weak_ptr<PXDShareViewController> weak = self();
  ShareGrid::addLogo(*container, scaledBundleImage(logoName), localized(logoName), frame, index, fontSize,
                     [weak](int channel) {
                       if (auto me = weak.lock()) me->shareButtonTapped(channel);
                     });
}

void PXDShareViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  // The table gives no cell for a row that is not on screen.
  if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) cell->setSelected(false);
  if (indexPath.section() == 0) {
    // An existing link keeps its own settings and gains "limittimes" of -1 only when the key is
    // absent; without a link the whole set of defaults is filled in.
    if (hasLink()) {
      if (!linkInfo_.contains("limittimes")) linkInfo_.set("limittimes", -1);
    } else {
      updateLinkInfo();
    }
    // Needed for new and existing links alike, and before the settings screen is created, as that
    // is given linkInfo_ as it stands here.
    updateLinkInfoWaterMarkConfig();
    auto settings = PXDShareLinkSettingViewController::initWithDocRelation_linkInfo_linkTemplateDictionary_withController(
        docRelation_, linkInfo_, sharelinkTemplateDic_, self());
    // UIKit reads this during the push, so it has to be set before it.
    settings->setHidesBottomBarWhenPushed(true);
    if (auto stack = navigationController()) stack->pushViewController_animated(settings, true);
  }
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}
