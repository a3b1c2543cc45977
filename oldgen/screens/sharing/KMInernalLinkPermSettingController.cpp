/*
 * Edits one visitor's permissions and expiry in a table of three sections: the visitor, the
 * permission switches and the expiry. Taps change model_, a copy of visitorModel_, or the flags
 * isInfTime_ and isDatePickerAppeared_, and then reload the table, whose cells are built anew from
 * that state. Building the date row also writes to model_, so drawing is part of the data path.
 * Saving passes both models to finishVisitorSettings, while cancelling just pops the screen.
 */
#include "oldgen/screens/sharing/KMInernalLinkPermSettingController.h"

#include <algorithm>
#include <cmath>

#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/sharing/PermSettingRows.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"

namespace {

constexpr double kRowHeight = 50, kPickerRowHeight = 300;

std::string oldText(std::string_view key) { return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key); }

ui::Color settingBlue() { return ui::Color::colorWithRed_green_blue_alpha(43 / 255.0, 123 / 255.0, 240 / 255.0, 1); }

bool oldSecretMode() { return KMData::sharedInstance()->isSecretMode(); }

// The date pattern itself goes through the text lookup, so a language can bring its own order of
// year, month and day.
std::string dayText(ns::Date date) {
  ns::DateFormatter formatter;
  formatter.setDateFormat(oldText("yyyy-MM-dd"));
  return formatter.stringFromDate(date);
}

// The model keeps its expiry in microseconds since 1970, with -1 for no end. The cast cuts
// anything finer: 1700000000.5 seconds becomes 1700000000500000.
std::int64_t microseconds(ns::Date date) { return static_cast<std::int64_t>(date.timeIntervalSince1970() * 1000000.0); }

// An empty title leaves the button with its picture alone, as the expiry rows use it. The selected
// state switches both picture and colour, so callers only set that state. Exclusive touch keeps
// two choices from being pressed at once.
std::shared_ptr<ui::Button> choiceButton(double x, double width, const std::string& title, const ui::ImagePtr& onImage) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(ui::RectMake(x, 0, width, kRowHeight));
  if (!title.empty()) button->setTitle_forState(title, ui::ControlState::Normal);
  button->setImage_forState(bundleImageNamed("没有选中"), ui::ControlState::Normal);
  button->setImage_forState(onImage, ui::ControlState::Selected);
  button->setTitleColor_forState(ui::Color::grayColor(), ui::ControlState::Normal);
  button->setTitleColor_forState(settingBlue(), ui::ControlState::Selected);
  button->setExclusiveTouch(true);
  return button;
}

}  // namespace

// Both values must be in place before the view loads, and the model must not be null, since
// viewDidLoad copies it and reads its name and time.
std::shared_ptr<KMInernalLinkPermSettingController> KMInernalLinkPermSettingController::initWithModel_AndTemplate(
    const std::shared_ptr<KMShareInternalLinkModel>& model, const ns::Dictionary& templateDic) {
  auto screen = std::make_shared<KMInernalLinkPermSettingController>();
  screen->visitorModel_ = model;
  screen->templateDic_ = templateDic;
  return screen;
}

std::shared_ptr<ui::Button> KMInernalLinkPermSettingController::allowButton(std::int64_t bit) const {
  return switches_.allow(bit);
}

std::shared_ptr<ui::Button> KMInernalLinkPermSettingController::prohibitButton(std::int64_t bit) const {
  return switches_.prohibit(bit);
}

// True when the template demands an end date; "for ever" can then not be chosen by tapping, and
// the picker stops at the template's allowed number of days.
bool KMInernalLinkPermSettingController::limited() const { return templateDic_["limitexpiredays"].boolValue(); }

// The permission bits, one for each row of section 1. It reads entry 1 of dataArray_, so
// setTableViewDataSource must have run and the order of its entries must stay.
const ns::Array& KMInernalLinkPermSettingController::rows() const { return dataArray_[1].array(); }

void KMInernalLinkPermSettingController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  // The data comes first because the table's callbacks read model_ and rows(), which do not exist
  // before this call.
  setTableViewDataSource();
  setNavigation();
  setTableView();
}

