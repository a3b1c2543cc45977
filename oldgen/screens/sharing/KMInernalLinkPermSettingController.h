// One visitor's settings on the old internal link: which bits are allowed
// and denied (the shared rules: allowing a bit allows what it needs, denying
// one denies what needs it), ownership and the expiry, chosen on a date
// picker inside the date row. Edits a copy; "确定" writes it back into the
// caller's entry, or asks the caller to drop an entry left with no right.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "common/views/PXDNavigationBar.h"
#include "common/sharing/InternalLinkSetDelegate.h"
#include "common/sharing/PermSwitchBoard.h"
#include "oldgen/screens/sharing/KMPermTransferTool.h"
#include "oldgen/screens/sharing/KMShareInternalLinkModel.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/DatePicker.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

// Runs one visitor's settings as a table that is its own data source and delegate. The allow and
// deny handlers of the seven bits all end in switchTapped, which gets a bit and a side, so the
// rules between bits are applied behind one entry point. The expiry has its own group of handlers:
// endless or dated, opening the picker, then confirming or cancelling the date. Nothing leaves the
// screen through the single taps; the edited copy goes back to the caller's entry on saving.
class KMInernalLinkPermSettingController : public ui::ViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate {
 public:
  // Takes only the entry and the template. The document flag and the delegate are not arguments,
  // so the caller sets both between this call and the push.
  static std::shared_ptr<KMInernalLinkPermSettingController> initWithModel_AndTemplate(
      const std::shared_ptr<KMShareInternalLinkModel>& model, const ns::Dictionary& templateDic);
  std::string className() const override { return "KMInernalLinkPermSettingController"; }

