#include "oldgen/screens/sharing/KMShareLinkSettingViewController.h"

#include "common/AppServices.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/SingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/BaseRequestCore.h"
#include "common/sharing/ExternalLinkRules.h"
#include "common/sharing/ExternalLinkShareTexts.h"
#include "common/sharing/LinkSaveReading.h"
#include "common/sharing/LinkSettingRows.h"
#include "oldgen/requests/sharing/KMCreateSharedLinkRequest.h"
#include "oldgen/requests/sharing/KMGetShareLinkTemplateRequest.h"
#include "oldgen/requests/sharing/KMSetSharedLinkPropertyRequest.h"
#include "oldgen/screens/sharing/KMExternalLinkScreens.h"
#include "oldgen/screens/sharing/yvShareViewController.h"
#include "oldgen/screens/sharing/yvshareAuthorizationViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"

namespace {

using kmexternallink::localized;
using LinkSettings = KMShareLinkSettingViewController;

ui::Color settingsLinkBlue() { return ui::Color::colorWithRed_green_blue_alpha(43 / 255.0, 123 / 255.0, 240 / 255.0, 1); }

bool settingsHasText(const ns::Value& value) { return value.isString() && !value.string().empty(); }

std::optional<std::int64_t> settingsNumberOf(const ns::Dictionary& info, std::string_view key) {
  const ns::Value& value = info[key];
  if (!value.isNumber()) return std::nullopt;
  return value.integerValue();
}

void settingsTell(const std::string& messageKey, SingleAlertViewCore::Block block = nullptr) {
  auto alerts = SingleAlertView::sharedAlertView();
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
      localized("提示"), localized(messageKey), localized("好"), std::nullopt, std::move(block));
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

}  // namespace

// ---------------------------------------------------------------- creation

std::shared_ptr<LinkSettings> LinkSettings::initWithDocRelation_linkInfo_linkTemplateDictionary_withController(
    std::shared_ptr<DocRelation> relation, const ns::Dictionary& linkInfo, const ns::Dictionary& linkTemplate,
    const std::shared_ptr<yvShareViewController>& upper) {
  auto screen = std::make_shared<LinkSettings>();
  screen->docRelation_ = std::move(relation);
  screen->linkInfo_ = linkInfo;
  screen->linkTemplateDic_ = linkTemplate;
  screen->upperController_ = upper;
  return screen;
}

bool LinkSettings::isFile() const {
  return !(docRelation_ && docRelation_->docDetail() && docRelation_->docDetail()->dataSize() == -1);
}

bool LinkSettings::hasLink() const { return settingsHasText(linkInfo_["link"]); }

std::int32_t LinkSettings::limitTimes() const { return static_cast<std::int32_t>(linkInfo_["limittimes"].integerValue()); }

std::shared_ptr<ui::Switch> LinkSettings::makeSwitch(bool on, void (LinkSettings::*action)(const std::shared_ptr<ui::Switch>&)) {
  return LinkSettingRows::makeSwitch(self(), on, action);
}

// ---------------------------------------------------------------- life cycle

void LinkSettings::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  if (auto stack = navigationController()) {
    stack->navigationBar()->setBarTintColor(ui::Color::whiteColor());
    const ns::Value main = KMData::sharedInstance()->OEMConfig().get("KAppMainColor");
    stack->navigationBar()->setTintColor(
        colorFromOEMString(main.isString() ? std::optional(main.string()) : std::nullopt)
            .value_or(ui::Color::colorWithRed_green_blue_alpha(221 / 255.0, 51 / 255.0, 51 / 255.0, 1)));
  }
  view()->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);

  const double width = kmexternallink::columnWidth();
  navigationBar_ = KMNavigationBar::initWithWidth(width);
  view()->addSubview(navigationBar_);
  navigationBar_->setTitleView(KMUtil::customLabel_inNavigationBar(localized("外链分享"), navigationBar_));
  cancelBtn_ = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      localized("取消"), nullptr, true, self(), &LinkSettings::backOriginalController, 0, "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({cancelBtn_});
  saveBtn_ = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      localized("保存"), nullptr, false, self(), &LinkSettings::saveButtonItemTapped, 0, "saveButtonItemTapped:");
  navigationBar_->setRightBarButtonItems({saveBtn_});
  saveBtn_->setEnabled(false);

  externalLinkSharedSwitch_ = makeSwitch(hasLink(), &LinkSettings::setExternalLinkStatus);
  const auto password = ExternalLinkRules::passwordSwitch(linkInfo_, linkTemplateDic_);
  visitPasswordSwitch_ = makeSwitch(password.on, &LinkSettings::setVisitPassword);
  visitPasswordSwitch_->setEnabled(password.enabled);
  const auto times = ExternalLinkRules::openTimesSwitch(limitTimes(), linkTemplateDic_);
  openTimesSwitch_ = makeSwitch(times.on, &LinkSettings::setOpenTimes);
  openTimesSwitch_->setEnabled(times.enabled);

  const double top = kmexternallink::screenTop();
  tableView_ = ui::TableView::create(ui::RectMake(0, top, width, kmexternallink::tableHeight()),
                                     ui::TableViewStyle::Plain);
  tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self()));
  tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self()));
  tableView_->setTableFooterView(ui::View::create());
  view()->addSubview(tableView_);
  setAutomaticallyAdjustsScrollViewInsets(false);
}

