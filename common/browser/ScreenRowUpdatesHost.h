// The row-updates host steps both folder screens carry out alike on their
// own members and store: the level's state, its rows and lists, the grid's
// relayout and the store's entries. A screen's host derives from it (the
// screen names it a friend) and adds what the generations do apart.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/browser/RowUpdates.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/TreeFetch.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/TableView.h"

namespace browser {

template <class Screen, class Store>
class ScreenRowUpdatesHost : public RowUpdatesHost {
 public:
  explicit ScreenRowUpdatesHost(std::shared_ptr<Screen> screen) : s_(std::move(screen)) {}

  bool noNetwork() const override { return s_->noNetwork_; }
  bool isGridMode() const override { return s_->isGridMode(); }
  bool isMultiSelectMode() const override { return s_->isMultiSelectMode_; }
  FolderRows::Entries& entries() override { return s_->rows_.entries; }
  std::vector<ui::IndexPath>& selectedIndexPath() override { return s_->selectedIndexPath_; }
  ui::TableView& tableView() override { return *s_->tableView_; }
  ui::CollectionView& collectionView() override { return *s_->collectionView_; }
  void relayoutGrid() override {
    s_->flowLayout_->invalidateLayout();
    s_->collectionView_->layoutIfNeeded();
  }

  std::optional<FolderRows::Entries> sortedEntries() override {
    const TreeFetch::FolderContents contents =
        Store::getFetchedResultsControllerWithFetchName_withFetchVariables_withDocRelation({}, std::nullopt,
                                                                                           s_->parentDoc_);
    if (contents.lists.empty()) return std::nullopt;
    return contents.lists.front();
  }
  std::shared_ptr<DocRelation> entryOfUpload(const std::shared_ptr<DocUpload>& upload) override {
    return Store::updateUploadedDocRelationFromDocUpload_withParentDocRelation(upload, nullptr);
  }
  std::shared_ptr<DocRelation> entryOfBackup(const std::shared_ptr<DocPhotoAutoUpload>& backup) override {
    return Store::updateUploadedDocRelationFromPaUpload_withParentDocRelation(backup, nullptr);
  }

 protected:
  std::shared_ptr<Screen> s_;
};

}  // namespace browser
