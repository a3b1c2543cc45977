// The sort and view-switch host steps both folder screens carry out alike
// on their own members: the views, the modes, the title button and the
// pull-down header of the generation's class. A screen's host derives from
// it (the screen names it a friend) and adds how it reads its rows and
// what it keeps of the view mode.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/browser/SortAndViewMode.h"
#include "platform/kits/refresh/RefreshHeader.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/TableView.h"

namespace browser {

template <class Screen, class PullDownHeader>
class ScreenSortHost : public SortAndViewHost {
 public:
  explicit ScreenSortHost(std::shared_ptr<Screen> screen) : s_(std::move(screen)) {}

  std::shared_ptr<ui::View> screenView() const override { return s_->view(); }
  std::shared_ptr<ui::TableView> table() const override { return s_->tableView_; }
  std::shared_ptr<ui::CollectionView> grid() const override { return s_->collectionView_; }
  bool isGridMode() const override { return s_->isGridMode(); }
  void setCurrentSortMode(std::optional<std::string> mode) override { s_->currentSortMode_ = std::move(mode); }
  void setIsNotRefresh(bool notRefresh) override { s_->isNotRefresh_ = notRefresh; }
  void unSelectBtn() override { s_->unSelectBtn(); }
  void removeRefreshHeader() override {
    if (s_->refreshHeader_) s_->refreshHeader_->removeFromSuperview();
  }
  std::shared_ptr<ui::View> makeRefreshHeader() override {
    s_->refreshHeader_ = kit::RefreshHeader::headerWithRefreshingTarget_refreshingAction<PullDownHeader>(
        s_, &Screen::downRefreshTriggered, "downRefreshTriggered:");
    return s_->refreshHeader_;
  }

 protected:
  std::shared_ptr<Screen> s_;
};

}  // namespace browser