void LinkSettings::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void LinkSettings::reloadLater() {
  std::weak_ptr<LinkSettings> weak = self();
  ns::DispatchQueue::main()->async([weak] {
    if (auto me = weak.lock(); me && me->tableView_) me->tableView_->reloadData();
  });
}

void LinkSettings::popLater() {
  std::weak_ptr<LinkSettings> weak = self();
  ns::DispatchQueue::main()->async([weak] {
    auto me = weak.lock();
    if (!me) return;
    if (auto stack = me->navigationController()) stack->popViewControllerAnimated(true);
  });
}

// ---------------------------------------------------------------- switches and editors

void LinkSettings::setExternalLinkStatus(const std::shared_ptr<ui::Switch>& sender) {
  if (sender->isOn() &&
      ExternalLinkRules::linkSwitchRefused(linkTemplateDic_, isFile(), KMData::sharedInstance()->isNewOpenProtocol())) {
    showNoticeFileNotAccessAuthorization();
    ns::DispatchQueue::main()->async([sender] { sender->setOn(false); });
    return;
  }
  saveBtn_->setEnabled(true);
  tableView_->reloadData();
}

void LinkSettings::showNoticeFileNotAccessAuthorization() { settingsTell("您没有可配置的文件权限，请联系管理员"); }

void LinkSettings::setVisitPassword(const std::shared_ptr<ui::Switch>& sender) {
  saveBtn_->setEnabled(true);
  if (sender->isOn()) {
    if (!settingsHasText(linkInfo_["password"])) linkInfo_.set("password", ExternalLinkRules::kPendingPassword);
  } else if (linkInfo_.contains("password")) {
    linkInfo_.remove("password");
  }
  const auto state = ExternalLinkRules::passwordSwitch(linkInfo_, linkTemplateDic_);
  sender->setEnabled(state.enabled);
  tableView_->reloadData();
}

void LinkSettings::setOpenTimes(const std::shared_ptr<ui::Switch>& sender) {
  saveBtn_->setEnabled(true);
  std::int64_t n = limitTimes();
  if (sender->isOn()) {
    if (n == -1) {
      linkInfo_.set("limittimes", linkTemplateDic_["allowaccesstimes"]);
      n = limitTimes();
    }
  } else if (n != -1) {
    n = -1;
    linkInfo_.set("limittimes", n);
  }
  const auto state = ExternalLinkRules::openTimesSwitch(n, linkTemplateDic_);
  sender->setOn(sender->isOn() && state.on);
  sender->setEnabled(state.enabled || !sender->isOn());
  tableView_->reloadData();
}

void LinkSettings::setPerm(const ns::Value& perm) {
  linkInfo_.set("perm", perm.integerValue());
  saveBtn_->setEnabled(true);
  if (tableView_ && tableView_->numberOfSections() > 1)
    tableView_->reloadRowsAtIndexPaths_withRowAnimation({ui::IndexPath::indexPathForRow_inSection(0, 1)},
                                                        ui::TableViewRowAnimation::None);
}

void LinkSettings::tappedOkMyDefineInputAlert(const std::string& text) {
  saveBtn_->setEnabled(true);
  linkInfo_.set("limittimes", ns::integerValueOfText(text));
  tableView_->reloadData();
}

