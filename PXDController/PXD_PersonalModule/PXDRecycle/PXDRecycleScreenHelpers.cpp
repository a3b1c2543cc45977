#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecycleScreenHelpers.h"

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/TableView.h"

namespace pxdrecycle {

std::shared_ptr<PXDCategoryCell> recycleRow(ui::TableView& tableView, const std::shared_ptr<DocRecycle>& record,
                                            std::weak_ptr<openSwipeTableViewCellDelegate> swipeDelegate,
                                            std::weak_ptr<PXDCategoryCellDelegate> rowDelegate) {
  auto row =
      std::dynamic_pointer_cast<PXDCategoryCell>(tableView.dequeueReusableCellWithIdentifier(PXDCategoryCell::recycleIdentifier()));
  if (row) {
    row->setRecycleCellInfo(record);
  } else {
    row = PXDCategoryCell::initWithRecycleObject_stateFlag(record, PXDCategoryCell::recycleIdentifier());
    row->setDelegate(std::move(swipeDelegate));
    row->setYvcategorycellDelegate(std::move(rowDelegate));
  }
  if (auto option = std::dynamic_pointer_cast<ui::Button>(row->contentView()->viewWithTag(1234))) option->setSelected(false);
  if (auto bar = row->contentView()->viewWithTag(1001)) bar->removeFromSuperview();
  row->contentView()->setBackgroundColor(ui::Color::clearColor());
  return row;
}

}  // namespace pxdrecycle
