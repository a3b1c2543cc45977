// The older action sheet: a title, buttons by index and a delegate, shown
// from a view, a tab bar, a tool bar or a bar item.
//
// Index order (the platform's): the buttons given at creation are numbered
// in the order destructive, others, cancel; addButtonWithTitle appends after
// them and returns the new index. So a sheet made with a cancel and a
// destructive title and no others reports 0 for the destructive button and
// 1 for cancel, and further titles added afterwards follow from 2.
//
// On a phone the sheet rises along the bottom with the cancel button apart.
// On the pad it is a popover beside what it was shown from and has no
// cancel button: a tap outside it is the cancel (clicked with the cancel
// index, -1 without one). A tap on a button: actionSheet_clickedButtonAtIndex,
// will-dismiss, then (after the slide's time) did-dismiss; only the first
// tap counts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/AlertBox.h"
#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/View.h"

namespace ui {

class ActionSheet;
class TabBar;
class ToolBar;

enum class ActionSheetStyle { Automatic = -1, Default = 0, BlackTranslucent = 2, BlackOpaque = 1 };

class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  virtual void actionSheet_clickedButtonAtIndex(ActionSheet& actionSheet, std::int64_t buttonIndex) {
    (void)actionSheet, (void)buttonIndex;
  }
  virtual void actionSheetCancel(ActionSheet& actionSheet) { (void)actionSheet; }
  virtual void willPresentActionSheet(ActionSheet& actionSheet) { (void)actionSheet; }
  virtual void didPresentActionSheet(ActionSheet& actionSheet) { (void)actionSheet; }
  virtual void actionSheet_willDismissWithButtonIndex(ActionSheet& actionSheet, std::int64_t buttonIndex) {
    (void)actionSheet, (void)buttonIndex;
  }
  virtual void actionSheet_didDismissWithButtonIndex(ActionSheet& actionSheet, std::int64_t buttonIndex) {
    (void)actionSheet, (void)buttonIndex;
  }
};

class ActionSheet : public AlertOverlay {
 public:
  static constexpr double kSlideDuration = 0.3;

  ActionSheet() = default;
  ActionSheet(std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate,
              std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
              const std::vector<std::string>& otherButtonTitles);
  ~ActionSheet() override;
  static std::shared_ptr<ActionSheet> initWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_otherButtonTitles(
      std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate,
      std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
      const std::vector<std::string>& otherButtonTitles) {
    return std::make_shared<ActionSheet>(std::move(title), std::move(delegate), std::move(cancelButtonTitle),
                                         std::move(destructiveButtonTitle), otherButtonTitles);
  }

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> t) { title_ = std::move(t); }
  std::weak_ptr<ActionSheetDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<ActionSheetDelegate> d) { delegate_ = std::move(d); }
  ActionSheetStyle actionSheetStyle() const { return style_; }
  void setActionSheetStyle(ActionSheetStyle s) { style_ = s; }

  std::int64_t addButtonWithTitle(const std::string& title);
  std::string buttonTitleAtIndex(std::int64_t index) const;
  std::int64_t numberOfButtons() const { return static_cast<std::int64_t>(buttons_.size()); }
  // -1: none.
  std::int64_t cancelButtonIndex() const { return cancelIndex_; }
  void setCancelButtonIndex(std::int64_t index) { cancelIndex_ = index; }
  std::int64_t destructiveButtonIndex() const { return destructiveIndex_; }
  void setDestructiveButtonIndex(std::int64_t index) { destructiveIndex_ = index; }
  std::int64_t firstOtherButtonIndex() const;

  // Showing again while it shows only moves it.
  void showInView(const std::shared_ptr<View>& view);
  void showFromTabBar(const std::shared_ptr<TabBar>& tabBar);
  void showFromToolbar(const std::shared_ptr<ToolBar>& toolbar);
  void showFromBarButtonItem_animated(const std::shared_ptr<BarButtonItem>& item, bool animated);
  void showFromRect_inView_animated(Rect rect, const std::shared_ptr<View>& view, bool animated);
  void dismissWithClickedButtonIndex_animated(std::int64_t index, bool animated);

  // A person's tap on button `index`; a tap outside the pad's popover.
  void tapButtonAtIndex(std::int64_t index);
  void tapOutside();
  // Whether it shows as the pad's popover (no cancel button).
  bool isPopover() const { return box() && box()->kind() == AlertBox::Kind::Popover; }
  std::string className() const override { return "ActionSheet"; }

 private:
  void present(std::optional<Rect> anchor);
  void finish(std::int64_t index, bool clicked, bool animated);

  std::optional<std::string> title_;
  std::weak_ptr<ActionSheetDelegate> delegate_;
  ActionSheetStyle style_ = ActionSheetStyle::Automatic;
  std::vector<std::string> buttons_;
  std::int64_t cancelIndex_ = -1;
  std::int64_t destructiveIndex_ = -1;
};

using ActionSheetPtr = std::shared_ptr<ActionSheet>;

}  // namespace ui
