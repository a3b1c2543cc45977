// The old generation's name for the one sort chooser of the lists, and
// the old browser's small dark pop-over with the two sort choices.
#pragma once

#include <memory>
#include <string>

#include "common/views/SortChooseViewCore.h"

class DocumentsHandleDelegate {
 public:
  virtual ~DocumentsHandleDelegate() = default;
  // "sortMethod" was written.
  virtual void sortList() {}
  virtual void switchDocumentsViewMode() {}
};

class MySortChooseView : public SortChooseViewCore {
 public:
  static std::shared_ptr<MySortChooseView> sharedAlertView();

  // Opens the chooser over the whole view (the browser passes the key
  // window); nothing while it is open.
  void creatSortChooseViewIn(const std::shared_ptr<ui::View>& view);
  // Fades and shrinks it away in 0.2 s, then it is closed.
  void removeSortChooseView();
  // Each stores "sortMethod", tells the delegate and closes the chooser.
  void sortWithName();
  void sortWithTime();

  std::shared_ptr<ui::View> view() const { return view_; }
  std::shared_ptr<ui::Button> sortWithNameBtn() const { return sortWithNameBtn_; }
  std::shared_ptr<ui::Button> sortWithTimeBtn() const { return sortWithTimeBtn_; }
  // Held strongly.
  std::shared_ptr<DocumentsHandleDelegate> documentsHandleDelegate() const { return documentsHandleDelegate_; }
  void setDocumentsHandleDelegate(std::shared_ptr<DocumentsHandleDelegate> delegate) {
    documentsHandleDelegate_ = std::move(delegate);
  }

  std::string className() const override { return "MySortChooseView"; }

 private:
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::Button> sortWithNameBtn_;
  std::shared_ptr<ui::Button> sortWithTimeBtn_;
  std::shared_ptr<DocumentsHandleDelegate> documentsHandleDelegate_;
};