void LinkSettings::cancelSetEndTime(const std::shared_ptr<ui::Button>&) {
  isDatePickerAppeared_ = !isDatePickerAppeared_;
  reloadLater();
}

void LinkSettings::setShareEndTime(const std::shared_ptr<ui::Button>&) {
  saveBtn_->setEnabled(true);
  isDatePickerAppeared_ = !isDatePickerAppeared_;
  if (datePicker_) {
    const auto endtime = static_cast<std::int64_t>(datePicker_->date().timeIntervalSince1970() * 1000000.0);
    if (settingsNumberOf(linkInfo_, "endtime") != endtime) linkInfo_.set("endtime", endtime);
  }
  reloadLater();
}

// ---------------------------------------------------------------- table

std::int64_t LinkSettings::numberOfSectionsInTableView(ui::TableView&) {
  if (!externalLinkSharedSwitch_->isOn()) return 1;
  if (KMData::sharedInstance()->isNewOpenProtocol()) return 4;
  return hasLink() ? 4 : 1;
}

std::int64_t LinkSettings::tableView_numberOfRowsInSection(ui::TableView&, std::int64_t section) {
  switch (section) {
    case 0: return 1;
    case 1: return 2;
    case 2: return visitPasswordSwitch_->isOn() ? 2 : 1;
    case 3: return openTimesSwitch_->isOn() ? 2 : 1;
    default: return 0;
  }
}

double LinkSettings::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.section() == 1 && indexPath.row() == 1 && isDatePickerAppeared_ ? 300 : 60;
}

double LinkSettings::tableView_heightForHeaderInSection(ui::TableView&, std::int64_t section) { return section == 0 ? 0 : 15; }

std::string LinkSettings::permNames(std::int64_t perm) {
  return LinkSettingRows::permNames(perm, [](std::string_view key) { return localized(key); });
}

void LinkSettings::buildDatePicker(ui::TableViewCell& cell) {
  const double width = view()->frame().width();
  datePicker_ = ui::DatePicker::create(ui::RectMake(0, 60, width, 200));
  datePicker_->setDatePickerMode(ui::DatePickerMode::Date);
  const ns::Date now = ns::Date::date();
  datePicker_->setMinimumDate(now);
  const auto expiry = static_cast<double>(linkInfo_["endtime"].integerValue() / 1000000);
  ns::Date start = ns::Date::dateWithTimeIntervalSince1970(expiry);
  if (linkTemplateDic_["limitexpiredays"].boolValue()) {
    const double last = static_cast<double>(static_cast<std::int64_t>(
        now.timeIntervalSince1970() + static_cast<double>(linkTemplateDic_["allowexpiredays"].integerValue()) * 86400.0));
    datePicker_->setMaximumDate(ns::Date::dateWithTimeIntervalSince1970(last));
    if (expiry > last) start = ns::Date::dateWithTimeIntervalSince1970(last);
  }
  datePicker_->setDate(start);
  cell.contentView()->addSubview(datePicker_);
  auto makeButton = [&](const char* key, double x, void (LinkSettings::*action)(const std::shared_ptr<ui::Button>&),
                        const char* selector) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::System);
    button->setFrame(ui::RectMake(x, 260, 60, 30));
    button->setTitle_forState(localized(key), ui::ControlState::Normal);
    button->setTitleColor_forState(settingsLinkBlue(), ui::ControlState::Normal);
    button->addTarget_action_forControlEvents(self(), action, ui::ControlEvents::TouchUpInside, selector);
    cell.contentView()->addSubview(button);
    return button;
  };
  const double left = (width - 240) / 2;
  cancelButton_ = makeButton("取消", left, &LinkSettings::cancelSetEndTime, "cancelSetEndTime:");
  okButton_ = makeButton("确定", left + 180, &LinkSettings::setShareEndTime, "setShareEndTime:");
}

