/*
 * Edits a working copy of an external link's settings and sends it to the server when the save
 * button is tapped. Switches, pickers and editors write into linkInfo_ and enable that button, and
 * the table is drawn from this dictionary and the switches' positions. A save first fetches a
 * fresh template, then sets the link's properties, and turns to creating the link when the server
 * reports none. A new link's settings go to the share screen before this screen pops. Answers hold
 * the screen weakly and return to the main queue before touching it.
 */
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareLinkSettingViewController.h"

#include <cmath>

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareViewController.h"
#include "common/AppServices.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/SingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "common/sharing/ExternalLinkRules.h"
#include "common/sharing/LinkTemplateAnswers.h"
#include "common/sharing/InternalLinkRules.h"
#include "common/sharing/LinkSaveReading.h"
#include "common/sharing/LinkSettingRows.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/requests/sharing/PXDGetShareLinkTemplateRequest.h"
#include "newgen/requests/sharing/PXDSetSharedLinkPropertyRequest.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace {

using pxdscreen::localized;
using Self = PXDShareLinkSettingViewController;

// The pattern is also the key under which it is localized. The expiry row and the picker's last
// permitted minute both use it, so they agree on the precision.
constexpr const char* kSettingsDayFormat = "yyyy-MM-dd HH:mm";

// The navigation controller is made just to measure its bar, because the screen hides the stack's
// own bar and draws another. With a status bar of 20 and a bar of 44 the table starts at 64.
double settingsScreenTop() {
  return ui::Application::sharedApplication().statusBarFrame().height() +
         std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}

// A missing value, one of another kind and an empty string all count as no text.
bool settingsHasText(const ns::Value& value) { return value.isString() && !value.string().empty(); }

}  // namespace

// ---------------------------------------------------------------- creation

std::shared_ptr<Self> Self::initWithDocRelation_linkInfo_linkTemplateDictionary_withController(
    std::shared_ptr<DocRelation> relation, const ns::Dictionary& linkInfo, const ns::Dictionary& linkTemplate,
    const std::shared_ptr<PXDShareViewController>& upper) {
  auto screen = std::make_shared<Self>();
  screen->docRelation_ = std::move(relation);
  screen->linkTemplateDic_ = linkTemplate;
  screen->upperController_ = upper;
  // Dictionaries are values here: both copies, the watermark parts
  // included, are this screen's own.
  screen->oldLinkInfo_ = linkInfo;
  // Edits go to linkInfo_ alone. oldLinkInfo_ keeps the settings as they came in, and
  // setTextWaterMark takes the stored watermark text back from it.
  screen->linkInfo_ = linkInfo;
  return screen;
}

// A size of -1 marks a folder. Without a relation or its details the document counts as a file, so
// the checks meant for files apply to it.
bool Self::isFile() const {
  return !(docRelation_ && docRelation_->docDetail() && docRelation_->docDetail()->dataSize() == -1);
}

// Judged on the working copy, so the answer changes once handBack has stored a new link's
// settings.
bool Self::hasLink() const { return settingsHasText(linkInfo_["link"]); }

std::string Self::docName() const {
  return docRelation_ && docRelation_->docDetail() ? docRelation_->docDetail()->docName().value_or("") : std::string();
}

// Nothing comes back for a missing key or for a number kept as text. That keeps "not set" apart
// from 0: the requests pass the gap on, while the rows and rules choose their own default, such as
// -1 for the opening limit.
std::optional<std::int64_t> Self::number(std::string_view key) const {
  const ns::Value& value = linkInfo_[key];
  if (!value.isNumber()) return std::nullopt;
  return value.integerValue();
}

// The caller gets a copy; a change to it counts only after it is put back with linkInfo_.set.
std::optional<ns::Dictionary> Self::watermarkConfig() const {
  const ns::Value& config = linkInfo_["watermarkconfig"];
  if (!config.isDictionary()) return std::nullopt;
  return config.dictionary();
}

// Because dictionaries are values, the part is copied out, changed and put back level by level,
// and missing levels are made on the way. Other keys survive: {"text": {"content": "A"}} switched
// on becomes {"text": {"content": "A", "enabled": true}}.
void Self::setWatermarkEnabled(const char* part, bool on) {
  ns::Dictionary config = watermarkConfig().value_or(ns::Dictionary{});
  ns::Dictionary section = config[part].isDictionary() ? config[part].dictionary() : ns::Dictionary{};
  section.set("enabled", on);
  config.set(part, section);
  linkInfo_.set("watermarkconfig", config);
}

// ---------------------------------------------------------------- life cycle

std::shared_ptr<ui::Switch> Self::makeSwitch(bool on, void (Self::*action)(const std::shared_ptr<ui::Switch>&)) {
  return LinkSettingRows::makeSwitch(self(), on, action);
}

