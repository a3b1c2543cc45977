// The old folder screens' sort and view-mode menu, dropping from under the
// navigation bar: one instance, made on first use, open from an opening
// until its closing animation has ended. Four rows in two groups (sort by
// name or newest first; list or thumbnails), the stored choices marked;
// each row writes its user default, tells the delegate and closes the menu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/View.h"

class pullDownNavViewDelegate {
 public:
  virtual ~pullDownNavViewDelegate() = default;
  // "sortMethod" was written.
  virtual void sortList() {}
  // "viewMode" was written.
  virtual void switchDocumentsViewMode() {}
  // The menu has closed.
  virtual void unSelectBtn() {}
};

class pullDownNavView : public ui::View {
 public:
  static constexpr double kRowHeight = 50;
  static constexpr double kAnimation = 0.2;

  static std::shared_ptr<pullDownNavView> sharedManger();

  bool isNotDismiss() const { return isNotDismiss_; }
  // Opens the menu in the view (the browser passes the key window); nothing
  // while it is open. The rows are built when the panel has grown.
  void creatViewIn(const std::shared_ptr<ui::View>& view);
  // Closes the menu; 0.2 s later it is closed and the delegate hears
  // unSelectBtn (also when it was closed already).
  void removePullDownView();

  // ---- the rows (each closes the menu)
  void sortWithName();
  void sortWithTime();
  void viewModeWithList();
  void viewModeWithThumbnail();

  // ---- fields
  std::shared_ptr<ui::View> view() const { return view_; }
  std::shared_ptr<ui::Button> clearView() const { return clearView_; }
  std::shared_ptr<ui::Button> grayView() const { return grayView_; }
  std::shared_ptr<ui::View> whiteView() const { return whiteView_; }
  std::shared_ptr<ui::Button> sortWithNameBtn() const { return rows_[0]; }
  std::shared_ptr<ui::Button> sortWithTimeBtn() const { return rows_[1]; }
  std::shared_ptr<ui::Button> viewModeWithListBtn() const { return rows_[2]; }
  std::shared_ptr<ui::Button> viewModeWithThumbnailBtn() const { return rows_[3]; }

  // Held strongly, until the next opening screen sets its own.
  std::shared_ptr<pullDownNavViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<pullDownNavViewDelegate> delegate) { delegate_ = std::move(delegate); }

  std::string className() const override { return "pullDownNavView"; }

 private:
  void buildRows();

  bool isNotDismiss_ = false;
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::Button> clearView_;
  std::shared_ptr<ui::Button> grayView_;
  std::shared_ptr<ui::View> whiteView_;
  std::shared_ptr<ui::Button> rows_[4];
  std::shared_ptr<pullDownNavViewDelegate> delegate_;
};
