#include "PXDController/PXD_DocumentModule/PXDpullDownNavView.h"

#include <vector>

#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/browser/PullDownMenuParts.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/model/FolderStructEntities.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/NavigationBar.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"

namespace {

std::int64_t menuDefaultNumber(std::string_view key) {
  return pulldownmenu::defaults()->objectForKey(key).integerValue();
}
bool isListMode(std::int64_t mode) { return mode == 0 || mode == 1; }

}  // namespace

namespace {
ns::SharedInstance<PXDpullDownNavView>& sharedMenu() {
  static ns::SharedInstance<PXDpullDownNavView> instance;
  return instance;
}
}  // namespace

std::shared_ptr<PXDpullDownNavView> PXDpullDownNavView::sharedManger() {
  return sharedMenu().get([] { return std::make_shared<PXDpullDownNavView>(); });
}

void PXDpullDownNavView::forgetSharedForTesting() { sharedMenu().reset(); }

// ---------------------------------------------------------------- opening

bool PXDpullDownNavView::open(const std::shared_ptr<ui::View>& view, bool isNormal, double panelHeight, Menu menu) {
  if (isNotDismiss_) return false;
  isNotDismiss_ = true;
  view_ = view;
  isNormal_ = isNormal;
  auto self = sharedAs<PXDpullDownNavView>();
  const auto parts = pulldownmenu::openOverlay(view_, panelHeight, self, &PXDpullDownNavView::removePullDownView,
                                               [self, menu] { self->buildRows(menu); });
  clearView_ = parts.clearView;
  grayView_ = parts.grayView;
  whiteView_ = parts.whiteView;
  return true;
}

void PXDpullDownNavView::creatViewIn_withDocRelation_isNormal(const std::shared_ptr<ui::View>& view,
                                                              const std::shared_ptr<DocRelation>& docRelation,
                                                              bool isNormal) {
  if (isNotDismiss_) return;
  docRelation_ = docRelation;
  open(view, isNormal, 4 * kRowHeight, Menu::Folder);
}

void PXDpullDownNavView::creatViewForRecycleIn_docRecycle_isNormal(const std::shared_ptr<ui::View>& view,
                                                                   const std::shared_ptr<DocRecycle>& docRecycle,
                                                                   bool isNormal) {
  if (isNotDismiss_) return;
  docRecycle_ = docRecycle;
  open(view, isNormal, 4 * kRowHeight, Menu::Recycle);
}

void PXDpullDownNavView::creatViewForRecentIn_isNormal(const std::shared_ptr<ui::View>& view, bool isNormal) {
  open(view, isNormal, 2 * kRowHeight, Menu::Recent);
}

// ---------------------------------------------------------------- rows

std::shared_ptr<ui::Button> PXDpullDownNavView::makeRow(std::size_t index, const RowLook& look) {
  return pulldownmenu::addRow(whiteView_, index, pxddocument::localized(look.titleKey), look.marked, look.tag);
}

