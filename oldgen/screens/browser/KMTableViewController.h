// The old generation's base list screen (the browser, search, recent-file
// and transfer lists derive from it): the thumbnail queue of its rows.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/ViewController.h"

class DocRelation;
namespace ThumbnailQueue {
class DriverHost;
}
namespace ui {
class View;
}

class KMTableViewController : public ui::ViewController {
 public:
  std::string className() const override { return "KMTableViewController"; }

  // ---- the thumbnail queue (main queue; KMTableViewController+Thumbnail.cpp)
  // A row or grid cell being filled: the stored thumbnail, or the entry
  // queued on the given screen and the 32-point icon.
  void setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(
      const std::shared_ptr<DocRelation>& entry, const std::shared_ptr<ui::View>& tableCell,
      const std::shared_ptr<ui::View>& collectionCell, const std::shared_ptr<KMTableViewController>& controller);
  void creatDocThumbnailAndTryGetThumbnailFromDocRelation(const std::shared_ptr<DocRelation>& entry);
  void tryGetNextThumbnailByServerOrlocalConvert();
  // The stored (or failed) thumbnail of the relation: its rows are redrawn
  // and the next queued thumbnail starts; none empties the queue.
  virtual void showThumbnailAndStartNext(const std::shared_ptr<DocRelation>& docRelation);
  // A subclass redraws the entry's visible row; nothing here.
  virtual void refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>& docRelation);

 private:
  std::shared_ptr<ThumbnailQueue::DriverHost> thumbnailHost();
};