void KMInernalLinkPermSettingController::setTableViewDataSource() {
  // Edits go to the copy, so leaving by cancel keeps visitorModel_ as it came in.
  model_ = visitorModel_->copy();
  dataArray_ = ns::Array{visitorModel_->name};
  const std::vector<std::int64_t> list = InternalLinkRules::offeredPermRows(
      InternalLinkRules::offeredRowsInput(*visitorModel_, templateDic_, isMyDocument_, oldSecretMode()));
  dataArray_.push_back(ns::Array(list.begin(), list.end()));
  dataArray_.push_back(ns::Array{ns::Value(0), ns::Value(1)});
  // A missing time and -1 both mean no end date. In secret mode the flag is then forced off, so
  // such a visitor starts with a date, which addTimeLabelWithCell fills in when it builds the row.
  isInfTime_ = visitorModel_->time.isNil() || visitorModel_->time.integerValue() == -1;
  if (oldSecretMode()) isInfTime_ = false;
}

void KMInernalLinkPermSettingController::setNavigation() {
  const double width = ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width();
  navigationBar_ = KMNavigationBar::initWithWidth(width);
  auto self = sharedAs<KMInernalLinkPermSettingController>();
  cancelBtn_ = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      oldText("取消"), nullptr, true, self, &KMInernalLinkPermSettingController::cancelAndQuit, 0, "cancelAndQuit:");
  saveBtn_ = KMData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      oldText("确定"), nullptr, false, self, &KMInernalLinkPermSettingController::saveSettings, 0, "saveSettings:");
  PermSettingRows::placeBar(*view(), navigationBar_, cancelBtn_, saveBtn_, oldText("详情配置"));
}

void KMInernalLinkPermSettingController::setTableView() {
  auto self = sharedAs<KMInernalLinkPermSettingController>();
  tableView_ = PermSettingRows::addTable(*view(), view()->frame().width(), std::weak_ptr<ui::TableViewDataSource>(self),
                                         std::weak_ptr<ui::TableViewDelegate>(self));
}

// Called by each action that alters the settings; it makes the save button usable.
void KMInernalLinkPermSettingController::changed() { saveBtn_->setEnabled(true); }

// Queues the reload on the main queue, so it runs after the current tap's action has returned. The
// weak pointer lets the screen go away in the meantime; the reload is then dropped.
void KMInernalLinkPermSettingController::reloadLater() {
  std::weak_ptr<KMInernalLinkPermSettingController> weak = sharedAs<KMInernalLinkPermSettingController>();
  ns::DispatchQueue::main()->async([weak] {
    if (auto screen = weak.lock(); screen && screen->tableView_) screen->tableView_->reloadData();
  });
}

void KMInernalLinkPermSettingController::switchTapped(std::int64_t bit, bool deny) {
  // A flip that reports false ends the action here: the model is not updated and the table not
  // reloaded.
  if (!switches_.flip(bit, deny, [this] { changed(); })) return;
  setPermValueAction();
}

void KMInernalLinkPermSettingController::ownerAllow(const std::shared_ptr<ui::Button>& b) {
  (void)b;
  if (!switches_.flipOwner([this] { changed(); })) return;
  // The owner row hides the date button outside secret mode, so an open picker is closed along
  // with the change.
  closePicker();
  setPermValueAction();
}

// Brings the model and the expiry flag in line with the switches after a flip. The template's
// limit is looked at only for a visitor who is not owner. If time is still -1 when the flag goes
// off there, the reload puts the template's default expiry in its place.
void KMInernalLinkPermSettingController::setPermValueAction() {
  const bool owner = switches_.ownerOn();
  switches_.takeInto(*model_);
  if (owner) {
    // An owner of the old screens holds the document for ever.
    isInfTime_ = true;
    model_->time = -1;
  } else if (limited()) {
    isInfTime_ = false;
  }
  reloadLater();
}

std::shared_ptr<ui::Button> KMInernalLinkPermSettingController::creatAllowButton(std::int64_t bit) {
  // The pair stands at the right edge. With a width of 320, this button spans 140 to 220 and the
  // prohibit button 230 to 310, which leaves 10 points between them and 10 at the edge.
  auto button = choiceButton(view()->frame().width() - 180, 80, oldText("允许"), bundleImageNamed("选中"));
  auto self = sharedAs<KMInernalLinkPermSettingController>();
  button->addTarget_action_forControlEvents(self, PermSettingRows::allowAction<KMInernalLinkPermSettingController>(bit),
                                            ui::ControlEvents::TouchUpInside);
  return button;
}

std::shared_ptr<ui::Button> KMInernalLinkPermSettingController::creatProhibitButton(std::int64_t bit) {
  auto button = choiceButton(view()->frame().width() - 90, 80, oldText("拒绝"), bundleImageNamed("选中"));
  auto self = sharedAs<KMInernalLinkPermSettingController>();
  button->addTarget_action_forControlEvents(self, PermSettingRows::prohibitAction<KMInernalLinkPermSettingController>(bit),
                                            ui::ControlEvents::TouchUpInside);
  return button;
}

