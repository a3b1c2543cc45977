// The asset grid: its footer, the header and buttons as the selection
// changes, the selection limit, what the upload button hands over, and how
// cells show videos.
#include "tests/PXDController/pickers/PickerFixture.h"

#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsSupplementaryView.h"
#include "PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsViewCell.h"
#include "common/views/PXDNavigationBar.h"

namespace pickertest {
namespace {

class AssetGridTest : public PickerFixture {
 protected:
  std::shared_ptr<ui::View> rightButton(PXDAssetsViewController& grid) {
    const auto& items = grid.navigationBar()->rightBarButtonItems();
    return items.empty() ? nullptr : items.front();
  }
  std::string uploadTitle(PXDAssetsViewController& grid) {
    return grid.uploadBtn()->titleForState(ui::ControlState::Normal).value_or("");
  }
  std::shared_ptr<PXDAssetsViewCell> cellAt(PXDAssetsViewController& grid, std::int64_t item) {
    return std::dynamic_pointer_cast<PXDAssetsViewCell>(
        grid.collectionView()->cellForItemAtIndexPath(ui::IndexPath::indexPathForItem_inSection(item, 0)));
  }
};

struct FooterCase {
  const char* name;
  int photos, videos;
  const char* format;
  std::vector<std::string> values;
};
inline void PrintTo(const FooterCase& c, std::ostream* out) { *out << c.name; }


class AssetGridFooterTest : public AssetGridTest, public testing::WithParamInterface<FooterCase> {};

TEST_P(AssetGridFooterTest, FooterCountsPhotosAndVideos) {
  for (int i = 0; i < GetParam().photos; ++i) addPicture(4, 4);
  for (int i = 0; i < GetParam().videos; ++i) addVideo(3);
  auto picker = presentPicker();
  auto grid = openAlbum(*picker, 0);
  ASSERT_TRUE(grid);
  auto footer = std::dynamic_pointer_cast<PXDAssetsSupplementaryView>(
      grid->collectionView()->supplementaryViewForElementKind_atIndexPath(ui::UICollectionElementKindSectionFooter,
                                                                          ui::IndexPath::indexPathForItem_inSection(0, 0)));
  ASSERT_TRUE(footer);
  EXPECT_EQ(footer->sectionLabel()->text(), filled(GetParam().format, GetParam().values));
}

INSTANTIATE_TEST_SUITE_P(Albums, AssetGridFooterTest,
                         testing::Values(FooterCase{"Both", 3, 2, "%d张图片, %d个视频文件", {"3", "2"}},
                                         FooterCase{"PhotosOnly", 4, 0, "%d张图片", {"4"}},
                                         FooterCase{"VideosOnly", 0, 2, "%d个视频文件", {"2"}}),
                         [](const testing::TestParamInfo<FooterCase>& info) { return std::string(info.param.name); });

TEST_F(AssetGridTest, TitleAndButtonsFollowTheSelection) {
  addPicture(4, 4);
  addPicture(4, 4);
  addVideo(3);
  auto picker = presentPicker();
  auto grid = openAlbum(*picker, 0);
  ASSERT_TRUE(grid);
  EXPECT_EQ(titleOf(*grid), "相机胶卷");
  EXPECT_FALSE(grid->uploadBtn()->isEnabled());

  struct Step {
    std::int64_t item;
    const char* title;
    std::string count;
  };
  const Step steps[] = {{0, "选中%d图片", "1"}, {1, "选中%d张图片", "2"}, {2, "选中%d个文件", "3"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.title);
    tapItem(*grid, s.item);
    EXPECT_EQ(titleOf(*grid), filled(s.title, {s.count}));
    EXPECT_TRUE(grid->uploadBtn()->isEnabled());
    EXPECT_EQ(uploadTitle(*grid), filled("上传(%ld)", {s.count}));
  }
  // Every item is selected: the right button selects none.
  EXPECT_EQ(rightButton(*grid), grid->selectNotAllButton());
  EXPECT_TRUE(grid->alreadyChooseAll());

  for (std::int64_t item : {0, 1, 2}) tapItem(*grid, item);
  EXPECT_EQ(titleOf(*grid), "相机胶卷");
  EXPECT_EQ(rightButton(*grid), grid->selectAllButton());
  EXPECT_FALSE(grid->uploadBtn()->isEnabled());
  EXPECT_EQ(uploadTitle(*grid), pxdscreen::localized("上传"));
}

TEST_F(AssetGridTest, VideoSelectionsHaveTheirOwnTitles) {
  addVideo(3);
  addVideo(4);
  addPicture(4, 4);
  auto picker = presentPicker();
  auto grid = openAlbum(*picker, 0);
  tapItem(*grid, 0);
  EXPECT_EQ(titleOf(*grid), filled("选中%d视频文件", {"1"}));
  tapItem(*grid, 1);
  EXPECT_EQ(titleOf(*grid), filled("选中%d个视频文件", {"2"}));
  EXPECT_EQ(rightButton(*grid), grid->selectAllButton());
}

TEST_F(AssetGridTest, SelectNoneAfterSelectingAllOneByOne) {
  for (int i = 0; i < 3; ++i) addPicture(4, 4);
  auto picker = presentPicker();
  auto grid = openAlbum(*picker, 0);
  for (std::int64_t item : {0, 1, 2}) tapItem(*grid, item);
  ASSERT_EQ(rightButton(*grid), grid->selectNotAllButton());
  ui::Automation::tap(grid->selectNotAllButton());
  ui::Automation::settle();
  EXPECT_TRUE(grid->collectionView()->indexPathsForSelectedItems().empty());
  EXPECT_EQ(titleOf(*grid), "相机胶卷");
  EXPECT_EQ(rightButton(*grid), grid->selectAllButton());
  EXPECT_FALSE(grid->uploadBtn()->isEnabled());
}

TEST_F(AssetGridTest, TheLimitStopsTapsSilentlyButNotSelectAll) {
  for (int i = 0; i < 3; ++i) addPicture(4, 4);
  auto picker = presentPicker(/*maximum=*/2);
  auto grid = openAlbum(*picker, 0);
  tapItem(*grid, 0);
  tapItem(*grid, 1);
  tapItem(*grid, 2);
  EXPECT_EQ(grid->collectionView()->indexPathsForSelectedItems().size(), 2u);
  EXPECT_EQ(titleOf(*grid), filled("选中%d张图片", {"2"}));

  ui::Automation::tap(grid->selectAllButton());
  ui::Automation::settle();
  EXPECT_EQ(grid->collectionView()->indexPathsForSelectedItems().size(), 3u);
  EXPECT_EQ(titleOf(*grid), filled("选中%d张图片", {"3"}));
}

TEST_F(AssetGridTest, UploadHandsTheSelectedAssetsOverAndTheGridStays) {
  const std::string a = addPicture(4, 4);
  addPicture(4, 4);
  const std::string c = addVideo(7);
  auto picker = presentPicker();
  auto grid = openAlbum(*picker, 0);
  tapItem(*grid, 0);
  tapItem(*grid, 2);
  ui::Automation::tap(grid->uploadBtn());
  ui::Automation::settle();
  ASSERT_EQ(delegate->picked.size(), 1u);
  std::vector<std::string> ids;
  for (const ph::Asset& asset : delegate->picked[0]) ids.push_back(asset.localIdentifier);
  std::sort(ids.begin(), ids.end());
  std::vector<std::string> expected{a, c};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ids, expected);
  EXPECT_EQ(window->rootViewController()->presentedViewController(), picker);
  EXPECT_EQ(picker->viewControllers().back(), grid);
  EXPECT_EQ(grid->collectionView()->indexPathsForSelectedItems().size(), 2u);
}

TEST_F(AssetGridTest, OpensScrolledToTheLastItem) {
  std::string last;
  for (int i = 0; i < 60; ++i) last = addPicture(4, 4);
  auto picker = presentPicker();
  auto grid = openAlbum(*picker, 0);
  ASSERT_EQ(grid->assets().size(), 60u);
  EXPECT_FALSE(grid->shouldScrollToBottom());
  EXPECT_GT(grid->collectionView()->contentOffset().y, 0);
  const auto visible = grid->collectionView()->indexPathsForVisibleItems();
  EXPECT_NE(std::find(visible.begin(), visible.end(), ui::IndexPath::indexPathForItem_inSection(59, 0)), visible.end());
  EXPECT_EQ(std::find(visible.begin(), visible.end(), ui::IndexPath::indexPathForItem_inSection(0, 0)), visible.end());
  EXPECT_EQ(grid->assets().back()->asset.localIdentifier, last);
}

TEST_F(AssetGridTest, VideosShowTheirDurationAndCellsReadTheirKindAndShape) {
  addVideo(65);
  addVideo(3725);
  addPicture(20, 20);
  addPicture(30, 20);
  auto picker = presentPicker();
  auto grid = openAlbum(*picker, 0);
  auto minute = cellAt(*grid, 0), hour = cellAt(*grid, 1), square = cellAt(*grid, 2), wide = cellAt(*grid, 3);
  ASSERT_TRUE(minute && hour && square && wide);
  EXPECT_EQ(minute->type(), 2);
  EXPECT_EQ(minute->title(), "1:05");
  EXPECT_EQ(hour->title(), "1:02:05");
  EXPECT_EQ(square->type(), 1);

  auto kindAndShape = [](const std::string& label) { return label.substr(0, label.rfind(", ")); };
  EXPECT_EQ(kindAndShape(minute->accessibilityLabel()), pxdscreen::localized("视频") + ", " + pxdscreen::localized("竖屏"));
  EXPECT_EQ(kindAndShape(square->accessibilityLabel()), pxdscreen::localized("照片") + ", " + pxdscreen::localized("竖屏"));
  EXPECT_EQ(kindAndShape(wide->accessibilityLabel()), pxdscreen::localized("照片") + ", " + pxdscreen::localized("横屏"));
  // Made today: the date reads relative to now.
  const std::string label = minute->accessibilityLabel();
  EXPECT_EQ(label.substr(label.rfind(", ") + 2, std::string("今天").size()), "今天");
  // The thumbnail is the final picture, 78 points high.
  ASSERT_TRUE(square->image());
  EXPECT_DOUBLE_EQ(square->image()->size().height, 78);
}

}  // namespace
}  // namespace pickertest
