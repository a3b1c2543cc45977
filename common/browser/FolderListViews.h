// The list and the grid both folder screens show their rows in, made alike:
// the plain list with single-line separators and multiple selection while
// editing, the vertical grid with its spacing, and the long press on each.
// The spacing and the cell classes are the generation's.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/TableView.h"

namespace browser {

std::shared_ptr<ui::TableView> makeFolderTable(const ui::Rect& frame, std::weak_ptr<ui::TableViewDelegate> delegate,
                                               std::weak_ptr<ui::TableViewDataSource> dataSource,
                                               const std::shared_ptr<ui::GestureRecognizer>& longPress);

// Items `spacing` apart on both axes; the section inset `topInset` (none
// at the top level, whose group headers stay pinned) and `sideInset`.
std::shared_ptr<ui::CollectionViewFlowLayout> makeFolderGridLayout(double spacing, double topInset, double sideInset,
                                                                   bool isTopMostFloor);
// Without a long press the grid has none (the lists that only open rows).
std::shared_ptr<ui::CollectionView> makeFolderGrid(const ui::Rect& frame,
                                                   const std::shared_ptr<ui::CollectionViewFlowLayout>& layout,
                                                   std::weak_ptr<ui::CollectionViewDelegate> delegate,
                                                   std::weak_ptr<ui::CollectionViewDataSource> dataSource,
                                                   const std::shared_ptr<ui::GestureRecognizer>& longPress);

// The grid's group header, its entry cells of the item size and the plain
// cell under their identifiers.
template <class GroupHeader, class EntryCell>
void registerFolderGridViews(ui::CollectionView& grid, const ui::Size& item) {
  grid.registerClass_forSupplementaryViewOfKind_withReuseIdentifier<GroupHeader>(
      ui::UICollectionElementKindSectionHeader, GroupHeader::documentIdentifier());
  grid.registerFactory_forCellWithReuseIdentifier(
      [item] { return EntryCell::initWithFrame(ui::RectMake(0, 0, item.width, item.height)); },
      EntryCell::documentIdentifier());
  grid.registerClass_forCellWithReuseIdentifier<ui::CollectionViewCell>("UICollectionViewCell");
}

}  // namespace browser