  // Stays false unless the caller hands over its own flag before showing the screen.
  void setIsMyDocument(bool v) { isMyDocument_ = v; }
  // Held as a shared_ptr, so the delegate lives at least as long as this screen.
  void setDelegate(std::shared_ptr<kmInternalLinkSetDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<KMShareInternalLinkModel> model() const { return model_; }
  // A reference to the member itself: copy it to keep the rows beyond the screen's life or past a
  // change.
  const ns::Array& dataArray() const { return dataArray_; }
  bool isInfTime() const { return isInfTime_; }
  // Empty while no date is set, so test it before reading the value.
  std::optional<ns::Date> labelDate() const { return labelDate_; }
  bool isDatePickerAppeared() const { return isDatePickerAppeared_; }
  std::shared_ptr<ui::Button> saveBtn() const { return saveBtn_; }
  std::shared_ptr<ui::Button> cancelBtn() const { return cancelBtn_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  // The allow and deny buttons of a bit as last built (null when its row is
  // not offered); the owner's allow under 127.
  std::shared_ptr<ui::Button> allowButton(std::int64_t bit) const;
  std::shared_ptr<ui::Button> prohibitButton(std::int64_t bit) const;
  std::shared_ptr<ui::Button> infTimeBtn() const { return infTimeBtn_; }
  std::shared_ptr<ui::Button> pickerTimeBtn() const { return pickerTimeBtn_; }
  std::shared_ptr<ui::Button> showTimeBtn() const { return showTimeBtn_; }
  std::shared_ptr<ui::DatePicker> datePicker() const { return datePicker_; }
  std::shared_ptr<ui::Button> okButton() const { return okButton_; }
  std::shared_ptr<ui::Button> cancelButton() const { return cancelButton_; }

  void viewDidLoad() override;
  void setTableViewDataSource();
  void setNavigation();
  void setTableView();

  // The bit comes from the handler, not from the button, whose argument is ignored. Each button
  // must therefore be wired to the handler of its own bit: viewAllow always means switchTapped(2,
  // false), whichever button calls it. The bits are the powers of two from 1 to 64.
  void showAllow(const std::shared_ptr<ui::Button>& b) { switchTapped(1, false); (void)b; }
  void viewAllow(const std::shared_ptr<ui::Button>& b) { switchTapped(2, false); (void)b; }
  void downAllow(const std::shared_ptr<ui::Button>& b) { switchTapped(4, false); (void)b; }
  void creatAllow(const std::shared_ptr<ui::Button>& b) { switchTapped(8, false); (void)b; }
  void editAllow(const std::shared_ptr<ui::Button>& b) { switchTapped(16, false); (void)b; }
  void deleteAllow(const std::shared_ptr<ui::Button>& b) { switchTapped(32, false); (void)b; }
  void copAllow(const std::shared_ptr<ui::Button>& b) { switchTapped(64, false); (void)b; }
  // The deny side repeats the bits of the allow side with true: viewProhibit is switchTapped(2,
  // true). A bit changed in one group must be changed in the other.
  void showProhibit(const std::shared_ptr<ui::Button>& b) { switchTapped(1, true); (void)b; }
  void viewProhibit(const std::shared_ptr<ui::Button>& b) { switchTapped(2, true); (void)b; }
  void downProhibit(const std::shared_ptr<ui::Button>& b) { switchTapped(4, true); (void)b; }
  void creatProhibit(const std::shared_ptr<ui::Button>& b) { switchTapped(8, true); (void)b; }
  void editProhibit(const std::shared_ptr<ui::Button>& b) { switchTapped(16, true); (void)b; }
  void deleteProhibit(const std::shared_ptr<ui::Button>& b) { switchTapped(32, true); (void)b; }
  void copProhibit(const std::shared_ptr<ui::Button>& b) { switchTapped(64, true); (void)b; }
  // Does not go through a fixed bit as the handlers above do. The owner's button is filed under
  // 127, which is 1+2+4+8+16+32+64, so it cannot collide with the key of a single bit.
  void ownerAllow(const std::shared_ptr<ui::Button>& b);
  void setPermValueAction();
  void addAllowProhibitButtonWithCell_AndPermValue(const std::shared_ptr<ui::TableViewCell>& cell, std::int64_t bit);
  std::shared_ptr<ui::Button> creatAllowButton(std::int64_t bit);
  std::shared_ptr<ui::Button> creatProhibitButton(std::int64_t bit);
  void addTimeLabelWithCell(const std::shared_ptr<ui::TableViewCell>& cell);
  void setPickerWithCell(const std::shared_ptr<ui::TableViewCell>& cell);
  void chooseInfTime(const std::shared_ptr<ui::Button>& b);
  void choosePickTime(const std::shared_ptr<ui::Button>& b);
  void showPicker(const std::shared_ptr<ui::Button>& b);
  void setShareEndTime(const std::shared_ptr<ui::Button>& b);
  void cancelSetEndTime(const std::shared_ptr<ui::Button>& b);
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
  void switchTapped(std::int64_t bit, bool deny);
  void changed();
  void reloadLater();
  bool limited() const;
  // A button that was never built counts as not selected, so callers need no null check for a row
  // that is not offered.
  bool selected(const std::shared_ptr<ui::Button>& b) const { return b && b->isSelected(); }
  // Skips a missing button for the same reason.
  void set(const std::shared_ptr<ui::Button>& b, bool on) {
    if (b) b->setSelected(on);
  }
  const ns::Array& rows() const;
  void closePicker();

  // Has the same type as model_ but no getter; model() hands out model_ alone. Do not swap the
  // two: the caller's entry has to stay untouched until the settings are confirmed.
  std::shared_ptr<KMShareInternalLinkModel> visitorModel_;
  ns::Dictionary templateDic_;
  bool isMyDocument_ = false;
  std::shared_ptr<kmInternalLinkSetDelegate> delegate_;
  std::shared_ptr<KMShareInternalLinkModel> model_;
  ns::Array dataArray_;
  KMPermTransferTool permTool_;
  bool isInfTime_ = false;
  // Optional, so that "no date" needs no special date value.
  std::optional<ns::Date> labelDate_;
  bool isDatePickerAppeared_ = false;
  std::shared_ptr<KMNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> cancelBtn_, saveBtn_;
  std::shared_ptr<ui::TableView> tableView_;
  PermSwitchBoard switches_;
  // Null until created, like the picker and its two buttons below.
  std::shared_ptr<ui::Button> infTimeBtn_, pickerTimeBtn_, showTimeBtn_;
  std::shared_ptr<ui::DatePicker> datePicker_;
  std::shared_ptr<ui::Button> cancelButton_, okButton_;
};
