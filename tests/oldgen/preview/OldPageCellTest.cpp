// One page of the old picture pager on a 375 x 667 phone page: what its
// records and files make it show or ask for, how a picture is fitted, and
// the zoom and events of its gestures.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/preview/GalleryPages.h"
#include "oldgen/screens/preview/KMFileCell.h"
#include "platform/foundation/URL.h"
#include "tests/oldgen/screens/browser/OldBrowserFixture.h"
#include "tests/support/PicturesOfSize.h"

namespace oldpagecelltest {
namespace {

using A = ui::Automation;

// The revision picture() gives the detail record. A rendition or copy with the same one counts as
// current, while the "rev-1" copy in the records table is stale and makes the page fetch.
constexpr const char* kRev = "rev-2";

class OldPageCellTest : public oldbrowsertest::OldBrowserFixture {
 protected:
  void SetUp() override {
    OldBrowserFixture::SetUp();
    // 2^40 bytes, so the outcome does not hang on the disk of the machine running the test; the
    // records test sets its own figure for each row.
    KMData::setFreeDiskSpaceForTesting(std::int64_t{1} << 40);
  }
  // A new page on the screen (the pager clears a reused one before it
  // fills it again).
  void newCell() {
    if (cell) cell->removeFromSuperview();
    cell = std::make_shared<KMFileCell>(ui::RectMake(0, 0, 375, 667));
    rootView()->addSubview(cell);
    // The request is only noted, not carried out: nothing is fetched or converted here, so what a
    // record holds after a fill is the page's own doing.
    cell->setStartDownloadBlock([this](const std::shared_ptr<DocRelation>&, bool fetch) {
      asked.push_back(fetch ? "fetch" : "convert");
    });
    cell->setMyBlock([this](const std::string& event) { events.push_back(event); });
  }
  void TearDown() override {
    // The override is static and would outlast this fixture, so it is taken back for the tests
    // that follow.
    KMData::setFreeDiskSpaceForTesting(std::nullopt);
    OldBrowserFixture::TearDown();
  }

