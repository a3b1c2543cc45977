// Thumbnails kept by the new store: the received picture stored as its
// centred square in the user's cache, the record marked, the asking screen
// told; stored thumbnails put into list rows and grid cells; the rows of a
// folder the user may no longer see.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "newgen/store/PXDData.h"
#include "newgen/store/PXDThumbnailViews.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/uikit/Screen.h"
#include "tests/newgen/store/StoreFixture.h"
#include "tests/support/SharedStoreHere.h"

namespace {

// Follows a thumbnail from the received bytes to the views that show it. Saving is queued on the
// main loop, so a test drains the loop before it looks at the record's status, the file in the
// cache or the screen that was told. Showing then starts from the relation, reads its thumbnail
// record and the stored file, and fills a list row or a grid cell. The small screen, row and cell
// classes stand in for the real views and merely record or hold what the store gives them. The
// last tests cover folders without permission and the image helpers.
class AskingScreen : public ns::Object, public PXDThumbnailListScreen {
 public:
  void showThumbnailAndStartNext(const std::shared_ptr<DocRelation>& relation) override { told.push_back(relation); }
  std::vector<std::shared_ptr<DocRelation>> told;
};

// Starts with the plain icon's frame, 32 points wide at 18. The tests tell a shown thumbnail from
// an icon by how this frame changes.
class Row : public ui::View, public PXDThumbnailListRow {
 public:
  std::shared_ptr<ui::ImageView> leftImageView() const override { return left; }
  std::shared_ptr<ui::ImageView> left = ui::ImageView::create({{18, 18}, {32, 32}});
};

class GridCell : public ui::View, public PXDThumbnailGridCell {
 public:
  std::shared_ptr<ui::ImageView> mainImageView() const override { return main; }
  std::shared_ptr<ui::ImageView> main = ui::ImageView::create({{0, 0}, {80, 80}});
};

// Red left and right bands around a green middle square.
ns::Data pictureBytes(int w, int h) {
  // Filled with 255 so that the alpha byte, which the loop never writes, stays opaque.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      // For 300 by 200 the columns 50 to 249 are green, with 50 red columns on each side. A square
      // cut anywhere but in the centre would show red at one edge.
      const bool middle = x >= (w - h) / 2 && x < (w + h) / 2;
      p[0] = middle ? 0 : 255;
      p[1] = middle ? 255 : 0;
      p[2] = 0;
    }
  }
  return ui::Image(w, h, 1, std::move(px)).PNGRepresentation();
}

class ThumbnailStore : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    store_ = PXDData::sharedInstance();
    // The stores are opened in the sandbox the base has just set up, so this has to come after the
    // base's SetUp and before the context is taken.
    corvane::test::openSharedStoresHere(*store_);
    store_->setSUserId(std::string("user-1"));
    store_->setSFlagIsLogin(true);
    store_->setNoticePresenter([this](const std::string& text, const std::string& image) {
      notices_.push_back(text + "|" + image);
    });
    context_ = store_->coreDataOperator()->managedObjectContext();
  }
  void TearDown() override {
    // The store is shared and outlives the fixture, while the presenter holds this; it has to go
    // before the fixture does.
    store_->setNoticePresenter(nullptr);
    StoreFixture::TearDown();
  }

  template <class T>
  std::shared_ptr<T> insert() {
    return std::dynamic_pointer_cast<T>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(T::kEntityName, context_));
  }
  // A picture in a folder, with its thumbnail record.
  std::shared_ptr<DocThumbnail> pictureWithThumbnail(std::int64_t status) {
    auto folder = insert<DocRelation>();
    folder->setDocID(std::string("gns://LIB1/DIR2"));
    auto relation = insert<DocRelation>();
    relation->setDocID(std::string("gns://LIB1/DIR2/PIC3"));
    relation->setParent(folder);
    auto thumbnail = insert<DocThumbnail>();
    thumbnail->setDocID(relation->docID());
    thumbnail->setDocName(std::string("holiday.png"));
    // In these tests 1 is a thumbnail not stored yet, 2 a stored one and 3 one whose storing or
    // showing failed.
    thumbnail->setStatus(status);
    thumbnail->setDocRelation(relation);
    relation->setDocThumbnail(thumbnail);
    EXPECT_TRUE(context_->save());
    return thumbnail;
  }
  // The record keeps a relative path, which is made absolute, parsed as a URL and turned into a
  // file path. Null means that there is no usable path or no file at it, so one check covers both.
  std::optional<std::string> storedFile(const std::shared_ptr<DocThumbnail>& thumbnail) {
    auto text = PXDData::getAbsolutePathWithRelativePath_pathHandleType(thumbnail->cachePath(), 2);
    auto url = text ? ns::URL::URLWithString(*text) : std::nullopt;
    if (!url || !std::filesystem::exists(url->path())) return std::nullopt;
    return url->path();
  }

  std::shared_ptr<PXDData> store_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
  std::vector<std::string> notices_;
};

