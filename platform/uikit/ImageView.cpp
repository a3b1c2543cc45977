/*
 * Picks the image to show in currentImage; sizing, drawing and the automation text all start from
 * that pick. Each constructor turns user interaction off, so a view that should take taps needs it
 * turned on.
 */
#include "platform/uikit/ImageView.h"

#include "platform/uikit/GraphicsContext.h"

namespace ui {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

// The frame reads image->size() before the body moves the pointer away; a null image gives an
// empty frame.
ImageView::ImageView(ImagePtr image) : View(image ? Rect{{0, 0}, image->size()} : Rect{}) {
  setUserInteractionEnabled(false);
  image_ = std::move(image);
}

void ImageView::setImage(ImagePtr image) {
  image_ = std::move(image);
  setNeedsDisplay();
}

ImagePtr ImageView::currentImage() const {
  if (highlighted_ && highlightedImage_) return highlightedImage_;
  // The first animation image stands in only when image_ is null, whether or not the view is
  // animating.
  if (!image_ && !animationImages_.empty()) return animationImages_.front();
  return image_;
}

Size ImageView::sizeThatFits(Size size) const {
  (void)size;
  auto img = currentImage();
  return img ? img->size() : Size{0, 0};
}

Size ImageView::intrinsicContentSize() const {
  auto img = currentImage();
  // -1 marks the lack of a natural size, where sizeThatFits answers zero.
  return img ? img->size() : Size{-1, -1};
}

void ImageView::drawContent(GraphicsContext& context) const {
  auto img = currentImage();
  if (!img) return;
  Rect r = rectForContentMode(contentMode(), bounds(), img->size());
  std::optional<Color> tint;
  if (img->renderingMode() == ImageRenderingMode::AlwaysTemplate) tint = tintColor();
  context.drawImage(*img, r, tint);
}

std::vector<std::string> ImageView::automationState() const {
  auto img = currentImage();
  if (!img) return {};
  std::string name = img->name();
  auto slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  return {"image=" + (name.empty() ? std::string("(data)") : name)};
}

}  // namespace ui
