// An entry's watermark settings: switches for the user-name, time and
// custom-text marks and, while the custom text is on, its text (from
// PXDDefineWaterMarkController). "保存" sends the working copy of the
// settings; the caller's dictionary is never changed.
#pragma once

#include <memory>
#include <string>

#include "PXDController/PXD_DocumentModule/PXDWaterMark/PXDDefineWaterMarkController.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Switch.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

// Both types appear here only as shared_ptr targets, so a forward declaration is enough; code that
// looks inside them has to include their own headers.
class DocRelation;
class PXDNavigationBar;

// One object fills three roles: it feeds the table, answers the table's events, and receives the
// custom text through setTextWaterMarkMessage. Whoever hands it out under one of these roles is
// handing out the same state, the working copy included.
class PXDSetWaterMarkViewController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public textWaterMarkSetDelegate {
 public:
  static constexpr double kRowHeight = 60;
  // Equal to the sheet width that PXDfileFunctionView.cpp uses on a pad, but the two are separate
  // literals: changing one leaves the other at 321.
  static constexpr double kPadWidth = 321;

  PXDSetWaterMarkViewController(std::shared_ptr<DocRelation> docRelation, const ns::Dictionary& linkInfo,
                                bool isFolder);
  // Builds through make_shared, so the controller has a shared owner from its first moment. The
  // relation is moved on to the constructor, while the dictionary goes by const reference.
  static std::shared_ptr<PXDSetWaterMarkViewController> initWithDocRelation_linkInfo_isFolder(
      std::shared_ptr<DocRelation> docRelation, const ns::Dictionary& linkInfo, bool isFolder) {
    return std::make_shared<PXDSetWaterMarkViewController>(std::move(docRelation), linkInfo, isFolder);
  }
  std::string className() const override { return "PXDSetWaterMarkViewController"; }

  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::Button> cancelBtn() const { return cancelBtn_; }
  std::shared_ptr<ui::Button> saveBtn() const { return saveBtn_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::Switch> uNameWaterMarkSwitch() const { return uNameWaterMarkSwitch_; }
  std::shared_ptr<ui::Switch> timeWaterMarkSwitch() const { return timeWaterMarkSwitch_; }
  std::shared_ptr<ui::Switch> textWaterMarkSwitch() const { return textWaterMarkSwitch_; }
  // The working copy: its "watermarkconfig" and marks are the screen's own.
  const ns::Dictionary& linkInfo() const { return linkInfo_; }
  // Like linkInfo(), this gives a reference to a member, so it is valid only while the controller
  // lives; copy the dictionary to keep it longer.
  const ns::Dictionary& oldLinkInfo() const { return oldLinkInfo_; }
  std::shared_ptr<DocRelation> docRelation() const { return docRelation_; }
  bool isFolder() const { return isFolder_; }

  void viewDidLoad() override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  void saveButtonItemTapped(const std::shared_ptr<ui::Button>& sender);
  void setUNameWaterMark(const std::shared_ptr<ui::Switch>& sender);
  void setTimeWaterMark(const std::shared_ptr<ui::Switch>& sender);
  void setTextWaterMark(const std::shared_ptr<ui::Switch>& sender);

  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  void setTextWaterMarkMessage(const std::string& text) override;

 private:
  // Gives a mutable reference, so writing through it changes the dictionary itself. Binding the
  // result to a plain value would edit a copy instead.
  ns::Dictionary& marks();
  // The mark's dictionary in the working copy; null when it has none.
  ns::Dictionary* mark(const char* key);
  void setEnabled(const char* key, bool on);

  // The views are shared pointers that start out null, so the getters above return null until the
  // views have been assigned.
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> cancelBtn_;
  std::shared_ptr<ui::Button> saveBtn_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Switch> uNameWaterMarkSwitch_;
  std::shared_ptr<ui::Switch> timeWaterMarkSwitch_;
  std::shared_ptr<ui::Switch> textWaterMarkSwitch_;
  // Held by value, as is oldLinkInfo_, so each has a lifetime tied to this controller and not to
  // the caller's argument.
  ns::Dictionary linkInfo_;
  ns::Dictionary oldLinkInfo_;
  // Shared ownership keeps the relation alive for as long as the screen exists, even if its opener
  // lets go of it.
  std::shared_ptr<DocRelation> docRelation_;
  bool isFolder_ = false;
};
