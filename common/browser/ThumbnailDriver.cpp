#include "common/browser/ThumbnailDriver.h"

#include <map>

#include "common/model/FolderStructEntities.h"
#include "common/store/ThumbnailImages.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/View.h"

namespace ThumbnailQueue {

namespace {

constexpr double kRowIconWidthWithThumbnail = 40;
const ui::Rect kRowIconFrame{{18, 18}, {32, 32}};
constexpr std::int64_t kThumbnailRequested = 1;

// The image work of a local copy, on the work queue; the store ends the step.
void convertLocally(const DriverHostPtr& host, const std::shared_ptr<DocRelation>& entry, Source source) {
  auto thumbnail = entry->docThumbnail();
  const browser::CachePathResolver resolve = host->cachePaths();
  const bool recordsCopy = !host->revisionWhenMade();
  std::optional<std::string> path;
  double scale = kDownloadScale;
  std::string kind = "isDownload";
  if (source == Source::PreviewCopy) {
    auto preview = entry->docPreview();
    if (recordsCopy) thumbnail->setRev(preview->rev());
    path = resolve(preview->cachePath());
    scale = kPreviewScale;
    kind = "isPreview";
  } else if (auto download = entry->docDownload()) {
    if (recordsCopy) thumbnail->setRev(download->rev());
    path = resolve(download->cachePath());
  }
  const std::int64_t size = browser::dataSizeOf(entry);
  host->workQueue()->async([host, thumbnail, source, path, scale, kind, size] {
    ui::ImagePtr picture;
    if (path && source == Source::VideoFrame) {
      picture = host->videoFrame(*path);
    } else if (path) {
      if (auto image = ui::Image::imageWithContentsOfOwnFile(*path, ns::File::kDocumentPictureLimit)) picture = host->normalized(image, scale, size, kind);
    }
    if (!picture) {
      ns::Log("没有获取到缩略图图标");
      host->save(thumbnail, std::nullopt, false);
      return;
    }
    host->save(thumbnail, ui::ImageJPEGRepresentation(picture, ThumbnailImages::kThumbnailQuality), true);
  });
}

}  // namespace

void setThumbnail(DriverHost& host, const std::shared_ptr<DocRelation>& entry, const std::shared_ptr<ui::View>& tableCell,
                  const std::shared_ptr<ui::View>& collectionCell, const DriverHostPtr& controller) {
  const std::optional<std::string> type = host.fileTypeFromName(browser::nameOf(entry));
  if (rowWantsThumbnail(entry, type)) {
    if (storedThumbnailIsUsable(entry, host.revision())) {
      if (tableCell || collectionCell) host.showStored(tableCell, tableCell ? nullptr : collectionCell, entry);
      // A stored picture that could not be shown is gone now: it is made again.
      if (storedThumbnailIsUsable(entry, host.revision())) return;
    }
    if (controller) queueEntry(controller, entry);
  }
  // A reused row never keeps the thumbnail's frame for an icon.
  auto icon = host.rowIconView(tableCell);
  if (icon && icon->frame().width() == kRowIconWidthWithThumbnail) icon->setFrame(kRowIconFrame);
}

namespace {

// The screens that queued each waiting entry, once each (main queue only).
struct Asker {
  const void* screen;
  DriverHost::RowRefresher refresh;
};
std::map<std::string, std::vector<Asker>>& askers() {
  static std::map<std::string, std::vector<Asker>> byDocID;
  return byDocID;
}

void noteAsker(const DriverHost& host, const std::string& docID) {
  auto refresher = host.rowRefresher();
  if (!refresher) return;
  auto& asked = askers()[docID];
  const void* screen = host.rowsScreen();
  for (const Asker& a : asked)
    if (screen && a.screen == screen) return;
  asked.push_back({screen, std::move(refresher)});
}

}  // namespace

void queueEntry(const DriverHostPtr& host, const std::shared_ptr<DocRelation>& entry) {
  if (!mayQueue(entry) || !host->mayQueueNow()) return;
  if (entry->docID()) noteAsker(*host, *entry->docID());
  if (!entry->docThumbnail()) {
    auto thumbnail = host->insertThumbnail();
    if (!thumbnail) return;
    thumbnail->setDocID(entry->docID());
    thumbnail->setDocName(browser::nameOf(entry));
    thumbnail->setStatus(kThumbnailRequested);
    if (host->revisionWhenMade()) thumbnail->setRev(browser::revOf(entry));
    entry->setDocThumbnail(thumbnail);
  }
  Entries waiting = host->waiting();
  moveToEnd(waiting, entry);
  host->setWaiting(std::move(waiting));
  startNext(host);
}

void startNext(const DriverHostPtr& host) {
  const Entries waiting = host->waiting();
  if (waiting.empty() || host->busy()) return;
  host->setBusy(true);
  auto entry = next(waiting);
  auto thumbnail = entry ? entry->docThumbnail() : nullptr;
  if (!thumbnail || !thumbnail->docID()) {
    host->endNow(entry);
    return;
  }
  const std::optional<std::string> type = host->fileTypeFromName(thumbnail->docName().value_or(""));
  const Source source = sourceFor(entry, type, host->cachePaths(), host->revision());
  if (source != Source::Server) {
    convertLocally(host, entry, source);
    return;
  }
  if (!serverMakesThumbnailOf(type)) {
    host->endUnmade(entry, thumbnail);
    return;
  }
  if (!host->revisionWhenMade()) thumbnail->setRev(browser::revOf(entry));
  host->workQueue()->async([host, entry, thumbnail, type] {
    // Without a downloader the entry goes back at once, so the queue never
    // waits for it.
    if (!host->fetch(thumbnail, type)) host->endLater(entry);
  });
}

void refreshRows(DriverHost& host, const std::shared_ptr<DocRelation>& entry) {
  if (host.transferTabShown()) host.refreshTransferRow(entry);
  host.refreshOwnRow(entry);
  if (!entry || !entry->docID()) return;
  auto asked = askers().find(*entry->docID());
  if (asked == askers().end()) return;
  const auto refreshers = std::move(asked->second);
  askers().erase(asked);
  const void* own = host.rowsScreen();
  for (const Asker& a : refreshers)
    if (!own || a.screen != own) a.refresh(entry);
}

void endStep(const DriverHostPtr& host, const std::shared_ptr<DocRelation>& entry) {
  Entries waiting = host->waiting();
  if (entry) {
    remove(waiting, entry);
    if (entry->docID()) askers().erase(*entry->docID());
  } else {
    waiting.clear();
    askers().clear();
  }
  host->setWaiting(std::move(waiting));
  host->setBusy(false);
  startNext(host);
}

VisibleRow visibleRowOf(const std::vector<std::shared_ptr<DocRelation>>& entries, const std::shared_ptr<DocRelation>& entry,
                        ui::TableView* table, ui::CollectionView* grid) {
  if (!entry || entries.empty()) return {};
  const auto at = [&](std::int64_t number) -> std::shared_ptr<DocRelation> {
    if (number < 0 || number >= static_cast<std::int64_t>(entries.size())) return nullptr;
    const auto& shown = entries[static_cast<std::size_t>(number)];
    return shown && shown->docID() == entry->docID() ? shown : nullptr;
  };
  if (grid) {
    for (const ui::IndexPath& path : grid->indexPathsForVisibleItems())
      if (auto shown = at(path.item())) return {grid->cellForItemAtIndexPath(path), shown};
  } else if (table) {
    for (const ui::IndexPath& path : table->indexPathsForVisibleRows())
      if (auto shown = at(path.row())) return {table->cellForRowAtIndexPath(path), shown};
  }
  return {};
}

}  // namespace ThumbnailQueue
