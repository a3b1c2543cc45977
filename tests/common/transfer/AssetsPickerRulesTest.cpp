#include <gtest/gtest.h>

#include <limits>

#include "common/transfer/AssetsPickerRules.h"

namespace {

using assetspicker::AssetKind;
using assetspicker::PickerText;

struct SelectionTitleRow {
  std::vector<AssetKind> selected;
  PickerText expected;
};

TEST(AssetsPickerRulesTest, TheSelectionTitleNamesTheKindsAndCount) {
  const AssetKind P = AssetKind::Photo, V = AssetKind::Video, O = AssetKind::Other;
  const SelectionTitleRow rows[] = {
      {{P}, {"选中%d图片", {"1"}}},
      {{P, P}, {"选中%d张图片", {"2"}}},
      {{V}, {"选中%d视频文件", {"1"}}},
      {{V, V, V}, {"选中%d个视频文件", {"3"}}},
      {{P, V}, {"选中%d个文件", {"2"}}},
      {{V, P, P}, {"选中%d个文件", {"3"}}},
      {{O}, {"选中%d个文件", {"1"}}},
      {{P, P, O}, {"选中%d个文件", {"3"}}},
  };
  for (const auto& row : rows) EXPECT_EQ(assetspicker::selectionTitle(row.selected), row.expected) << row.expected.key;
}

TEST(AssetsPickerRulesTest, TheFooterCountsPhotosAndVideosOnly) {
  const struct {
    std::int64_t photos, videos;
    PickerText expected;
  } rows[] = {
      {3, 0, {"%d张图片", {"3"}}},
      {0, 0, {"%d张图片", {"0"}}},
      {0, 2, {"%d个视频文件", {"2"}}},
      {3, 2, {"%d张图片, %d个视频文件", {"3", "2"}}},
  };
  for (const auto& row : rows)
    EXPECT_EQ(assetspicker::footerText(row.photos, row.videos), row.expected) << row.photos << "/" << row.videos;
}

TEST(AssetsPickerRulesTest, TapsStopAtTheMaximumAndAllSelectedCountsEveryKind) {
  EXPECT_TRUE(assetspicker::maySelectAnother(0, 1));
  EXPECT_FALSE(assetspicker::maySelectAnother(1, 1));
  EXPECT_FALSE(assetspicker::maySelectAnother(0, 0));
  EXPECT_TRUE(assetspicker::maySelectAnother(1000000, std::numeric_limits<std::int64_t>::max()));

  EXPECT_TRUE(assetspicker::everythingSelected(6, 3, 2, 1));
  EXPECT_FALSE(assetspicker::everythingSelected(5, 3, 2, 1)) << "an item of another kind still unselected";
  EXPECT_EQ(assetspicker::uploadButtonTitle(0), (PickerText{"上传", {}}));
  EXPECT_EQ(assetspicker::uploadButtonTitle(4), (PickerText{"上传(%ld)", {"4"}}));
}

TEST(AssetsPickerRulesTest, AnItemIsLandscapeOnlyWhenWiderThanTall) {
  const ns::Date when = ns::Date::dateWithTimeIntervalSince1970(1700000000);
  EXPECT_EQ(assetspicker::itemLabelParts(false, 40, 30, when).shapeKey, "横屏");
  EXPECT_EQ(assetspicker::itemLabelParts(false, 30, 30, when).shapeKey, "竖屏");
  EXPECT_EQ(assetspicker::itemLabelParts(true, 30, 40, when).shapeKey, "竖屏");
  EXPECT_EQ(assetspicker::itemLabelParts(true, 30, 40, when).kindKey, "视频");
  EXPECT_EQ(assetspicker::itemLabelParts(false, 30, 40, when).kindKey, "照片");
}

}  // namespace