void Self::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  if (auto stack = navigationController()) {
    stack->navigationBar()->setBarTintColor(ui::Color::whiteColor());
    stack->navigationBar()->setTintColor(PXDMainColor());
    stack->setNavigationBarHidden(true);
  }
  view()->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  // The bar and the table share this width, which is fixed on an iPad and follows the screen
  // elsewhere.
  const double width = ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width();
  navigationBar_ = PXDNavigationBar::initWithWidth(width);
  view()->addSubview(navigationBar_);
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(localized("HTTP共享"), navigationBar_));
  cancelBtn_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      localized("取消"), nullptr, true, self(), &Self::backOriginalController, 0, "backOriginalController:");
  saveBtn_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      localized("保存"), nullptr, false, self(), &Self::saveButtonItemTapped, 0, "saveButtonItemTapped:");
  navigationBar_->setLeftBarButtonItems({cancelBtn_});
  navigationBar_->setRightBarButtonItems({saveBtn_});
  // There is nothing to save yet; the handlers that change a setting enable the button.
  saveBtn_->setEnabled(false);

  // The switches first: the table's rows read them.
  externalLinkSharedSwitch_ = makeSwitch(hasLink(), &Self::setExternalLinkStatus);
  // The rule gives position and lock together from the link and the template. Both must be
  // applied, or the user could turn off a password the template demands.
  const auto password = ExternalLinkRules::passwordSwitch(linkInfo_, linkTemplateDic_);
  visitPasswordSwitch_ = makeSwitch(password.on, &Self::setVisitPassword);
  visitPasswordSwitch_->setEnabled(password.enabled);
  // A missing limit is passed as -1, the value that stands for no limit throughout this screen.
  const auto times = ExternalLinkRules::openTimesSwitch(number("limittimes").value_or(-1), linkTemplateDic_);
  openTimesSwitch_ = makeSwitch(times.on, &Self::setOpenTimes);
  openTimesSwitch_->setEnabled(times.enabled);
  const auto config = watermarkConfig().value_or(ns::Dictionary{});
  uNameWaterMarkSwitch_ = makeSwitch(config["user"]["enabled"].boolValue(), &Self::setUNameWaterMark);
  timeWaterMarkSwitch_ = makeSwitch(config["date"]["enabled"].boolValue(), &Self::setTimeWaterMark);
  textWaterMarkSwitch_ = makeSwitch(config["text"]["enabled"].boolValue(), &Self::setTextWaterMark);

  const double top = settingsScreenTop();
  tableView_ = ui::TableView::create(ui::RectMake(0, top, width, ui::Screen::mainScreen().bounds().height() - top),
                                     ui::TableViewStyle::Plain);
  // Both references are weak, since the screen owns the table through its view and strong ones
  // would close an ownership cycle.
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self()));
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self()));
  // An empty footer keeps a plain table from drawing separator lines for rows that do not exist.
  tableView_->setTableFooterView(ui::View::create());
  view()->addSubview(tableView_);
}

// The rights picker and the watermark editor change linkInfo_ while they cover this screen.
// setTextWaterMarkMessage relies on this reload to show its text.
void Self::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (tableView_) tableView_->reloadData();
}

// Puts the reload off to the main queue's next turn and drops it if the screen or its table is
// gone by then.
void Self::reloadLater() {
  std::weak_ptr<Self> weak = self();
  ns::DispatchQueue::main()->async([weak] {
    if (auto me = weak.lock(); me && me->tableView_) me->tableView_->reloadData();
  });
}

void Self::enableSaveLater() {
  std::weak_ptr<Self> weak = self();
  ns::DispatchQueue::main()->async([weak] {
    if (auto me = weak.lock(); me && me->saveBtn_) me->saveBtn_->setEnabled(true);
  });
}

// ---------------------------------------------------------------- switches

void Self::setExternalLinkStatus(const std::shared_ptr<ui::Switch>& sender) {
  // The refusal is checked for turning on only; turning off goes through whatever the template
  // says.
  if (sender->isOn() &&
      ExternalLinkRules::linkSwitchRefused(linkTemplateDic_, isFile(), PXDData::sharedInstance()->isNewOpenProtocol())) {
    showNoticeFileNotAccessAuthorization();
    // The switch is set back after its own change event has ended. The save button stays as it
    // was, since nothing has changed.
    ns::DispatchQueue::main()->async([sender] { sender->setOn(false); });
    return;
  }
  // Neither opens nor closes the link: the save reads the switch's position later. The reload is
  // needed because the number of sections depends on this switch.
  saveBtn_->setEnabled(true);
  tableView_->reloadData();
}

void Self::setVisitPassword(const std::shared_ptr<ui::Switch>& sender) {
  saveBtn_->setEnabled(true);
  if (sender->isOn()) {
    // A password already there is kept; otherwise a placeholder fills the password row. The save
    // passes on the switch's position and not this text.
    if (!settingsHasText(linkInfo_["password"])) linkInfo_.set("password", ExternalLinkRules::kPendingPassword);
  } else {
    // The old password is forgotten at once, so turning the switch on again shows the placeholder
    // instead.
    linkInfo_.remove("password");
  }
  // Where the template demands a password, the switch locks as soon as it is on. While it is off
  // it stays usable, so that the user can meet the demand.
  sender->setEnabled(!sender->isOn() || !linkTemplateDic_["accesspassword"].boolValue());
  tableView_->reloadData();
}

