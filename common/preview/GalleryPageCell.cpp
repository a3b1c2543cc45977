/*
 * Builds and drives one zoomable picture page. A file is first read into a PagePicture, which
 * showPictureInPage fits to the page, puts into the scroll view and wires to fresh recognisers.
 * The fitted frame is remembered there, and the end of a zoom compares against it and restores it.
 * Gestures leave the cell as texts through myBlock_, and a double tap also zooms.
 */
#include "common/preview/GalleryPageCell.h"

#include "common/preview/GalleryPages.h"
#include "platform/foundation/Text.h"
#include "platform/media/VideoFrame.h"

namespace gallery {

bool hasGIFExtension(const std::optional<std::string>& name) {
  if (!name) return false;
  // Only what follows the last dot counts: "a.b.GIF" passes, "a.gif.jpg" and a name without a dot
  // do not.
  const auto dot = name->rfind('.');
  return dot != std::string::npos && ns::lowercaseString(name->substr(dot + 1)) == "gif";
}

PagePicture pictureAtPath(const std::string& path, bool isGIF) {
  PagePicture picture;
  if (isGIF) {
    const media::AnimatedFrames animated = media::animatedFramesAtPath(path);
    picture.frames = animated.frames;
    picture.duration = animated.duration();
    // The first frame stands in as the still image, because the page is fitted by image->size().
    // With no frames the image stays null.
    if (!picture.frames.empty()) picture.image = picture.frames.front();
  } else {
    picture.image = ui::Image::imageWithContentsOfOwnFile(path, ns::File::kDocumentPictureLimit);
  }
  return picture;
}

}  // namespace gallery

std::shared_ptr<ui::TapGestureRecognizer> GalleryPageCell::singleTapRecognizer() {
  auto single = std::make_shared<ui::TapGestureRecognizer>();
  single->setNumberOfTapsRequired(1);
  single->setNumberOfTouchesRequired(1);
  single->addTarget_action(sharedAs<GalleryPageCell>(), &GalleryPageCell::singliDogTap, "singliDogTap:");
  return single;
}

// picture.image must not be null, since its size is read at once. The cell must already be owned
// by a shared_ptr, because sharedAs hands it to the recognisers as their target.
void GalleryPageCell::showPictureInPage(const gallery::PagePicture& picture, bool freshViews) {
  const ui::Rect page = bounds();
  const ui::Rect fitted = gallery::fitPicture(picture.image->size(), page.size);
  // The frame at rest, kept for scrollViewDidEndZooming_withView_atScale. It must be renewed with
  // each picture, or a zoom would end in the previous picture's frame.
  originalImageViewX_ = fitted.origin.x;
  originalImageViewY_ = fitted.origin.y;
  originalImageViewWidth_ = fitted.size.width;
  originalImageViewHeight_ = fitted.size.height;

  auto self = sharedAs<GalleryPageCell>();
  if (freshViews || !scrollView_) scrollView_ = ui::ScrollView::create(page);
  scrollView_->setFrame(page);
  // The delegate is handed over weakly: the cell owns the scroll view, so a strong pointer back
  // would keep both alive.
  scrollView_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(self));
  scrollView_->setMinimumZoomScale(gallery::kMinimumZoom);
  scrollView_->setMaximumZoomScale(gallery::kMaximumZoom);
  // A reused scroll view may still be zoomed from its last picture. It goes back to 1 before the
  // content size and the image view's frame are set, as both are meant for scale 1.
  scrollView_->setZoomScale(1.0);
  scrollView_->setContentSize(page.size);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setBackgroundColor(ui::Color::blackColor());

  if (freshViews || !imageView_) imageView_ = ui::ImageView::create(fitted);
  imageView_->setFrame(fitted);
  imageView_->setImage(picture.image);
  // A still picture has no frames, so this also clears those a GIF left in a reused image view.
  imageView_->setAnimationImages(picture.frames);
  imageView_->setAnimationDuration(picture.duration);
  // A GIF of one frame is shown as a still.
  if (picture.frames.size() > 1) {
    imageView_->startAnimating();
  } else {
    imageView_->stopAnimating();
  }
  // Image views ignore touches by default, and the recognisers added below would then never fire.
  imageView_->setUserInteractionEnabled(true);
  scrollView_->addSubview(imageView_);

  // Recognisers of the previous picture go first; left on reused views, they would send the same
  // event again for one gesture.
  if (longPressImageGestureRecognizer_) imageView_->removeGestureRecognizer(longPressImageGestureRecognizer_);
  for (const auto& recognizer : imageView_->gestureRecognizers()) imageView_->removeGestureRecognizer(recognizer);
  // Only taps are taken off the scroll view, since its own pan and pinch recognisers do the
  // scrolling and zooming.
  for (const auto& recognizer : scrollView_->gestureRecognizers())
    if (std::dynamic_pointer_cast<ui::TapGestureRecognizer>(recognizer)) scrollView_->removeGestureRecognizer(recognizer);
  auto single = singleTapRecognizer();
  auto twice = std::make_shared<ui::TapGestureRecognizer>();
  twice->setNumberOfTapsRequired(2);
  twice->addTarget_action(self, &GalleryPageCell::handleDoubleTap, "handleDoubleTap:");
  auto twoFingers = std::make_shared<ui::TapGestureRecognizer>();
  twoFingers->setNumberOfTouchesRequired(2);
  twoFingers->addTarget_action(self, &GalleryPageCell::handelTwoFingerTap, "handelTwoFingerTap:");
  longPressImageGestureRecognizer_ = std::make_shared<ui::LongPressGestureRecognizer>();
  longPressImageGestureRecognizer_->setMinimumPressDuration(0.5);
  longPressImageGestureRecognizer_->addTarget_action(self, &GalleryPageCell::imageLongPressedHandle,
                                                     "imageLongPressedHandle:");
  // The single tap waits until a double tap is ruled out; otherwise the first tap of a double
  // would send "单击" as well.
  single->requireGestureRecognizerToFail(twice);
  imageView_->addGestureRecognizer(single);
  imageView_->addGestureRecognizer(twice);
  imageView_->addGestureRecognizer(twoFingers);
  imageView_->addGestureRecognizer(longPressImageGestureRecognizer_);
  contentView()->addSubview(scrollView_);
  // A recogniser belongs to one view: the single tap moves to the scroll
  // view, so taps beside the picture count too.
  scrollView_->addGestureRecognizer(single);
}

