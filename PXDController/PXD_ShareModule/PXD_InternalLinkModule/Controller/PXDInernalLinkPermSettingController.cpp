/*
 * Edits one visitor's permissions and expiry on a copy, model_, so that the visitorModel_ it was
 * given stays unchanged until saving. setTableViewDataSource makes the copy and the three
 * sections; taps on the switches go through switches_ into model_, and taps on the two time rows
 * change isInfTime_ and the time. Each accepted edit enables the save button and posts a reload,
 * and the rows are then rebuilt from this state. Times in the model are microseconds, with -1 for
 * permanent. saveSettings passes both models to finishVisitorSettings, while cancelAndQuit just
 * leaves.
 */
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDInernalLinkPermSettingController.h"

#include <algorithm>
#include <cmath>

#include "PXDController/PXDScreenHelpers.h"
#include "common/AppServices.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/sharing/PermSettingRows.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace {

using pxdscreen::localized;

// One pattern for the shown date and for the rules that work out the default and latest expiry, so
// they are cut to the same precision.
std::string dayFormat() { return localized("yyyy-MM-dd HH:mm"); }

std::string text(ns::Date date) {
  ns::DateFormatter formatter;
  formatter.setDateFormat(dayFormat());
  return formatter.stringFromDate(date);
}

bool secretMode() { return PXDData::sharedInstance()->isSecretMode(); }

}  // namespace

std::shared_ptr<PXDInernalLinkPermSettingController>
PXDInernalLinkPermSettingController::initWithModel_AndTemplate_rootFolderType(
    const std::shared_ptr<PXDShareInternalLinkModel>& model, const ns::Dictionary& templateDic,
    std::int32_t rootFolderType) {
  // Stores the inputs only; the working copy and the rows are made in viewDidLoad, so model_ must
  // not be used before the view has loaded.
  auto screen = std::make_shared<PXDInernalLinkPermSettingController>();
  screen->visitorModel_ = model;
  screen->templateDic_ = templateDic;
  screen->rootFolderType_ = rootFolderType;
  return screen;
}

std::shared_ptr<ui::Button> PXDInernalLinkPermSettingController::allowButton(std::int64_t bit) const {
  return switches_.allow(bit);
}

std::shared_ptr<ui::Button> PXDInernalLinkPermSettingController::prohibitButton(std::int64_t bit) const {
  return switches_.prohibit(bit);
}

// True when the template limits the expiry. Together with secretMode it bars the permanent choice
// in chooseInfTime, and it gives the date picker its latest day.
bool PXDInernalLinkPermSettingController::limited() const { return templateDic_["limitexpiredays"].boolValue(); }

// The permission bits of section 1. Valid once setTableViewDataSource has run, since it reads the
// second entry of dataArray_.
const ns::Array& PXDInernalLinkPermSettingController::rows() const { return dataArray_[1].array(); }

void PXDInernalLinkPermSettingController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  // The order matters: the table reads dataArray_ and model_ from the first call, and setTableView
  // takes its width from the bar that setNavigation creates.
  setTableViewDataSource();
  setNavigation();
  setTableView();
}

void PXDInernalLinkPermSettingController::setTableViewDataSource() {
  // Edits go to this copy; leaving without saving therefore loses them and leaves the caller's
  // model as it was.
  model_ = visitorModel_->copyWithZone();
  // dataArray_ has one entry for each section: the name, the list of permission bits and the limit
  // flag. Its size is the section count, and rows() relies on the list being second.
  dataArray_ = ns::Array{visitorModel_->name};
  const std::vector<std::int64_t> list = InternalLinkRules::offeredPermRows(
      InternalLinkRules::offeredRowsInput(*visitorModel_, templateDic_, isMyDocument_, secretMode()));
  dataArray_.push_back(ns::Array(list.begin(), list.end()));
  dataArray_.push_back(templateDic_["limitexpiredays"]);
  // No time at all counts as permanent, just like -1.
  isInfTime_ = visitorModel_->time.isNil() || visitorModel_->time.integerValue() == -1;
  // Secret mode has no permanent choice, so the screen starts on the date row, and drawing that
  // row gives the model a date.
  if (secretMode()) isInfTime_ = false;
}

