// Navigation items (what a screen puts in the bar: title, title view, left
// and right items, back item) and the navigation bar that shows the top one
// with a back button for the one below.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/BarButtonItem.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

namespace ui {

class NavigationBar;

class NavigationItem : public std::enable_shared_from_this<NavigationItem> {
 public:
  NavigationItem() = default;
  explicit NavigationItem(std::string title) : title_(std::move(title)) {}

  const std::string& title() const { return title_; }
  void setTitle(const std::string& t) { title_ = t; changed(); }
  std::shared_ptr<View> titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> v) { titleView_ = std::move(v); changed(); }
  const std::string& prompt() const { return prompt_; }
  void setPrompt(std::string p) { prompt_ = std::move(p); changed(); }
  // The item the next screen's back button shows (its title), if set.
  BarButtonItemPtr backBarButtonItem() const { return backBarButtonItem_; }
  void setBackBarButtonItem(BarButtonItemPtr i) { backBarButtonItem_ = std::move(i); changed(); }
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool v) { hidesBackButton_ = v; changed(); }
  void setHidesBackButton_animated(bool v, bool animated) { (void)animated; setHidesBackButton(v); }
  bool leftItemsSupplementBackButton() const { return leftItemsSupplementBackButton_; }
  void setLeftItemsSupplementBackButton(bool v) { leftItemsSupplementBackButton_ = v; changed(); }

  BarButtonItemPtr leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
  const std::vector<BarButtonItemPtr>& leftBarButtonItems() const { return left_; }
  void setLeftBarButtonItem(BarButtonItemPtr item) { setLeftBarButtonItem_animated(std::move(item), false); }
  void setLeftBarButtonItem_animated(BarButtonItemPtr item, bool animated);
  void setLeftBarButtonItems(std::vector<BarButtonItemPtr> items) { setLeftBarButtonItems_animated(std::move(items), false); }
  void setLeftBarButtonItems_animated(std::vector<BarButtonItemPtr> items, bool animated);

  BarButtonItemPtr rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
  const std::vector<BarButtonItemPtr>& rightBarButtonItems() const { return right_; }
  void setRightBarButtonItem(BarButtonItemPtr item) { setRightBarButtonItem_animated(std::move(item), false); }
  void setRightBarButtonItem_animated(BarButtonItemPtr item, bool animated);
  void setRightBarButtonItems(std::vector<BarButtonItemPtr> items) { setRightBarButtonItems_animated(std::move(items), false); }
  void setRightBarButtonItems_animated(std::vector<BarButtonItemPtr> items, bool animated);

  // The right-item setters can be exchanged for replacements, as the system
  // does at run time: while a replacement is installed, the setters above
  // call it, and it reaches the original setter through the platform* form.
  using RightItemSetter = std::function<void(NavigationItem&, const BarButtonItemPtr&, bool animated)>;
  using RightItemsSetter = std::function<void(NavigationItem&, const std::vector<BarButtonItemPtr>&, bool animated)>;
  static void exchangeRightItemSetters(RightItemSetter single, RightItemsSetter multiple);
  static void restoreRightItemSetters();
  static bool rightItemSettersExchanged();
  void platformSetRightBarButtonItem_animated(const BarButtonItemPtr& item, bool animated);
  void platformSetRightBarButtonItems_animated(const std::vector<BarButtonItemPtr>& items, bool animated);

  // The bar showing this item.
  void setOwnerBar(const std::shared_ptr<View>& bar) { owner_ = bar; }
  std::uint64_t generation() const { return generation_; }

 private:
  void changed();
  std::string title_;
  std::shared_ptr<View> titleView_;
  std::string prompt_;
  BarButtonItemPtr backBarButtonItem_;
  bool hidesBackButton_ = false;
  bool leftItemsSupplementBackButton_ = false;
  std::vector<BarButtonItemPtr> left_, right_;
  std::weak_ptr<View> owner_;
  std::uint64_t generation_ = 0;
};

using NavigationItemPtr = std::shared_ptr<NavigationItem>;

