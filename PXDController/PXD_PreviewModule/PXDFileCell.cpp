#include "PXDController/PXD_PreviewModule/PXDFileCell.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/ScreenPicturesAndColours.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/media/VideoFrame.h"

namespace {

using pxdscreen::localized;

bool pageSameRevision(const std::optional<std::string>& a, const std::optional<std::string>& b) { return a == b; }

std::optional<std::string> pageNameOf(const std::shared_ptr<DocRelation>& relation) {
  auto detail = relation ? relation->docDetail() : nullptr;
  return detail ? detail->docName() : std::nullopt;
}

std::int64_t pagePreviewStatusOf(const std::shared_ptr<DocRelation>& relation) {
  auto preview = relation ? relation->docPreview() : nullptr;
  return preview ? preview->status().value_or(0) : 0;
}

bool pageHasGIFExtension(const std::optional<std::string>& name) {
  if (!name) return false;
  const auto dot = name->rfind('.');
  return dot != std::string::npos && ns::lowercaseString(name->substr(dot + 1)) == "gif";
}

}  // namespace

PXDFileCell::PXDFileCell() = default;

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
  if (!relation) return facts;
  auto detail = relation->docDetail();
  const std::optional<std::string> rev = detail ? detail->rev() : std::nullopt;
  if (auto preview = relation->docPreview()) {
    facts.hasPreviewRecord = true;
    facts.previewStatus = preview->status().value_or(0);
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
  ui::ImagePtr image;
  std::vector<ui::ImagePtr> frames;
  double duration = 0;
  if (pageHasGIFExtension(pageNameOf(relation))) {
    const media::AnimatedFrames animated = media::animatedFramesAtPath(path);
    frames = animated.frames;
    duration = animated.duration();
    if (!frames.empty()) image = frames.front();
  } else {
    image = ui::Image::imageWithContentsOfFile(path);
  }
  if (!image) {
    PreViewFail_noticeMessage(relation, localized(gallery::kCannotPreview));
    return;
  }
  const ui::Rect page = bounds();
  const ui::Rect fitted = gallery::fitPicture(image->size(), page.size);
  originalImageViewX_ = fitted.origin.x;
  originalImageViewY_ = fitted.origin.y;
  originalImageViewWidth_ = fitted.size.width;
  originalImageViewHeight_ = fitted.size.height;

  auto self = sharedAs<PXDFileCell>();
  if (!scrollView_) scrollView_ = ui::ScrollView::create(page);
  scrollView_->setFrame(page);
  scrollView_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(self));
  scrollView_->setMinimumZoomScale(gallery::kMinimumZoom);
  scrollView_->setMaximumZoomScale(gallery::kMaximumZoom);
  scrollView_->setZoomScale(1.0);
  scrollView_->setContentSize(page.size);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setBackgroundColor(ui::Color::blackColor());

  if (!imageView_) imageView_ = ui::ImageView::create(fitted);
  imageView_->setFrame(fitted);
  imageView_->setImage(image);
  imageView_->setAnimationImages(frames);
  imageView_->setAnimationDuration(duration);
  if (frames.size() > 1) {
    imageView_->startAnimating();
  } else {
    imageView_->stopAnimating();
  }
  imageView_->setUserInteractionEnabled(true);
  scrollView_->addSubview(imageView_);

  if (longPressImageGestureRecognizer_) imageView_->removeGestureRecognizer(longPressImageGestureRecognizer_);
  for (const auto& recognizer : imageView_->gestureRecognizers()) imageView_->removeGestureRecognizer(recognizer);
  for (const auto& recognizer : scrollView_->gestureRecognizers())
    if (std::dynamic_pointer_cast<ui::TapGestureRecognizer>(recognizer)) scrollView_->removeGestureRecognizer(recognizer);
  auto single = std::make_shared<ui::TapGestureRecognizer>();
  single->setNumberOfTapsRequired(1);
  single->setNumberOfTouchesRequired(1);
  single->addTarget_action(self, &PXDFileCell::singliDogTap, "singliDogTap:");
  auto twice = std::make_shared<ui::TapGestureRecognizer>();
  twice->setNumberOfTapsRequired(2);
  twice->addTarget_action(self, &PXDFileCell::handleDoubleTap, "handleDoubleTap:");
  auto twoFingers = std::make_shared<ui::TapGestureRecognizer>();
  twoFingers->setNumberOfTouchesRequired(2);
  twoFingers->addTarget_action(self, &PXDFileCell::handelTwoFingerTap, "handelTwoFingerTap:");
  longPressImageGestureRecognizer_ = std::make_shared<ui::LongPressGestureRecognizer>();
  longPressImageGestureRecognizer_->setMinimumPressDuration(0.5);
  longPressImageGestureRecognizer_->addTarget_action(self, &PXDFileCell::imageLongPressedHandle,
                                                     "imageLongPressedHandle:");
  single->requireGestureRecognizerToFail(twice);
  imageView_->addGestureRecognizer(single);
  imageView_->addGestureRecognizer(twice);
  imageView_->addGestureRecognizer(twoFingers);
  imageView_->addGestureRecognizer(longPressImageGestureRecognizer_);
  if (noticeView_) noticeView_->removeFromSuperview();
  contentView()->addSubview(scrollView_);
  // A recogniser belongs to one view: the single tap moves to the scroll
  // view, so taps beside the picture count too.
  scrollView_->addGestureRecognizer(single);

  isNoticeFailed_ = false;
  showFinishBlock_(relation, true);
}