void PXDInernalLinkPermSettingController::setNavigation() {
  const double width = ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width();
  navigationBar_ = PXDNavigationBar::initWithWidth(width);
  auto self = sharedAs<PXDInernalLinkPermSettingController>();
  cancelBtn_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      localized("取消"), nullptr, true, self, &PXDInernalLinkPermSettingController::cancelAndQuit, 0, "cancelAndQuit:");
  saveBtn_ = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      localized("确定"), nullptr, false, self, &PXDInernalLinkPermSettingController::saveSettings, 0, "saveSettings:");
  PermSettingRows::placeBar(*view(), navigationBar_, cancelBtn_, saveBtn_, localized("详情配置"));
}

void PXDInernalLinkPermSettingController::setTableView() {
  // As wide as the bar.
  const double width = navigationBar_ ? navigationBar_->frame().width() : view()->frame().width();
  auto self = sharedAs<PXDInernalLinkPermSettingController>();
  tableView_ = PermSettingRows::addTable(*view(), width, std::weak_ptr<ui::TableViewDataSource>(self),
                                         std::weak_ptr<ui::TableViewDelegate>(self));
}

// The common end of every accepted edit. The guards in the tap handlers return before calling it,
// so a refused tap does not enable saving.
void PXDInernalLinkPermSettingController::changed() { saveBtn_->setEnabled(true); }

// Posted, so the handler that asked for it finishes before the table replaces the button that was
// tapped. The weak reference lets the screen go in the meantime.
void PXDInernalLinkPermSettingController::reloadLater() {
  std::weak_ptr<PXDInernalLinkPermSettingController> weak = sharedAs<PXDInernalLinkPermSettingController>();
  ns::DispatchQueue::main()->async([weak] {
    if (auto screen = weak.lock(); screen && screen->tableView_) screen->tableView_->reloadData();
  });
}

void PXDInernalLinkPermSettingController::allowTapped(std::int64_t bit) { switchTapped(bit, false); }

void PXDInernalLinkPermSettingController::prohibitTapped(std::int64_t bit) { switchTapped(bit, true); }

void PXDInernalLinkPermSettingController::switchTapped(std::int64_t bit, bool deny) {
  // A flip that is refused changes nothing here: neither the model nor the rows are touched.
  if (!switches_.flip(bit, deny, [this] { changed(); })) return;
  setPermValueAction();
}

void PXDInernalLinkPermSettingController::ownerAllow(const std::shared_ptr<ui::Button>& b) {
  (void)b;
  if (!switches_.flipOwner([this] { changed(); })) return;
  // An owner change can move the expiry to permanent, so the picker is marked as closed.
  isDatePickerAppeared_ = false;
  setPermValueAction();
}

void PXDInernalLinkPermSettingController::setPermValueAction() {
  const bool owner = switches_.ownerOn();
  // Brings the working copy up to date with the switches before the rows are redrawn from it.
  switches_.takeInto(*model_);
  // An owner gets the permanent expiry. Otherwise a limiting template forces a date, and without
  // such a limit the earlier choice stays.
  if (owner) {
    isInfTime_ = true;
  } else if (limited()) {
    isInfTime_ = false;
  }
  reloadLater();
}

namespace {

std::shared_ptr<ui::Button> choiceButton(double x, const std::string& title) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(ui::RectMake(x, 0, 80, 50));
  button->setTitle_forState(title, ui::ControlState::Normal);
  button->setImage_forState(scaledBundleImage("没有选中"), ui::ControlState::Normal);
  button->setImage_forState(scaledBundleImage("选中"), ui::ControlState::Selected);
  button->setTitleColor_forState(ui::Color::grayColor(), ui::ControlState::Normal);
  button->setTitleColor_forState(pxdscreen::rgb(43, 123, 240), ui::ControlState::Selected);
  // Moves the title 3 points to the right, away from the picture; the equal and opposite insets
  // keep its width.
  button->setTitleEdgeInsets({0, 3, 0, -3});
  // Stops two fingers from pressing allow and prohibit at the same moment.
  button->setExclusiveTouch(true);
  return button;
}

}  // namespace

