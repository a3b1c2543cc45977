// The thumbnail queue of list rows: one process-wide list in the store,
// served one entry at a time, the last shown row first; a local copy is
// shrunk on the store's thumbnail queue, the server's thumbnail comes
// through the transfer engine.
#include "PXDController/PXD_CommomModule/PXDTableViewController.h"

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "common/browser/ThumbnailQueue.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/store/ThumbnailImages.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

namespace {

constexpr double kRowIconWidthWithThumbnail = 40;
const ui::Rect kRowIconFrame{{18, 18}, {32, 32}};
constexpr std::int64_t kThumbnailRequested = 1;

}  // namespace

void PXDTableViewController::setThumbnailForDocRelation_withTableCell_withCollectionCell_withController(
    const std::shared_ptr<DocRelation>& entry, const std::shared_ptr<ui::View>& tableCell,
    const std::shared_ptr<ui::View>& collectionCell, const std::shared_ptr<PXDTableViewController>& controller) {
  const std::optional<std::string> type = fileTypeOf(entry);
  if (ThumbnailQueue::rowWantsThumbnail(entry, type)) {
    if (ThumbnailQueue::storedThumbnailIsUsable(entry, thumbnailRevision())) {
      if (tableCell || collectionCell)
        PXDData::showThumbnailForCell_CollectionCell_withDocRelation(tableCell, tableCell ? nullptr : collectionCell,
                                                                     entry);
      return;
    }
    if (controller) controller->creatDocThumbnailAndTryGetThumbnailFromDocRelation(entry);
  }
  auto row = std::dynamic_pointer_cast<PXDCategoryCell>(tableCell);
  if (row && row->leftImageView()->frame().width() == kRowIconWidthWithThumbnail)
    row->leftImageView()->setFrame(kRowIconFrame);
}

void PXDTableViewController::creatDocThumbnailAndTryGetThumbnailFromDocRelation(const std::shared_ptr<DocRelation>& entry) {
  auto store = PXDData::sharedInstance();
  if (!ThumbnailQueue::mayQueue(entry) || !store->sFlagIsLogin()) return;
  if (!entry->docThumbnail()) {
    auto context = store->coreDataOperator()->managedObjectContext();
    auto thumbnail = std::dynamic_pointer_cast<DocThumbnail>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocThumbnail::kEntityName, context));
    if (!thumbnail) return;
    thumbnail->setDocID(entry->docID());
    thumbnail->setDocName(browser::nameOf(entry));
    thumbnail->setStatus(kThumbnailRequested);
    entry->setDocThumbnail(thumbnail);
  }
  PXDData::Records waiting = store->convertThumnailArr();
  ThumbnailQueue::moveToEnd(waiting, entry);
  store->setConvertThumnailArr(std::move(waiting));
  tryGetNextThumbnailByServerOrlocalConvert();
}

void PXDTableViewController::tryGetNextThumbnailByServerOrlocalConvert() {
  auto store = PXDData::sharedInstance();
  const PXDData::Records waiting = store->convertThumnailArr();
  if (waiting.empty() || store->isConverttingThumnail()) return;
  store->setIsConverttingThumnail(true);
  auto entry = ThumbnailQueue::next(waiting);
  auto thumbnail = entry ? entry->docThumbnail() : nullptr;
  if (!thumbnail || !thumbnail->docID()) {
    showThumbnailAndStartNext(entry);
    return;
  }
  const std::optional<std::string> type = PXDData::getFileTypeFromName(thumbnail->docName().value_or(""));
  const ThumbnailQueue::Source source = ThumbnailQueue::sourceFor(entry, type, cachePathResolver(), thumbnailRevision());
  auto self = sharedAs<PXDTableViewController>();
  if (source != ThumbnailQueue::Source::Server) {
    convertLocally(entry, source);
    return;
  }
  if (!ThumbnailQueue::serverMakesThumbnailOf(type)) {
    // Nothing would answer: the step ends as a failed one.
    ns::DispatchQueue::main()->async([self, entry] { self->showThumbnailAndStartNext(entry); });
    return;
  }
  thumbnail->setRev(browser::revOf(entry));
  store->thumbnailQueue()->async([self, entry, thumbnail, type] {
    auto& router = ModuleRouter::sharedInstance();
    auto downloader = router.PXDDownload_InitWithThumbnailFile(thumbnail);
    if (!downloader) {
      // No downloader to ask: the entry goes back at once, so the queue
      // never waits for it.
      ns::DispatchQueue::main()->async([self, entry] { self->showThumbnailAndStartNext(entry); });
      return;
    }
    router.PXDDownload_SetControllerWithDownloader_UIViewController(downloader, self);
    router.PXDDownload_StartDownload_fileType_Download("isThumbnail", type, downloader);
  });
}

