// The thumbnail queue's driver, as both generations' base list screens run
// it: a row being filled shows its stored thumbnail or queues its entry;
// one entry at a time is served, the last queued first, from a local copy
// shrunk on the store's thumbnail queue or from the server; a settled step
// redraws the rows and starts the next. The list, the busy flag, the image
// work and the rows are the generation's, handed in by its host.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/browser/ThumbnailQueue.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Image.h"

class DocThumbnail;
namespace ns {
class DispatchQueue;
}
namespace ui {
class CollectionView;
class TableView;
class View;
}

namespace ThumbnailQueue {

// What the generation's store and screen give the driver. The host keeps
// its screen alive while a step is in work.
class DriverHost {
 public:
  virtual ~DriverHost() = default;

  // ---- the store's list and busy flag (main queue)
  virtual Entries waiting() const = 0;
  virtual void setWaiting(Entries entries) = 0;
  virtual bool busy() const = 0;
  virtual void setBusy(bool busy) = 0;
  // Whether an entry may be queued now (the new generation: signed in).
  virtual bool mayQueueNow() const { return true; }
  // A new thumbnail record in the document tree (null when none was made).
  virtual std::shared_ptr<DocThumbnail> insertThumbnail() = 0;
  virtual std::optional<std::string> fileTypeFromName(const std::string& name) const = 0;
  virtual browser::CachePathResolver cachePaths() const = 0;
  virtual std::shared_ptr<ns::DispatchQueue> workQueue() const = 0;

  // ---- the generation's rules
  virtual Revision revision() const = 0;
  // The old records take the entry's revision when made; the new ones the
  // revision of what they are made from.
  virtual bool revisionWhenMade() const = 0;

  // ---- the image work (the work queue)
  virtual ui::ImagePtr videoFrame(const std::string& path) const = 0;
  virtual ui::ImagePtr normalized(const ui::ImagePtr& image, double scale, std::int64_t fileSize,
                                  const std::string& kind) const = 0;
  // Stores (or fails) the thumbnail; the store ends the step on the main queue.
  virtual void save(const std::shared_ptr<DocThumbnail>& thumbnail, const std::optional<ns::Data>& data,
                    bool isSuccess) = 0;
  // Asks the server for the thumbnail; false when no downloader took it.
  virtual bool fetch(const std::shared_ptr<DocThumbnail>& thumbnail, const std::optional<std::string>& type) = 0;
  // The server makes no thumbnail of the type: the step ends as a failed one.
  virtual void endUnmade(const std::shared_ptr<DocRelation>& entry, const std::shared_ptr<DocThumbnail>& thumbnail) = 0;

  // ---- rows (main queue)
  virtual void showStored(const std::shared_ptr<ui::View>& tableCell, const std::shared_ptr<ui::View>& collectionCell,
                          const std::shared_ptr<DocRelation>& entry) = 0;
  // The icon view of the generation's list row (null for another view).
  virtual std::shared_ptr<ui::View> rowIconView(const std::shared_ptr<ui::View>& tableCell) const = 0;
  virtual bool transferTabShown() const = 0;
  virtual void refreshTransferRow(const std::shared_ptr<DocRelation>& entry) = 0;
  virtual void refreshOwnRow(const std::shared_ptr<DocRelation>& entry) = 0;
  // Redraws the screen's row of an entry later, while the screen lives: the
  // queue is shared, and a step another screen runs tells that screen only.
  using RowRefresher = std::function<void(const std::shared_ptr<DocRelation>&)>;
  virtual RowRefresher rowRefresher() const { return nullptr; }
  // The screen whose rows refreshOwnRow redraws: its own refresher is not
  // run again for the same step.
  virtual const void* rowsScreen() const { return nullptr; }
  // The screen's showThumbnailAndStartNext, now and later on the main queue.
  virtual void endNow(const std::shared_ptr<DocRelation>& entry) = 0;
  virtual void endLater(const std::shared_ptr<DocRelation>& entry) = 0;
};
using DriverHostPtr = std::shared_ptr<DriverHost>;

// A row or grid cell being filled. The entry is queued on `controller`
// (none: not queued); a list row that will show an icon gets its 32-point
// frame back.
void setThumbnail(DriverHost& host, const std::shared_ptr<DocRelation>& entry, const std::shared_ptr<ui::View>& tableCell,
                  const std::shared_ptr<ui::View>& collectionCell, const DriverHostPtr& controller);
// Makes the thumbnail record, queues the entry last and starts the queue.
void queueEntry(const DriverHostPtr& host, const std::shared_ptr<DocRelation>& entry);
// Starts the next entry when none is in work.
void startNext(const DriverHostPtr& host);
// A settled step: the rows of an entry in a folder are redrawn (the
// transfer list's first while its tab shows), and so are those of the
// screens that queued it.
void refreshRows(DriverHost& host, const std::shared_ptr<DocRelation>& entry);
// The entry leaves the list (none: the whole list goes), the queue is free
// and the next entry starts.
void endStep(const DriverHostPtr& host, const std::shared_ptr<DocRelation>& entry);

// A browser's visible list row (or, with `grid`, grid item) whose row or
// item number's entry has the entry's id, and that entry; the section is
// not looked at. Null cell when none shows it.
struct VisibleRow {
  std::shared_ptr<ui::View> cell;
  std::shared_ptr<DocRelation> entry;
};
VisibleRow visibleRowOf(const std::vector<std::shared_ptr<DocRelation>>& entries, const std::shared_ptr<DocRelation>& entry,
                        ui::TableView* table, ui::CollectionView* grid);

}  // namespace ThumbnailQueue
