// A web page screen that lives in a phone's navigation stack or in the pad's
// detail pane: on a phone a back button and the title; on a pad the split
// container's collapse button, the title and "关闭", a bar and page that
// widen with the collapsed master column, and a close that empties the pane.
// Without an address a placeholder text stands in for the page.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "PXDController/PXD_LoginModule/PXDWebPageScreen.h"
#include "common/PXDNavigationBar.h"
#include "common/openSplitViewController.h"
#include "platform/uikit/Button.h"

class PXDPaneWebPageScreen : public PXDWebPageScreen, public openSplitScreenChangeCollapsedDelegate {
 public:
  // The pad's master column beside the bar and beside the page.
  static constexpr double kPadBarMargin = 321;
  static constexpr double kPadPageMargin = 320;

  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::Button> closeButton() const { return closeButton_; }
  std::shared_ptr<ui::View> noSearchResultLabel() const { return noSearchResultLabel_; }
  // The pane was emptied by closeCurrentPreview.
  bool isClosed() const { return closed_; }

  // The phone's back button.
  virtual void backOriginalController(const std::shared_ptr<ui::Button>& sender) = 0;
  // Expands a collapsed master column, then empties the pane.
  void closeCurrentPreview();
  // Bar and page follow the master column; the page is loaded again.
  void getScreenChangeCollapsed(bool collapsed) override;
  // Shows the placeholder over the screen (the text is not used).
  void setNoSearchResultReplacementString(const std::optional<std::string>& text);

 protected:
  virtual std::string barTitle() const = 0;
  // The placeholder's text, looked up.
  virtual std::string placeholderText() const = 0;
  // The page loaded again after a collapse change.
  virtual std::optional<std::string> pageAddress() const = 0;

  // The bar for this device, added to the view.
  void addPaneBar();
  // Below the bars, as wide as the detail pane (the screen on a phone).
  ui::Rect pageFrame() const;
  static double barBottom();

  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<ui::View> noSearchResultLabel_;
  bool closed_ = false;
};
