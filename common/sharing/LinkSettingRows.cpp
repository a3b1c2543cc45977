/*
 * Fills the table cells of a link settings screen from the titles and values passed in, and keeps
 * nothing between calls. Most fill functions write into the cell's own labels and accessory, while
 * addExpiry lays two labels of its own on the content view. After a refused save, relock works on
 * the screen's controls directly.
 */
#include "common/sharing/LinkSettingRows.h"

#include "common/sharing/ExternalLinkRules.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"

namespace LinkSettingRows {

namespace {

ui::Color linkBlue() { return ui::Color::colorWithRed_green_blue_alpha(43 / 255.0, 123 / 255.0, 240 / 255.0, 1); }

}  // namespace

std::string permNames(std::int64_t perm, const std::function<std::string(std::string_view)>& text) {
  std::string names;
  // The slash goes in only once a name is there, so two names give "A/B", one gives "A", and a
  // mask without names gives an empty string.
  for (const std::string& key : ExternalLinkRules::permNameKeys(perm)) {
    if (!names.empty()) names += "/";
    names += text(key);
  }
  return names;
}

std::shared_ptr<ui::TableViewCell> cell() {
  // The Value1 style brings the detail label at the right that the permission, password and count
  // rows write to.
  auto row = ui::TableViewCell::initWithStyle_reuseIdentifier(ui::TableViewCellStyle::Value1, "shareVC");
  row->textLabel()->setFont(ui::Font::systemFontOfSize(18));
  return row;
}

void fillSwitchRow(ui::TableViewCell& cell, const std::string& title, const std::shared_ptr<ui::Switch>& control) {
  cell.textLabel()->setText(title);
  cell.setAccessoryView(control);
}

void fillPermRow(ui::TableViewCell& cell, const std::string& title, const std::string& names) {
  cell.textLabel()->setText(title);
  cell.detailTextLabel()->setFont(ui::Font::systemFontOfSize(18));
  cell.detailTextLabel()->setText(names);
  cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

void addExpiry(ui::TableViewCell& cell, double rowWidth, const std::string& title, const std::string& date) {
  // Each call adds two new labels, so a cell that already has them would show both pairs on top of
  // each other.
  auto label = ui::Label::create(ui::RectMake(20, 10, 140, 40));
  label->setFont(ui::Font::systemFontOfSize(18));
  label->setTextColor(ui::Color::blackColor());
  label->setText(title);
  cell.contentView()->addSubview(label);
  // The date ends 25 points before the row's right edge: a width of 375 puts it from 175 to 350.
  // The title ends at 160, so the two stay apart from a width of 360 upwards.
  auto shown = ui::Label::create(ui::RectMake(rowWidth - 200, 10, 175, 40));
  shown->setFont(ui::Font::systemFontOfSize(18));
  shown->setTextAlignment(ui::TextAlignment::Right);
  shown->setTextColor(linkBlue());
  shown->setText(date);
  cell.contentView()->addSubview(shown);
}

void fillPasswordRow(ui::TableViewCell& cell, const std::string& title, const std::string& password) {
  cell.textLabel()->setText(title);
  cell.detailTextLabel()->setTextColor(ui::Color::blackColor());
  cell.detailTextLabel()->setText(password);
}

void fillCountRow(ui::TableViewCell& cell, const std::string& title, const std::string& count) {
  cell.textLabel()->setText(title);
  cell.detailTextLabel()->setTextColor(linkBlue());
  cell.detailTextLabel()->setText(count);
}

void relock(const ns::Dictionary& linkTemplate, ui::Switch& password, ui::Switch& openTimes, ui::Button& save) {
  // The switches' present states go into the decision. A false result leaves its switch as it is;
  // nothing here unlocks one.
  const auto again = ExternalLinkRules::relockAfterRefusal(linkTemplate, password.isOn(), openTimes.isOn());
  if (again.password) password.setEnabled(false);
  if (again.openTimes) openTimes.setEnabled(false);
  save.setEnabled(true);
}

}  // namespace LinkSettingRows
