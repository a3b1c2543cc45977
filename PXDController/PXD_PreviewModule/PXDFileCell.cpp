/*
 * Decides what one gallery page shows and reports the outcome through blocks. pageFactsFor
 * condenses the picture's records and the store's state into facts; the request phase uses them
 * only to ask for a download, the display phase to choose between rendition, copy, notice and
 * nothing. A picture that cannot be read turns into the failure notice, so both outcomes end in
 * showFinishBlock_, with true or false. isNoticeFailed_ links the calls: it tells whether the
 * notice is already on the page.
 */
#include "PXDController/PXD_PreviewModule/PXDFileCell.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"

namespace {

using pxdscreen::localized;

// Two missing revisions compare equal, so a record without one still matches a document without
// one.
bool pageSameRevision(const std::optional<std::string>& a, const std::optional<std::string>& b) { return a == b; }

std::optional<std::string> pageNameOf(const std::shared_ptr<DocRelation>& relation) {
  auto detail = relation ? relation->docDetail() : nullptr;
  return detail ? detail->docName() : std::nullopt;
}

std::int64_t pagePreviewStatusOf(const std::shared_ptr<DocRelation>& relation) {
  auto preview = relation ? relation->docPreview() : nullptr;
  return preview ? preview->status().value_or(0) : 0;
}

}  // namespace

PXDFileCell::PXDFileCell() = default;

// Accepts either a file URL or a plain path from PXDData and reduces both to a path. The result is
// empty when there is no relative path, when it cannot be resolved or when no file is there.
std::optional<std::string> PXDFileCell::existingFileOf(const std::optional<std::string>& relative) {
  if (!relative) return std::nullopt;
  auto text = PXDData::getAbsolutePathWithRelativePath_pathHandleType(relative, 2);
  if (!text) return std::nullopt;
  auto url = ns::URL::URLWithString(*text);
  const std::string path = url && url->isFileURL() ? url->path() : *text;
  if (!ns::FileManager::defaultManager()->fileExistsAtPath(path)) return std::nullopt;
  return path;
}

gallery::PageFacts PXDFileCell::pageFactsFor(const std::shared_ptr<DocRelation>& relation) {
  gallery::PageFacts facts;
  auto store = PXDData::sharedInstance();
  facts.freeSpace = PXDData::freeDiskSpaceInBytes();
  facts.network = store->sIsAvailableNetwork();
  // Without a relation only the disk space and the network state are filled in; the other facts
  // keep their defaults.
  if (!relation) return facts;
  auto detail = relation->docDetail();
  const std::optional<std::string> rev = detail ? detail->rev() : std::nullopt;
  if (auto preview = relation->docPreview()) {
    facts.hasPreviewRecord = true;
    facts.previewStatus = preview->status().value_or(0);
    // All three must hold: status Ready, the file on disk and the same revision. A document that
    // moves to a new revision thus makes its existing rendition out of date.
    facts.renditionCurrent = facts.previewStatus == static_cast<std::int64_t>(gallery::PreviewStatus::Ready) &&
                             existingFileOf(preview->cachePath()) && pageSameRevision(rev, preview->rev());
  }
  if (auto download = relation->docDownload()) {
    facts.copySize = download->dataSize().value_or(0);
    facts.copyCurrent = existingFileOf(download->cachePath()) && download->status().value_or(0) == 5 &&
                        pageSameRevision(rev, download->rev());
  }
  return facts;
}

