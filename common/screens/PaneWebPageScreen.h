// A web page screen of either generation that lives in a phone's navigation
// stack or in the pad's detail pane: on a phone a back button and the title;
// on a pad the split container's collapse button, the title and "关闭", a bar
// and page that widen with the collapsed master column, and a close that
// empties the pane. Without an address a notice stands in for the page. The
// bar is the generation's own bar and its texts come from its store.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/views/PXDNavigationBar.h"
#include "common/screens/WebPageScreen.h"
#include "common/views/openSplitViewController.h"
#include "platform/uikit/Button.h"

class PaneWebPageScreen : public WebPageScreen, public openSplitScreenChangeCollapsedDelegate {
 public:
  // The pad's master column beside the bar and beside the page.
  static constexpr double kPadBarMargin = 321;
  static constexpr double kPadPageMargin = 320;

  explicit PaneWebPageScreen(StoreGeneration generation) : WebPageScreen(generation) {}

  std::shared_ptr<ui::Button> closeButton() const { return closeButton_; }
  std::shared_ptr<ui::View> noSearchResultLabel() const { return noSearchResultLabel_; }
  // The pane was emptied by closeCurrentPreview.
  bool isClosed() const { return closed_; }

  // The phone's back button.
  virtual void backOriginalController(const std::shared_ptr<ui::Button>& sender) = 0;
  // Expands a collapsed master column, then empties the pane.
  virtual void closeCurrentPreview();
  // Bar and page follow the master column; the page is loaded again.
  void getScreenChangeCollapsed(bool collapsed) override;
  // Shows the notice over the screen (the text is not used).
  void setNoSearchResultReplacementString(const std::optional<std::string>& text);

 protected:
  virtual std::string barTitle() const = 0;
  // The notice's text, looked up.
  virtual std::string placeholderText() const = 0;
  // The page loaded again after a collapse change.
  virtual std::optional<std::string> pageAddress() const = 0;
  // On a pad: the collapse button on the bar, and the screen hears the
  // master column's changes.
  virtual bool showsCollapseButton() const { return true; }

  // The bar for this device, added to the view.
  void addPaneBar();
  // Below the bars, as wide as the detail pane (the screen on a phone).
  ui::Rect pageFrame() const;
  static double barBottom();
  // The application's name: "KAppName" of the OEM configuration, else
  // "Corvane" looked up.
  std::string applicationName() const;

  std::shared_ptr<NavigationBarCore> navigationBar_;
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<ui::View> noSearchResultLabel_;
  bool closed_ = false;
};
