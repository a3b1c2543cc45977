// Thumbnails kept by the old store: received bytes stored under the user's
// cache and marked, the asking old list told in every case, and stored
// thumbnails put into the old list rows and grid cells.
#include <gtest/gtest.h>

#include <filesystem>

#include "oldgen/screens/browser/KMTableViewController.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "oldgen/screens/panels/KMCollectionViewCell.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/ImageView.h"
#include "tests/oldgen/store/OldTreeFixture.h"

namespace {

// Records each relation it is handed instead of drawing it, so a test can count the calls and see
// which relation came with them. It derives from KMTableViewController, the kind of screen the
// store tells; a plain ui::ViewController gets no call.
class AskingList : public KMTableViewController {
 public:
  void showThumbnailAndStartNext(const std::shared_ptr<DocRelation>& relation) override { told.push_back(relation); }
  std::vector<std::shared_ptr<DocRelation>> told;
};

// Real PNG bytes of one even colour: four bytes a pixel, so 30 x 20 starts as 2400 bytes before
// encoding. The cast comes first so that the whole product is computed as std::size_t.
ns::Data pictureBytes(int w, int h) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 200);
  return ui::Image(w, h, 1, std::move(px)).PNGRepresentation();
}

class OldThumbnail : public OldTreeFixture {
 protected:
  void SetUp() override {
    OldTreeFixture::SetUp();
    // Needs the store that the base set-up has just fetched. That store is shared by the process,
    // so the id found here is put back in TearDown.
    previousUser_ = store->sUserId();
    store->setSUserId(std::string("old-user"));
  }
  void TearDown() override {
    store->setSUserId(previousUser_);
    OldTreeFixture::TearDown();
  }
  // Saves a relation and its thumbnail, linked from both sides, with status 1. A test that still
  // reads 1 after a call has therefore seen the status left alone. With inFolder false the
  // relation has no parent, as for a search hit.
  std::shared_ptr<DocThumbnail> thumbnailOf(const std::string& id, bool inFolder) {
    auto folder = inFolder ? node("gns://LIB/DIR", "DIR", -1) : nullptr;
    auto relation = node(id, "pic.png", 10, folder);
    auto thumbnail = insert<DocThumbnail>();
    thumbnail->setDocID(id);
    thumbnail->setDocName(std::string("pic.png"));
    thumbnail->setStatus(1);
    thumbnail->setDocRelation(relation);
    relation->setDocThumbnail(thumbnail);
    EXPECT_TRUE(context->save());
    return thumbnail;
  }
  // The thumbnail keeps a relative path, which is first turned into the text of a URL; only that
  // URL's path can be looked up on disk. A path that gives no text or no URL counts as not stored.
  bool fileStored(const std::shared_ptr<DocThumbnail>& thumbnail) {
    auto text = KMData::getAbsolutePathWithRelativePath_pathHandleType(thumbnail->cachePath(), 2);
    auto url = text ? ns::URL::URLWithString(*text) : std::nullopt;
    return url && std::filesystem::exists(url->path());
  }

 private:
  std::optional<std::string> previousUser_;
};