TEST_F(ThumbnailStore, AReceivedPictureIsStoredAsItsSquareAndTheScreenGoesOn) {
  auto thumbnail = pictureWithThumbnail(1);
  auto screen = std::make_shared<AskingScreen>();
  PXDData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(screen, thumbnail,
                                                                               pictureBytes(300, 200), true);
  EXPECT_TRUE(screen->told.empty());  // the work runs on the main queue
  ns::RunLoop::main().drain();
  ASSERT_EQ(screen->told.size(), 1u);
  EXPECT_EQ(screen->told[0], thumbnail->docRelation());
  EXPECT_EQ(thumbnail->status(), std::optional<std::int64_t>(2));
  // The path follows the id without its scheme, then the cache folder, then the document's name,
  // so each entry has a folder of its own.
  EXPECT_EQ(thumbnail->cachePath(), std::optional<std::string>("LIB1/DIR2/PIC3/thumbnailIconCache/holiday.png"));
  EXPECT_FALSE(context_->hasChanges());
  auto file = storedFile(thumbnail);
  ASSERT_TRUE(file);
  auto stored = ui::Image::imageWithContentsOfFile(*file);
  ASSERT_TRUE(stored);
  // From 300 by 200 the centred 200 by 200 square is kept.
  EXPECT_EQ(stored->pixelWidth(), 200);
  EXPECT_EQ(stored->pixelHeight(), 200);
  // Both checks sit close to opposite corners, where a cut off the centre would show a red band.
  // The limits leave room for small colour changes on the way through the file.
  EXPECT_GT(stored->colorAtPixel(3, 3).green(), 0.85);
  EXPECT_LT(stored->colorAtPixel(196, 196).red(), 0.15);
}

TEST_F(ThumbnailStore, AFailedDownloadStoresNothingButTheScreenGoesOn) {
  auto thumbnail = pictureWithThumbnail(1);
  auto screen = std::make_shared<AskingScreen>();
  PXDData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(screen, thumbnail, std::nullopt,
                                                                               false);
  ns::RunLoop::main().drain();
  // The screen is told after a failure too; otherwise it would never start its next thumbnail.
  EXPECT_EQ(screen->told.size(), 1u);
  // A failed download leaves the status at 1, unlike a failed write, which sets 3.
  EXPECT_EQ(thumbnail->status(), std::optional<std::int64_t>(1));
  EXPECT_FALSE(thumbnail->cachePath());
}

TEST_F(ThumbnailStore, SignedOutNothingIsStoredAndNobodyIsTold) {
  auto thumbnail = pictureWithThumbnail(1);
  // The user signs out after the record is made but before the picture arrives, so the bytes come
  // too late to be kept.
  store_->setSFlagIsLogin(false);
  auto screen = std::make_shared<AskingScreen>();
  PXDData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(screen, thumbnail,
                                                                               pictureBytes(30, 20), true);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(screen->told.empty());
  EXPECT_EQ(thumbnail->status(), std::optional<std::int64_t>(1));
  EXPECT_FALSE(storedFile(thumbnail));
}

TEST_F(ThumbnailStore, EmptyBytesAreAFailedWriteNotAStoredThumbnail) {
  auto thumbnail = pictureWithThumbnail(1);
  auto screen = std::make_shared<AskingScreen>();
  // The download counts as successful, but there is nothing to write. The status becomes 3, and
  // the screen still hears of it so that it can go on.
  PXDData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(screen, thumbnail, ns::Data{}, true);
  ns::RunLoop::main().drain();
  EXPECT_EQ(thumbnail->status(), std::optional<std::int64_t>(3));
  EXPECT_FALSE(storedFile(thumbnail));
  EXPECT_EQ(screen->told.size(), 1u);
}