std::shared_ptr<ui::View> GalleryPageCell::viewForZoomingInScrollView(ui::ScrollView& scrollView) {
  (void)scrollView;
  return imageView_;
}

void GalleryPageCell::scrollViewDidZoom(ui::ScrollView& scrollView) {
  if (!imageView_) return;
  // Runs at each zoom step, so the picture stays centred while it is smaller than the view.
  imageView_->setCenter(gallery::zoomedCentre(scrollView.bounds().size, scrollView.contentSize()));
}

void GalleryPageCell::scrollViewDidEndZooming_withView_atScale(ui::ScrollView& scrollView, ui::View* view,
                                                               double scale) {
  (void)view;
  // A content size equal to the fitted picture's in either dimension is taken as the picture being
  // back at rest, and the remembered frame is put back exactly.
  if (imageView_ && (scrollView.contentSize().height == originalImageViewHeight_ ||
                     scrollView.contentSize().width == originalImageViewWidth_))
    imageView_->setFrame(ui::RectMake(originalImageViewX_, originalImageViewY_, originalImageViewWidth_,
                                      originalImageViewHeight_));
  scrollView.setZoomScale_animated(scale, false);
}

void GalleryPageCell::singliDogTap(const std::shared_ptr<ui::GestureRecognizer>& recognizer) {
  (void)recognizer;
  if (myBlock_) myBlock_("单击");
}

void GalleryPageCell::handelTwoFingerTap(const std::shared_ptr<ui::GestureRecognizer>& recognizer) {
  (void)recognizer;
  // The same text as a one-finger tap, so the receiver cannot tell the two apart.
  if (myBlock_) myBlock_("单击");
}

void GalleryPageCell::handleDoubleTap(const std::shared_ptr<ui::GestureRecognizer>& recognizer) {
  // The text is sent before the checks below, so the receiver hears of the double tap even when no
  // zoom follows.
  if (myBlock_) myBlock_("双击");
  auto tap = std::dynamic_pointer_cast<ui::TapGestureRecognizer>(recognizer);
  if (!tap || tap->numberOfTapsRequired() != 2 || !scrollView_) return;
  const double target = gallery::doubleTapScale(scrollView_->zoomScale());
  // The tap is measured in the image view, the view being zoomed, because the zoom area is given
  // in that view's coordinates.
  scrollView_->zoomToRect_animated(zoomRectForScale_withCenter(target, recognizer->locationInView(imageView_.get())),
                                   true);
}

void GalleryPageCell::imageLongPressedHandle(const std::shared_ptr<ui::GestureRecognizer>& recognizer) {
  // A long press reports again as the finger moves and lifts; only its beginning sends the text,
  // so one press gives one event.
  if (recognizer && recognizer->state() == ui::GestureRecognizerState::Began && myBlock_) myBlock_("longPress");
}

ui::Rect GalleryPageCell::zoomRectForScale_withCenter(double scale, ui::Point center) const {
  return gallery::zoomRectForScale(scrollView_ ? scrollView_->frame().size : bounds().size, scale, center);
}