void Self::setOpenTimes(const std::shared_ptr<ui::Switch>& sender) {
  saveBtn_->setEnabled(true);
  std::int64_t limit = number("limittimes").value_or(-1);
  if (sender->isOn()) {
    // The limit to start from is chosen by the rule from the present limit and the template.
    limit = ExternalLinkRules::limitTimesTurnedOn(limit, linkTemplateDic_);
    linkInfo_.set("limittimes", limit);
  } else {
    limit = -1;
    linkInfo_.set("limittimes", limit);
  }
  // Position and lock are worked out again from the limit just stored, so the template has the
  // last word and the switch may end up other than the user tapped it.
  const auto state = ExternalLinkRules::openTimesSwitch(limit, linkTemplateDic_);
  sender->setOn(state.on);
  sender->setEnabled(state.enabled);
  tableView_->reloadData();
}

// No reload here or for the time watermark, because these switches add no row. The custom text's
// switch does, so its handler reloads the table.
void Self::setUNameWaterMark(const std::shared_ptr<ui::Switch>& sender) {
  setWatermarkEnabled("user", sender->isOn());
  saveBtn_->setEnabled(true);
}

void Self::setTimeWaterMark(const std::shared_ptr<ui::Switch>& sender) {
  setWatermarkEnabled("date", sender->isOn());
  saveBtn_->setEnabled(true);
}

void Self::setTextWaterMark(const std::shared_ptr<ui::Switch>& sender) {
  setWatermarkEnabled("text", sender->isOn());
  const ns::Value& stored = oldLinkInfo_["watermarkconfig"]["text"]["content"];
  // Turning the switch off drops a text typed but not saved. With "A" stored and "B" typed, "A" is
  // back afterwards; with nothing stored, "B" stays in the working copy.
  if (!sender->isOn() && settingsHasText(stored)) {
    // The dereference holds because setWatermarkEnabled above has just made sure that both the
    // configuration and its text part exist.
    ns::Dictionary config = *watermarkConfig();
    ns::Dictionary text = config["text"].dictionary();
    text.set("content", stored);
    config.set("text", text);
    linkInfo_.set("watermarkconfig", config);
  }
  saveBtn_->setEnabled(true);
  tableView_->reloadData();
}

// ---------------------------------------------------------------- editor results

void Self::setPerm(const ns::Value& perm) {
  linkInfo_.set("perm", perm.integerValue());
  saveBtn_->setEnabled(true);
  // The rights row exists only while the sections below the link switch are shown; reloading a row
  // of a section that is not there would be an error for the table.
  if (tableView_ && tableView_->numberOfSections() > 1)
    tableView_->reloadRowsAtIndexPaths_withRowAnimation({ui::IndexPath::indexPathForRow_inSection(0, 1)},
                                                        ui::TableViewRowAnimation::None);
}

// The text is turned into a number because number() ignores text, and the row and the requests
// would then take the limit as not set.
void Self::tappedOkMyDefineInputAlert(const std::string& text) {
  linkInfo_.set("limittimes", ns::integerValueOfText(text));
  saveBtn_->setEnabled(true);
  tableView_->reloadData();
}

// Replaces the content and leaves the part's "enabled" as it is. An empty text is accepted here;
// saveButtonItemTapped holds it back while the custom watermark is on.
void Self::setTextWaterMarkMessage(const std::string& text) {
  ns::Dictionary config = watermarkConfig().value_or(ns::Dictionary{});
  ns::Dictionary section = config["text"].isDictionary() ? config["text"].dictionary() : ns::Dictionary{};
  section.set("content", text);
  config.set("text", section);
  linkInfo_.set("watermarkconfig", config);
  saveBtn_->setEnabled(true);
}

// ---------------------------------------------------------------- bar and save

void Self::backOriginalController(const std::shared_ptr<ui::Button>&) {
  // Leaves without saving. The edits live in this screen's own copy, so they go with it.
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void Self::saveButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  // Disabled before anything else, so that a second tap cannot start another save while this one
  // runs.
  saveBtn_->setEnabled(false);
  // With the link switch off, the link is closed and the other settings are not looked at, not
  // even an empty watermark text.
  if (!externalLinkSharedSwitch_->isOn()) return closeSharedLink(docRelation_);
  if (textWaterMarkSwitch_->isOn() && !settingsHasText(linkInfo_["watermarkconfig"]["text"]["content"])) {
    PXDData::sharedInstance()->createMyDefineViewWithTitle_image("请输入自定义水印内容", "");
    saveBtn_->setEnabled(true);
    return;
  }
  updateExternalLinkTemplate();
}

