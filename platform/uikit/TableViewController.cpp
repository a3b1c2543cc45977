/*
 * Makes a table the size of the main screen, installs it as the controller's own view and answers
 * for its rows. The table is not stored separately: tableView() finds it by casting view(), so the
 * steps on appearing and editing skip the table when the view is of another type.
 */
#include "platform/uikit/TableViewController.h"

#include "platform/uikit/Screen.h"

namespace ui {

std::shared_ptr<TableView> TableViewController::tableView() { return std::dynamic_pointer_cast<TableView>(view()); }

void TableViewController::setTableView(std::shared_ptr<TableView> tableView) { setView(std::move(tableView)); }

void TableViewController::loadView() {
  auto table = std::make_shared<TableView>(Screen::mainScreen().bounds(), style_);
  table->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  auto self = sharedAs<TableViewController>();
  table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
  // Both casts share ownership with self, so the two roles lead to the one controller object.
  table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
  setView(table);
}

void TableViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  auto table = tableView();
  if (!table) return;
  // The first appearance loads the rows; later ones drop the selection the
  // person left behind.
  table->numberOfSections();
  if (clearsSelectionOnViewWillAppear_)
    for (const auto& p : table->indexPathsForSelectedRows()) table->deselectRowAtIndexPath_animated(p, animated);
}

void TableViewController::setEditing_animated(bool editing, bool animated) {
  ViewController::setEditing_animated(editing, animated);
  if (auto table = tableView()) table->setEditing_animated(editing, animated);
}

// A subclass that reports rows must also override the cell method, since the one here returns
// null.
std::int64_t TableViewController::tableView_numberOfRowsInSection(TableView&, std::int64_t) { return 0; }

std::shared_ptr<TableViewCell> TableViewController::tableView_cellForRowAtIndexPath(TableView&, const IndexPath&) {
  return nullptr;
}

}  // namespace ui
