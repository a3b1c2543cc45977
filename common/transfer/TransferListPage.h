// What both generations' transfer screens lay out the same way: the hub's
// list buttons; the upload list's page below the status bar, the navigation
// bar and the list's tab strip, down to the tab bar, filled by one plain
// table; and the album-backup header's texts, ring button and showing.
#pragma once

#include <memory>

#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/View.h"

namespace ui {
class Label;
}  // namespace ui

namespace transfer_lists {

// One of the hub's two list buttons under its bar, added to the hub's view:
// white, its 15-point title in `color`, one touch at a time.
template <class Hub>
std::shared_ptr<ui::Button> addHubListButton(ui::View& hubView, const std::shared_ptr<Hub>& hub, ui::Rect frame,
                                             const std::string& title, ui::Color color, void (Hub::*action)(),
                                             const char* selector) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(frame);
  button->setBackgroundColor(ui::Color::whiteColor());
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  button->setTitle_forState(title, ui::ControlState::Normal);
  button->setExclusiveTouch(true);
  button->setTitleColor_forState(color, ui::ControlState::Normal);
  button->addTarget_action_forControlEvents(hub, action, ui::ControlEvents::TouchUpInside, selector);
  hubView.addSubview(button);
  return button;
}

// The tab bar below is 83 points high under a status bar taller than 20,
// else 49.
ui::Rect uploadListPageFrame(double stripHeight, double width);
// The table over the page's bounds: rows selected together while editing,
// no lines below the last row. The list adds its header and the table.
std::shared_ptr<ui::TableView> uploadListTable(ui::Rect bounds, std::weak_ptr<ui::TableViewDelegate> delegate,
                                               std::weak_ptr<ui::TableViewDataSource> dataSource);

// The backup header's three texts, added to it from `top` down: the title
// (14 points), below it the state and, right-aligned, the asset's bytes
// (12 points, grey). They start as "自动备份", "准备中" and nothing; the
// engine's states replace them.
struct BackupHeaderLabels {
  std::shared_ptr<ui::Label> title;
  std::shared_ptr<ui::Label> status;
  std::shared_ptr<ui::Label> progress;
};
BackupHeaderLabels addBackupHeaderLabels(ui::View& header, double top, double width);

// The ring's pause button (clear, one touch at a time) tapping the list's
// autoChangeStatus, inside the ring, which goes on the header.
template <class List>
std::shared_ptr<ui::Button> addBackupRingButton(ui::View& header, const std::shared_ptr<ui::View>& ring, double side,
                                                const std::shared_ptr<List>& list) {
  auto button = std::make_shared<ui::Button>(ui::RectMake(0, 0, side, side));
  button->setBackgroundColor(ui::Color::clearColor());
  button->setExclusiveTouch(true);
  button->addTarget_action_forControlEvents(list, &List::autoChangeStatus, ui::ControlEvents::TouchUpInside,
                                            "autoChangeStatus:");
  ring->addSubview(button);
  header.addSubview(ring);
  return button;
}

// On the main queue, the header as the list has it then becomes its
// table's header.
template <class List>
void showBackupHeaderLater(const std::shared_ptr<List>& list) {
  ns::DispatchQueue::main()->async([list] {
    auto header = list->headerView();
    if (auto table = list->tableView()) table->setTableHeaderView(header);
  });
}

}  // namespace transfer_lists