TEST_F(ThumbnailStore, RowsAndCellsShowAStoredThumbnailOnlyWhileItIsThere) {
  auto thumbnail = pictureWithThumbnail(1);
  // No screen is waiting here; the picture has to be stored all the same.
  PXDData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(nullptr, thumbnail,
                                                                               pictureBytes(60, 40), true);
  ns::RunLoop::main().drain();
  ASSERT_EQ(thumbnail->status(), std::optional<std::int64_t>(2));
  auto relation = thumbnail->docRelation();

  auto row = std::make_shared<Row>();
  PXDData::showThumbnailForCell_CollectionCell_withDocRelation(row, nullptr, relation);
  ASSERT_TRUE(row->left->image());
  EXPECT_EQ(row->left->image()->pixelWidth(), 40);
  // The frame grows around its own centre: the icon spans 18 to 50 with its middle at 34, and 14
  // plus half of 40 is 34 again.
  EXPECT_EQ(row->left->frame().origin.x, 14);
  EXPECT_EQ(row->left->frame().size.width, 40);

  auto grid = std::make_shared<GridCell>();
  PXDData::showThumbnailForCell_CollectionCell_withDocRelation(nullptr, grid, relation);
  EXPECT_TRUE(grid->main->image());

  // No longer stored: the row goes back to the icon's frame.
  thumbnail->setStatus(1);
  PXDData::showThumbnailForCell_CollectionCell_withDocRelation(row, nullptr, relation);
  // The same row object is used again, as lists do with their rows, so the frame of the earlier
  // thumbnail has to be undone.
  EXPECT_EQ(row->left->frame().origin.x, 18);
  EXPECT_EQ(row->left->frame().size.width, 32);

  // Stored but its file has gone: the row keeps its icon and its frame.
  thumbnail->setStatus(2);
  ASSERT_TRUE(std::filesystem::remove(*storedFile(thumbnail)));
  auto fresh = std::make_shared<Row>();
  PXDData::showThumbnailForCell_CollectionCell_withDocRelation(fresh, nullptr, relation);
  EXPECT_FALSE(fresh->left->image());
  EXPECT_EQ(fresh->left->frame().size.width, 32);
}