void PXDpullDownNavView::buildRows(Menu menu) {
  if (!whiteView_) return;
  auto self = sharedAs<PXDpullDownNavView>();
  auto wire = [&self](const std::shared_ptr<ui::Button>& row, void (PXDpullDownNavView::*action)(),
                      const char* selector) {
    row->addTarget_action_forControlEvents(self, action, ui::ControlEvents::TouchUpInside, selector);
  };
  auto addLines = [this] { pulldownmenu::addSeparators(whiteView_); };

  if (menu == Menu::Folder) {
    const bool byTime = pulldownmenu::sortedByTime();
    std::int64_t mode = 0;
    if (isNormal_) {
      mode = pulldownmenu::gridViewMode() ? 2 : 0;
    } else {
      auto detail = docRelation_ ? docRelation_->docDetail() : nullptr;
      mode = detail ? detail->viewMode().value_or(0) : 0;
    }
    sortWithNameBtn_ = makeRow(0, {"按文件名称排序", !byTime, kSortWithNameTag});
    sortWithTimeBtn_ = makeRow(1, {"按时间倒序排序", byTime, kSortWithTimeTag});
    viewModeWithListBtn_ = makeRow(2, {"列表视图", isListMode(mode), kListTag});
    viewModeWithThumbnailBtn_ = makeRow(3, {"缩略图视图", !isListMode(mode), kThumbnailTag});
    wire(sortWithNameBtn_, &PXDpullDownNavView::sortWithName, "sortWithName");
    wire(sortWithTimeBtn_, &PXDpullDownNavView::sortWithTime, "sortWithTime");
    addLines();
  } else if (menu == Menu::Recycle) {
    const std::int64_t sortWay = menuDefaultNumber("recycleSortMethod");
    const std::int64_t mode = docRecycle_ ? docRecycle_->viewMode().value_or(0) : 0;
    recycleSortWithNameBtn_ = makeRow(0, {"按文件名称排序", sortWay == 1, kRecycleByNameTag});
    recycleSortWithTimeBtn_ = makeRow(1, {"按时间倒序排序", sortWay == 0, kRecycleByTimeTag});
    viewModeWithListBtn_ = makeRow(2, {"列表视图", isListMode(mode), 0});
    viewModeWithThumbnailBtn_ = makeRow(3, {"缩略图视图", !isListMode(mode), 0});
    for (const auto& row : {recycleSortWithNameBtn_, recycleSortWithTimeBtn_})
      row->addTarget_action_forControlEvents(self, &PXDpullDownNavView::sortForRecycle,
                                             ui::ControlEvents::TouchUpInside, "sortForRecycle:");
    addLines();
  } else {
    const bool list = !pulldownmenu::gridViewMode();
    viewModeWithListBtn_ = makeRow(0, {"列表视图", list, 0});
    viewModeWithThumbnailBtn_ = makeRow(1, {"缩略图视图", !list, 0});
  }
  wire(viewModeWithListBtn_, &PXDpullDownNavView::viewModeWithList, "viewModeWithList");
  wire(viewModeWithThumbnailBtn_, &PXDpullDownNavView::viewModeWithThumbnail, "viewModeWithThumbnail");
}

// ---------------------------------------------------------------- row actions

void PXDpullDownNavView::sortWithName() {
  pulldownmenu::storeSortMethod(false);
  if (delegate_) delegate_->sortList();
  removePullDownView();
}

void PXDpullDownNavView::sortWithTime() {
  pulldownmenu::storeSortMethod(true);
  if (delegate_) delegate_->sortList();
  removePullDownView();
}

void PXDpullDownNavView::sortForRecycle(const std::shared_ptr<ui::Button>& button) {
  if (delegate_) delegate_->recycleSortList((button ? button->tag() : kRecycleByTimeTag) - kRecycleByTimeTag);
  removePullDownView();
}

void PXDpullDownNavView::viewModeWithList() {
  if (isNormal_) pulldownmenu::storeViewMode(false);
  if (delegate_) delegate_->switchDocumentsViewMode(isNormal_ ? 0 : 1);
  removePullDownView();
}

void PXDpullDownNavView::viewModeWithThumbnail() {
  if (isNormal_) pulldownmenu::storeViewMode(true);
  if (delegate_) delegate_->switchDocumentsViewMode(isNormal_ ? 1 : 2);
  removePullDownView();
}

// ---------------------------------------------------------------- closing

void PXDpullDownNavView::removePullDownView() {
  auto self = sharedAs<PXDpullDownNavView>();
  pulldownmenu::closeOverlay({clearView_, grayView_, whiteView_},
                             {sortWithNameBtn_, sortWithTimeBtn_, recycleSortWithNameBtn_, recycleSortWithTimeBtn_,
                              viewModeWithListBtn_, viewModeWithThumbnailBtn_},
                             [self] {
                               self->isNotDismiss_ = false;
                               if (self->delegate_) self->delegate_->unSelectBtn();
                             });
}