// Fetches the template anew before each setting of the link, so that the request is built with the
// server's present limits. The save itself goes on in the completion, with the template already
// held if no usable one came.
void Self::updateExternalLinkTemplate() {
  auto request = PXDGetShareLinkTemplateRequest::init();
  auto built = request->sendRequestNativeSync();
  if (!built) return saveBtn_->setEnabled(true);
  std::weak_ptr<Self> weak = self();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [weak](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // Read by the settings' template row: only a 200's object comes from
        // the server and goes to the share screen too; a server without the
        // query gives the built-in template to this screen alone; nothing is
        // told.
        const LinkTemplateAnswers::ExternalTemplate taken = LinkTemplateAnswers::externalTemplateOf(
            PXDTransferAnswers::table().row(TransferAnswers::kLinkSettingsTemplate),
            PXDRequestOutcome{data, response, error}, nullptr);
        std::optional<ns::Dictionary> linkTemplate = taken.linkTemplate;
        // Noted before the template may be dropped below; the share screen is given a template
        // only if it came from the server and was kept.
        const bool fromServer = taken.answered && linkTemplate;
        // One naming no rights gives way to the template the screen holds, as
        // a failed query does: it would grant the link nothing.
        if (linkTemplate && !LinkTemplateAnswers::namesRights(*linkTemplate)) linkTemplate.reset();
        ns::DispatchQueue::main()->async([weak, linkTemplate, fromServer] {
          auto me = weak.lock();
          if (!me) return;
          if (linkTemplate) {
            me->linkTemplateDic_ = *linkTemplate;
            if (fromServer)
              if (auto upper = me->upper()) upper->setSharelinkTemplateDic(*linkTemplate);
          }
          // Under the newer protocol a file needs at least one right, and missing rights count as
          // 0. A perm of 0 on a folder, or under the older protocol, goes through.
          if (PXDData::sharedInstance()->isNewOpenProtocol() && me->number("perm").value_or(0) == 0 && me->isFile()) {
            auto alerts = PXDSingleAlertView::sharedAlertView();
            alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
                localized("提示"), localized("最少要选择一个可设定的访问权限"), localized("好"), std::nullopt, nullptr);
            // The singleton makes its alert on the main queue: shown after that.
            ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
            me->saveBtn_->setEnabled(true);
            return;
          }
          me->hud_ = kit::ProgressHUD::showHUDAddedTo_animated(me->view(), true);
          me->hud_->setLabelText(localized("正在提交..."));
          // The delegate call hudWasHidden takes the indicator off the view and clears hud_.
          me->hud_->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(me));
          me->setSharedLink(me->docRelation_);
          me->hud_->hide_animated(true);
        });
      });
}

// Sends the settings as properties of a link taken to exist. Whether it does is left to the
// server: runSave turns to creatSharedLink_Button when the answer says there is none.
void Self::setSharedLink(const std::shared_ptr<DocRelation>& relation) {
  auto request = PXDSetSharedLinkPropertyRequest::initWithGNS_open_perm_endTime_limittimes_templateDic_waterMarkDic(
      relation ? relation->docID().value_or("") : std::string(), visitPasswordSwitch_->isOn(), number("perm"),
      number("endtime"), number("limittimes"), linkTemplateDic_, watermarkConfig());
  request->setSharedDocRelation(relation);
  auto built = request->sendRequestNativeSync_setSharedLinkAll();
  if (!built) return saveBtn_->setEnabled(true);
  runSave(request, *built, false);
}

// Sends the same settings as setSharedLink, but to open a new link. runSave calls it without a
// button after a refused setting, and the button is not used.
void Self::creatSharedLink_Button(const std::shared_ptr<DocRelation>& relation, const std::shared_ptr<ui::Button>&) {
  auto request = PXDCreateSharedLinkRequest::initWithGNS_open_perm_endTime_limittimes_templateDic_waterMarkDic(
      relation ? relation->docID().value_or("") : std::string(), visitPasswordSwitch_->isOn(), number("perm"),
      number("endtime"), number("limittimes"), linkTemplateDic_, watermarkConfig());
  request->setSharedDocRelation(relation);
  auto built = request->sendRequestNativeSync();
  if (!built) return saveBtn_->setEnabled(true);
  runSave(request, *built, true);
}