std::shared_ptr<ui::Button> PXDInernalLinkPermSettingController::creatAllowButton(std::int64_t bit) {
  // Buttons are 80 wide, so in a view 375 wide this one spans 195 to 275 and the prohibit button
  // 285 to 365, leaving 10 points between them and at the edge.
  auto button = choiceButton(view()->frame().width() - 180, localized("允许"));
  auto self = sharedAs<PXDInernalLinkPermSettingController>();
  // The action is chosen by the bit, because a target and action call does not carry it.
  button->addTarget_action_forControlEvents(self, PermSettingRows::allowAction<PXDInernalLinkPermSettingController>(bit),
                                            ui::ControlEvents::TouchUpInside);
  return button;
}

std::shared_ptr<ui::Button> PXDInernalLinkPermSettingController::creatProhibitButton(std::int64_t bit) {
  auto button = choiceButton(view()->frame().width() - 90, localized("拒绝"));
  auto self = sharedAs<PXDInernalLinkPermSettingController>();
  button->addTarget_action_forControlEvents(self, PermSettingRows::prohibitAction<PXDInernalLinkPermSettingController>(bit),
                                            ui::ControlEvents::TouchUpInside);
  return button;
}

void PXDInernalLinkPermSettingController::addAllowProhibitButtonWithCell_AndPermValue(
    const std::shared_ptr<ui::TableViewCell>& cell, std::int64_t bit) {
  // permTool_ and switches_ are shared by all rows, so a tap on one row can be weighed against the
  // others. The last argument uses the same test that greys the title in
  // tableView_cellForRowAtIndexPath; change both together.
  PermSettingRows::addSwitches(*cell, bit, *model_, permTool_, switches_,
                               {[this](std::int64_t b) { return creatAllowButton(b); },
                                [this](std::int64_t b) { return creatProhibitButton(b); }},
                               (bit == 16 || bit == 32) && rootFolderType_ == 5);
}

void PXDInernalLinkPermSettingController::chooseInfTime(const std::shared_ptr<ui::Button>& b) {
  (void)b;
  // With a limit or in secret mode the permanent choice cannot be switched on, though one that is
  // already on can still be switched off.
  if ((limited() || secretMode()) && !selected(infTimeBtn_)) return;
  changed();
  set(infTimeBtn_, !selected(infTimeBtn_));
  // The date button has not been changed yet, so its old state is the new state of the permanent
  // one. Starting from a date, it is still selected here, which gives true; starting from
  // permanent, it gives false. The reload then redraws both buttons.
  isInfTime_ = selected(pickerTimeBtn_);
  isDatePickerAppeared_ = false;
  // -1 is the value that setTableViewDataSource reads back as permanent.
  if (isInfTime_) model_->time = -1;
  reloadLater();
}

void PXDInernalLinkPermSettingController::choosePickTime(const std::shared_ptr<ui::Button>& b) {
  (void)b;
  // Where a date is required, a second tap must not clear it.
  if ((limited() || secretMode()) && selected(pickerTimeBtn_)) return;
  // An owner's permanent expiry cannot be exchanged for a date.
  if (selected(infTimeBtn_) && model_->isOwner.integerValue() == 1) return;
  changed();
  set(pickerTimeBtn_, !selected(pickerTimeBtn_));
  // Switching the date on gives false. The date itself is written into model_ when the reload
  // reaches addTimeLabelWithCell.
  isInfTime_ = !selected(pickerTimeBtn_);
  reloadLater();
}

