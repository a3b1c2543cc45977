/*
 * Holds a gallery page's decisions and geometry as functions that keep no state. requestFor and
 * displayFor test the same facts in the same order (rendition, room, copy, network), so a page
 * left empty by one has a job asked for by the other. A notice without a message gets its words
 * from noticeText.
 */
#include "common/preview/GalleryPages.h"

namespace gallery {

namespace {
constexpr std::int64_t status(PreviewStatus s) { return static_cast<std::int64_t>(s); }
}  // namespace

PageRequest requestFor(const PageFacts& facts) {
  if (facts.renditionCurrent) return PageRequest::Nothing;
  // Fetching needs the room as well as converting. Exactly 52428800 bytes free is one byte short.
  if (!facts.room()) return PageRequest::Nothing;
  // A current copy comes before the network, so it is converted even offline.
  if (facts.copyCurrent) return PageRequest::ConvertCopy;
  if (facts.network) return PageRequest::FetchRendition;
  return PageRequest::Nothing;
}

DisplayAnswer displayFor(const PageFacts& facts) {
  if (facts.renditionCurrent) return {PageDisplay::Rendition, std::nullopt};
  if (facts.room()) {
    if (facts.copyCurrent) return {};
    if (facts.network) {
      // Statuses 1 and 2 wait for their job (a stale 2 was asked again).
      const bool waiting = !facts.hasPreviewRecord || facts.previewStatus == status(PreviewStatus::Preparing) ||
                           facts.previewStatus == status(PreviewStatus::Ready);
      if (waiting) return {};
      // No message here: the record's status picks the words in noticeText.
      return {PageDisplay::Notice, std::nullopt};
    }
    return {PageDisplay::Notice, std::string(kNoServer)};
  }
  // Without room the copy itself is shown, if below 5242880 bytes; one of exactly that size gets
  // the notice.
  if (facts.copyCurrent && facts.smallCopy()) return {PageDisplay::Copy, std::nullopt};
  return {PageDisplay::Notice, std::string(kCannotPreview)};
}

std::optional<std::string> noticeText(bool network, const std::optional<std::string>& message,
                                      std::int64_t previewStatus) {
  if (!network) return std::string(kNoServer);
  if (message) return message;
  if (previewStatus == status(PreviewStatus::Preparing) || previewStatus == status(PreviewStatus::Ready))
    return std::nullopt;
  if (previewStatus == status(PreviewStatus::Gone)) return std::string(kFileGone);
  return std::string(kCannotPreview);
}

ui::Rect fitPicture(ui::Size image, ui::Size page) {
  ui::Size fitted = image;
  if (page.width > 0 && page.height > 0) {
    const double rx = image.width / page.width;
    const double ry = image.height / page.height;
    // The tighter side decides. A 4000 x 3000 picture in a 400 x 800 page has rx 10 and ry 3.75,
    // so it becomes 400 x 300 at (0, 250).
    if (ry >= rx && ry >= 1) {
      fitted = {image.width / ry, page.height};
    } else if (rx >= 1 && ry < rx) {
      fitted = {page.width, image.height / rx};
    }
  }
  return ui::RectMake((page.width - fitted.width) / 2, (page.height - fitted.height) / 2, fitted.width,
                      fitted.height);
}

double doubleTapScale(double current) { return current == 1.0 ? current * 2 : current / 2; }

ui::Rect zoomRectForScale(ui::Size scrollView, double scale, ui::Point tap) {
  return ui::RectMake(tap.x, tap.y, scrollView.width / scale, scrollView.height / scale);
}

ui::Point zoomedCentre(ui::Size scrollView, ui::Size content) {
  // Half the spare space is added per axis: content 400 x 300 in a 400 x 800 view is centred at
  // (200, 400).
  const double x = scrollView.width > content.width ? (scrollView.width - content.width) / 2 : 0;
  const double y = scrollView.height > content.height ? (scrollView.height - content.height) / 2 : 0;
  return {content.width / 2 + x, content.height / 2 + y};
}

double renditionScaleForFileSize(std::int64_t bytes) {
  // Limits are inclusive: 5242880 bytes gives 0.6, one byte more 0.4.
  if (bytes <= 1048576) return 1.0;
  if (bytes <= 5242880) return 0.6;
  if (bytes <= 10485760) return 0.4;
  return 0.2;
}

}  // namespace gallery
