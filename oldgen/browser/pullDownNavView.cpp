#include "oldgen/browser/pullDownNavView.h"

#include "common/browser/PullDownMenuParts.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"

std::shared_ptr<pullDownNavView> pullDownNavView::sharedManger() {
  static ns::SharedInstance<pullDownNavView> instance;
  return instance.get([] { return std::make_shared<pullDownNavView>(); });
}

void pullDownNavView::creatViewIn(const std::shared_ptr<ui::View>& view) {
  if (isNotDismiss_) return;
  isNotDismiss_ = true;
  view_ = view;
  for (auto& row : rows_) row.reset();
  auto self = sharedAs<pullDownNavView>();
  const auto parts = pulldownmenu::openOverlay(view_, 4 * kRowHeight, self, &pullDownNavView::removePullDownView,
                                               [self] { self->buildRows(); });
  clearView_ = parts.clearView;
  grayView_ = parts.grayView;
  whiteView_ = parts.whiteView;
}

void pullDownNavView::buildRows() {
  if (!whiteView_) return;
  const bool byTime = pulldownmenu::sortedByTime();
  const bool grid = pulldownmenu::gridViewMode();
  struct Row {
    const char* key;
    bool marked;
    void (pullDownNavView::*action)();
    const char* selector;
  } const looks[4] = {{"按文件名称排序", !byTime, &pullDownNavView::sortWithName, "sortWithName"},
                      {"按时间倒序排序", byTime, &pullDownNavView::sortWithTime, "sortWithTime"},
                      {"列表视图", !grid, &pullDownNavView::viewModeWithList, "viewModeWithList"},
                      {"缩略图视图", grid, &pullDownNavView::viewModeWithThumbnail, "viewModeWithThumbnail"}};
  auto self = sharedAs<pullDownNavView>();
  for (std::size_t i = 0; i < 4; ++i) {
    auto row = pulldownmenu::addRow(whiteView_, i,
                                    KMData::sharedInstance()->getLocalizableStringForKey_withTable(looks[i].key),
                                    looks[i].marked, pulldownmenu::kFolderRowTag + static_cast<std::int64_t>(i));
    row->setSelected(looks[i].marked);
    row->addTarget_action_forControlEvents(self, looks[i].action, ui::ControlEvents::TouchUpInside, looks[i].selector);
    rows_[i] = row;
  }
  pulldownmenu::addSeparators(whiteView_);
}

void pullDownNavView::sortWithName() {
  pulldownmenu::storeSortMethod(false);
  if (delegate_) delegate_->sortList();
  removePullDownView();
}

void pullDownNavView::sortWithTime() {
  pulldownmenu::storeSortMethod(true);
  if (delegate_) delegate_->sortList();
  removePullDownView();
}

void pullDownNavView::viewModeWithList() {
  pulldownmenu::storeViewMode(false);
  if (delegate_) delegate_->switchDocumentsViewMode();
  removePullDownView();
}

void pullDownNavView::viewModeWithThumbnail() {
  pulldownmenu::storeViewMode(true);
  if (delegate_) delegate_->switchDocumentsViewMode();
  removePullDownView();
}

void pullDownNavView::removePullDownView() {
  auto self = sharedAs<pullDownNavView>();
  pulldownmenu::closeOverlay({clearView_, grayView_, whiteView_}, {rows_[0], rows_[1], rows_[2], rows_[3]}, [self] {
    self->isNotDismiss_ = false;
    if (self->delegate_) self->delegate_->unSelectBtn();
  });
}