void PXDFileCell::addImagefromLocalOrNetwork_isWillDisplay(const std::shared_ptr<DocRelation>& relation,
                                                           bool isWillDisplay) {
  // Cleared on each call, so that a failure after this one puts the notice view on the page again.
  isNoticeFailed_ = false;
  const gallery::PageFacts facts = pageFactsFor(relation);
  if (!isWillDisplay) {
    switch (gallery::requestFor(facts)) {
      case gallery::PageRequest::ConvertCopy:
        if (startDownloadBlock_) startDownloadBlock_(relation, false);
        break;
      case gallery::PageRequest::FetchRendition:
        if (startDownloadBlock_) startDownloadBlock_(relation, true);
        break;
      case gallery::PageRequest::Nothing:
        break;
    }
    return;
  }
  const gallery::DisplayAnswer answer = gallery::displayFor(facts);
  switch (answer.what) {
    case gallery::PageDisplay::Rendition:
      // The facts carry flags and no paths, so the path is resolved again. Using docPreview()
      // unchecked relies on displayFor answering Rendition only when there is a preview record.
      if (auto path = existingFileOf(relation->docPreview()->cachePath()))
        PreViewSuccess_previewURL_byDownload(relation, ns::URL::fileURLWithPath(*path).absoluteString(), false);
      break;
    case gallery::PageDisplay::Copy:
      if (auto path = existingFileOf(relation->docDownload()->cachePath()))
        PreViewSuccess_previewURL_byDownload(relation, ns::URL::fileURLWithPath(*path).absoluteString(), true);
      break;
    case gallery::PageDisplay::Notice:
      PreViewFail_noticeMessage(relation, answer.message ? std::optional<std::string>(localized(*answer.message))
                                                         : std::nullopt);
      break;
    case gallery::PageDisplay::Nothing:
      break;
  }
}

void PXDFileCell::PreViewSuccess_previewURL_byDownload(const std::shared_ptr<DocRelation>& relation,
                                                       const std::string& fileURL, bool byDownload) {
  (void)byDownload;
  auto url = ns::URL::URLWithString(fileURL);
  const std::string path = url && url->isFileURL() ? url->path() : fileURL;
  // The GIF hint comes from the document's name, not from the path of the cached file.
  const gallery::PagePicture picture = gallery::pictureAtPath(path, gallery::hasGIFExtension(pageNameOf(relation)));
  if (!picture.image) {
    PreViewFail_noticeMessage(relation, localized(gallery::kCannotPreview));
    return;
  }
  if (noticeView_) noticeView_->removeFromSuperview();
  showPictureInPage(picture, false);

  isNoticeFailed_ = false;
  showFinishBlock_(relation, true);
}

// The notice view and its label are built at the first failure and reused for later ones; only the
// text changes.
void PXDFileCell::PreViewFail_noticeMessage(const std::shared_ptr<DocRelation>& relation,
                                            const std::optional<std::string>& noticeMessage) {
  const ui::Rect page = bounds();
  const bool first = !noticeView_;
  if (first) {
    noticeView_ = ui::ImageView::create(page);
    noticeView_->setBackgroundColor(ui::Color::whiteColor());
    noticeView_->setImage(scaledBundleImage("图裂"));
    noticeView_->setContentMode(ui::ContentMode::Center);
    noticeView_->addGestureRecognizer(singleTapRecognizer());
    noticeView_->setUserInteractionEnabled(true);
  }
  // While a notice is up it is not added again. PreViewSuccess removes the view and clears the
  // flag, which lets the next failure add it.
  if (!isNoticeFailed_) contentView()->addSubview(noticeView_);
  if (first) {
    // Centred across the page and 100 points below its middle: on a 320 by 480 page the label
    // starts at x 60, y 340.
    messageLabel_ = ui::Label::create(ui::RectMake((page.size.width - 200) / 2, page.size.height / 2 + 100, 200, 60));
    messageLabel_->setTextAlignment(ui::TextAlignment::Center);
    messageLabel_->setTextColor(ui::Color::lightGrayColor());
    messageLabel_->setNumberOfLines(0);
    noticeView_->addSubview(messageLabel_);
  }
  const std::optional<std::string> key =
      gallery::noticeText(PXDData::sharedInstance()->sIsAvailableNetwork(), noticeMessage, pagePreviewStatusOf(relation));
  // A given message is already in the user's words.
  const std::string text = !key ? std::string() : (noticeMessage && key == noticeMessage ? *key : localized(*key));
  if (messageLabel_->text() != text) messageLabel_->setText(text);
  isNoticeFailed_ = true;
  showFinishBlock_(relation, false);
}
