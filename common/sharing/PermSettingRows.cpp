#include "common/sharing/PermSettingRows.h"

#include <algorithm>

#include "platform/uikit/Font.h"

namespace PermSettingRows {

namespace {

constexpr double kRowHeight = 50;

bool holds(const ns::Array& list, std::int64_t bit) {
  return std::any_of(list.begin(), list.end(), [bit](const ns::Value& v) { return v.integerValue() == bit; });
}

std::shared_ptr<ui::Label> rowLabel(ui::Rect frame) {
  auto label = ui::Label::create(frame);
  label->setFont(ui::Font::systemFontOfSize(18));
  label->setTextColor(ui::Color::blackColor());
  return label;
}

}  // namespace

std::shared_ptr<ui::Label> addTitle(ui::TableViewCell& cell) {
  auto label = rowLabel(ui::RectMake(20, 0, 140, kRowHeight));
  cell.contentView()->addSubview(label);
  return label;
}

void addVisitorName(ui::TableViewCell& cell, double rowWidth, const std::string& name) {
  auto shown = rowLabel(ui::RectMake(rowWidth - 190, 0, 175, kRowHeight));
  shown->setTextAlignment(ui::TextAlignment::Right);
  shown->setText(name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1));
  cell.contentView()->addSubview(shown);
}

void addSwitches(ui::TableViewCell& cell, std::int64_t bit, const InternalLinkRules::VisitorFields& entry,
                 const PermTransferToolCore& tool, PermSwitchBoard& board, const SwitchMakers& make, bool locked) {
  if (bit == PermSwitchBoard::kOwner) {
    auto ownerSwitch = make.allow(PermSwitchBoard::kOwner);
    board.keepOwner(ownerSwitch);
    ownerSwitch->setSelected(entry.isOwner.integerValue() == 1);
    cell.contentView()->addSubview(ownerSwitch);
    return;
  }
  if (!PermSwitchBoard::isSingleBit(bit)) return;
  auto allow = make.allow(bit), deny = make.prohibit(bit);
  if (locked) {
    allow->setEnabled(false);
    deny->setEnabled(false);
  } else {
    allow->setSelected(holds(tool.splitPermValue(entry.allowPerm.integerValue()), bit));
    deny->setSelected(holds(tool.splitPermValue(entry.prohibitPerm.integerValue()), bit));
  }
  board.keep(bit, allow, deny);
  cell.contentView()->addSubview(allow);
  cell.contentView()->addSubview(deny);
}

}  // namespace PermSettingRows