void PXDTableViewController::convertLocally(const std::shared_ptr<DocRelation>& entry, ThumbnailQueue::Source source) {
  auto thumbnail = entry->docThumbnail();
  const browser::CachePathResolver resolve = cachePathResolver();
  std::optional<std::string> path;
  double scale = ThumbnailQueue::kDownloadScale;
  std::string kind = "isDownload";
  // The record takes the revision of the copy it is made from.
  if (source == ThumbnailQueue::Source::PreviewCopy) {
    auto preview = entry->docPreview();
    thumbnail->setRev(preview->rev());
    path = resolve(preview->cachePath());
    scale = ThumbnailQueue::kPreviewScale;
    kind = "isPreview";
  } else if (auto download = entry->docDownload()) {
    thumbnail->setRev(download->rev());
    path = resolve(download->cachePath());
  }
  const std::int64_t size = browser::dataSizeOf(entry);
  auto self = sharedAs<PXDTableViewController>();
  PXDData::sharedInstance()->thumbnailQueue()->async([self, thumbnail, source, path, scale, kind, size] {
    ui::ImagePtr picture;
    if (path && source == ThumbnailQueue::Source::VideoFrame) {
      picture = PXDData::getVideoThumbnailFromLocalVideo(*path);
    } else if (path) {
      if (auto image = ui::Image::imageWithContentsOfFile(*path))
        picture = PXDData::normalizedImage_withScale_withFileSize_withType(image, scale, size, kind);
    }
    auto screen = std::static_pointer_cast<ns::Object>(self);
    if (!picture) {
      ns::Log("没有获取到缩略图图标");
      PXDData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(screen, thumbnail, std::nullopt, false);
      return;
    }
    PXDData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(
        screen, thumbnail, ui::ImageJPEGRepresentation(picture, ThumbnailImages::kThumbnailQuality), true);
  });
}

void PXDTableViewController::showThumbnailAndStartNext(const std::shared_ptr<DocRelation>& docRelation) {
  if (docRelation && docRelation->parent()) refreshThumbnailRows(docRelation);
  endThumbnailStep(docRelation);
}

void PXDTableViewController::refreshThumbnailRows(const std::shared_ptr<DocRelation>& docRelation) {
  auto& router = ModuleRouter::sharedInstance();
  if (router.PXDTransfer_GetTabbarSelectedIndex() == 2) router.PXDTransfer_RefreshSubControllerThumbnailOfCell(docRelation);
  refreshSubControllerThumbnailOfCell(docRelation);
}

void PXDTableViewController::endThumbnailStep(const std::shared_ptr<DocRelation>& docRelation) {
  auto store = PXDData::sharedInstance();
  PXDData::Records waiting = store->convertThumnailArr();
  if (docRelation)
    ThumbnailQueue::remove(waiting, docRelation);
  else
    waiting.clear();
  store->setConvertThumnailArr(std::move(waiting));
  store->setIsConverttingThumnail(false);
  tryGetNextThumbnailByServerOrlocalConvert();
}

void PXDTableViewController::refreshSubControllerThumbnailOfCell(const std::shared_ptr<DocRelation>&) {}
