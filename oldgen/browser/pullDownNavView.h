// The old folder screens' sort and view-mode menu: one instance, made on
// first use, open while it is on screen (in a superview). Its least form:
// four rows (sort by name, by time, list, thumbnails; the stored choices
// marked), each writing its user default, telling the delegate and closing.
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

  bool isNotDismiss() const { return static_cast<bool>(superview()); }
  // Opens the menu over the view; nothing while it is open.
  void creatViewIn(const std::shared_ptr<ui::View>& view);
  // Closes the menu in 0.2 s, then the delegate hears unSelectBtn; nothing
  // when it is not open.
  void removePullDownView();

  // ---- the rows (each closes the menu)
  void sortWithName();
  void sortWithTime();
  void viewModeWithList();
  void viewModeWithThumbnail();
  std::shared_ptr<ui::Button> sortWithNameBtn() const { return rows_[0]; }
  std::shared_ptr<ui::Button> sortWithTimeBtn() const { return rows_[1]; }
  std::shared_ptr<ui::Button> viewModeWithListBtn() const { return rows_[2]; }
  std::shared_ptr<ui::Button> viewModeWithThumbnailBtn() const { return rows_[3]; }

  // Held until the next opening screen sets its own.
  std::shared_ptr<pullDownNavViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<pullDownNavViewDelegate> delegate) { delegate_ = std::move(delegate); }

  std::string className() const override { return "pullDownNavView"; }

 private:
  std::shared_ptr<ui::Button> rows_[4];
  std::shared_ptr<pullDownNavViewDelegate> delegate_;
  bool closing_ = false;
};
