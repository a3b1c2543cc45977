#include "common/sharing/ExternalLinkShareImages.h"

namespace ExternalLinkShareImages {

ui::ImagePtr thumbnail(const ui::ImagePtr& image) {
  if (!image || image->size().width <= 0) return nullptr;
  const ui::Size size = image->size();
  return image->scaledToSize({100, 100 * size.height / size.width}, 1);
}

}  // namespace ExternalLinkShareImages
