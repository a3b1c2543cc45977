// The alert services of both generations: one shared instance per class
// keeps the system alert and the action sheet that are current and their
// callbacks. SingleAlertView (old) is the core as it stands;
// PXDSingleAlertView (new) adds the custom alert.
//
// System alert: createAlertTitle... (any thread; the work is queued on the
// main queue) builds it, show puts it up (queue that on the main queue after
// the create). The cancel button reports 0 and the other button 1 (without
// a cancel title the other reports 0). Each create replaces the alert and
// its callback; an earlier alert still on screen reports to the current
// callback.
//
// Action sheet: at most one is pending; requests while one is pending are
// ignored. Indexes: the destructive button first, then cancel, then the
// further titles in order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/ActionSheet.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/View.h"

class SingleAlertViewCore : public ui::View, public ui::AlertViewDelegate, public ui::ActionSheetDelegate {
 public:
  using Block = std::function<void(const std::shared_ptr<ui::AlertView>& alertView, std::int64_t index)>;
  using SheetBlock = std::function<void(const std::shared_ptr<ui::ActionSheet>& actionSheet, std::int64_t index)>;

  // ---- fields
  // The system alert built last; null once one of its buttons was handled.
  std::shared_ptr<ui::AlertView> alert() const { return alert_; }
  void setAlert(std::shared_ptr<ui::AlertView> alert) { alert_ = std::move(alert); }
  // YES at first and whenever a button of the alert or the sheet was handled.
  bool isDismissed() const { return isDismissed_; }
  void setIsDismissed(bool v) { isDismissed_ = v; }
  // The pending action sheet; null when none.
  std::shared_ptr<ui::ActionSheet> actionSheet() const { return actionSheet_; }
  void setActionSheet(std::shared_ptr<ui::ActionSheet> sheet) { actionSheet_ = std::move(sheet); }
  // NO while an action sheet is pending.
  bool isactionSheetDismissed() const { return isactionSheetDismissed_; }
  void setIsactionSheetDismissed(bool v) { isactionSheetDismissed_ = v; }
  // The tab bar the pending sheet was last shown from.
  std::shared_ptr<ui::TabBar> tabBar() const { return tabBar_; }
  void setTabBar(std::shared_ptr<ui::TabBar> tabBar) { tabBar_ = std::move(tabBar); }

  // ---- the system alert
  void createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(std::optional<std::string> title,
                                                                         std::optional<std::string> message,
                                                                         std::optional<std::string> cancelButtonTitle,
                                                                         std::optional<std::string> otherButtonTitle,
                                                                         Block block);
  // The same, for a caller that waits for the answer: `replaced` runs (on the
  // main queue) when a later create takes the callback before a button of
  // this alert was handled, so the waiter is never left without an answer.
  void createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block_replaced(
      std::optional<std::string> title, std::optional<std::string> message,
      std::optional<std::string> cancelButtonTitle, std::optional<std::string> otherButtonTitle, Block block,
      std::function<void()> replaced);
  // Nothing when there is no alert.
  void show();
  // Closes the system alert as if its cancel button had been tapped.
  virtual void dismiss();
  void alertView_clickedButtonAtIndex(ui::AlertView& alertView, std::int64_t buttonIndex) override;

  // ---- the action sheet
  // A null delegate makes this instance the sheet's delegate.
  void createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
      std::optional<std::string> title, std::weak_ptr<ui::ActionSheetDelegate> delegate,
      std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle, SheetBlock block,
      const std::vector<std::string>& otherButtonTitles);
  // Shows the pending sheet from the tab bar (again, after a lock screen);
  // nothing without one.
  void showActionSheetFromTabBar(const std::shared_ptr<ui::TabBar>& tabBar);
  void actionSheet_clickedButtonAtIndex(ui::ActionSheet& actionSheet, std::int64_t buttonIndex) override;
  // Closes the pending sheet without its callback.
  void dismissActionSheet();

 protected:
  SingleAlertViewCore() = default;

 private:
  std::shared_ptr<ui::AlertView> alert_;
  Block block_;
  // Told when a later create replaces the current callback unanswered.
  std::function<void()> replaced_;
  bool isDismissed_ = true;
  std::shared_ptr<ui::ActionSheet> actionSheet_;
  SheetBlock sheetBlock_;
  bool isactionSheetDismissed_ = true;
  std::shared_ptr<ui::TabBar> tabBar_;
};

class SingleAlertView : public SingleAlertViewCore {
 public:
  static std::shared_ptr<SingleAlertView> sharedAlertView();
};