void KMInernalLinkPermSettingController::addAllowProhibitButtonWithCell_AndPermValue(
    const std::shared_ptr<ui::TableViewCell>& cell, std::int64_t bit) {
  PermSettingRows::addSwitches(*cell, bit, *model_, permTool_, switches_,
                               {[this](std::int64_t b) { return creatAllowButton(b); },
                                [this](std::int64_t b) { return creatProhibitButton(b); }},
                               false);
}

// Builds the button with the expiry day and sets labelDate_, from which setPickerWithCell starts
// its picker. When the expiry is a date, the day shown is also written to model_->time, so a later
// save carries what the label says.
void KMInernalLinkPermSettingController::addTimeLabelWithCell(const std::shared_ptr<ui::TableViewCell>& cell) {
  showTimeBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // Ends where the 50-point choice button begins: at a width of 320 it spans 165 to 270.
  showTimeBtn_->setFrame(ui::RectMake(view()->frame().width() - 50 - 105, 0, 105, kRowHeight));
  showTimeBtn_->setTitleColor_forState(settingBlue(), ui::ControlState::Normal);
  showTimeBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(18));
  showTimeBtn_->addTarget_action_forControlEvents(sharedAs<KMInernalLinkPermSettingController>(),
                                                  &KMInernalLinkPermSettingController::showPicker,
                                                  ui::ControlEvents::TouchUpInside, "showPicker:");
  showTimeBtn_->setExclusiveTouch(true);
  showTimeBtn_->setHidden(isInfTime_);
  cell->contentView()->addSubview(showTimeBtn_);
  // A kept expiry loses its fraction of a second; none takes the template's
  // default day, whole seconds from now.
  if (!model_->time.isNil() && model_->time.integerValue() != -1) {
    // The division is between integers: 1700000000900000 gives 1700000000 seconds, and the last
    // line of this method stores 1700000000000000.
    labelDate_ = ns::Date::dateWithTimeIntervalSince1970(static_cast<double>(model_->time.integerValue() / 1000000));
  } else {
    labelDate_ = ns::Date::dateWithTimeIntervalSince1970(
        InternalLinkRules::settingsDefaultExpiry(templateDic_, ns::Date::date(), std::nullopt));
  }
  showTimeBtn_->setTitle_forState(dayText(*labelDate_), ui::ControlState::Normal);
  if (!isInfTime_) model_->time = microseconds(*labelDate_);
}

void KMInernalLinkPermSettingController::setPickerWithCell(const std::shared_ptr<ui::TableViewCell>& cell) {
  // While the picker is closed, a rebuild of the row is what removes the old picker and its two
  // buttons; closePicker merely clears the flag.
  if (!isDatePickerAppeared_) {
    if (datePicker_) datePicker_->removeFromSuperview();
    if (cancelButton_) cancelButton_->removeFromSuperview();
    if (okButton_) okButton_->removeFromSuperview();
    datePicker_ = nullptr;
    cancelButton_ = okButton_ = nullptr;
    return;
  }
  const double width = view()->frame().width();
  const ns::Date now = ns::Date::date();
  datePicker_ = ui::DatePicker::create(ui::RectMake(0, 60, width, 200));
  datePicker_->setDatePickerMode(ui::DatePickerMode::Date);
  datePicker_->setMinimumDate(now);
  // A rebuild while the picker is open makes a new one that starts from labelDate_ again, so a day
  // turned to but not confirmed is lost.
  ns::Date start = labelDate_.value_or(now);
  if (limited()) {
    // The last day allowed is counted from now, in whole seconds: 30 days add 30 * 86400 =
    // 2592000. An expiry beyond that starts the picker at the limit instead.
    const ns::Date latest = ns::Date::dateWithTimeIntervalSince1970(std::trunc(
        now.timeIntervalSince1970() + static_cast<double>(templateDic_["allowexpiredays"].integerValue()) * 86400.0));
    datePicker_->setMaximumDate(latest);
    if (model_->time.integerValue() > microseconds(latest)) start = latest;
  }
  datePicker_->setDate(start);
  cell->contentView()->addSubview(datePicker_);
  auto self = sharedAs<KMInernalLinkPermSettingController>();
  auto pickerButton = [&](double x, const char* title, void (KMInernalLinkPermSettingController::*action)(
                                                            const std::shared_ptr<ui::Button>&)) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The picker fills 60 to 260, so the buttons end at 290, inside the 300-point row. At a width
    // of 320 they start at 40 and 220, which leaves 40 points on either side.
    button->setFrame(ui::RectMake(x, 260, 60, 30));
    button->setTitle_forState(oldText(title), ui::ControlState::Normal);
    button->setTitleColor_forState(settingBlue(), ui::ControlState::Normal);
    button->addTarget_action_forControlEvents(self, action, ui::ControlEvents::TouchUpInside);
    cell->contentView()->addSubview(button);
    return button;
  };
  cancelButton_ = pickerButton((width - 240) / 2, "取消", &KMInernalLinkPermSettingController::cancelSetEndTime);
  okButton_ = pickerButton((width - 240) / 2 + 180, "确定", &KMInernalLinkPermSettingController::setShareEndTime);
}

