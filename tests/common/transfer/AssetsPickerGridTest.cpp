#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/views/PXDNavigationBar.h"
#include "common/transfer/AssetsPickerGrid.h"
#include "platform/uikit/Button.h"

namespace {

using assetspicker::AssetKind;

struct GridSelectionRow {
  const char* what;
  std::vector<AssetKind> kinds;
  std::size_t selected;
  assetspicker::GridCounts counts;
  std::optional<std::string> title;  // none: the album's name
  bool everything;
  std::string upload;
};

TEST(AssetsPickerGridTest, TheBarAndUploadButtonFollowTheSelection) {
  const AssetKind P = AssetKind::Photo, V = AssetKind::Video, O = AssetKind::Other;
  const GridSelectionRow rows[] = {
      {"nothing selected", {}, 0, {3, 1, 0}, std::nullopt, false, "上传"},
      {"nothing selected in an empty album", {}, 0, {0, 0, 0}, std::nullopt, false, "上传"},
      {"one photo of several", {P}, 1, {3, 1, 0}, "选中1图片", false, "上传(1)"},
      {"every photo and video", {P, P, P, V}, 4, {3, 1, 0}, "选中4个文件", true, "上传(4)"},
      {"another kind still unselected", {P, V}, 2, {1, 1, 1}, "选中2个文件", false, "上传(2)"},
      {"every item, one of another kind", {O, V}, 2, {0, 1, 1}, "选中2个文件", true, "上传(2)"},
      {"the count is the selection's", {V, V}, 3, {0, 3, 0}, "选中3个视频文件", true, "上传(3)"},
  };
  for (const auto& row : rows) {
    const assetspicker::GridControls controls{PXDNavigationBar::initWithWidth(320),
                                              ui::Button::buttonWithType(ui::ButtonType::Custom),
                                              ui::Button::buttonWithType(ui::ButtonType::Custom),
                                              ui::Button::buttonWithType(ui::ButtonType::Custom)};
    std::vector<std::optional<std::string>> titles;
    const bool everything = assetspicker::showSelection(
        controls, row.kinds, row.selected, row.counts, [](std::string_view key) { return std::string(key); },
        [&](const std::optional<std::string>& title) { titles.push_back(title); });
    EXPECT_EQ(everything, row.everything) << row.what;
    EXPECT_EQ(titles, std::vector<std::optional<std::string>>{row.title}) << row.what;
    ASSERT_EQ(controls.bar->rightBarButtonItems().size(), 1u) << row.what;
    EXPECT_EQ(controls.bar->rightBarButtonItems().front(), row.everything ? controls.selectNotAll : controls.selectAll)
        << row.what;
    EXPECT_EQ(controls.upload->titleForState(ui::ControlState::Normal), row.upload) << row.what;
    EXPECT_EQ(controls.upload->isEnabled(), row.selected > 0) << row.what;
  }
}

}  // namespace
