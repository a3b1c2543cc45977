// What the thumbnail operations of the data store need of the browser's
// screens and cells, which live above the store: the list screens' next
// thumbnail step and the image views of a list row and of a grid cell.
#pragma once

#include <memory>

#include "platform/uikit/ImageView.h"

class DocRelation;

// A list screen that asks for thumbnails one by one.
class PXDThumbnailListScreen {
 public:
  virtual ~PXDThumbnailListScreen() = default;
  // Shows the entry's new thumbnail and asks for the next pending one.
  virtual void showThumbnailAndStartNext(const std::shared_ptr<DocRelation>& docRelation) = 0;
};

// A list row that shows a type icon or a thumbnail on its left.
class PXDThumbnailListRow {
 public:
  virtual ~PXDThumbnailListRow() = default;
  virtual std::shared_ptr<ui::ImageView> leftImageView() const = 0;
};

// A grid cell that shows a type icon or a thumbnail as its main picture.
class PXDThumbnailGridCell {
 public:
  virtual ~PXDThumbnailGridCell() = default;
  virtual std::shared_ptr<ui::ImageView> mainImageView() const = 0;
};