void PXDInernalLinkPermSettingController::addTimeLabelWithCell(const std::shared_ptr<ui::TableViewCell>& cell) {
  showTimeBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  showTimeBtn_->setFrame(ui::RectMake(view()->frame().width() - 195, 0, 145, 50));
  showTimeBtn_->setTitleColor_forState(pxdscreen::rgb(43, 123, 240), ui::ControlState::Normal);
  showTimeBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(18));
  showTimeBtn_->addTarget_action_forControlEvents(sharedAs<PXDInernalLinkPermSettingController>(),
                                                  &PXDInernalLinkPermSettingController::showPicker,
                                                  ui::ControlEvents::TouchUpInside, "showPicker:");
  showTimeBtn_->setExclusiveTouch(true);
  cell->contentView()->addSubview(showTimeBtn_);
  showTimeBtn_->setHidden(isInfTime_);
  // A stored date is shown as it is, with the part below one second dropped by the division. With
  // no time or -1, the default expiry from the template and the current time is offered instead.
  if (!model_->time.isNil() && model_->time.integerValue() != -1) {
    labelDate_ = ns::Date::dateWithTimeIntervalSince1970(static_cast<double>(model_->time.integerValue() / 1000000));
  } else {
    labelDate_ = ns::Date::dateWithTimeIntervalSince1970(
        InternalLinkRules::settingsDefaultExpiry(templateDic_, ns::Date::date(), dayFormat()));
  }
  showTimeBtn_->setTitle_forState(text(*labelDate_), ui::ControlState::Normal);
  // Drawing the row also writes the model, so a date that is shown but was never picked is still
  // there to be saved. Seconds become microseconds: 1700000000 is stored as 1700000000000000.
  // While permanent is chosen, the model is left alone.
  if (!isInfTime_)
    model_->time = static_cast<std::int64_t>(labelDate_->timeIntervalSince1970() * 1000000.0);
}

// Created on first use and kept for later openings. It covers the whole screen, so a tap outside
// the picker closes it.
std::shared_ptr<ui::Button> PXDInernalLinkPermSettingController::backShadow() {
  if (!backShadow_) {
    backShadow_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    backShadow_->setFrame(ui::Screen::mainScreen().bounds());
    backShadow_->setBackgroundColor(ui::Color::colorWithRed_green_blue_alpha(0, 0, 0, 0.2));
    std::weak_ptr<PXDInernalLinkPermSettingController> weak = sharedAs<PXDInernalLinkPermSettingController>();
    backShadow_->addAction_forControlEvents(
        [weak](const std::shared_ptr<ui::Control>&) {
          if (auto screen = weak.lock()) screen->cancelBackShadow();
        },
        ui::ControlEvents::TouchUpInside);
  }
  return backShadow_;
}

// Built anew for each opening, since cancelBackShadow drops the old one; the start date and the
// limit are therefore those of the moment.
std::shared_ptr<PXDDatePickerView> PXDInernalLinkPermSettingController::pick() {
  if (pick_) return pick_;
  ns::Date start = labelDate_.value_or(ns::Date::date());
  std::optional<ns::Date> latest;
  if (limited()) {
    // The latest moment is now plus the allowed days, cut to whole seconds; 30 days add 2592000
    // seconds.
    latest = ns::Date::dateWithTimeIntervalSince1970(std::trunc(
        ns::Date::date().timeIntervalSince1970() + static_cast<double>(templateDic_["allowexpiredays"].integerValue()) * 86400.0));
    // A date beyond the limit cannot be the start, so the picker then opens at the limit after
    // lastMinuteRule has adjusted it to the display format.
    if (model_->time.integerValue() > static_cast<std::int64_t>(latest->timeIntervalSince1970() * 1000000.0))
      start = ns::Date::dateWithTimeIntervalSince1970(
          InternalLinkRules::lastMinuteRule(latest->timeIntervalSince1970(), dayFormat()));
  }
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  // Centred on the screen: at 375 by 667 the corner is at 52.5 and 146.5. Without a limit, latest
  // is empty.
  pick_ = PXDDatePickerView::initWithFrame_date_maxDate(
      ui::RectMake((screen.width() - 270) / 2, (screen.height() - 374) / 2, 270, 374), start, latest);
  pick_->layer().cornerRadius = 6;
  std::weak_ptr<PXDInernalLinkPermSettingController> weak = sharedAs<PXDInernalLinkPermSettingController>();
  // The picker belongs to the screen, so its blocks hold the screen weakly.
  pick_->setCancelBlock([weak] {
    if (auto screen = weak.lock()) screen->cancelBackShadow();
  });
  pick_->setSureBlock([weak](ns::Date chosen) {
    auto screen = weak.lock();
    if (!screen) return;
    screen->changed();
    // The model takes the date at once, while closing the picker and reloading are posted, so the
    // picker is not released inside its own callback. The reload then shows the new date from
    // model_.
    screen->model_->time = static_cast<std::int64_t>(chosen.timeIntervalSince1970() * 1000000.0);
    ns::DispatchQueue::main()->async([weak] {
      if (auto s = weak.lock()) {
        s->cancelBackShadow();
        if (s->tableView_) s->tableView_->reloadData();
      }
    });
  });
  return pick_;
}

