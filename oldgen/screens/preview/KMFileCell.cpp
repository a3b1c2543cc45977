/*
 * Fills one picture page from a document's records. The fill first turns away pages without an id
 * or with a failed, gone or missing rendition, then looks for a current file on disk. It ends by
 * showing a picture, showing a notice, or asking for a file through the pager's callback. Nothing
 * here waits for that request, so the page has to be filled again once a file has arrived.
 */
#include "oldgen/screens/preview/KMFileCell.h"

#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/model/FolderStructEntities.h"
#include "common/preview/GalleryPages.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/store/KMData.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/URL.h"

namespace {

// The download record's status for a finished copy.
constexpr std::int64_t kPageDownloaded = 5;

std::optional<std::string> pageFileOf(const std::optional<std::string>& relative) {
  return KMFileCell::pageFileOf(relative);
}

// A missing path counts as a missing file.
bool pageFileExists(const std::optional<std::string>& relative) {
  auto path = pageFileOf(relative);
  return path && ns::FileManager::defaultManager()->fileExistsAtPath(*path);
}

}  // namespace

std::optional<std::string> KMFileCell::pageFileOf(const std::optional<std::string>& relative) {
  if (!relative) return std::nullopt;
  auto text = KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 2);
  if (!text) return std::nullopt;
  auto url = ns::URL::URLWithString(*text);
  return url && url->isFileURL() ? url->path() : *text;
}

void KMFileCell::start(const std::shared_ptr<DocRelation>& relation, bool isNeedDownload) {
  // Without a callback the request is dropped.
  if (startDownloadBlock_) startDownloadBlock_(relation, isNeedDownload);
}

void KMFileCell::addImagefromLocalOrNetwork(const std::shared_ptr<DocRelation>& relation) {
  const ui::Size page = bounds().size;
  auto store = KMData::sharedInstance();
  auto preview = relation ? relation->docPreview() : nullptr;
  auto download = relation ? relation->docDownload() : nullptr;
  auto detail = relation ? relation->docDetail() : nullptr;
  // A missing record or status reads as 0, so the tests below need no null checks of their own.
  const std::int64_t status = preview ? preview->status().value_or(0) : 0;
  const std::int64_t downloadStatus = download ? download->status().value_or(0) : 0;
  const bool hasID = relation && relation->docID();
  using gallery::PreviewStatus;
  const auto is = [status](PreviewStatus s) { return status == static_cast<std::int64_t>(s); };

  if (!hasID || is(PreviewStatus::Failed) || is(PreviewStatus::Gone) || is(PreviewStatus::NoRendition)) {
    auto label = creatNotShowViewCellWidth_cellHeight(page.width, page.height);
    // A document that has no id or is gone gets the "gone" text; the failed and no-rendition cases
    // get "cannot preview".
    label->setText(store->getLocalizableStringForKey_withTable(!hasID || is(PreviewStatus::Gone) ? gallery::kFileGone
                                                                                               : gallery::kCannotPreview));
    if (hasID && is(PreviewStatus::Failed)) {
      // Asked again at the page's next fill while the server is reachable;
      // a finished download is converted again at once.
      if (store->sIsAvailableNetwork()) {
        // Moving the status off Failed lets the next fill pass this branch and reach the file
        // checks. A failed status implies that the preview record exists.
        preview->setStatus(static_cast<std::int64_t>(PreviewStatus::Preparing));
        store->coreDataOperator()->managedObjectContext()->save();
      }
      if (downloadStatus == kPageDownloaded) start(relation, false);
    }
    return;
  }

  const std::optional<std::string> rev = detail ? detail->rev() : std::nullopt;
  gallery::PageFacts facts;
  facts.freeSpace = KMData::freeDiskSpaceInBytes();
  facts.copySize = download ? download->dataSize().value_or(0) : 0;
  // Two missing revisions compare equal here, so a copy without a revision is current for a
  // document without one. The conversion branch further down is stricter.
  facts.copyCurrent = download && downloadStatus == kPageDownloaded && download->cachePath() &&
                      pageFileExists(download->cachePath()) && rev == download->rev();
  const bool renditionOfRevision = preview && is(PreviewStatus::Ready) && rev == preview->rev();
  facts.renditionCurrent = renditionOfRevision && preview->cachePath() && pageFileExists(preview->cachePath());
  // With neither file usable, the server is asked for a rendition and the page stays without a
  // picture for now.
  if (!facts.copyCurrent && !facts.renditionCurrent) {
    start(relation, true);
    return;
  }

  // A ready rendition of the current revision is preferred to the downloaded copy.
  const std::optional<std::string> path =
      renditionOfRevision ? pageFileOf(preview->cachePath()) : pageFileOf(download ? download->cachePath() : std::nullopt);
  gallery::PagePicture picture;
  // Tested before the preview status, so a GIF is read as a GIF whether or not its rendition is
  // ready.
  if (gallery::hasGIFExtension(detail ? detail->docName() : std::nullopt)) {
    if (path) picture = gallery::pictureAtPath(*path, true);
  } else if (is(PreviewStatus::Ready)) {
    if (path) picture = gallery::pictureAtPath(*path, false);
  } else {
    // Only the downloaded copy counts here: a revision missing on either
    // side is another revision.
    const std::optional<std::string> copyRev = download ? download->rev() : std::nullopt;
    if (!rev || !copyRev || *rev != *copyRev || facts.room(gallery::kOldRoomForRendition)) {
      start(relation, false);
      return;
    }
    // The copy is shown directly when it counts as small; a larger one gets the notice.
    if (!facts.smallCopy()) {
      creatNotShowViewCellWidth_cellHeight(page.width, page.height)
          ->setText(store->getLocalizableStringForKey_withTable(gallery::kCannotPreview));
      return;
    }
    if (path) picture = gallery::pictureAtPath(*path, false);
  }
  // No path or an unreadable picture both end here, with the notice's default text.
  if (!picture.image) {
    creatNotShowViewCellWidth_cellHeight(page.width, page.height);
    return;
  }
  showPictureInPage(picture, true);
}

// The label is already in the view when it is returned, so a caller changes the text in place.
std::shared_ptr<ui::Label> KMFileCell::creatNotShowViewCellWidth_cellHeight(double width, double height) {
  noticeView_ = ui::ImageView::create(ui::RectMake(0, 0, width, height));
  noticeView_->setBackgroundColor(ui::Color::whiteColor());
  noticeView_->setImage(scaledBundleImage("图裂"));
  noticeView_->setContentMode(ui::ContentMode::Center);
  contentView()->addSubview(noticeView_);
  // On a page 320 by 480 the label is at x 60, y 340, which puts it below the centred picture.
  auto label = ui::Label::create(ui::RectMake((width - 200) / 2, height / 2 + 100, 200, 60));
  label->setText(gallery::kCannotPreview);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setTextColor(ui::Color::lightGrayColor());
  label->setNumberOfLines(0);
  noticeView_->addSubview(label);
  // A gesture recognizer belongs to one view at a time, so adding the page's single tap here moves
  // it to the notice.
  noticeView_->addGestureRecognizer(singleTapRecognizer());
  // Image views ignore touches by default; without this the tap would not arrive.
  noticeView_->setUserInteractionEnabled(true);
  return label;
}
