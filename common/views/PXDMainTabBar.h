// The custom bar of the main tab interfaces of both generations, laid over
// the platform tab bar: one button per tab, chosen on touch-down. The old
// generation's MainTabBar, MainTabBarButton and MainTabBarDelegate are the
// same classes under their old names.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/TabBar.h"
#include "platform/uikit/View.h"

class PXDMainTabBar;

class PXDMainTabBarDelegate {
 public:
  virtual ~PXDMainTabBarDelegate() = default;
  // Before the bar moves its selection; from and to are the buttons' tags
  // (from is 0 while nothing is selected yet).
  virtual void tabBar_didSelectedButtonFrom_to(PXDMainTabBar& tabBar, std::int64_t from, std::int64_t to) {
    (void)tabBar, (void)from, (void)to;
  }
};

class PXDMainTabBarButton : public ui::Button {
 public:
  PXDMainTabBarButton();
  explicit PXDMainTabBarButton(ui::Rect frame);
  static std::shared_ptr<PXDMainTabBarButton> init() { return std::make_shared<PXDMainTabBarButton>(); }

  const std::shared_ptr<ui::TabBarItem>& tabBarItem() const { return tabBarItem_; }
  // Takes the item's title and pictures once: the normal picture in its
  // own colours, the selected one as a template in the branding colour.
  void setTabBarItem(const std::shared_ptr<ui::TabBarItem>& item);

  // The picture over the top 0.6 of the content, the title below it.
  ui::Rect imageRectForContentRect(ui::Rect contentRect) const override;
  ui::Rect titleRectForContentRect(ui::Rect contentRect) const override;
  // A pressed button shows no highlight.
  void setHighlighted(bool highlighted) override;
  std::string className() const override { return "PXDMainTabBarButton"; }

 private:
  void setUp();
  std::shared_ptr<ui::TabBarItem> tabBarItem_;
};

class PXDMainTabBar : public ui::View {
 public:
  PXDMainTabBar();
  static std::shared_ptr<PXDMainTabBar> init() { return std::make_shared<PXDMainTabBar>(); }

  const std::vector<std::shared_ptr<PXDMainTabBarButton>>& tabbarBtnArray() const { return tabbarBtnArray_; }
  std::shared_ptr<PXDMainTabBarButton> selectedButton() const { return selectedButton_.lock(); }
  std::weak_ptr<PXDMainTabBarDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<PXDMainTabBarDelegate> delegate) { delegate_ = std::move(delegate); }

  // A new button for the item, chosen on touch-down; the first one added is
  // chosen at once.
  void addTabBarButtonWithTabBarItem(const std::shared_ptr<ui::TabBarItem>& item);
  // Tells the delegate, then moves the selection to the button (also when
  // it is already selected).
  void ClickTabBarButton(const std::shared_ptr<PXDMainTabBarButton>& button);
  // An index outside the buttons (every negative one too) does nothing.
  void clickBtnAtIndex(std::int64_t index);

  // The buttons share the screen's width on a phone, 320 points on a pad.
  void layoutSubviews() override;
  std::string className() const override { return "PXDMainTabBar"; }

 private:
  std::vector<std::shared_ptr<PXDMainTabBarButton>> tabbarBtnArray_;
  std::weak_ptr<PXDMainTabBarButton> selectedButton_;
  std::weak_ptr<PXDMainTabBarDelegate> delegate_;
};

using MainTabBar = PXDMainTabBar;
using MainTabBarButton = PXDMainTabBarButton;
using MainTabBarDelegate = PXDMainTabBarDelegate;