  std::shared_ptr<DocRelation> picture(const std::string& name, std::int64_t size = 1000) {
    // The document id comes from the name, and both go into the cache path, so tests that loop
    // give each picture a new name to keep its records and files apart.
    auto e = treerecords::node(context, "pic-" + name, name, size, nullptr);
    e->docDetail()->setRev(std::string(kRev));
    return e;
  }
  // A file of the user's cache under a relative path of the given kind.
  std::string writeCacheFile(const std::shared_ptr<DocRelation>& e, const std::string& kind, const std::string& bytes) {
    const std::string relative = KMData::creatFileCachePathFromFileName_docID_cacheType(
        e->docDetail()->docName().value_or(""), e->docID().value_or(""), kind);
    auto url = ns::URL::URLWithString(*KMData::getAbsolutePathWithRelativePath_pathHandleType(relative, 2));
    // An ofstream does not create missing directories; without this the write would fail silently
    // and the page would find no file.
    std::filesystem::create_directories(std::filesystem::path(url->path()).parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // page reads them. The records get the relative path, not this absolute one.
    std::ofstream(url->path(), std::ios::binary) << bytes;
    return relative;
  }
  void giveRendition(const std::shared_ptr<DocRelation>& e, const std::string& bytes, std::int64_t status = 2) {
    auto preview = treerecords::insert<DocPreview>(context);
    preview->setDocID(e->docID());
    preview->setStatus(status);
    preview->setRev(std::string(kRev));
    preview->setCachePath(writeCacheFile(e, "thumbnailCache", bytes));
    e->setDocPreview(preview);
  }
  // dataSize is only what the record claims and is independent of the length of bytes, so a tiny
  // picture can stand for a copy of 5 MiB.
  void giveCopy(const std::shared_ptr<DocRelation>& e, const std::string& bytes, std::optional<std::string> rev,
                std::int64_t dataSize = 1000) {
    auto download = treerecords::insert<DocDownload>(context);
    download->setDocID(e->docID());
    download->setStatus(5);
    download->setRev(std::move(rev));
    download->setDataSize(dataSize);
    download->setCachePath(writeCacheFile(e, "downloadCache", bytes));
    e->setDocDownload(download);
  }
  // What the page came to: the fitted picture's frame, the notice's text or
  // what it asked the pager for.
  std::string fill(const std::shared_ptr<DocRelation>& e) {
    // Requests left by an earlier fill would otherwise be returned as this one's answer.
    asked.clear();
    newCell();
    cell->addImagefromLocalOrNetwork(e);
    // A request outranks whatever the page shows meanwhile, and a notice outranks a picture; the
    // order of these checks decides the answer.
    if (!asked.empty()) return asked.back();
    // A notice view can exist without being on the page, so it counts only while it has a
    // superview.
    if (cell->noticeView() && cell->noticeView()->superview()) {
      for (const auto& v : cell->noticeView()->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) return "notice " + label->text();
    }
    if (!cell->imageView()) return "nothing";
    const ui::Rect f = cell->imageView()->frame();
    std::ostringstream out;
    // The stream prints six significant digits, just enough for values such as 192.875; a longer
    // fraction in an expected string would not match.
    out << "picture " << f.width() << "x" << f.height() << " at " << f.origin.x << "," << f.origin.y;
    return out.str();
  }

  std::shared_ptr<KMFileCell> cell;
  std::vector<std::string> asked;
  std::vector<std::string> events;
};

TEST_F(OldPageCellTest, APictureIsFittedIntoThePageAndCentred) {
  // The smaller of the two side ratios scales a large picture: 4000 x 3000 takes 375/4000, giving
  // a height of 281.25 and a top of (667 - 281.25) / 2 = 192.875. A picture smaller than the page
  // is not enlarged: 200 x 100 keeps its size and is only centred, at (375 - 200) / 2 = 87.5.
  struct Case {
    double width, height;
    const char* expected;
  } cases[] = {
      {4000, 3000, "picture 375x281.25 at 0,192.875"},
      {1000, 4000, "picture 166.75x667 at 104.125,0"},
      {200, 100, "picture 200x100 at 87.5,283.5"},
      {750, 1334, "picture 375x667 at 0,0"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    auto e = picture("p" + std::to_string(n++) + ".png");
    giveRendition(e, picturesofsize::pictureBytes(c.width, c.height));
    EXPECT_EQ(fill(e), c.expected);
    EXPECT_DOUBLE_EQ(cell->scrollView()->zoomScale(), 1.0);
    EXPECT_EQ(cell->scrollView()->superview().get(), cell->contentView().get());
  }
}

// The records decide: a notice, a server rendition, a conversion of the
// downloaded copy, or the copy itself when there is no room to convert.
TEST_F(OldPageCellTest, TheRecordsDecideWhatThePageShowsOrAsksFor) {
  const std::string png = picturesofsize::pictureBytes(40, 30);
  // The floor itself is still enough room to convert; one byte less is not, and then the recorded
  // size of the copy decides.
  const std::int64_t floor = gallery::kOldRoomForRendition;
  struct Case {
    const char* label;
    std::int64_t previewStatus;  // -1: no preview record
    bool copy;
    std::optional<std::string> copyRev;
    // The limit for showing the copy itself lies at 5 x 1048576 = 5242880: one byte below it the
    // 40 x 30 picture appears, at it the notice does. The file's bytes are the same in both rows.
    std::int64_t copySize;
    std::int64_t freeSpace;
    const char* expected;
  } cases[] = {
      {"gone from the server", 4, false, std::nullopt, 0, floor, "notice 文件已不存在"},
      {"cannot be previewed", 5, true, kRev, 1000, floor, "notice 抱歉，该文件暂时无法预览"},
      {"failed, downloaded: converted again", 3, true, kRev, 1000, floor, "convert"},
      {"nothing on the device", -1, false, std::nullopt, 0, floor, "fetch"},
      {"a copy of another revision", -1, true, std::string("rev-1"), 1000, floor, "fetch"},
      {"a current copy, exactly the floor free", -1, true, kRev, 1000, floor, "convert"},
      {"a current copy, a byte less free, small", -1, true, kRev, 5242879, floor - 1, "picture 40x30 at 167.5,318.5"},
      {"a current copy, a byte less free, 5 MiB", -1, true, kRev, 5242880, floor - 1,
       "notice 抱歉，该文件暂时无法预览"},
      {"a copy without revisions", -1, true, std::nullopt, 1000, floor, "convert"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto e = picture("r" + std::to_string(n++) + ".png");
    // The detail loses its revision too, so neither side has one; the row expects that to pass as
    // a current copy.
    if (!c.copyRev && c.copy) e->docDetail()->setRev(std::nullopt);
    // This preview record has neither a revision nor a cache path, so its status alone has to
    // bring about the expected result.
    if (c.previewStatus >= 0) {
      auto preview = treerecords::insert<DocPreview>(context);
      preview->setDocID(e->docID());
      preview->setStatus(c.previewStatus);
      e->setDocPreview(preview);
    }
    if (c.copy) giveCopy(e, png, c.copyRev, c.copySize);
    KMData::setFreeDiskSpaceForTesting(c.freeSpace);
    EXPECT_EQ(fill(e), c.expected);
    // Since the block converts nothing, the step from 3 back to 1 was made by the fill itself.
    if (c.previewStatus == 3) {
      EXPECT_EQ(e->docPreview()->status(), 1) << "asked again at the next fill";
    }
  }
}

TEST_F(OldPageCellTest, ADoubleTapZoomsInAndOutAndALongPressIsReportedOnce) {
  auto e = picture("zoom.png");
  giveRendition(e, picturesofsize::pictureBytes(200, 100));
  ASSERT_EQ(fill(e), "picture 200x100 at 87.5,283.5");
  A::settle();
  A::doubleTap(cell->imageView());
  // The zoom is animated, so the scale is read only once the animation has ended.
  A::finishAnimations();
  EXPECT_DOUBLE_EQ(cell->scrollView()->zoomScale(), 2.0);
  A::doubleTap(cell->imageView());
  A::finishAnimations();
  EXPECT_DOUBLE_EQ(cell->scrollView()->zoomScale(), 1.0);
  // Zooming in and zooming out report the same event, one for each double tap.
  EXPECT_EQ(events, (std::vector<std::string>{"双击", "双击"}));

  events.clear();
  A::longPress(cell->imageView());
  ns::RunLoop::main().drain();
  EXPECT_EQ(events, std::vector<std::string>{"longPress"});
}

TEST_F(OldPageCellTest, AGIFIsShownAnimatedWithoutAConversion) {
  auto e = picture("moving.GIF");
  // With a current copy, no rendition and ample space, a PNG would ask for a conversion, as the
  // records table shows; here the copy itself is shown. The upper-case extension has to be
  // recognised as well.
  giveCopy(e, picturesofsize::twoFrameGIF(), kRev);
  // The 2 x 2 frames keep their size: (375 - 2) / 2 = 186.5 and (667 - 2) / 2 = 332.5.
  EXPECT_EQ(fill(e), "picture 2x2 at 186.5,332.5");
  ASSERT_EQ(cell->imageView()->animationImages().size(), 2u);
  EXPECT_TRUE(cell->imageView()->isAnimating());
}

}  // namespace
}  // namespace oldpagecelltest
