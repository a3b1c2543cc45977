// What the picture pages of both generations' galleries share: the picture
// fitted into a zoomable scroll view, its four recognisers (tap, double tap,
// two-finger tap, long press) and the event texts "单击", "双击" and
// "longPress" they send, double-tap and pinch zoom around the fitted frame.
// Each generation's cell decides what its page shows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/CollectionView.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/ScrollView.h"

namespace gallery {

// A page's picture read from a file: a GIF through the animated decoder
// (its frames and time), anything else as one image; none when nothing
// decodes.
struct PagePicture {
  ui::ImagePtr image;
  std::vector<ui::ImagePtr> frames;
  double duration = 0;
};
PagePicture pictureAtPath(const std::string& path, bool isGIF);
// The name's extension, lower-cased, is "gif".
bool hasGIFExtension(const std::optional<std::string>& name);

}  // namespace gallery

class GalleryPageCell : public ui::CollectionViewCell, public ui::ScrollViewDelegate {
 public:
  // "单击", "双击", "longPress"
  using MyBlock = std::function<void(const std::string&)>;

  GalleryPageCell() = default;
  explicit GalleryPageCell(ui::Rect frame) : ui::CollectionViewCell(frame) {}

  void setMyBlock(MyBlock block) { myBlock_ = std::move(block); }

  std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
  void scrollViewDidZoom(ui::ScrollView& scrollView) override;
  void scrollViewDidEndZooming_withView_atScale(ui::ScrollView& scrollView, ui::View* view, double scale) override;

  void singliDogTap(const std::shared_ptr<ui::GestureRecognizer>& recognizer);
  void handleDoubleTap(const std::shared_ptr<ui::GestureRecognizer>& recognizer);
  void handelTwoFingerTap(const std::shared_ptr<ui::GestureRecognizer>& recognizer);
  void imageLongPressedHandle(const std::shared_ptr<ui::GestureRecognizer>& recognizer);
  ui::Rect zoomRectForScale_withCenter(double scale, ui::Point center) const;

  double originalImageViewX() const { return originalImageViewX_; }
  double originalImageViewY() const { return originalImageViewY_; }
  double originalImageViewWidth() const { return originalImageViewWidth_; }
  double originalImageViewHeight() const { return originalImageViewHeight_; }
  std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_; }
  std::shared_ptr<ui::ImageView> imageView() const { return imageView_; }

 protected:
  // The picture fitted into the page and put into the content view in its
  // zoomable scroll view at scale 1. With freshViews a new scroll view and
  // image view are made for it; otherwise the page's own are reused.
  void showPictureInPage(const gallery::PagePicture& picture, bool freshViews);
  // A one-finger single tap sending "单击".
  std::shared_ptr<ui::TapGestureRecognizer> singleTapRecognizer();

 private:
  MyBlock myBlock_;
  double originalImageViewWidth_ = 0, originalImageViewHeight_ = 0;
  double originalImageViewX_ = 0, originalImageViewY_ = 0;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::LongPressGestureRecognizer> longPressImageGestureRecognizer_;
};