// A stored thumbnail that cannot be shown (garbage, a pipe, a link to a
// picture elsewhere, a file past a picture's bound) shows no picture, goes,
// and counts as never stored, so that it is asked for again; what a link
// pointed at stays.
TEST_F(ThumbnailStore, AStoredThumbnailThatCannotBeShownGoesAndIsAskedForAgain) {
  namespace fs = std::filesystem;
  const std::string elsewhere = ns::Sandbox::home() + "/elsewhere.png";
  const ns::Data picture = pictureBytes(60, 40);
  ASSERT_TRUE(ns::File::writeAtomically(elsewhere, ns::File::Bytes(picture.data(), picture.size())));
  struct Case {
    const char* name;
    // Puts something unusable at the thumbnail's path, which is free by then.
    std::function<void(const std::string&)> put;
  } cases[] = {
      {"garbage", [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(3000, '\x9c'); }},
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"link to a picture", [&](const std::string& p) { fs::create_symlink(elsewhere, p); }},
      {"huge", [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(17u << 20, 'x'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto thumbnail = pictureWithThumbnail(1);
    PXDData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(nullptr, thumbnail, picture, true);
    ns::RunLoop::main().drain();
    ASSERT_EQ(thumbnail->status(), std::optional<std::int64_t>(2));
    const std::string path = *storedFile(thumbnail);
    // The path has to be empty first, since neither a pipe nor a link can be made where a file
    // already is.
    fs::remove(path);
    c.put(path);
    auto row = std::make_shared<Row>();
    PXDData::showThumbnailForCell_CollectionCell_withDocRelation(row, nullptr, thumbnail->docRelation());
    EXPECT_FALSE(row->left->image());
    EXPECT_EQ(row->left->frame().size.width, 32);
    // The record must leave status 2, or the broken file would go on counting as a stored
    // thumbnail.
    EXPECT_EQ(thumbnail->status(), std::optional<std::int64_t>(3));
    // symlink_status looks at the link itself. A plain exists would follow it and find the picture
    // elsewhere, so a link left behind would not be told apart from its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    // Removing the link must not touch the picture it points to.
    EXPECT_EQ(fs::file_size(elsewhere), picture.size());
  }
}

// A row or a cell keeps the stored square at most as large as it shows it
// (at the screen's scale), not a photo's whole width.
TEST_F(ThumbnailStore, RowsAndCellsKeepThePictureAtTheSizeTheyShowIt) {
  auto thumbnail = pictureWithThumbnail(1);
  PXDData::saveThumbnailToLocalAndShow_withDocThumbnail_withData_withIsSuccess(nullptr, thumbnail,
                                                                               pictureBytes(900, 600), true);
  ns::RunLoop::main().drain();
  ASSERT_EQ(thumbnail->status(), std::optional<std::int64_t>(2));
  const double scale = ui::Screen::mainScreen().scale();
  auto row = std::make_shared<Row>();
  PXDData::showThumbnailForCell_CollectionCell_withDocRelation(row, nullptr, thumbnail->docRelation());
  ASSERT_TRUE(row->left->image());
  // The stored square is 600 pixels wide, but the row shows 40 points. At a scale of 2 it should
  // hold 80 pixels, which still measure 40 points.
  EXPECT_EQ(row->left->image()->pixelWidth(), static_cast<int>(40 * scale));
  EXPECT_EQ(row->left->image()->size().width, 40);
  EXPECT_GT(row->left->image()->colorAtPixel(3, 3).green(), 0.85);
  auto grid = std::make_shared<GridCell>();
  PXDData::showThumbnailForCell_CollectionCell_withDocRelation(nullptr, grid, thumbnail->docRelation());
  ASSERT_TRUE(grid->main->image());
  // The cell shows 80 points, so it keeps twice the row's width from the same file.
  EXPECT_EQ(grid->main->image()->pixelHeight(), static_cast<int>(80 * scale));
}

TEST_F(ThumbnailStore, AFolderWithoutPermissionKeepsOnlyRowsWithRecords) {
  auto kept = pictureWithThumbnail(2)->docRelation();
  auto plain = insert<DocRelation>();
  plain->setDocID(std::string("gns://LIB1/DIR2/TXT4"));
  plain->setParent(kept->parent());
  ASSERT_TRUE(context_->save());

  std::vector<std::shared_ptr<DocRelation>> rows{kept, plain};
  // Both rows leave the list, but not in the same way: the one with a thumbnail record is just
  // taken out of its folder, the one without any record is deleted. The list is passed by
  // reference and comes back empty.
  PXDData::showNoticeCategoryNotPermissionAndUpdateDocRelation(rows);
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(context_->hasChanges());
  EXPECT_FALSE(kept->parent());
  EXPECT_TRUE(kept->docThumbnail());
  EXPECT_FALSE(plain->managedObjectContext());  // deleted and saved
  std::vector<std::shared_ptr<DocRelation>> none;
  // An empty list still brings up the notice, which is why two are expected after the loop has
  // run.
  PXDData::showNoticeCategoryNotPermissionAndUpdateDocRelation(none);
  ns::RunLoop::main().drain();
  EXPECT_EQ(notices_, (std::vector<std::string>{"没有权限执行此操作|哭脸", "没有权限执行此操作|哭脸"}));
}

TEST_F(ThumbnailStore, TheImageHelpersOfTheScreens) {
  auto picture = ui::Image::imageWithData(pictureBytes(300, 200));
  ASSERT_TRUE(picture);
  // Starting at 50 skips the left red band exactly, so even the first pixel is green.
  auto square = PXDData::cut_ImageFromImage_inRect(picture, {{50, 0}, {200, 200}});
  ASSERT_TRUE(square);
  EXPECT_EQ(square->pixelWidth(), 200);
  EXPECT_GT(square->colorAtPixel(0, 0).green(), 0.99);
  auto small = PXDData::normalizedImage_withScale_withFileSize_withType(picture, 0.05, 20 * 1024 * 1024, "isDownload");
  ASSERT_TRUE(small);
  EXPECT_EQ(small->pixelWidth(), 9);  // 300 points at 0.03
  // Nothing was ever written at this path, so the helper has to give null for a video that is not
  // there.
  EXPECT_FALSE(PXDData::getVideoThumbnailFromLocalVideo(home_.file("none.mp4")));
}

}  // namespace