void KMInernalLinkPermSettingController::closePicker() { isDatePickerAppeared_ = false; }

void KMInernalLinkPermSettingController::chooseInfTime(const std::shared_ptr<ui::Button>& b) {
  (void)b;
  // Under a limit or in secret mode "for ever" can be switched off but not on.
  if ((limited() || oldSecretMode()) && !selected(infTimeBtn_)) return;
  changed();
  set(infTimeBtn_, !selected(infTimeBtn_));
  // The other button still holds its state from before the tap. If the date was chosen, this turns
  // to "for ever"; if not, it turns to a date. The time is set here only for "for ever"; for a
  // date, the reload fills it in.
  isInfTime_ = selected(pickerTimeBtn_);
  closePicker();
  if (isInfTime_) model_->time = -1;
  reloadLater();
}

void KMInernalLinkPermSettingController::choosePickTime(const std::shared_ptr<ui::Button>& b) {
  (void)b;
  // These checks drop taps that must not change anything: giving up the date where one is
  // required, choosing a date for an owner shown as "for ever", and giving up the date while its
  // picker is open.
  if ((limited() || oldSecretMode()) && selected(pickerTimeBtn_)) return;
  if (selected(infTimeBtn_) && model_->isOwner.integerValue() == 1) return;
  if (selected(pickerTimeBtn_) && isDatePickerAppeared_) return;
  changed();
  set(pickerTimeBtn_, !selected(pickerTimeBtn_));
  // Tapping the chosen date again falls back to "for ever" and -1. Choosing the date leaves -1 in
  // the model until the row is rebuilt with the default expiry.
  isInfTime_ = !selected(pickerTimeBtn_);
  if (isInfTime_) model_->time = -1;
  reloadLater();
}

void KMInernalLinkPermSettingController::showPicker(const std::shared_ptr<ui::Button>& b) {
  (void)b;
  isDatePickerAppeared_ = !isDatePickerAppeared_;
  if (!tableView_) return;
  // Reloaded at once, not through reloadLater, because the scroll below needs the date row's new
  // height to bring the whole picker into view.
  tableView_->reloadData();
  const std::int64_t last = tableView_numberOfRowsInSection(*tableView_, 2) - 1;
  tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(ui::IndexPath::indexPathForRow_inSection(last, 2),
                                                               ui::TableViewScrollPosition::Bottom, false);
}

void KMInernalLinkPermSettingController::setShareEndTime(const std::shared_ptr<ui::Button>& b) {
  (void)b;
  closePicker();
  changed();
  // closePicker leaves datePicker_ itself in place, so its date can still be read here; the picker
  // goes with the reload.
  if (datePicker_) model_->time = microseconds(datePicker_->date());
  reloadLater();
}

void KMInernalLinkPermSettingController::cancelSetEndTime(const std::shared_ptr<ui::Button>& b) {
  (void)b;
  closePicker();
  reloadLater();
}

void KMInernalLinkPermSettingController::saveSettings(const std::shared_ptr<ui::Button>& b) {
  (void)b;
  // Popping the screen is handed over as a callback instead of being done here after the call.
  finishVisitorSettings(visitorModel_, *model_, delegate_, [this] {
    if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
  });
}

