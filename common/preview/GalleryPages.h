// What the picture galleries of both generations decide for a page: whether
// it asks for a rendition job, what it shows, the words of its notice, how a
// picture is fitted and zoomed, and at which bitmap scale a rendition is
// drawn. The screens gather the facts and carry the answers out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/uikit/Geometry.h"

namespace gallery {

// Preview record statuses (0: no record).
enum class PreviewStatus : std::int64_t { None = 0, Preparing = 1, Ready = 2, Failed = 3, Gone = 4, NoRendition = 5 };

// More than 50 MiB free: room for a rendition. -1 (unknown) is no room.
inline constexpr std::int64_t kRoomForRendition = 52428801;
// The old pages convert with exactly 50 MiB free.
inline constexpr std::int64_t kOldRoomForRendition = 52428800;
// A downloaded copy shown in place of a rendition is below 5 MiB.
inline constexpr std::int64_t kSmallCopy = 5242880;

struct PageFacts {
  std::int64_t previewStatus = 0;
  bool renditionCurrent = false;  // status 2, its file there, of the entry's revision
  bool copyCurrent = false;       // a finished download of the entry's revision, its file there
  std::int64_t freeSpace = 0;
  bool network = false;
  std::int64_t copySize = 0;  // the download record's size
  bool hasPreviewRecord = false;
  // At least `floor` bytes free.
  bool room(std::int64_t floor = kRoomForRendition) const { return freeSpace >= floor; }
  bool smallCopy() const { return copySize < kSmallCopy; }
};

// The request phase: the job a page asks the gallery for.
enum class PageRequest { Nothing, ConvertCopy, FetchRendition };
// A page whose status says ready while its rendition is missing or of
// another revision is asked for again, like one without a rendition, so
// that no page stays empty.
PageRequest requestFor(const PageFacts& facts);

// The display phase.
enum class PageDisplay { Nothing, Rendition, Copy, Notice };
struct DisplayAnswer {
  PageDisplay what = PageDisplay::Nothing;
  // The notice's given message key, when it has one.
  std::optional<std::string> message;
};
DisplayAnswer displayFor(const PageFacts& facts);

// The notice's words (a localisation key), first match wins: no network,
// the given message, statuses 1 and 2 none, 4 gone, any other the failure.
std::optional<std::string> noticeText(bool network, const std::optional<std::string>& message,
                                      std::int64_t previewStatus);

inline constexpr const char* kNoServer = "无法连接服务器";
inline constexpr const char* kCannotPreview = "抱歉，该文件暂时无法预览";
inline constexpr const char* kFileGone = "文件已不存在";

// A picture of `image` points fitted into a page: never enlarged, centred.
ui::Rect fitPicture(ui::Size image, ui::Size page);

// Zoom runs from 1 to 3; a double tap at 1 doubles, at any other scale halves.
inline constexpr double kMinimumZoom = 1.0;
inline constexpr double kMaximumZoom = 3.0;
double doubleTapScale(double current);
// The area to zoom to: the scroll view's size over the scale, with the tap
// point as its top-left corner.
ui::Rect zoomRectForScale(ui::Size scrollView, double scale, ui::Point tap);
// The picture's centre while zooming, so that a picture smaller than the
// view stays centred.
ui::Point zoomedCentre(ui::Size scrollView, ui::Size content);

// The bitmap scale a rendition of a file of that many bytes is drawn at.
double renditionScaleForFileSize(std::int64_t bytes);
inline constexpr double kRenditionJPEGQuality = 0.8;

}  // namespace gallery