void Self::runSave(const std::shared_ptr<PXDCreateSharedLinkRequest>& request, const ns::URLRequest& built,
                   bool isCreate) {
  // The older protocol with full settings tells the user the defaults were
  // used; judged on the settings as they are before the answer.
  const bool olderWithFullSettings =
      isCreate && !PXDData::sharedInstance()->isNewOpenProtocol() && numberOfSectionsInTableView(*tableView_) == 4;
  // The link does not change while a save runs: read here, on the main queue.
  const bool hadLink = hasLink();
  std::weak_ptr<Self> weak = self();
  // The handler keeps the request alive until the answer is there, because reading the answer
  // needs it. The screen is held weakly and may be closed meanwhile.
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, std::nullopt, std::nullopt,
      [weak, request, isCreate, olderWithFullSettings, hadLink](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                        ns::ErrorPtr error) {
        const PXDRequestOutcome outcome{data, response, error};
        const TransferAnswers::Row& row =
            PXDTransferAnswers::table().row(isCreate ? TransferAnswers::kLinkOpen : TransferAnswers::kLinkSet);
        // The screen meets these refusals itself, before the request's check.
        const std::optional<std::int64_t> code = TransferAnswers::refusedErrcode(row, outcome);
        // An empty code equals none of the numbers tested here, so an answer that is no such
        // refusal falls through to the common reading.
        if (code == 403105) {
          ns::DispatchQueue::main()->async([weak] {
            if (auto me = weak.lock()) me->showApprovalConflict();
          });
          return;
        }
        // A first save starts with setting, is refused and then creates the link. For a link known
        // at the start, the same codes go on to the common reading. isCreate is true on the second
        // round, so a refused creation cannot start another.
        if (!isCreate && !hadLink && (code == 501002 || code == 400003)) {
          ns::DispatchQueue::main()->async([weak] {
            if (auto me = weak.lock()) me->creatSharedLink_Button(me->docRelation_, nullptr);
          });
          return;
        }
        const TransferAnswers::Reading reading =
            LinkSaveReading::read(row, outcome, *request);
        if (!reading.checked) {
          // A 200: the link's answer, or one without it, which is only logged.
          const std::optional<ns::Dictionary> answer = reading.object;
          ns::DispatchQueue::main()->async([weak, answer, isCreate, olderWithFullSettings] {
            auto me = weak.lock();
            if (!me) return;
            // A result of 1 means the change awaits approval. It is tested before the link because
            // nothing is in force yet, so no settings are handed back and the notice closes the
            // screen.
            if (answer && (*answer)["result"].integerValue() == 1) {
              if (olderWithFullSettings) me->alertMessageShow("HTTP共享已提交审核，已使用默认配置");
              me->showNoticeFileSubmittedForReview();
              me->saveBtn_->setEnabled(true);
              return;
            }
            if (!answer || !settingsHasText((*answer)["link"]))
              return ns::Log(isCreate ? "创建外链出错" : "设置外链出错");
            if (olderWithFullSettings) me->alertMessageShow("HTTP共享已开启，已使用默认配置");
            // Handed back before the pop, so that the share screen already holds the new settings
            // when it appears.
            me->handBack(*answer);
            if (auto stack = me->navigationController()) stack->popViewControllerAnimated(true);
          });
          return;
        }
        // The link vanished on the server although this screen may still have shown one. It is
        // created anew with the current settings; any other checked refusal just lets the user try
        // again.
        const bool gone = !isCreate && request->isExternalSharedNotExist();
        ns::DispatchQueue::main()->async([weak, gone] {
          auto me = weak.lock();
          if (!me) return;
          if (gone) return me->creatSharedLink_Button(me->docRelation_, nullptr);
          me->lockSwitchesAndEnableSave();
        });
      });
}

// The template may have been replaced at the start of this save, so the password and count
// switches are locked by the one now held.
void Self::lockSwitchesAndEnableSave() {
  LinkSettingRows::relock(linkTemplateDic_, *visitPasswordSwitch_, *openTimesSwitch_, *saveBtn_);
}

// Fills the server's answer with what it may leave out. An answer {"link": "L"} takes over the
// watermark configuration and the "enable_outlink_watermark" flag held here; without the flag, the
// watermark section would disappear from the table.
void Self::handBack(ns::Dictionary answer) {
  if (!answer.contains("watermarkconfig")) {
    if (auto config = watermarkConfig()) answer.set("watermarkconfig", *config);
  }
  // Here the held flag wins even over one in the answer, unlike the configuration above, which
  // gives way to the server's.
  if (linkInfo_.contains("enable_outlink_watermark"))
    answer.set("enable_outlink_watermark", linkInfo_["enable_outlink_watermark"]);
  // Must come after both steps above, since they still read the old linkInfo_.
  linkInfo_ = answer;
  if (auto upper = this->upper()) {
    upper->setLinkInfo(answer);
    const ns::Value& link = answer["link"];
    upper->setExternalLinkSharedLink(link.isString() ? std::optional(link.string()) : std::nullopt);
  }
}