class NavigationBarDelegate {
 public:
  virtual ~NavigationBarDelegate() = default;
  virtual bool navigationBar_shouldPushItem(NavigationBar& bar, const NavigationItemPtr& item) {
    (void)bar, (void)item;
    return true;
  }
  virtual void navigationBar_didPushItem(NavigationBar& bar, const NavigationItemPtr& item) { (void)bar, (void)item; }
  virtual bool navigationBar_shouldPopItem(NavigationBar& bar, const NavigationItemPtr& item) {
    (void)bar, (void)item;
    return true;
  }
  virtual void navigationBar_didPopItem(NavigationBar& bar, const NavigationItemPtr& item) { (void)bar, (void)item; }
};

enum class BarStyle { Default = 0, Black = 1 };
enum class BarMetrics { Default = 0, Compact = 1 };

class NavigationBar : public View {
 public:
  NavigationBar();
  explicit NavigationBar(Rect frame);
  static std::shared_ptr<NavigationBar> create(Rect frame = {}) { return std::make_shared<NavigationBar>(frame); }

  const std::vector<NavigationItemPtr>& items() const { return items_; }
  NavigationItemPtr topItem() const { return items_.empty() ? nullptr : items_.back(); }
  NavigationItemPtr backItem() const { return items_.size() < 2 ? nullptr : items_[items_.size() - 2]; }
  // Asks the delegate; false when it refused.
  bool pushNavigationItem_animated(const NavigationItemPtr& item, bool animated);
  // Asks the delegate; the popped item, or null when it refused.
  NavigationItemPtr popNavigationItemAnimated(bool animated);
  void setItems_animated(std::vector<NavigationItemPtr> items, bool animated);
  void setItems(std::vector<NavigationItemPtr> items) { setItems_animated(std::move(items), false); }

  std::weak_ptr<NavigationBarDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<NavigationBarDelegate> d) { delegate_ = std::move(d); }

  BarStyle barStyle() const { return barStyle_; }
  void setBarStyle(BarStyle s) { barStyle_ = s; }
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool v) { translucent_ = v; }
  std::optional<Color> barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::optional<Color> c) { barTintColor_ = c; }
  const TextAttributes& titleTextAttributes() const { return titleTextAttributes_; }
  void setTitleTextAttributes(TextAttributes a) { titleTextAttributes_ = std::move(a); contentGeneration_ = 0; setNeedsLayout(); }
  void setBackgroundImage_forBarMetrics(ImagePtr image, BarMetrics metrics) { backgroundImages_[static_cast<int>(metrics)] = std::move(image); }
  ImagePtr backgroundImageForBarMetrics(BarMetrics metrics) const;
  ImagePtr shadowImage() const { return shadowImage_; }
  void setShadowImage(ImagePtr i) { shadowImage_ = std::move(i); }
  ImagePtr backIndicatorImage() const { return backIndicatorImage_; }
  void setBackIndicatorImage(ImagePtr i) { backIndicatorImage_ = std::move(i); }

  // The shown parts for the top item (after layout): null when absent.
  std::shared_ptr<Button> backButton() const { return backButton_; }
  std::shared_ptr<View> titleContentView() const { return titleContent_; }
  // A person's tap on the back button: pops the top item, asking the
  // delegate first (a navigation controller pops its screen there, setting
  // the bar's items itself; the bar then does not pop again). False when
  // there is no back button.
  bool tapBackButton();
  // The back button's title for the item below the top one.
  std::string backButtonTitle() const;

  void layoutSubviews() override;
  Size sizeThatFits(Size size) const override;
  void drawContent(GraphicsContext& context) const override;

 private:
  void rebuild();
  std::uint64_t itemsGeneration() const;
  std::vector<NavigationItemPtr> items_;
  std::weak_ptr<NavigationBarDelegate> delegate_;
  BarStyle barStyle_ = BarStyle::Default;
  bool translucent_ = true;
  std::optional<Color> barTintColor_;
  TextAttributes titleTextAttributes_;
  std::map<int, ImagePtr> backgroundImages_;
  ImagePtr shadowImage_, backIndicatorImage_;
  std::shared_ptr<Button> backButton_;
  std::shared_ptr<View> titleContent_;
  std::vector<std::shared_ptr<View>> leftViews_, rightViews_;
  std::uint64_t contentGeneration_ = 0;
};

}  // namespace ui
