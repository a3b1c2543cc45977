// The galleries' page decisions, fitting, zoom and rendition scale: one
// table of page facts against the job asked for, what is shown and the
// notice's words, with the free-space and copy-size bounds on both sides.
#include <gtest/gtest.h>

#include "common/preview/GalleryPages.h"

namespace {

using gallery::PageDisplay;
using gallery::PageFacts;
using gallery::PageRequest;

// Exactly 50 × 1024 × 1024 bytes. The bound is exclusive: this many free bytes count as no room
// and one byte more as room, so the pair tests the comparison on both sides of its edge.
constexpr std::int64_t kNoRoom = 52428800;
constexpr std::int64_t kRoom = 52428801;

// One row gives the facts and the two answers expected from them. The notice is compared only in
// rows whose display is Notice, so the empty one in the other rows is a filler and proves nothing
// about their words.
struct PageCase {
  const char* what;
  PageFacts facts;
  PageRequest request;
  PageDisplay display;
  std::optional<std::string> notice;  // the words the notice shows
};

// The arguments are positional, and three of them are bools that the compiler won't tell apart:
// rendition, copy, then network after the space. The default copy size lies well under the 5 MiB
// bound. A row without a preview record has to spell out the 1000 to reach the last argument.
PageFacts facts(std::int64_t status, bool rendition, bool copy, std::int64_t space, bool network,
                std::int64_t copySize = 1000, bool record = true) {
  PageFacts f;
  f.previewStatus = status;
  f.renditionCurrent = rendition;
  f.copyCurrent = copy;
  f.freeSpace = space;
  f.network = network;
  f.copySize = copySize;
  f.hasPreviewRecord = record;
  return f;
}

TEST(GalleryPages, EachPageCaseAsksShowsAndWordsItsNotice) {
  const std::string noServer = gallery::kNoServer, cannot = gallery::kCannotPreview, gone = gallery::kFileGone;
  // Request and display are decided separately, so a row can have both: a failed job with room and
  // network is asked for again while its notice is up. The copy's size matters in the rows without
  // room: 5242879 bytes are shown as they are, 5242880 (5 × 1024 × 1024) give the notice.
  const PageCase cases[] = {
      {"ready rendition", facts(2, true, false, kNoRoom, false), PageRequest::Nothing, PageDisplay::Rendition, {}},
      {"ready status, rendition missing: asked again", facts(2, false, false, kRoom, true), PageRequest::FetchRendition,
       PageDisplay::Nothing, {}},
      {"ready status, rendition stale, copy current", facts(2, false, true, kRoom, true), PageRequest::ConvertCopy,
       PageDisplay::Nothing, {}},
      {"no record, room, network", facts(0, false, false, kRoom, true, 1000, false), PageRequest::FetchRendition,
       PageDisplay::Nothing, {}},
      {"copy current, room", facts(0, false, true, kRoom, true, 1000, false), PageRequest::ConvertCopy,
       PageDisplay::Nothing, {}},
      {"copy current, room, offline", facts(0, false, true, kRoom, false, 1000, false), PageRequest::ConvertCopy,
       PageDisplay::Nothing, {}},
      {"failed job, room, network", facts(3, false, false, kRoom, true), PageRequest::FetchRendition,
       PageDisplay::Notice, cannot},
      {"gone, room, network", facts(4, false, false, kRoom, true), PageRequest::FetchRendition, PageDisplay::Notice,
       gone},
      {"no rendition, room, network", facts(5, false, false, kRoom, true), PageRequest::FetchRendition,
       PageDisplay::Notice, cannot},
      {"preparing, room, network", facts(1, false, false, kRoom, true), PageRequest::FetchRendition,
       PageDisplay::Nothing, {}},
      {"room, offline, no copy", facts(0, false, false, kRoom, false, 1000, false), PageRequest::Nothing,
       PageDisplay::Notice, noServer},
      {"exactly 50 MiB free is no room: small copy shown", facts(0, false, true, kNoRoom, true, 5242879, false),
       PageRequest::Nothing, PageDisplay::Copy, {}},
      {"no room, copy of exactly 5 MiB", facts(0, false, true, kNoRoom, true, 5242880, false), PageRequest::Nothing,
       PageDisplay::Notice, cannot},
      {"no room, no copy", facts(0, false, false, kNoRoom, true, 1000, false), PageRequest::Nothing,
       PageDisplay::Notice, cannot},
      {"unknown free space", facts(0, false, false, -1, true, 1000, false), PageRequest::Nothing, PageDisplay::Notice,
       cannot},
      {"no room, offline: the network words win", facts(0, false, false, kNoRoom, false, 1000, false),
       PageRequest::Nothing, PageDisplay::Notice, noServer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(gallery::requestFor(c.facts), c.request);
    const auto shown = gallery::displayFor(c.facts);
    EXPECT_EQ(shown.what, c.display);
    if (c.display == PageDisplay::Notice) {
      // The message chosen by displayFor goes through noticeText together with the network flag
      // and the status, so a row checks the final words of both steps and not the message alone.
      EXPECT_EQ(gallery::noticeText(c.facts.network, shown.message, c.facts.previewStatus), c.notice);
    }
  }
  // A job that ends with status 1 shows the broken picture without words.
  EXPECT_EQ(gallery::noticeText(true, std::nullopt, 1), std::nullopt);
}

// The scale is the smallest of the width ratio, the height ratio and 1. For 4000×3000 the ratios
// are 0.1 and about 0.27, so the picture becomes 400×300 and starts at y = (800 − 300) / 2 = 250.
// For 200×100 both ratios exceed 1, so it keeps its size and is only centred, at (100, 350).
TEST(GalleryPages, PicturesAreFittedNeverEnlargedAndCentred) {
  const ui::Size page{400, 800};
  struct Case {
    ui::Size image;
    ui::Rect fitted;
  };
  const Case cases[] = {{{4000, 3000}, ui::RectMake(0, 250, 400, 300)},
                        {{200, 100}, ui::RectMake(100, 350, 200, 100)},
                        {{400, 1600}, ui::RectMake(100, 0, 200, 800)},
                        {{400, 800}, ui::RectMake(0, 0, 400, 800)}};
  for (const auto& c : cases) {
    const ui::Rect r = gallery::fitPicture(c.image, page);
    EXPECT_DOUBLE_EQ(r.origin.x, c.fitted.origin.x);
    EXPECT_DOUBLE_EQ(r.origin.y, c.fitted.origin.y);
    EXPECT_DOUBLE_EQ(r.size.width, c.fitted.size.width);
    EXPECT_DOUBLE_EQ(r.size.height, c.fitted.size.height);
  }
}

TEST(GalleryPages, DoubleTapZoomsFromTheTapPoint) {
  EXPECT_DOUBLE_EQ(gallery::doubleTapScale(1.0), 2.0);
  EXPECT_DOUBLE_EQ(gallery::doubleTapScale(3.0), 1.5);
  EXPECT_DOUBLE_EQ(gallery::doubleTapScale(2.0), 1.0);
  // The rectangle is the page divided by the scale, 400 / 2 by 800 / 2, and its origin is the tap
  // point itself; the rectangle is not centred on the tap.
  const ui::Rect r = gallery::zoomRectForScale({400, 800}, 2.0, {30, 40});
  EXPECT_DOUBLE_EQ(r.origin.x, 30);
  EXPECT_DOUBLE_EQ(r.origin.y, 40);
  EXPECT_DOUBLE_EQ(r.size.width, 200);
  EXPECT_DOUBLE_EQ(r.size.height, 400);
  // On each axis the centre is half the larger of page and content: 400 / 2 = 200 where the
  // content is narrower than the page, 1000 / 2 = 500 where it is taller.
  const ui::Point centred = gallery::zoomedCentre({400, 800}, {200, 1000});
  EXPECT_DOUBLE_EQ(centred.x, 200);
  EXPECT_DOUBLE_EQ(centred.y, 500);
}

TEST(GalleryPages, RenditionScaleByFileSizeAtItsBounds) {
  // The steps lie at 1, 5 and 10 MiB, and each bound belongs to the smaller file's scale: 1048576
  // bytes keep 1.0, one byte more drops to 0.6.
  const std::pair<std::int64_t, double> cases[] = {{0, 1.0},        {1048576, 1.0},  {1048577, 0.6}, {5242880, 0.6},
                                                   {5242881, 0.4},  {10485760, 0.4}, {10485761, 0.2}};
  for (const auto& [bytes, scale] : cases) EXPECT_DOUBLE_EQ(gallery::renditionScaleForFileSize(bytes), scale) << bytes;
}

}  // namespace