// Closing uses the property request with no password, rights, expiry, limit or watermark; the
// choice of the closing call below is what ends the link.
void Self::closeSharedLink(const std::shared_ptr<DocRelation>& relation) {
  auto request = PXDSetSharedLinkPropertyRequest::initWithGNS_open_perm_endTime_limittimes_templateDic_waterMarkDic(
      relation ? relation->docID().value_or("") : std::string(), false, std::nullopt, std::nullopt, std::nullopt,
      linkTemplateDic_, std::nullopt);
  request->setSharedDocRelation(relation);
  auto built = request->sendRequestNativeSync_closeSharedLink();
  if (!built) return saveBtn_->setEnabled(true);
  std::weak_ptr<Self> weak = self();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [weak, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const TransferAnswers::Reading reading = LinkSaveReading::read(
            PXDTransferAnswers::table().row(TransferAnswers::kLinkClose), PXDRequestOutcome{data, response, error},
            *request);
        if (reading.succeeded()) {
          ns::DispatchQueue::main()->async([weak] {
            auto me = weak.lock();
            if (!me) return;
            // Starts from an empty dictionary, so address, password and expiry of the closed link
            // are gone. Only the watermark flag stays, as it decides whether the watermark section
            // is shown next time.
            ns::Dictionary closed;
            if (me->linkInfo_.contains("enable_outlink_watermark"))
              closed.set("enable_outlink_watermark", me->linkInfo_["enable_outlink_watermark"]);
            if (auto upper = me->upper()) upper->setLinkInfo(closed);
            if (auto stack = me->navigationController()) stack->popViewControllerAnimated(true);
          });
          return;
        }
        if (!reading.checked) {
          // A 200 with a JSON body is only logged; one without any body data
          // does nothing.
          if (data && !data->empty()) ns::Log("关闭外链出错");
          return;
        }
        // A link that no longer exists is as good as closed: the share screen gets empty settings
        // and this screen pops. After another refusal the screen stays and the save can be
        // repeated.
        const bool gone = request->isExternalSharedNotExist();
        ns::DispatchQueue::main()->async([weak, gone] {
          auto me = weak.lock();
          if (!me) return;
          if (!gone) return me->saveBtn_->setEnabled(true);
          if (auto upper = me->upper()) upper->setLinkInfo(ns::Dictionary{});
          if (auto stack = me->navigationController()) stack->popViewControllerAnimated(true);
        });
      });
}

// ---------------------------------------------------------------- notices

void Self::showNoticeFileNotAccessAuthorization() {
  auto alerts = PXDSingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      localized("提示"), localized("您没有可配置的文件权限，请联系管理员"), localized("好"), std::nullopt, nullptr);
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

// The screen pops when the user answers the alert. The block holds it weakly, so the shared alert
// object does not keep a closed screen alive.
void Self::showNoticeFileSubmittedForReview() {
  std::weak_ptr<Self> weak = self();
  auto alerts = PXDSingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      localized("提示"), localized("您的共享已提交审核，请登录Web客户端\"共享申请\"中查看"), localized("好"),
      std::nullopt, [weak](const std::shared_ptr<ui::AlertView>&, std::int64_t) {
        auto me = weak.lock();
        if (!me) return;
        if (auto stack = me->navigationController()) stack->popViewControllerAnimated(true);
      });
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

void Self::showApprovalConflict() {
  // The two gaps are filled in order, first with the word for file or folder, then with the
  // document's name.
  const std::string message = ExternalLinkRules::fillFormat(
      localized("开启HTTP共享失败，%@“%@”HTTP共享申请已处于待审核状态"), {localized(isFile() ? "文件" : "文件夹"), docName()});
  std::weak_ptr<Self> weak = self();
  auto alerts = SingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      localized("提示"), message, localized("好"), std::nullopt, [weak](const std::shared_ptr<ui::AlertView>&, std::int64_t) {
        ns::DispatchQueue::main()->async([weak] {
          auto me = weak.lock();
          auto stack = me ? me->navigationController() : nullptr;
          if (!stack) return;
          auto screens = stack->viewControllers();
          // Rules out an empty stack before front() is used. In a stack of list, share screen and
          // this screen the size is 3, so index 0, the list, is the target; with fewer than three
          // screens it is the bottom one.
          if (screens.empty()) return;
          // Back to the screen below the share screen.
          stack->popToViewController_animated(screens.size() >= 3 ? screens[screens.size() - 3] : screens.front(), true);
        });
      });
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

void Self::alertMessageShow(const std::string& text) {
  PXDData::sharedInstance()->createMyDefineViewWithTitle_image(text, "哭脸");
}

void Self::hudWasHidden(kit::ProgressHUD& hud) {
  hud.removeFromSuperview();
  // Cleared only if it is still the same indicator, so one that ends late does not drop its
  // successor. It comes last because hud_ may be the final owner of the object hud refers to.
  if (hud_.get() == &hud) hud_.reset();
}

// ---------------------------------------------------------------- table

std::int64_t Self::numberOfSectionsInTableView(ui::TableView&) {
  // Before viewDidLoad there is no switch yet, and a lone section is reported.
  if (!externalLinkSharedSwitch_ || !externalLinkSharedSwitch_->isOn()) return 1;
  // The newer protocol shows all settings before a link exists; the older one needs a link first.
  // runSave compares this count with 4 to detect the older protocol's full settings, so a changed
  // number of sections must be carried over there.
  if (PXDData::sharedInstance()->isNewOpenProtocol()) return linkInfo_["enable_outlink_watermark"].boolValue() ? 5 : 4;
  return hasLink() ? 4 : 1;
}

// These counts have to match the section and row pairs in the cell and selection methods below.
// The second row of sections 2 and 3 and the fourth of section 4 exist only while their switch is
// on.
std::int64_t Self::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  switch (section) {
    case 0: return 1;
    case 1: return 2;
    case 2: return visitPasswordSwitch_->isOn() ? 2 : 1;
    case 3: return openTimesSwitch_->isOn() ? 2 : 1;
    case 4: return textWaterMarkSwitch_->isOn() ? 4 : 3;
    default: return 0;
  }
}