std::shared_ptr<ui::TableViewCell> LinkSettings::tableView_cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  auto cell = LinkSettingRows::cell();
  const std::int64_t s = indexPath.section(), r = indexPath.row();
  if (s == 0) {
    LinkSettingRows::fillSwitchRow(*cell, localized("外链分享开关"), externalLinkSharedSwitch_);
  } else if (s == 1 && r == 0) {
    LinkSettingRows::fillPermRow(*cell, localized("访问权限"), permNames(linkInfo_["perm"].integerValue()));
  } else if (s == 1 && r == 1) {
    LinkSettingRows::addExpiry(
        *cell, view()->frame().width(), localized("有效期限"),
        ExternalLinkShareTexts::changeNumberToDateString(linkInfo_["endtime"].integerValue(), localized("yyyy-MM-dd")));
    if (isDatePickerAppeared_) {
      buildDatePicker(*cell);
    } else {
      for (const auto& part : {std::static_pointer_cast<ui::View>(datePicker_),
                               std::static_pointer_cast<ui::View>(cancelButton_),
                               std::static_pointer_cast<ui::View>(okButton_)})
        if (part) part->removeFromSuperview();
      datePicker_ = nullptr;
      cancelButton_ = okButton_ = nullptr;
    }
  } else if (s == 2 && r == 0) {
    LinkSettingRows::fillSwitchRow(*cell, localized("访问密码"), visitPasswordSwitch_);
  } else if (s == 2 && r == 1) {
    LinkSettingRows::fillPasswordRow(*cell, localized("显示密码"), linkInfo_["password"].stringValue());
  } else if (s == 3 && r == 0) {
    LinkSettingRows::fillSwitchRow(*cell, localized("限制外链打开次数"), openTimesSwitch_);
  } else if (s == 3 && r == 1) {
    LinkSettingRows::fillCountRow(*cell, localized("设置打开次数"),
                                  ExternalLinkRules::fillFormat(localized("%@次"), {linkInfo_["limittimes"].stringValue()}));
  }
  return cell;
}

void LinkSettings::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (auto cell = tableView.cellForRowAtIndexPath(indexPath)) cell->setSelected(false);
  const std::int64_t s = indexPath.section(), r = indexPath.row();
  if (s == 1 && r == 0) {
    auto chooser = yvshareAuthorizationViewController::initWithPermValue_maxPerm_fileType(
        linkInfo_["perm"], linkTemplateDic_["allowperm"], isFile());
    chooser->setShareAuthorizationDelegate(std::weak_ptr<yvshareAuthorizationViewControllerDelegate>(self()));
    if (auto stack = navigationController()) stack->pushViewController_animated(chooser, true);
  } else if (s == 1 && r == 1) {
    isDatePickerAppeared_ = !isDatePickerAppeared_;
    tableView_->reloadData();
  } else if (s == 3 && r == 1) {
    inputAlert_ = MyDefineInputAlertView::init();
    auto services = AppServices::current();
    auto root = services ? services->rootViewController() : nullptr;
    inputAlert_->createInputAlertView_placeholder_maxTimes_isForce(
        root ? root->view() : nullptr, linkInfo_["limittimes"].stringValue(),
        linkTemplateDic_["allowaccesstimes"].stringValue(), !openTimesSwitch_->isEnabled());
    inputAlert_->setInputAlertDelegate(std::weak_ptr<MyDefineInputAlertDelegate>(self()));
  }
  tableView.deselectRowAtIndexPath_animated(indexPath, true);
}

// ---------------------------------------------------------------- save

void LinkSettings::saveButtonItemTapped(const std::shared_ptr<ui::Button>&) {
  saveBtn_->setEnabled(false);
  if (!externalLinkSharedSwitch_->isOn()) return closeSharedLink(docRelation_);
  updateExternalLinkTemplate();
}

