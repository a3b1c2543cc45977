// Tab bar items and the tab bar: one item button per item (each with the
// TabBarButton role), laid out across the bar; a tap selects the item and
// tells the delegate.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/View.h"

namespace ui {

// The numbers index the title table in initWithTabBarSystemItem_tag, so both must keep the same
// order.
enum class TabBarSystemItem {
  More = 0, Favorites = 1, Featured = 2, TopRated = 3, Recents = 4, Contacts = 5, History = 6,
  Bookmarks = 7, Search = 8, Downloads = 9, MostRecent = 10, MostViewed = 11,
};

// Added to the position of an item's title; in the bar's layout a positive vertical value moves it
// towards the bottom edge.
struct Offset {
  double horizontal = 0, vertical = 0;
  bool operator==(const Offset&) const = default;
};

// Holds what a button shows but no view of its own. Each setter here stores the value first and
// then calls changed(), so whatever reacts to that call finds the new value in place.
class TabBarItem : public BarItem {
 public:
  TabBarItem() = default;
  TabBarItem(const std::string& title, ImagePtr image, std::int64_t tag);
  TabBarItem(const std::string& title, ImagePtr image, ImagePtr selectedImage);
  static std::shared_ptr<TabBarItem> initWithTitle_image_tag(const std::string& title, ImagePtr image, std::int64_t tag) {
    return std::make_shared<TabBarItem>(title, std::move(image), tag);
  }
  static std::shared_ptr<TabBarItem> initWithTitle_image_selectedImage(const std::string& title, ImagePtr image,
                                                                      ImagePtr selectedImage) {
    return std::make_shared<TabBarItem>(title, std::move(image), std::move(selectedImage));
  }
  static std::shared_ptr<TabBarItem> initWithTabBarSystemItem_tag(TabBarSystemItem item, std::int64_t tag);

  // When null, a selected button shows the ordinary image.
  const ImagePtr& selectedImage() const { return selectedImage_; }
  void setSelectedImage(ImagePtr i) { selectedImage_ = std::move(i); changed(); }
  // An empty optional means no badge, whereas an empty string still counts as one and is reported
  // as "badge=".
  const std::optional<std::string>& badgeValue() const { return badgeValue_; }
  void setBadgeValue(std::optional<std::string> v) { badgeValue_ = std::move(v); changed(); }
  std::optional<Color> badgeColor() const { return badgeColor_; }
  void setBadgeColor(std::optional<Color> c) { badgeColor_ = c; changed(); }
  Offset titlePositionAdjustment() const { return titlePositionAdjustment_; }
  void setTitlePositionAdjustment(Offset o) { titlePositionAdjustment_ = o; changed(); }

 private:
  ImagePtr selectedImage_;
  std::optional<std::string> badgeValue_;
  std::optional<Color> badgeColor_;
  Offset titlePositionAdjustment_;
};

using TabBarItemPtr = std::shared_ptr<TabBarItem>;

// Declared ahead because the delegate and the button refer to the bar before its definition.
class TabBar;

class TabBarDelegate {
 public:
  virtual ~TabBarDelegate() = default;
  // Does nothing by default, so a delegate overrides it only if it cares about selection.
  virtual void tabBar_didSelectItem(TabBar& tabBar, const TabBarItemPtr& item) { (void)tabBar, (void)item; }
};

// The platform's own button for an item inside a tab bar.
class TabBarButton : public View {
 public:
  TabBarButton(const TabBarItemPtr& item, std::weak_ptr<TabBar> bar);
  // Null once the item has been destroyed, so callers must check.
  TabBarItemPtr item() const { return item_.lock(); }
  // Worked out from the bar's selection on each call; false when the bar or the item is gone.
  bool isSelected() const;
  PrivateViewRole privateRole() const override { return PrivateViewRole::TabBarButton; }
  std::string className() const override { return "TabBarButton"; }
  void drawContent(GraphicsContext& context) const override;
  std::vector<std::string> automationTexts() const override;
  std::vector<std::string> automationState() const override;
  // A person's tap.
  void tap();
  void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;

 private:
  // Both links are weak: the bar holds its buttons as subviews, so a strong link back would keep
  // the two alive together. A button that outlives its item draws nothing and ignores taps.
  std::weak_ptr<TabBarItem> item_;
  std::weak_ptr<TabBar> bar_;
};

// Owns its items and, through the view tree, their buttons. The selection is changed through
// setSelectedItem alone or, for a person's choice, through chooseItemAtIndex, which also informs
// the delegate.
class TabBar : public View {
 public:
  TabBar();
  explicit TabBar(Rect frame);
  static std::shared_ptr<TabBar> create(Rect frame = {}) { return std::make_shared<TabBar>(frame); }

  const std::vector<TabBarItemPtr>& items() const { return items_; }
  // Replaces the whole list and rebuilds the buttons at once, even if the same items are passed
  // again. The animated flag has no effect.
  void setItems_animated(std::vector<TabBarItemPtr> items, bool animated);
  void setItems(std::vector<TabBarItemPtr> items) { setItems_animated(std::move(items), false); }
  TabBarItemPtr selectedItem() const { return selectedItem_.lock(); }
  // From code: no delegate call.
  void setSelectedItem(const TabBarItemPtr& item);

  std::weak_ptr<TabBarDelegate> delegate() const { return delegate_; }
  // Held weakly, so the delegate's owner must keep it alive; once it is gone, taps still select
  // but nobody is told.
  void setDelegate(std::weak_ptr<TabBarDelegate> d) { delegate_ = std::move(d); }

  // Used when the bar has neither a background image nor a background colour; empty gives a
  // near-white fill.
  std::optional<Color> barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::optional<Color> c) { barTintColor_ = c; }
  std::optional<Color> unselectedItemTintColor() const { return unselectedItemTintColor_; }
  void setUnselectedItemTintColor(std::optional<Color> c) { unselectedItemTintColor_ = c; }
  ImagePtr backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(ImagePtr i) { backgroundImage_ = std::move(i); }
  ImagePtr shadowImage() const { return shadowImage_; }
  void setShadowImage(ImagePtr i) { shadowImage_ = std::move(i); }
  ImagePtr selectionIndicatorImage() const { return selectionIndicatorImage_; }
  void setSelectionIndicatorImage(ImagePtr i) { selectionIndicatorImage_ = std::move(i); }
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool v) { translucent_ = v; }

  // A person's tap on item `index`: selects it and tells the delegate.
  // False for a missing or disabled item.
  bool chooseItemAtIndex(std::size_t index);
  // The item buttons now in the bar (those the system removed are gone).
  std::vector<std::shared_ptr<TabBarButton>> itemButtons() const;

  // Rebuilds the buttons if the item list no longer matches the stamp, then places them and copies
  // each item's accessibility identifier to its button.
  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;
  void drawContent(GraphicsContext& context) const override;

 private:
  friend class TabBarButton;
  void rebuildButtons();
  // These are the bar's owning references to its items; selectedItem_ is weak and adds none, so it
  // reads as null once the item is destroyed.
  std::vector<TabBarItemPtr> items_;
  std::weak_ptr<TabBarItem> selectedItem_;
  std::weak_ptr<TabBarDelegate> delegate_;
  std::optional<Color> barTintColor_, unselectedItemTintColor_;
  ImagePtr backgroundImage_, shadowImage_, selectionIndicatorImage_;
  bool translucent_ = true;
  // Stamp of the list the buttons were last built from. setItems_animated updates it before
  // building, which spares the next layout a second rebuild.
  std::uint64_t builtGeneration_ = static_cast<std::uint64_t>(-1);
};

}  // namespace ui
