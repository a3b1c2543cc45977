// One visitor's settings on the internal link: which bits are allowed and
// denied (allowing a bit allows what it needs, denying one denies what
// needs it), ownership and the expiry. Edits a copy; "确定" writes it back
// into the caller's entry, or asks the caller to drop an entry left with no
// right at all.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Model/PXDPermTransferTool.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Model/PXDShareInternalLinkModel.h"
#include "PXDController/PXD_ShareModule/View/PXDDatePickerView.h"
#include "common/views/PXDNavigationBar.h"
#include "common/sharing/InternalLinkSetDelegate.h"
#include "common/sharing/PermSwitchBoard.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

// The screen is its own table source and delegate. The caller creates it, then calls
// setIsMyDocument and setDelegate, and pushes it last, so both values are in place before it is
// shown. Buttons are looked up by permission bit, so a tap handler needs to pass on nothing but
// the bit.
class PXDInernalLinkPermSettingController : public ui::ViewController,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate {
 public:
  // The link screen passes the row object its cell holds, not a copy, which is how confirmed
  // changes reach the visitor list. It also replaces an empty template with a fallback before
  // calling, and passes 5 as the root folder type for an archive document.
  static std::shared_ptr<PXDInernalLinkPermSettingController> initWithModel_AndTemplate_rootFolderType(
      const std::shared_ptr<PXDShareInternalLinkModel>& model, const ns::Dictionary& templateDic,
      std::int32_t rootFolderType);