void LinkSettings::updateExternalLinkTemplate() {
  auto request = KMGetShareLinkTemplateRequest::init();
  std::weak_ptr<LinkSettings> weak = self();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      request->sendRequestNativeSync_setExternalSharedLinkTemplate(), std::nullopt, std::nullopt,
      [weak, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // Its failures are never told.
        const KMGetShareLinkTemplateRequest::Template taken =
            request->templateOf(RequestOutcome{data, response, error}, false);
        const std::optional<ns::Dictionary> linkTemplate = taken.linkTemplate;
        const bool fromServer = linkTemplate && taken.answered;
        ns::DispatchQueue::main()->async([weak, linkTemplate, fromServer] {
          auto me = weak.lock();
          if (!me) return;
          if (linkTemplate) {
            me->linkTemplateDic_ = *linkTemplate;
            if (fromServer)
              if (auto upper = me->upperController()) upper->setSharelinkTemplateDic(*linkTemplate);
          }
          if (KMData::sharedInstance()->isNewOpenProtocol() && me->linkInfo_["perm"].integerValue() == 0 &&
              me->isFile()) {
            settingsTell("最少要选择一个可设定的访问权限");
            me->saveBtn_->setEnabled(true);
            return;
          }
          // The worker sends what the screen holds now.
          const Values v = me->values(me->docRelation_);
          me->hud_ = kit::ProgressHUD::initWithView(me->view());
          me->hud_->setLabelText(localized("正在提交..."));
          me->hud_->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(me));
          me->view()->addSubview(me->hud_);
          me->hud_->showWhileExecuting_animated([weak, v] {
            if (auto screen = weak.lock()) screen->sendSet(v);
          }, true);
        });
      });
}

LinkSettings::Values LinkSettings::values(const std::shared_ptr<DocRelation>& relation) const {
  Values v;
  v.relation = relation;
  v.docid = relation ? relation->docID().value_or("") : std::string();
  v.open = visitPasswordSwitch_->isOn();
  v.perm = settingsNumberOf(linkInfo_, "perm");
  v.endtime = settingsNumberOf(linkInfo_, "endtime");
  v.limittimes = settingsNumberOf(linkInfo_, "limittimes");
  v.linkTemplate = linkTemplateDic_;
  v.hadLink = hasLink();
  v.olderWithFullSettings = !KMData::sharedInstance()->isNewOpenProtocol() && externalLinkSharedSwitch_->isOn() &&
                            hasLink();
  return v;
}

void LinkSettings::setSharedLink(const std::shared_ptr<DocRelation>& relation) { sendSet(values(relation)); }

void LinkSettings::creatSharedLink_Button(const std::shared_ptr<DocRelation>& relation, const std::shared_ptr<ui::Button>&) {
  sendOpen(values(relation));
}

void LinkSettings::sendSet(const Values& v) {
  auto request = KMSetSharedLinkPropertyRequest::initWithGNS_open_perm_endTime_limittimes_templateDic(
      v.docid, v.open, v.perm, v.endtime, v.limittimes, v.linkTemplate);
  request->setSharedDocRelation(v.relation);
  std::weak_ptr<LinkSettings> weak = self();
  auto built = request->sendRequestNativeSync_setSharedLinkAll();
  if (!built) {
    ns::DispatchQueue::main()->async([weak] {
      if (auto me = weak.lock()) me->relockSwitches();
    });
    return;
  }
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [weak, request, v](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const RequestOutcome outcome{data, response, error};
        const TransferAnswers::Row& row = KMTransferAnswers::table().row(TransferAnswers::kLinkSet);
        // A server without the settings call, for a document without link:
        // the link is opened with the same values, silently.
        const std::optional<std::int64_t> code = TransferAnswers::refusedErrcode(row, outcome);
        if (!v.hadLink && (code == 501002 || code == 400003)) {
          ns::DispatchQueue::main()->async([weak, v] {
            if (auto me = weak.lock()) me->sendOpen(v);
          });
          return;
        }
        const TransferAnswers::Reading reading =
            LinkSaveReading::read(row, outcome, *request);
        if (!reading.checked) {
          // A 200: the link's answer, or one without it, which is only logged.
          const std::optional<ns::Dictionary> answer = reading.object;
          ns::DispatchQueue::main()->async([weak, answer] {
            if (auto me = weak.lock()) me->takeSaveAnswer(answer, false, false);
          });
          return;
        }
        const bool gone = request->isExternalSharedNotExist();
        ns::DispatchQueue::main()->async([weak, v, gone] {
          auto me = weak.lock();
          if (!me) return;
          if (gone) return me->sendOpen(v);
          me->relockSwitches();
        });
      });
}

