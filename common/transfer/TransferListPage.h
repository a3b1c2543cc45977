// What both generations' upload lists lay out the same way: the page below
// the status bar, the navigation bar and the list's tab strip, down to the
// tab bar, filled by one plain table; and the album-backup header's texts.
#pragma once

#include <memory>

#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/View.h"

namespace ui {
class Label;
}  // namespace ui

namespace transfer_lists {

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
