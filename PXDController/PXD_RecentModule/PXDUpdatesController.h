// The frequently-used tab ("常用"): the recent-files page and the favourites
// page, both made through the module router and held as children, swapped by
// a switch bar under the navigation bar. The title's arrow opens the
// pull-down menu's view-mode form; a choice there reloads the shown page
// only. Without a favourites screen (no module gives one) the tab keeps its
// recent page and the favourites button changes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "PXDController/PXD_CommomModule/PXDTableViewController.h"
#include "PXDController/PXD_DocumentModule/PXDpullDownNavView.h"
#include "common/router/PXDDocumentListScreen.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"

class PXDNavigationBar;

class PXDUpdatesController : public PXDTableViewController,
                             public PXDPullDownNavViewDelegate,
                             public PXDFavoriteMarksScreen {
 public:
  static constexpr double kSwitchBarHeight = 44;
  static constexpr double kPadWidth = 321;

  PXDUpdatesController() = default;
  // The favourites page, then the recent page, from the module router.
  static std::shared_ptr<PXDUpdatesController> init();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // ---- the page switch
  void clickRecentBtn(const std::shared_ptr<ui::Button>& sender);
  void clickFavouriteBtn(const std::shared_ptr<ui::Button>& sender);

  // ---- the menu and the download marks
  void updateDownStatusInFavoriteView() override;
  void switchDocumentsViewMode(std::int64_t mode) override;
  // The shown page reloads (on the main queue) when isRefresh; the pages
  // read "viewMode" themselves.
  void changeCurrentViewFormMode_isRefresh(std::int64_t mode, bool isRefresh);
  void unSelectBtn() override;

  // ---- fields
  // 0 the recent page shows, 1 the favourites page.
  std::uint64_t pageType() const { return pageType_; }
  std::shared_ptr<ui::ViewController> recentViewController() const { return recentViewController_; }
  std::shared_ptr<ui::ViewController> favoriteController() const { return favoriteController_; }
  std::shared_ptr<PXDNavigationBar> navigationBar();
  std::shared_ptr<ui::View> headerView();
  std::shared_ptr<ui::Button> recentButton();
  std::shared_ptr<ui::Button> favouriteButton();
  std::shared_ptr<ui::ImageView> lineView();

  std::string className() const override { return "PXDUpdatesController"; }

 private:
  static double tabWidth();
  std::shared_ptr<ui::Button> pageButton(const char* titleKey,
                                         void (PXDUpdatesController::*action)(const std::shared_ptr<ui::Button>&),
                                         const char* selector, double x);
  // The title button's block: the menu opens or closes, the arrow follows.
  void toggleMenu(const std::shared_ptr<ui::ImageView>& arrow);
  void showPage(const std::shared_ptr<ui::ViewController>& shown, const std::shared_ptr<ui::ViewController>& hidden);

  std::uint64_t pageType_ = 0;
  std::shared_ptr<ui::ViewController> recentViewController_;
  std::shared_ptr<ui::ViewController> favoriteController_;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::View> headerView_;
  std::shared_ptr<ui::Button> recentButton_;
  std::shared_ptr<ui::Button> favouriteButton_;
  std::shared_ptr<ui::ImageView> lineView_;
};
