/*
 * Reads a picture file, redraws it at a bitmap scale chosen by file size and encodes it as JPEG on
 * the caller's queue.
 */
#include "common/preview/GalleryJobs.h"

#include <utility>

#include "platform/foundation/Dispatch.h"

namespace gallery {

ui::ImagePtr normalizedImage(const ui::ImagePtr& image, std::int64_t fileSize) {
  if (!image) return nullptr;
  // The size in points stays and the scale sets the pixels: 400 x 300 points at 0.4 become 160 x
  // 120.
  return image->scaledToSize(image->size(), renditionScaleForFileSize(fileSize));
}

void convertCopy(const std::shared_ptr<ns::DispatchQueue>& queue, const std::optional<std::string>& path,
                 std::int64_t fileSize, std::function<void(const std::optional<ns::Data>& jpeg)> done) {
  queue->async([path, fileSize, done = std::move(done)] {
    std::optional<ns::Data> data;
    if (path) {
      if (auto image = normalizedImage(ui::Image::imageWithContentsOfOwnFile(*path, ns::File::kDocumentPictureLimit), fileSize)) {
        ns::Data jpeg = image->JPEGRepresentation(kRenditionJPEGQuality);
        // An empty encoding counts as none.
        if (!jpeg.empty()) data = std::move(jpeg);
      }
    }
    ns::DispatchQueue::main()->async([done, data] { done(data); });
  });
}

}  // namespace gallery
