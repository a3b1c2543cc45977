/*
 * Builds the bar, the table and the cell contents of a permission settings screen as free
 * functions without state of their own. What has to outlast a call goes into the view hierarchy or
 * onto the PermSwitchBoard passed in. addSwitches gets its buttons from the screen's makers, sets
 * them from the visitor's entry and puts them on the board under their bit, where a later tap
 * finds them.
 */
#include "common/sharing/PermSettingRows.h"

#include <algorithm>

#include "common/helpers/PXDUtil.h"
#include "common/sharing/InternalLinkHeader.h"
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

void placeBar(ui::View& host, const std::shared_ptr<NavigationBarCore>& bar, const std::shared_ptr<ui::Button>& cancel,
              const std::shared_ptr<ui::Button>& ok, const std::string& title) {
  // OK starts disabled and nothing here turns it on again; the screen has to do that once there is
  // something to save.
  ok->setEnabled(false);
  bar->setLeftBarButtonItems({cancel});
  bar->setRightBarButtonItems({ok});
  bar->setTitleView(UtilOperations::customLabel_inNavigationBar(title, bar));
  host.addSubview(bar);
}

std::shared_ptr<ui::TableView> addTable(ui::View& host, double width, std::weak_ptr<ui::TableViewDataSource> dataSource,
                                        std::weak_ptr<ui::TableViewDelegate> delegate) {
  // The host needs its final frame by now, since the table takes what is left of it: a host 800
  // high with a top of 64 gives a table 736 high.
  const double top = InternalLinkHeader::contentTop();
  auto table = ui::TableView::create(ui::RectMake(0, top, width, host.frame().height() - top), ui::TableViewStyle::Plain);
  table->setDataSource(std::move(dataSource));
  table->setDelegate(std::move(delegate));
  table->setBackgroundColor(ui::Color::colorWithWhite_alpha(0.95, 1));
  table->setContentInset({0, 0, 20, 0});
  // An empty footer keeps a plain table from drawing separator lines for rows that don't exist.
  table->setTableFooterView(ui::View::create());
  host.addSubview(table);
  return table;
}

std::shared_ptr<ui::Label> addTitle(ui::TableViewCell& cell) {
  auto label = rowLabel(ui::RectMake(20, 0, 140, kRowHeight));
  cell.contentView()->addSubview(label);
  return label;
}

void addVisitorName(ui::TableViewCell& cell, double rowWidth, const std::string& name) {
  auto shown = rowLabel(ui::RectMake(rowWidth - 190, 0, 175, kRowHeight));
  shown->setTextAlignment(ui::TextAlignment::Right);
  // Keeps what follows the last slash: "a/b/tom" shows "tom", a name without a slash shows whole,
  // and one ending in a slash shows nothing.
  shown->setText(name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1));
  cell.contentView()->addSubview(shown);
}

void addSwitches(ui::TableViewCell& cell, std::int64_t bit, const InternalLinkRules::VisitorFields& entry,
                 const PermTransferToolCore& tool, PermSwitchBoard& board, const SwitchMakers& make, bool locked) {
  // Has to come before the single-bit test: 127 is not in kBits, so that test would leave the
  // owner's row without its switch.
  if (bit == PermSwitchBoard::kOwner) {
    auto ownerSwitch = make.allow(PermSwitchBoard::kOwner);
    board.keepOwner(ownerSwitch);
    ownerSwitch->setSelected(entry.isOwner.integerValue() == 1);
    cell.contentView()->addSubview(ownerSwitch);
    return;
  }
  if (!PermSwitchBoard::isSingleBit(bit)) return;
  auto allow = make.allow(bit), deny = make.prohibit(bit);
  // A locked pair keeps the selection the makers gave it, but still goes on the board below, so
  // lookups by bit find it.
  if (locked) {
    allow->setEnabled(false);
    deny->setEnabled(false);
  } else {
    // Tests the bit against the split value: with allowPerm 5, split into 1 and 4, the switch for
    // 4 is on and the one for 2 is off.
    allow->setSelected(holds(tool.splitPermValue(entry.allowPerm.integerValue()), bit));
    deny->setSelected(holds(tool.splitPermValue(entry.prohibitPerm.integerValue()), bit));
  }
  board.keep(bit, allow, deny);
  cell.contentView()->addSubview(allow);
  cell.contentView()->addSubview(deny);
}

}  // namespace PermSettingRows
