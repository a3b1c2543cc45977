// The table row of the new generation's lists. So far the document row:
// made for an entry of the tree and refilled from one (icon, name, date and
// size), in the folder style (default cell style) or the file style
// (subtitle style) chosen at creation.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/openSwipeTableViewCell.h"
#include "newgen/store/PXDThumbnailViews.h"

class DocRelation;

class PXDCategoryCell : public openSwipeTableViewCell, public PXDThumbnailListRow {
 public:
  PXDCategoryCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // The reuse identifier of document rows, "yvCellCategory".
  static std::string identifier();

  // A document row: the file style (cellType 1) unless the entry's size is
  // -1 (the folder style, cellType 0); filled at once.
  static std::shared_ptr<PXDCategoryCell> initWithObject_stateFlag(const std::shared_ptr<DocRelation>& relation,
                                                                   const std::string& stateFlag);
  // Refills a document row: type icon, name, date and size.
  void setCellInfo(const std::shared_ptr<DocRelation>& relation);

  // 0 folder style, 1 file style.
  std::int32_t cellType() const { return cellType_; }
  void setCellType(std::int32_t type) { cellType_ = type; }
  const std::optional<std::string>& stateFlag() const { return stateFlag_; }
  void setStateFlag(std::optional<std::string> flag) { stateFlag_ = std::move(flag); }

  std::shared_ptr<ui::ImageView> leftImageView() const override { return openSwipeTableViewCell::leftImageView(); }
  std::string className() const override { return "PXDCategoryCell"; }

 private:
  std::int32_t cellType_ = 0;
  std::optional<std::string> stateFlag_;
};