void LinkSettings::sendOpen(const Values& v) {
  auto request = KMCreateSharedLinkRequest::initWithGNS_open_perm_endTime_limittimes_templateDic(
      v.docid, v.open, v.perm, v.endtime, v.limittimes, v.linkTemplate);
  request->setSharedDocRelation(v.relation);
  auto built = request->sendRequestNativeSync();
  if (!built) return relockSwitches();
  std::weak_ptr<LinkSettings> weak = self();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [weak, request, v](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const TransferAnswers::Reading reading = LinkSaveReading::read(
            KMTransferAnswers::table().row(TransferAnswers::kLinkOpen), RequestOutcome{data, response, error}, *request);
        if (reading.checked) {
          ns::DispatchQueue::main()->async([weak] {
            if (auto me = weak.lock()) me->relockSwitches();
          });
          return;
        }
        // A 200: the link's answer, or one without it, which is only logged.
        const std::optional<ns::Dictionary> answer = reading.object;
        ns::DispatchQueue::main()->async([weak, answer, v] {
          if (auto me = weak.lock()) me->takeSaveAnswer(answer, true, v.olderWithFullSettings);
        });
      });
}

void LinkSettings::takeSaveAnswer(const std::optional<ns::Dictionary>& answer, bool isOpen, bool olderWithFullSettings) {
  if (answer && (*answer)["result"].integerValue() == 1) {
    if (olderWithFullSettings) alertMessageShow("外链已提交审核，已使用默认配置");
    showNoticeFileSubmittedForReview();
    saveBtn_->setEnabled(true);
    return;
  }
  if (!answer || !settingsHasText((*answer)["link"])) return ns::Log(isOpen ? "创建外链出错" : "设置外链出错");
  if (olderWithFullSettings) alertMessageShow("外链已开启，已使用默认配置");
  linkInfo_ = *answer;
  if (auto upper = upperController()) {
    upper->setLinkInfo(*answer);
    upper->setExternalLinkSharedLink((*answer)["link"].string());
  }
  popLater();
}

void LinkSettings::relockSwitches() {
  LinkSettingRows::relock(linkTemplateDic_, *visitPasswordSwitch_, *openTimesSwitch_, *saveBtn_);
}

void LinkSettings::closeSharedLink(const std::shared_ptr<DocRelation>& relation) {
  auto request = KMSetSharedLinkPropertyRequest::initWithGNS_open_perm_endTime_limittimes_templateDic(
      relation ? relation->docID().value_or("") : std::string(), false, std::nullopt, std::nullopt, std::nullopt,
      linkTemplateDic_);
  request->setSharedDocRelation(relation);
  auto built = request->sendRequestNativeSync_closeSharedLink();
  if (!built) return saveBtn_->setEnabled(true);
  std::weak_ptr<LinkSettings> weak = self();
  auto closed = [weak] {
    auto me = weak.lock();
    if (!me) return;
    if (auto upper = me->upperController()) upper->setLinkInfo(ns::Dictionary{});
    if (auto stack = me->navigationController()) stack->popViewControllerAnimated(true);
  };
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [weak, request, closed](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // The server closes with an empty body.
        const TransferAnswers::Reading reading = LinkSaveReading::read(
            KMTransferAnswers::table().row(TransferAnswers::kLinkClose), RequestOutcome{data, response, error}, *request);
        if (reading.succeeded()) return ns::DispatchQueue::main()->async(closed);
        if (!reading.checked) {
          // A 200 with a JSON body is only logged; one without any body data
          // does nothing.
          if (data && !data->empty()) ns::Log("关闭外链出错");
          return;
        }
        if (request->isExternalSharedNotExist()) return ns::DispatchQueue::main()->async(closed);
        ns::DispatchQueue::main()->async([weak] {
          if (auto me = weak.lock()) me->saveBtn_->setEnabled(true);
        });
      });
}

void LinkSettings::hudWasHidden(kit::ProgressHUD& hud) { hud.removeFromSuperview(); }

void LinkSettings::showNoticeFileSubmittedForReview() {
  std::weak_ptr<LinkSettings> weak = self();
  settingsTell("您的共享已提交审核，请登录Web客户端\"共享申请\"中查看", [weak](const std::shared_ptr<ui::AlertView>&, std::int64_t) {
    auto me = weak.lock();
    if (!me) return;
    if (auto stack = me->navigationController()) stack->popViewControllerAnimated(true);
  });
}

void LinkSettings::alertMessageShow(const std::string& text) {
  KMData::sharedInstance()->createMyDefineViewWithTitle_image(localized(text), "哭脸");
}