TEST_F(OldThumbnail, ReceivedBytesAreStoredAndTheAskingListIsToldInEveryCase) {
  struct Case {
    const char* what;
    std::optional<ns::Data> data;
    bool arrived;
    bool inFolder;
    std::int64_t status;
    bool stored;
  };
  // Status 2 goes with stored bytes, even bytes that are no picture; 3 with an arrival that
  // brought nothing; 1, the starting value, with a reported failure.
  const Case cases[] = {
      {"a picture", pictureBytes(30, 20), true, true, 2, true},
      {"a search hit", pictureBytes(20, 30), true, false, 2, true},
      {"bytes that are no picture", ns::Data{'n', 'o'}, true, true, 2, true},
      {"no bytes", ns::Data{}, true, true, 3, false},
      {"reported as failed", std::nullopt, false, true, 1, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new id for each case, P1 to P5, keeps one case from finding the file another has stored.
    auto thumbnail = thumbnailOf("gns://LIB/DIR/P" + std::to_string(++n), c.inFolder);
    auto list = std::make_shared<AskingList>();
    KMData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(list, thumbnail, c.data, c.arrived);
    // The list must still be untold when the call returns; it hears of the result only once the
    // main queue is drained.
    EXPECT_TRUE(list->told.empty()) << "on the main queue";
    ns::RunLoop::main().drain();
    ASSERT_EQ(list->told.size(), 1u);
    EXPECT_EQ(list->told[0], thumbnail->docRelation());
    EXPECT_EQ(thumbnail->status(), std::optional<std::int64_t>(c.status));
    EXPECT_EQ(fileStored(thumbnail), c.stored);
    // An arrival without bytes is checked too: its cachePath is set although no file stands there.
    if (c.arrived) {
      EXPECT_EQ(thumbnail->cachePath(),
                KMData::creatFileCachePathFromFileName_docID_cacheType("pic.png", thumbnail->docID().value_or(""),
                                                                       "thumbnailIconCache"));
    }
  }

  // Another screen is not told; signed out nothing happens.
  auto other = thumbnailOf("gns://LIB/DIR/OTHER", true);
  KMData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(
      std::make_shared<ui::ViewController>(), other, pictureBytes(4, 4), true);
  ns::RunLoop::main().drain();
  EXPECT_EQ(other->status(), std::optional<std::int64_t>(2));
  auto list = std::make_shared<AskingList>();
  // Signed out before the call, so status 1 and an untold list show that the bytes were ignored.
  // The base TearDown puts the flag back.
  store->setSFlagIsLogin(false);
  auto later = thumbnailOf("gns://LIB/DIR/LATER", true);
  KMData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(list, later, pictureBytes(4, 4), true);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(list->told.empty());
  EXPECT_EQ(later->status(), std::optional<std::int64_t>(1));
}

TEST_F(OldThumbnail, RowsWidenTo40ForAStoredThumbnailAndGoBackTo32) {
  auto thumbnail = thumbnailOf("gns://LIB/DIR/P", true);
  // Without an asking list the bytes are stored all the same, which the status 2 below confirms.
  KMData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(nullptr, thumbnail, pictureBytes(60, 40),
                                                                              true);
  ns::RunLoop::main().drain();
  ASSERT_EQ(thumbnail->status(), std::optional<std::int64_t>(2));
  auto relation = thumbnail->docRelation();

  auto row = std::make_shared<yvCategoryCell>();
  ASSERT_EQ(row->leftImageView()->frame(), (ui::Rect{{18, 18}, {32, 32}}));
  auto grid = KMCollectionViewCell::initWithFrame(ui::RectMake(0, 0, 80, 110));
  KMData::showThumbnailForCell_CollectionCell_withDocRelation(row, grid, relation);
  ASSERT_TRUE(row->leftImageView()->image());
  EXPECT_EQ(row->leftImageView()->image()->pixelWidth(), 40);
  // The wider frame keeps its centre: 18 + 32 / 2 and 14 + 40 / 2 are both 34.
  EXPECT_EQ(row->leftImageView()->frame(), (ui::Rect{{14, 14}, {40, 40}}));
  EXPECT_FALSE(grid->mainImageView()->image()) << "the row takes it";

  // A view that is no old row: the grid cell gets it.
  KMData::showThumbnailForCell_CollectionCell_withDocRelation(std::make_shared<ui::View>(), grid, relation);
  EXPECT_TRUE(grid->mainImageView()->image());

  // Only the status changes; the file stays on disk. The row was widened above, so this shows that
  // a reused row is set back, and that a null grid cell is accepted.
  thumbnail->setStatus(3);
  KMData::showThumbnailForCell_CollectionCell_withDocRelation(row, nullptr, relation);
  EXPECT_EQ(row->leftImageView()->frame(), (ui::Rect{{18, 18}, {32, 32}}));
}

TEST_F(OldThumbnail, TheImageHelpers) {
  auto strip = store->GetImageWithColor_andHeight(ui::Color::colorWithRed_green_blue_alpha(1, 0, 0, 1), 44);
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->size().width, 1);
  EXPECT_EQ(strip->size().height, 44);
  // Pixel row 43 is the last of 44, so the colour reaches the bottom of the strip.
  EXPECT_GT(strip->colorAtPixel(0, 43).red(), 0.9);

  auto picture = ui::Image::imageWithData(pictureBytes(300, 200));
  ASSERT_TRUE(picture);
  // The cut lies inside the 300 x 200 picture: it runs from 50 to 250 across and takes the full
  // height.
  auto cut = KMData::cut_ImageFromImage_inRect(picture, ui::RectMake(50, 0, 200, 200));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->pixelWidth(), 200);
  auto redrawn = KMData::normalizedImage_withScale_withFileSize_withType(picture, 0.05, 3000000, "isDownload");
  ASSERT_TRUE(redrawn);
  EXPECT_NEAR(redrawn->scale(), 0.09, 1e-9);
}

}  // namespace