void PXDInernalLinkPermSettingController::showPicker(const std::shared_ptr<ui::Button>& b) {
  (void)b;
  isDatePickerAppeared_ = !isDatePickerAppeared_;
  auto services = AppServices::current();
  auto window = services ? services->keyWindow() : nullptr;
  // Without a key window there is nowhere to show the picker, and neither view is created.
  if (!window) return;
  // The shadow goes in first so that the picker lies above it and receives its own taps.
  window->addSubview(backShadow());
  window->addSubview(pick());
}

// Closes the picker for all three ways out: its cancel button, its sure button and a tap on the
// shadow.
void PXDInernalLinkPermSettingController::cancelBackShadow() {
  isDatePickerAppeared_ = !isDatePickerAppeared_;
  if (pick_) pick_->removeFromSuperview();
  // Dropping it makes the next pick() start from the current date; the shadow is just taken off
  // the window and used again.
  pick_ = nullptr;
  if (backShadow_) backShadow_->removeFromSuperview();
}

void PXDInernalLinkPermSettingController::saveSettings(const std::shared_ptr<ui::Button>& b) {
  (void)b;
  // Gets the caller's model, the edited copy and the delegate, and the closing of the screen as a
  // callback, so leaving is up to finishVisitorSettings.
  finishVisitorSettings(visitorModel_, *model_, delegate_, [this] {
    if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
  });
}

void PXDInernalLinkPermSettingController::cancelAndQuit(const std::shared_ptr<ui::Button>& b) {
  (void)b;
  // Nothing has to be undone, because the edits went into model_ alone.
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

std::int64_t PXDInernalLinkPermSettingController::numberOfSectionsInTableView(ui::TableView& tableView) {
  (void)tableView;
  return static_cast<std::int64_t>(dataArray_.size());
}

std::int64_t PXDInernalLinkPermSettingController::tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                                                  std::int64_t section) {
  (void)tableView;
  if (section == 0) return 1;
  if (section == 1) return static_cast<std::int64_t>(rows().size());
  // The permanent row and the date row.
  return 2;
}

