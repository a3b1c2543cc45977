// A screen that is one table: it makes the table as its view and is the
// table's data source and delegate; it clears the selection as it appears
// and passes editing on to the table.
#pragma once

#include <memory>

#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

namespace ui {

class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  explicit TableViewController(TableViewStyle style = TableViewStyle::Plain) : style_(style) {}
  static std::shared_ptr<TableViewController> initWithStyle(TableViewStyle style) {
    return std::make_shared<TableViewController>(style);
  }

  std::shared_ptr<TableView> tableView();
  void setTableView(std::shared_ptr<TableView> tableView);
  bool clearsSelectionOnViewWillAppear() const { return clearsSelectionOnViewWillAppear_; }
  void setClearsSelectionOnViewWillAppear(bool v) { clearsSelectionOnViewWillAppear_ = v; }

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void setEditing_animated(bool editing, bool animated) override;

  // An empty table until a subclass says otherwise.
  std::int64_t tableView_numberOfRowsInSection(TableView& tableView, std::int64_t section) override;
  std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                 const IndexPath& indexPath) override;

 private:
  TableViewStyle style_;
  bool clearsSelectionOnViewWillAppear_ = true;
};

}  // namespace ui
