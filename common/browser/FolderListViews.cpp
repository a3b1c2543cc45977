#include "common/browser/FolderListViews.h"

#include "platform/uikit/Color.h"

namespace browser {

std::shared_ptr<ui::TableView> makeFolderTable(const ui::Rect& frame, std::weak_ptr<ui::TableViewDelegate> delegate,
                                               std::weak_ptr<ui::TableViewDataSource> dataSource,
                                               const std::shared_ptr<ui::GestureRecognizer>& longPress) {
  auto table = ui::TableView::create(frame, ui::TableViewStyle::Plain);
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  table->setDelegate(std::move(delegate));
  table->setDataSource(std::move(dataSource));
  table->setAllowsMultipleSelectionDuringEditing(true);
  table->setTableFooterView(ui::View::create());
  table->addGestureRecognizer(longPress);
  return table;
}

std::shared_ptr<ui::CollectionViewFlowLayout> makeFolderGridLayout(double spacing, double topInset, double sideInset,
                                                                   bool isTopMostFloor) {
  auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
  layout->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
  layout->setMinimumLineSpacing(spacing);
  layout->setMinimumInteritemSpacing(spacing);
  layout->setSectionInset({isTopMostFloor ? 0.0 : topInset, sideInset, 0, sideInset});
  layout->setSectionHeadersPinToVisibleBounds(isTopMostFloor);
  return layout;
}

std::shared_ptr<ui::CollectionView> makeFolderGrid(const ui::Rect& frame,
                                                   const std::shared_ptr<ui::CollectionViewFlowLayout>& layout,
                                                   std::weak_ptr<ui::CollectionViewDelegate> delegate,
                                                   std::weak_ptr<ui::CollectionViewDataSource> dataSource,
                                                   const std::shared_ptr<ui::GestureRecognizer>& longPress) {
  auto grid = ui::CollectionView::create(frame, layout);
  grid->setDelegate(std::move(delegate));
  grid->setDataSource(std::move(dataSource));
  grid->setShowsHorizontalScrollIndicator(false);
  grid->setShowsVerticalScrollIndicator(true);
  grid->setBackgroundColor(ui::Color::whiteColor());
  grid->setAlwaysBounceVertical(true);
  if (longPress) grid->addGestureRecognizer(longPress);
  return grid;
}

}  // namespace browser