void KMInernalLinkPermSettingController::cancelAndQuit(const std::shared_ptr<ui::Button>& b) {
  (void)b;
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

std::int64_t KMInernalLinkPermSettingController::numberOfSectionsInTableView(ui::TableView& tableView) {
  (void)tableView;
  return 3;
}

std::int64_t KMInernalLinkPermSettingController::tableView_numberOfRowsInSection(ui::TableView& tableView,
                                                                                 std::int64_t section) {
  (void)tableView;
  if (section == 0) return 1;
  if (section == 1) return static_cast<std::int64_t>(rows().size());
  return 2;
}

// Builds a new cell each time, and with it new choice buttons. infTimeBtn_, pickerTimeBtn_ and
// showTimeBtn_ point to the latest ones, which the tap actions read, so they must be set again
// whenever their row is built.
std::shared_ptr<ui::TableViewCell> KMInernalLinkPermSettingController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  (void)tableView;
  auto cell = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Value1, "internalLinkSetting");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto label = PermSettingRows::addTitle(*cell);
  const double W = view()->frame().width();
  const bool ownerRow = model_->isOwner.integerValue() == 1;
  const bool secret = oldSecretMode();
  if (indexPath.section() == 0) {
    label->setText(oldText("访问者"));
    PermSettingRows::addVisitorName(*cell, W, visitorModel_->name.stringValue());
  } else if (indexPath.section() == 1) {
    const std::int64_t bit = rows()[static_cast<std::size_t>(indexPath.row())].integerValue();
    label->setText(permTool_.getSinglePermNameWithValue(bit).value_or(""));
    addAllowProhibitButtonWithCell_AndPermValue(cell, bit);
  } else {
    auto choice = choiceButton(W - 50, 50, "", bundleImageNamed("选中圈"));
    auto self = sharedAs<KMInernalLinkPermSettingController>();
    if (indexPath.row() == 0) {
      label->setText(oldText("永久有效"));
      infTimeBtn_ = choice;
      // Outside secret mode an owner shows "for ever" whatever isInfTime_ says; in secret mode an
      // owner never does.
      choice->setSelected(ownerRow ? !secret : isInfTime_);
      choice->addTarget_action_forControlEvents(self, &KMInernalLinkPermSettingController::chooseInfTime,
                                                ui::ControlEvents::TouchUpInside, "chooseInfTime:");
      // Grey marks the case in which chooseInfTime ignores the tap.
      if ((limited() || secret) && !choice->isSelected()) label->setTextColor(ui::Color::lightGrayColor());
    } else {
      label->setText(oldText("指定日期"));
      // The label comes first: it sets labelDate_ for the picker and creates showTimeBtn_, which
      // the owner case below hides.
      addTimeLabelWithCell(cell);
      setPickerWithCell(cell);
      pickerTimeBtn_ = choice;
      choice->setSelected(!isInfTime_);
      choice->addTarget_action_forControlEvents(self, &KMInernalLinkPermSettingController::choosePickTime,
                                                ui::ControlEvents::TouchUpInside, "choosePickTime:");
      if (ownerRow && !secret) {
        choice->setSelected(false);
        showTimeBtn_->setHidden(true);
      }
      if (switches_.ownerOn()) label->setTextColor(ui::Color::lightGrayColor());
    }
    cell->contentView()->addSubview(choice);
  }
  return cell;
}

std::optional<std::string> KMInernalLinkPermSettingController::tableView_titleForHeaderInSection(
    ui::TableView& tableView, std::int64_t section) {
  (void)tableView;
  if (section == 1) return oldText("访问权限");
  if (section == 2) return oldText("有效期至");
  return std::string();
}

std::shared_ptr<ui::View> KMInernalLinkPermSettingController::tableView_viewForHeaderInSection(
    ui::TableView& tableView, std::int64_t section) {
  auto header = ui::View::create(ui::RectMake(0, 0, tableView.frame().width(), 40));
  header->setBackgroundColor(ui::Color::colorWithRed_green_blue_alpha(240 / 255.0, 240 / 255.0, 240 / 255.0, 1));
  auto label = ui::Label::create(ui::RectMake(15, 0, tableView.frame().width() - 30, 40));
  label->setFont(ui::Font::systemFontOfSize(17));
  label->setTextColor(ui::Color::colorWithRed_green_blue_alpha(51 / 255.0, 51 / 255.0, 51 / 255.0, 1));
  label->setText(tableView_titleForHeaderInSection(tableView, section).value_or(""));
  header->addSubview(label);
  return header;
}

double KMInernalLinkPermSettingController::tableView_heightForHeaderInSection(ui::TableView& tableView,
                                                                             std::int64_t section) {
  (void)tableView;
  // The visitor's section shows no header, so its empty title is never seen.
  return section == 0 ? 0 : 40;
}

double KMInernalLinkPermSettingController::tableView_heightForRowAtIndexPath(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
  (void)tableView;
  // Only the date row grows, and only while the picker is open; showPicker relies on this when it
  // reloads and scrolls.
  return indexPath.section() == 2 && indexPath.row() == 1 && isDatePickerAppeared_ ? kPickerRowHeight : kRowHeight;
}