  // Stays false unless the caller sets it. The link screen passes true when the document type was
  // answered as "userdoc".
  void setIsMyDocument(bool v) { isMyDocument_ = v; }
  // This is a strong reference, so the delegate lives at least as long as this screen. The link
  // screen passes itself and holds the settings screen just in a local variable while pushing it,
  // so that path makes no ownership cycle.
  void setDelegate(std::shared_ptr<kmInternalLinkSetDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<PXDShareInternalLinkModel> model() const { return model_; }
  // Returned by reference: the result follows later changes to the rows and must not be kept
  // beyond the life of the screen.
  const ns::Array& dataArray() const { return dataArray_; }
  bool isInfTime() const { return isInfTime_; }
  // Empty while no date is set, so callers have to test it before reading the value.
  std::optional<ns::Date> labelDate() const { return labelDate_; }
  bool isDatePickerAppeared() const { return isDatePickerAppeared_; }
  std::shared_ptr<ui::Button> saveBtn() const { return saveBtn_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  // The allow and deny buttons of a bit as last built (null when its row is
  // not offered); the owner's under 127.
  std::shared_ptr<ui::Button> allowButton(std::int64_t bit) const;
  std::shared_ptr<ui::Button> prohibitButton(std::int64_t bit) const;
  std::shared_ptr<ui::Button> infTimeBtn() const { return infTimeBtn_; }
  std::shared_ptr<ui::Button> pickerTimeBtn() const { return pickerTimeBtn_; }
  std::shared_ptr<ui::Button> showTimeBtn() const { return showTimeBtn_; }

  void viewDidLoad() override;
  void setTableViewDataSource();
  void setNavigation();
  void setTableView();

  // Row actions: the bit's allow or deny button was tapped.
  void showAllow(const std::shared_ptr<ui::Button>& b) { allowTapped(1); (void)b; }
  // The sender is ignored and the bit alone decides, so these handlers work without a tapped
  // button, for example with null. The seven bits are the powers of two from 1 to 64. They add up
  // to 127, the key under which the owner's button is found, so that key cannot collide with a
  // single bit.
  void viewAllow(const std::shared_ptr<ui::Button>& b) { allowTapped(2); (void)b; }
  void downAllow(const std::shared_ptr<ui::Button>& b) { allowTapped(4); (void)b; }
  void creatAllow(const std::shared_ptr<ui::Button>& b) { allowTapped(8); (void)b; }
  void editAllow(const std::shared_ptr<ui::Button>& b) { allowTapped(16); (void)b; }
  void deleteAllow(const std::shared_ptr<ui::Button>& b) { allowTapped(32); (void)b; }
  void copAllow(const std::shared_ptr<ui::Button>& b) { allowTapped(64); (void)b; }
  // The deny handlers use the same bit values as the allow handlers. A bit changed in one group
  // has to be changed in the other, or the two buttons of a row would act on different rights.
  void showProhibit(const std::shared_ptr<ui::Button>& b) { prohibitTapped(1); (void)b; }
  void viewProhibit(const std::shared_ptr<ui::Button>& b) { prohibitTapped(2); (void)b; }
  void downProhibit(const std::shared_ptr<ui::Button>& b) { prohibitTapped(4); (void)b; }
  void creatProhibit(const std::shared_ptr<ui::Button>& b) { prohibitTapped(8); (void)b; }
  void editProhibit(const std::shared_ptr<ui::Button>& b) { prohibitTapped(16); (void)b; }
  void deleteProhibit(const std::shared_ptr<ui::Button>& b) { prohibitTapped(32); (void)b; }
  void copProhibit(const std::shared_ptr<ui::Button>& b) { prohibitTapped(64); (void)b; }
  // Takes no single bit, and has no deny counterpart among the row actions.
  void ownerAllow(const std::shared_ptr<ui::Button>& b);
  void setPermValueAction();
  void addAllowProhibitButtonWithCell_AndPermValue(const std::shared_ptr<ui::TableViewCell>& cell, std::int64_t bit);
  std::shared_ptr<ui::Button> creatAllowButton(std::int64_t bit);
  std::shared_ptr<ui::Button> creatProhibitButton(std::int64_t bit);
  void chooseInfTime(const std::shared_ptr<ui::Button>& b);
  void choosePickTime(const std::shared_ptr<ui::Button>& b);
  void addTimeLabelWithCell(const std::shared_ptr<ui::TableViewCell>& cell);
  std::shared_ptr<PXDDatePickerView> pick();
  void showPicker(const std::shared_ptr<ui::Button>& b);
  std::shared_ptr<ui::Button> backShadow();
  void cancelBackShadow();
  void saveSettings(const std::shared_ptr<ui::Button>& b);
  void cancelAndQuit(const std::shared_ptr<ui::Button>& b);

  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  std::optional<std::string> tableView_titleForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  std::shared_ptr<ui::View> tableView_viewForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForHeaderInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void allowTapped(std::int64_t bit);
  void prohibitTapped(std::int64_t bit);
  void switchTapped(std::int64_t bit, bool deny);
  void changed();
  void reloadLater();
  bool limited() const;
  // A null button counts as not selected, so a bit whose row is not offered can be asked about
  // without a test first.
  bool selected(const std::shared_ptr<ui::Button>& b) const { return b && b->isSelected(); }
  // Does nothing for a null button, so a change that spreads to other bits may name one that has
  // no row.
  void set(const std::shared_ptr<ui::Button>& b, bool on) {
    if (b) b->setSelected(on);
  }
  const ns::Array& rows() const;

  std::shared_ptr<PXDShareInternalLinkModel> visitorModel_;
  ns::Dictionary templateDic_;
  // 0 until the caller's value is stored.
  std::int32_t rootFolderType_ = 0;
  bool isMyDocument_ = false;
  std::shared_ptr<kmInternalLinkSetDelegate> delegate_;
  std::shared_ptr<PXDShareInternalLinkModel> model_;
  ns::Array dataArray_;
  PXDPermTransferTool permTool_;
  bool isInfTime_ = false;
  std::optional<ns::Date> labelDate_;
  bool isDatePickerAppeared_ = false;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  // These pointers start out null, so the getters above answer null until the views have been
  // built.
  std::shared_ptr<ui::Button> cancelBtn_, saveBtn_;
  std::shared_ptr<ui::TableView> tableView_;
  PermSwitchBoard switches_;
  std::shared_ptr<ui::Button> infTimeBtn_, pickerTimeBtn_, showTimeBtn_;
  std::shared_ptr<PXDDatePickerView> pick_;
  std::shared_ptr<ui::Button> backShadow_;
};
