// The share-in root chooser: the four kinds of top-level document, each
// opening the share-in folder chooser at the root of its kind. Its tool bar
// items stay disabled. No screen offers it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ToolBar.h"
#include "platform/uikit/ViewController.h"

class KMNavigationBar;
namespace ui {
class Button;
}

class shareFileFirstViewController : public ui::ViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::GestureRecognizerDelegate {
 public:
  static constexpr double kRowHeight = 68;
  // Entry kind (RootFolderDetail.docType) of a row; 1 outside the rows.
  static std::int64_t kindOfRow(std::int64_t row);
  // The row's text key, which is also its picture's name.
  static std::string keyOfRow(std::int64_t row);

  std::string className() const override { return "shareFileFirstViewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::optional<std::string> tableView_titleForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  void cancelMove();
  // The disabled "确定": nothing.
  void makeSureUploadPath() {}
  void createNewFolder() {}

  std::shared_ptr<KMNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::ToolBar> myToolBar() const { return myToolBar_; }
  bool toolBarIsAppear() const { return toolBarIsAppear_; }
  std::shared_ptr<ui::BarButtonItem> renameButtonItem() const { return renameButtonItem_; }
  std::shared_ptr<ui::BarButtonItem> okButtonItem() const { return okButtonItem_; }

 private:
  void buildToolBar();

  std::shared_ptr<KMNavigationBar> navigationBar_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::ToolBar> myToolBar_;
  bool toolBarIsAppear_ = false;
  std::shared_ptr<ui::BarButtonItem> renameButtonItem_;
  std::shared_ptr<ui::BarButtonItem> okButtonItem_;
};
