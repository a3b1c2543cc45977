// The custom navigation bars of both generations: a white bar as tall as the
// status bar plus 44 points with a one-pixel hairline along its bottom, a
// row of left button views, a row of right button views and a centred
// title. PXDNavigationBar (new) and KMNavigationBar (old) share one layout;
// the new bar also keeps the title view it was given and can show a
// tappable title with an arrow.
//
// S below is the status bar's height when a bar is made or a setter is
// called; each setter replaces what the previous call built.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/views/PXDFileTitleButton.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/View.h"

class NavigationBarCore : public ui::View {
 public:
  static constexpr double kContentHeight = 44;
  static constexpr double kSlotSpacing = 40;
  static constexpr double kHairlineWidth = 1024;

  // ---- fields
  const std::vector<std::shared_ptr<ui::View>>& leftBarButtonItems() const { return leftBarButtonItems_; }
  const std::vector<std::shared_ptr<ui::View>>& rightBarButtonItems() const { return rightBarButtonItems_; }
  std::shared_ptr<ui::View> leftBar() const { return leftBar_; }
  void setLeftBar(std::shared_ptr<ui::View> v) { leftBar_ = std::move(v); }
  std::shared_ptr<ui::View> rightBar() const { return rightBar_; }
  void setRightBar(std::shared_ptr<ui::View> v) { rightBar_ = std::move(v); }
  // The container in the middle that holds the title.
  std::shared_ptr<ui::View> titleView() const { return titleView_; }
  std::shared_ptr<ui::View> lineView() const { return lineView_; }
  void setLineView(std::shared_ptr<ui::View> v) { lineView_ = std::move(v); }

  // Slots 40 points apart from the left, each as wide as its view, the view
  // centred in it.
  void setLeftBarButtonItems(const std::vector<std::shared_ptr<ui::View>>& items);
  // The first view rightmost, 40 points per slot, 10 points from the edge.
  void setRightBarButtonItems(const std::vector<std::shared_ptr<ui::View>>& items);
  // Centres the view between the button rows (cut to the middle's width).
  virtual void setTitleView(const std::shared_ptr<ui::View>& view);
  // A title label of the text without its line breaks.
  void setNavigatioBarTitle(const std::string& title);
  // No buttons on either side and no title: a closed pane's bar.
  void emptyItems();

 protected:
  NavigationBarCore(double width, bool isStatus);
  // The middle container for a side margin, in place of the old one.
  std::shared_ptr<ui::View> replaceTitleContainer(double margin);
  double widthOf(const std::shared_ptr<ui::View>& v) const { return v ? v->frame().width() : 0; }

 private:
  std::vector<std::shared_ptr<ui::View>> leftBarButtonItems_;
  std::vector<std::shared_ptr<ui::View>> rightBarButtonItems_;
  std::shared_ptr<ui::View> leftBar_;
  std::shared_ptr<ui::View> rightBar_;
  std::shared_ptr<ui::View> titleView_;
  std::shared_ptr<ui::View> lineView_;
};

class PXDNavigationBar : public NavigationBarCore {
 public:
  using ActionBlock = PXDFileTitleButton::ClickTitleBlock;

  PXDNavigationBar(double width, bool isStatus) : NavigationBarCore(width, isStatus) {}
  // Frame (0, 0, width, S + 44).
  static std::shared_ptr<PXDNavigationBar> initWithWidth(double width);
  // NO: frame (0, -S, width, S + 44), so that only the 44-point strip shows
  // (the iPad's sheets).
  static std::shared_ptr<PXDNavigationBar> initWithWidth_isStatus(double width, bool isStatus);

  // The title view last handed to setTitleView.
  std::shared_ptr<ui::View> navTitleView() const { return navTitleView_; }
  void setNavTitleView(std::shared_ptr<ui::View> v) { navTitleView_ = std::move(v); }
  std::shared_ptr<PXDFileTitleButton> titleBtnView() const { return titleBtnView_; }
  void setTitleBtnView(std::shared_ptr<PXDFileTitleButton> v) { titleBtnView_ = std::move(v); }

  void setTitleView(const std::shared_ptr<ui::View>& view) override;
  // A tappable title: a third of the bar wide when the text is shorter, cut
  // to the middle (and smaller) when it is longer; the block gets the arrow.
  void setTitleBtnWithText_AndActionBlock(const std::string& text, ActionBlock block);

 private:
  std::shared_ptr<ui::View> navTitleView_;
  std::shared_ptr<PXDFileTitleButton> titleBtnView_;
};

class KMNavigationBar : public NavigationBarCore {
 public:
  KMNavigationBar(double width, bool isStatus) : NavigationBarCore(width, isStatus) {}
  static std::shared_ptr<KMNavigationBar> initWithWidth(double width);
  static std::shared_ptr<KMNavigationBar> initWithWidth_isStatus(double width, bool isStatus);
};