// The expiry row grows to 300 while the date picker is open and goes back to 60 at the next reload
// after it closes.
double Self::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.section() == 1 && indexPath.row() == 1 && isDatePickerAppeared_ ? 300 : 60;
}

double Self::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t section) {
  return section >= 1 && section <= 3 ? 15 : 0;
}

std::string Self::permNames(std::int64_t perm) {
  return LinkSettingRows::permNames(perm, [](std::string_view key) { return localized(key); });
}

std::string Self::expiryText(std::int64_t endtime) {
  ns::DateFormatter formatter;
  formatter.setDateFormat(localized(kSettingsDayFormat));
  // The expiry is kept in microseconds, and the whole-number division drops the fraction:
  // 1500000000000000 becomes 1500000000 seconds.
  return formatter.stringFromDate(ns::Date::dateWithTimeIntervalSince1970(static_cast<double>(endtime / 1000000)));
}

// The rows are filled anew at each call, but the switches placed in them are the screen's own
// objects, so their positions and locks survive a reload.
std::shared_ptr<ui::TableViewCell> Self::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  auto cell = LinkSettingRows::cell();
  cell->detailTextLabel()->setFont(ui::Font::systemFontOfSize(16));
  auto title = [&](const char* key) { cell->textLabel()->setText(localized(key)); };
  const std::int64_t s = indexPath.section(), r = indexPath.row();
  if (s == 0) {
    LinkSettingRows::fillSwitchRow(*cell, localized("HTTP共享开关"), externalLinkSharedSwitch_);
  } else if (s == 1 && r == 0) {
    LinkSettingRows::fillPermRow(*cell, localized("访问权限"), permNames(number("perm").value_or(0)));
  } else if (s == 1 && r == 1) {
    LinkSettingRows::addExpiry(*cell, view()->frame().width(), localized("有效期限"),
                               expiryText(number("endtime").value_or(0)));
  } else if (s == 2 && r == 0) {
    LinkSettingRows::fillSwitchRow(*cell, localized("访问密码"), visitPasswordSwitch_);
  } else if (s == 2 && r == 1) {
    LinkSettingRows::fillPasswordRow(*cell, localized("显示密码"), linkInfo_["password"].stringValue());
  } else if (s == 3 && r == 0) {
    LinkSettingRows::fillSwitchRow(*cell, localized("限制HTTPLink打开次数"), openTimesSwitch_);
  } else if (s == 3 && r == 1) {
    // Shows the limit as the working copy holds it; the row exists only while the count switch is
    // on.
    LinkSettingRows::fillCountRow(
        *cell, localized("设置打开次数"),
        ExternalLinkRules::fillFormat(localized("%@次"), {std::to_string(number("limittimes").value_or(-1))}));
  } else if (s == 4 && r == 0) {
    LinkSettingRows::fillSwitchRow(*cell, localized("用户名水印"), uNameWaterMarkSwitch_);
  } else if (s == 4 && r == 1) {
    LinkSettingRows::fillSwitchRow(*cell, localized("时间水印"), timeWaterMarkSwitch_);
  } else if (s == 4 && r == 2) {
    LinkSettingRows::fillSwitchRow(*cell, localized("自定义水印"), textWaterMarkSwitch_);
  } else if (s == 4 && r == 3) {
    title("自定义水印内容");
    // Starts at 190 and ends 40 short of the table's edge, which leaves room for the disclosure
    // arrow. In a table 320 wide the label is 90 wide and ends at 280.
    auto text = ui::Label::create(ui::RectMake(190, 0, tableView.frame().width() - 230, 60));
    text->setTextAlignment(ui::TextAlignment::Right);
    text->setTextColor(ui::Color::grayColor());
    text->setFont(ui::Font::systemFontOfSize(14));
    text->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    const ns::Value& content = linkInfo_["watermarkconfig"]["text"]["content"];
    text->setText(settingsHasText(content) ? content.string() : localized("未设置"));
    cell->contentView()->addSubview(text);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  }
  return cell;
}