std::shared_ptr<ui::TableViewCell> PXDInernalLinkPermSettingController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  (void)tableView;
  // A new cell for each call, not one from the reuse queue, so no switches or buttons of an
  // earlier row remain in it.
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Value1, "internalLinkSetting");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto label = PermSettingRows::addTitle(*cell);
  const double W = view()->frame().width();
  const bool ownerChosen = model_->isOwner.integerValue() == 1;
  if (indexPath.section() == 0) {
    label->setText(localized("访问者"));
    PermSettingRows::addVisitorName(*cell, W, visitorModel_->name.stringValue());
  } else if (indexPath.section() == 1) {
    // Section 1 has one row for each offered bit, so the row number is the index into rows().
    const std::int64_t bit = rows()[static_cast<std::size_t>(indexPath.row())].integerValue();
    label->setText(permTool_.getSinglePermNameWithValue(bit).value_or(""));
    if ((bit == 16 || bit == 32) && rootFolderType_ == 5) label->setTextColor(ui::Color::colorWithWhite_alpha(0.8, 1));
    addAllowProhibitButtonWithCell_AndPermValue(cell, bit);
  } else {
    auto choice = ui::Button::buttonWithType(ui::ButtonType::Custom);
    choice->setFrame(ui::RectMake(W - 50, 0, 50, 50));
    choice->setImage_forState(scaledBundleImage("没有选中"), ui::ControlState::Normal);
    choice->setImage_forState(scaledBundleImage("选中圈"), ui::ControlState::Selected);
    choice->setExclusiveTouch(true);
    auto self = sharedAs<PXDInernalLinkPermSettingController>();
    // Where permanent may not be switched on, its title is grey unless it is already selected.
    const bool lightWhenOff = limited() || secretMode();
    if (indexPath.row() == 0) {
      label->setText(localized("永久有效"));
      // The handlers read the two time buttons through these fields, which each build of the row
      // replaces with the newest button.
      infTimeBtn_ = choice;
      // For an owner the row follows secret mode and not isInfTime_: selected outside secret mode,
      // not selected within it.
      choice->setSelected(ownerChosen ? !secretMode() : isInfTime_);
      choice->addTarget_action_forControlEvents(self, &PXDInernalLinkPermSettingController::chooseInfTime,
                                                ui::ControlEvents::TouchUpInside, "chooseInfTime:");
      if (lightWhenOff && !choice->isSelected()) label->setTextColor(ui::Color::lightGrayColor());
    } else {
      label->setText(localized("指定日期"));
      pickerTimeBtn_ = choice;
      choice->setSelected(!isInfTime_);
      choice->addTarget_action_forControlEvents(self, &PXDInernalLinkPermSettingController::choosePickTime,
                                                ui::ControlEvents::TouchUpInside, "choosePickTime:");
      addTimeLabelWithCell(cell);
      // Outside secret mode an owner is shown as permanent even if isInfTime_ is false, so the
      // date choice and its button are taken back after addTimeLabelWithCell has set them up. It
      // has to come after that call, which creates showTimeBtn_.
      if (!isInfTime_ && ownerChosen && !secretMode()) {
        choice->setSelected(false);
        showTimeBtn_->setHidden(true);
      }
      // Checks the switches as well as the model, so the title is grey if either of them says
      // owner.
      if (switches_.ownerOn() || ownerChosen) label->setTextColor(ui::Color::lightGrayColor());
    }
    cell->contentView()->addSubview(choice);
  }
  return cell;
}

std::optional<std::string> PXDInernalLinkPermSettingController::tableView_titleForHeaderInSection(
    ui::TableView& tableView, std::int64_t section) {
  (void)tableView;
  if (section == 1) return localized("访问权限");
  if (section == 2) return localized("有效期至");
  return std::nullopt;
}

std::shared_ptr<ui::View> PXDInernalLinkPermSettingController::tableView_viewForHeaderInSection(
    ui::TableView& tableView, std::int64_t section) {
  // Uses the title method as the single source of the texts. The visitor section has none and so
  // no header view, which fits its height of 0.
  auto title = tableView_titleForHeaderInSection(tableView, section);
  if (!title) return nullptr;
  auto header = ui::View::create(ui::RectMake(0, 0, tableView.frame().width(), 30));
  header->setBackgroundColor(pxdscreen::rgb(240, 240, 240));
  auto label = ui::Label::create(ui::RectMake(15, 0, tableView.frame().width() - 30, 40));
  label->setFont(ui::Font::systemFontOfSize(17));
  label->setTextColor(ui::Color::colorWithWhite_alpha(0.2, 1));
  label->setText(*title);
  header->addSubview(label);
  return header;
}

double PXDInernalLinkPermSettingController::tableView_heightForHeaderInSection(ui::TableView& tableView,
                                                                              std::int64_t section) {
  (void)tableView;
  return section == 0 ? 0 : 40;
}

double PXDInernalLinkPermSettingController::tableView_heightForRowAtIndexPath(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
  (void)tableView, (void)indexPath;
  return 50;
}
