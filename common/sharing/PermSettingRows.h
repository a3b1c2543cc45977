// The rows both generations' permission settings screens build alike: a
// row's title, the visitor's name, and a permission row's switches with
// their taps going to the screen's own actions for each bit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/views/PXDNavigationBar.h"
#include "common/sharing/InternalLinkRules.h"
#include "common/sharing/PermSwitchBoard.h"
#include "common/sharing/PermTransferToolCore.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"

namespace PermSettingRows {

template <class Screen>
using Action = void (Screen::*)(const std::shared_ptr<ui::Button>&);

// The screen's action for the bit's allow switch; any bit but the single
// ones is the owner's.
template <class Screen>
Action<Screen> allowAction(std::int64_t bit) {
  switch (bit) {
    case 1: return &Screen::showAllow;
    case 2: return &Screen::viewAllow;
    case 4: return &Screen::downAllow;
    case 8: return &Screen::creatAllow;
    case 16: return &Screen::editAllow;
    case 32: return &Screen::deleteAllow;
    case 64: return &Screen::copAllow;
    default: return &Screen::ownerAllow;
  }
}

// The screen's action for the bit's deny switch; any bit but the first six
// is the last one's.
template <class Screen>
Action<Screen> prohibitAction(std::int64_t bit) {
  switch (bit) {
    case 1: return &Screen::showProhibit;
    case 2: return &Screen::viewProhibit;
    case 4: return &Screen::downProhibit;
    case 8: return &Screen::creatProhibit;
    case 16: return &Screen::editProhibit;
    case 32: return &Screen::deleteProhibit;
    default: return &Screen::copProhibit;
  }
}

// The bar with the cancel and (disabled) OK buttons, then the title, added
// to the host.
void placeBar(ui::View& host, const std::shared_ptr<NavigationBarCore>& bar, const std::shared_ptr<ui::Button>& cancel,
              const std::shared_ptr<ui::Button>& ok, const std::string& title);
// The grey table of this width from below the bar to the host's foot, 20
// points of inset below, added to the host.
std::shared_ptr<ui::TableView> addTable(ui::View& host, double width, std::weak_ptr<ui::TableViewDataSource> dataSource,
                                        std::weak_ptr<ui::TableViewDelegate> delegate);

// The row's title label, 20 points in and 140 wide, black in 18 points.
std::shared_ptr<ui::Label> addTitle(ui::TableViewCell& cell);
// The visitor's name without its path, right-aligned at the row's end.
void addVisitorName(ui::TableViewCell& cell, double rowWidth, const std::string& name);

// A permission row's switches, kept on the board: on the owner's row its
// allow switch alone, on for an owner; on a single bit's row the allow and
// deny switches, set from the entry's rights, or left unset and disabled
// where the screen locks the bit. Any other bit gets none.
struct SwitchMakers {
  std::function<std::shared_ptr<ui::Button>(std::int64_t bit)> allow, prohibit;
};
void addSwitches(ui::TableViewCell& cell, std::int64_t bit, const InternalLinkRules::VisitorFields& entry,
                 const PermTransferToolCore& tool, PermSwitchBoard& board, const SwitchMakers& make, bool locked);

}  // namespace PermSettingRows