void PXDFileCell::PreViewFail_noticeMessage(const std::shared_ptr<DocRelation>& relation,
                                            const std::optional<std::string>& noticeMessage) {
  const ui::Rect page = bounds();
  const bool first = !noticeView_;
  if (first) {
    noticeView_ = ui::ImageView::create(page);
    noticeView_->setBackgroundColor(ui::Color::whiteColor());
    noticeView_->setImage(scaledBundleImage("图裂"));
    noticeView_->setContentMode(ui::ContentMode::Center);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    tap->addTarget_action(sharedAs<PXDFileCell>(), &PXDFileCell::singliDogTap, "singliDogTap:");
    noticeView_->addGestureRecognizer(tap);
    noticeView_->setUserInteractionEnabled(true);
  }
  if (!isNoticeFailed_) contentView()->addSubview(noticeView_);
  if (first) {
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

std::shared_ptr<ui::View> PXDFileCell::viewForZoomingInScrollView(ui::ScrollView& scrollView) {
  (void)scrollView;
  return imageView_;
}

void PXDFileCell::scrollViewDidZoom(ui::ScrollView& scrollView) {
  if (!imageView_) return;
  imageView_->setCenter(gallery::zoomedCentre(scrollView.bounds().size, scrollView.contentSize()));
}

void PXDFileCell::scrollViewDidEndZooming_withView_atScale(ui::ScrollView& scrollView, ui::View* view, double scale) {
  (void)view;
  if (imageView_ && (scrollView.contentSize().height == originalImageViewHeight_ ||
                     scrollView.contentSize().width == originalImageViewWidth_))
    imageView_->setFrame(ui::RectMake(originalImageViewX_, originalImageViewY_, originalImageViewWidth_,
                                      originalImageViewHeight_));
  scrollView.setZoomScale_animated(scale, false);
}

void PXDFileCell::singliDogTap(const std::shared_ptr<ui::GestureRecognizer>& recognizer) {
  (void)recognizer;
  if (myBlock_) myBlock_("单击");
}

void PXDFileCell::handelTwoFingerTap(const std::shared_ptr<ui::GestureRecognizer>& recognizer) {
  (void)recognizer;
  if (myBlock_) myBlock_("单击");
}

void PXDFileCell::handleDoubleTap(const std::shared_ptr<ui::GestureRecognizer>& recognizer) {
  if (myBlock_) myBlock_("双击");
  auto tap = std::dynamic_pointer_cast<ui::TapGestureRecognizer>(recognizer);
  if (!tap || tap->numberOfTapsRequired() != 2 || !scrollView_) return;
  const double target = gallery::doubleTapScale(scrollView_->zoomScale());
  scrollView_->zoomToRect_animated(zoomRectForScale_withCenter(target, recognizer->locationInView(imageView_.get())),
                                   true);
}

void PXDFileCell::imageLongPressedHandle(const std::shared_ptr<ui::GestureRecognizer>& recognizer) {
  if (recognizer && recognizer->state() == ui::GestureRecognizerState::Began && myBlock_) myBlock_("longPress");
}

ui::Rect PXDFileCell::zoomRectForScale_withCenter(double scale, ui::Point center) const {
  return gallery::zoomRectForScale(scrollView_ ? scrollView_->frame().size : bounds().size, scale, center);
}