// Four rows react: rights, expiry, opening count and watermark text. The editors report back
// through setPerm, the picker's block, tappedOkMyDefineInputAlert and setTextWaterMarkMessage;
// other rows are just deselected.
void Self::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) cell->setSelected(false);
  const std::int64_t s = indexPath.section(), r = indexPath.row();
  if (s == 1 && r == 0) {
    auto picker = PXDshareAuthorizationViewController::initWithPermValue_maxPerm_fileType(
        linkInfo_["perm"], linkTemplateDic_["allowperm"], isFile());
    picker->setShareAuthorizationDelegate(self());
    if (auto stack = navigationController()) stack->pushViewController_animated(picker, true);
  } else if (s == 1 && r == 1) {
    isDatePickerAppeared_ = !isDatePickerAppeared_;
    auto services = AppServices::current();
    if (auto window = services ? services->keyWindow() : nullptr) {
      // The shade goes in first, so that the picker lies above it and a tap beside the picker
      // reaches the shade.
      window->addSubview(backShadow());
      window->addSubview(pick());
    }
  } else if (s == 3 && r == 1) {
    inputAlert_ = PXDMyDefineInputAlertView::init();
    auto services = AppServices::current();
    auto root = services ? services->rootViewController() : nullptr;
    if (root) {
      inputAlert_->setInputAlertDelegate(std::weak_ptr<MyDefineInputAlertDelegate>(self()));
      // The last argument tells the dialog that the limit is forced, which is the case when the
      // template has locked the count switch.
      inputAlert_->createInputAlertView_placeholder_maxTimes_isForce(
          root->view(), ExternalLinkRules::fillFormat("%@", {std::to_string(number("limittimes").value_or(-1))}),
          linkTemplateDic_["allowaccesstimes"].stringValue(), !openTimesSwitch_->isEnabled());
    }
  } else if (s == 4 && r == 3) {
    auto editor = PXDDefineWaterMarkController::initWithlinkInfo(linkInfo_);
    editor->setTextWaterMarkDelegate(self());
    if (auto stack = navigationController()) stack->pushViewController_animated(editor, true);
  }
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

// Built at the first use and then reused, unlike the picker. Its action holds the screen weakly,
// because the screen owns the button.
std::shared_ptr<ui::Button> Self::backShadow() {
  if (!backShadow_) {
    backShadow_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    backShadow_->setFrame(ui::Screen::mainScreen().bounds());
    backShadow_->setBackgroundColor(ui::Color::colorWithRed_green_blue_alpha(0, 0, 0, 0.2));
    std::weak_ptr<Self> weak = self();
    backShadow_->addAction_forControlEvents(
        [weak](const std::shared_ptr<ui::Control>&) {
          if (auto me = weak.lock()) me->cancelBackShadow();
        },
        ui::ControlEvents::TouchUpInside);
  }
  return backShadow_;
}

// cancelBackShadow drops the picker, so each opening builds a new one with the expiry and the
// limit of that moment.
std::shared_ptr<PXDDatePickerView> Self::pick() {
  if (pick_) return pick_;
  const double expiry = static_cast<double>(number("endtime").value_or(0) / 1000000);
  ns::Date start = ns::Date::dateWithTimeIntervalSince1970(expiry);
  std::optional<ns::Date> latest;
  if (linkTemplateDic_["limitexpiredays"].boolValue()) {
    // The latest date is now plus the permitted days, cut to whole seconds. At 1500000000.7 with
    // 30 days, 2592000 seconds are added and the result is 1502592000.
    const double last = std::trunc(ns::Date::date().timeIntervalSince1970() +
                                   static_cast<double>(linkTemplateDic_["allowexpiredays"].integerValue()) * 86400.0);
    latest = ns::Date::dateWithTimeIntervalSince1970(last);
    // An expiry beyond the limit would start the picker past its own maximum, so it starts from
    // the last permitted minute instead.
    if (expiry > last)
      start = ns::Date::dateWithTimeIntervalSince1970(InternalLinkRules::lastMinuteRule(last, localized(kSettingsDayFormat)));
  }
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  // Centred on the screen: at 320 by 568 the picker's corner lies at 25, 97.
  pick_ = PXDDatePickerView::initWithFrame_date_maxDate(
      ui::RectMake((screen.width() - 270) / 2, (screen.height() - 374) / 2, 270, 374), start, latest);
  pick_->layer().cornerRadius = 6;
  std::weak_ptr<Self> weak = self();
  pick_->setCancelBlock([weak] {
    if (auto me = weak.lock()) me->cancelBackShadow();
  });
  pick_->setSureBlock([weak](ns::Date chosen) {
    auto me = weak.lock();
    if (!me) return;
    // Back from seconds to the microseconds that the settings and requests use, the reverse of the
    // division at the top of this method.
    const auto endtime = static_cast<std::int64_t>(chosen.timeIntervalSince1970() * 1000000.0);
    if (me->number("endtime") != endtime) me->linkInfo_.set("endtime", endtime);
    me->saveBtn_->setEnabled(true);
    // Closing waits for the main queue's next turn, when this block, which belongs to the picker
    // about to be dropped, has returned.
    ns::DispatchQueue::main()->async([weak] {
      auto screen = weak.lock();
      if (!screen) return;
      screen->cancelBackShadow();
      if (screen->tableView_) screen->tableView_->reloadData();
    });
  });
  return pick_;
}

// Undoes one opening. The flag is flipped and not cleared, so this must run once per opening, or
// the expiry row gets the wrong height. The shade is kept for the next time.
void Self::cancelBackShadow() {
  isDatePickerAppeared_ = !isDatePickerAppeared_;
  if (pick_) pick_->removeFromSuperview();
  pick_ = nullptr;
  if (backShadow_) backShadow_->removeFromSuperview();
}
