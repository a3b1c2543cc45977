// Items whose full-resolution file is held only in the cloud: the veil and
// download button, the download's progress bar, its end above 0.95, and a
// reused cell that must not take another item's test result.
#include "tests/PXDController/pickers/PickerFixture.h"

#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsViewCell.h"

namespace pickertest {
namespace {

class CloudDownloadTest : public PickerFixture {
 protected:
  std::shared_ptr<PXDAssetsViewCell> cellAt(PXDAssetsViewController& grid, std::int64_t item) {
    return std::dynamic_pointer_cast<PXDAssetsViewCell>(
        grid.collectionView()->cellForItemAtIndexPath(ui::IndexPath::indexPathForItem_inSection(item, 0)));
  }
  static bool veiled(PXDAssetsViewCell& cell) { return !cell.downiCloudBackView()->isHidden(); }
  static bool offersDownload(PXDAssetsViewCell& cell) { return !cell.downiCloudBtn()->isHidden(); }
  static bool showsProgress(PXDAssetsViewCell& cell) { return !cell.progressView()->isHidden(); }
  void report(const std::string& id, double fraction) {
    ph::CloudDownloads::reportProgress(id, fraction);
    ns::RunLoop::main().drain();
  }
};

TEST_F(CloudDownloadTest, CloudOnlyPhotoShowsTheVeilAndItsDownloadEndsAbove95Percent) {
  addPicture(10, 10);
  const std::string cloud = addPicture(10, 10, /*cloudOnly=*/true);
  auto picker = presentPicker();
  auto grid = openAlbum(*picker, 0);
  settleAll();
  auto local = cellAt(*grid, 0), remote = cellAt(*grid, 1);
  ASSERT_TRUE(local && remote);
  EXPECT_FALSE(veiled(*local) || offersDownload(*local));
  EXPECT_TRUE(veiled(*remote));
  EXPECT_TRUE(offersDownload(*remote));
  EXPECT_FALSE(showsProgress(*remote));

  ph::CloudDownloads::setHeld(true);
  ui::Automation::tap(remote->downiCloudBtn());
  ns::RunLoop::main().drain();
  EXPECT_TRUE(remote->photo()->isDownLoadingiCloud);
  EXPECT_TRUE(showsProgress(*remote));
  EXPECT_FLOAT_EQ(remote->progressView()->progress(), 0);
  EXPECT_FALSE(offersDownload(*remote));
  EXPECT_EQ(ph::CloudDownloads::pending(), std::vector<std::string>{cloud});

  report(cloud, 0.5);
  EXPECT_FLOAT_EQ(remote->progressView()->progress(), 0.5);
  EXPECT_TRUE(showsProgress(*remote) && veiled(*remote));

  // 0.96 ends the display although the library has not finished.
  report(cloud, 0.96);
  EXPECT_FALSE(showsProgress(*remote) || veiled(*remote) || offersDownload(*remote));
  EXPECT_FALSE(remote->photo()->isDownLoadingiCloud);
  EXPECT_EQ(ph::CloudDownloads::pending(), std::vector<std::string>{cloud});
}

TEST_F(CloudDownloadTest, AFailedDownloadKeepsTheVeilAndTheItemMarkedAsDownloading) {
  const std::string cloud = addPicture(10, 10, true);
  auto picker = presentPicker();
  auto grid = openAlbum(*picker, 0);
  settleAll();
  auto cell = cellAt(*grid, 0);
  ASSERT_TRUE(cell && offersDownload(*cell));
  ph::CloudDownloads::setHeld(true);
  ui::Automation::tap(cell->downiCloudBtn());
  ns::RunLoop::main().drain();
  report(cloud, 0.4);
  ph::CloudDownloads::finish(cloud, false);
  ns::RunLoop::main().drain();
  EXPECT_TRUE(showsProgress(*cell) && veiled(*cell));
  EXPECT_TRUE(cell->photo()->isDownLoadingiCloud);

  // Binding the item again starts the download again; this one completes.
  ph::CloudDownloads::setHeld(false);
  cell->bind(cell->photo());
  settleAll();
  EXPECT_FALSE(showsProgress(*cell) || veiled(*cell) || offersDownload(*cell));
  EXPECT_FALSE(cell->photo()->isDownLoadingiCloud);
  EXPECT_FALSE(asset(cloud).cloudOnly);
}

TEST_F(CloudDownloadTest, ACellReusedDuringTheTestDoesNotTakeTheFirstItemsResult) {
  const std::string cloud = addPicture(10, 10, true);
  const std::string local = addPicture(10, 10);
  auto first = std::make_shared<PXDPhoto>();
  first->asset = asset(cloud);
  auto second = std::make_shared<PXDPhoto>();
  second->asset = asset(local);
  auto cell = std::make_shared<PXDAssetsViewCell>();
  cell->setFrame({{0, 0}, {78, 78}});
  cell->bind(first);
  cell->bind(second);
  settleAll();
  EXPECT_FALSE(veiled(*cell) || offersDownload(*cell));

  // The same cell bound to the cloud item alone does show it.
  cell->bind(first);
  settleAll();
  EXPECT_TRUE(veiled(*cell) && offersDownload(*cell));
}

TEST_F(CloudDownloadTest, ADownloadEndingAfterItsCellWasReusedEndsForItsOwnItemOnly) {
  const std::string downloading = addPicture(10, 10, true);
  const std::string other = addPicture(10, 10, true);
  auto first = std::make_shared<PXDPhoto>();
  first->asset = asset(downloading);
  auto second = std::make_shared<PXDPhoto>();
  second->asset = asset(other);
  auto cell = std::make_shared<PXDAssetsViewCell>();
  cell->setFrame({{0, 0}, {78, 78}});
  cell->bind(first);
  settleAll();
  ph::CloudDownloads::setHeld(true);
  cell->downiCloud();
  ns::RunLoop::main().drain();
  cell->bind(second);
  settleAll();
  ASSERT_TRUE(veiled(*cell) && offersDownload(*cell));

  report(downloading, 0.5);
  EXPECT_FLOAT_EQ(cell->progressView()->progress(), 0) << "the other item's progress is not shown";
  report(downloading, 0.96);
  EXPECT_TRUE(veiled(*cell) && offersDownload(*cell)) << "the shown item still needs its download";
  EXPECT_FALSE(first->isDownLoadingiCloud) << "the download's own item has ended";
  EXPECT_FALSE(second->isDownLoadingiCloud);
}

struct VideoCase {
  const char* name;
  std::uint64_t subtypes;
};
inline void PrintTo(const VideoCase& c, std::ostream* out) { *out << c.name; }


class CloudVideoTest : public CloudDownloadTest, public testing::WithParamInterface<VideoCase> {};

TEST_P(CloudVideoTest, CloudOnlyVideoIsOfferedAndDownloaded) {
  const std::string cloud = addVideo(12, GetParam().subtypes, true);
  const std::string local = addVideo(12, GetParam().subtypes, false);
  auto picker = presentPicker();
  auto grid = openAlbum(*picker, 0);
  settleAll();
  auto remote = cellAt(*grid, 0), here = cellAt(*grid, 1);
  ASSERT_TRUE(remote && here);
  EXPECT_TRUE(offersDownload(*remote) && veiled(*remote));
  EXPECT_FALSE(offersDownload(*here) || veiled(*here));

  ph::CloudDownloads::setHeld(true);
  ui::Automation::tap(remote->downiCloudBtn());
  ns::RunLoop::main().drain();
  EXPECT_TRUE(showsProgress(*remote));
  ph::CloudDownloads::finish(cloud, true);
  settleAll();
  EXPECT_FALSE(showsProgress(*remote) || veiled(*remote) || offersDownload(*remote));
  EXPECT_FALSE(asset(cloud).cloudOnly);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CloudVideoTest,
                         testing::Values(VideoCase{"HighFrameRate", ph::subtype::videoHighFrameRate},
                                         VideoCase{"HighFrameRateWithMoreBits", ph::subtype::videoHighFrameRate | 0x1},
                                         VideoCase{"Plain", 0}),
                         [](const testing::TestParamInfo<VideoCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pickertest
