// The built package's pictures as the code finds them: through the
// scale-aware lookup, on screens of scale 1, 2 and 3, every name of the
// picture table and every name the system's own tables give comes back as the
// picture made for that scale, at its size, not blank.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/views/MainTabBarControllerCore.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/PropertyList.h"
#include "platform/uikit/Image.h"
#include "tests/support/TempDir.h"

namespace {

// One row of tools/pictures/pictures.tsv: the name and its size in points,
// made at every scale or at one only.
struct PictureTableRow {
  std::string name;
  double width = 0, height = 0;
  std::optional<int> onlyScale;
};

std::vector<PictureTableRow> readPictureTable() {
  std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/tools/pictures/pictures.tsv");
  std::vector<PictureTableRow> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::stringstream split(line);
    for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
    if (cells.size() != 5) ADD_FAILURE() << "not five columns: " << line;
    if (cells.size() < 4) continue;
    PictureTableRow row{cells[0], 0, 0, std::nullopt};
    int scale = 0;
    if (std::sscanf(cells[3].c_str(), "%lfx%lf@%d", &row.width, &row.height, &scale) == 3) row.onlyScale = scale;
    rows.push_back(row);
  }
  return rows;
}

bool anyPixelShows(const ui::Image& image) {
  for (int y = 0; y < image.pixelHeight(); ++y)
    for (int x = 0; x < image.pixelWidth(); ++x)
      if (image.colorAtPixel(x, y).alpha() > 0.1) return true;
  return false;
}

// The colour of the picture's fully covered pixels (a one-colour icon's).
std::optional<ui::Color> solidColourOf(const ui::Image& image) {
  for (int y = 0; y < image.pixelHeight(); ++y)
    for (int x = 0; x < image.pixelWidth(); ++x)
      if (ui::Color c = image.colorAtPixel(x, y); c.alpha() == 1) return c;
  return std::nullopt;
}

bool nearlySameColour(ui::Color a, ui::Color b) {
  return std::abs(a.red() - b.red()) < 0.02 && std::abs(a.green() - b.green()) < 0.02 &&
         std::abs(a.blue() - b.blue()) < 0.02;
}

class PackagePictures : public testing::Test {
 protected:
  void SetUp() override { ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR); }
  void TearDown() override {
    ns::DeviceSettings::set(ns::DeviceSettings{});
    ns::Bundle::setMainBundlePath("");
  }
  static void useScreenScale(int scale) {
    ns::DeviceSettings device = ns::DeviceSettings::current();
    device.screenScale = scale;
    ns::DeviceSettings::set(device);
  }
  // The picture found for `name` on this screen is the one made for `scale`.
  static void expectPictureOfScale(const std::string& name, const ui::ImagePtr& image, int scale) {
    ASSERT_TRUE(image) << name << " is not in the package";
    EXPECT_EQ(image->scale(), scale) << name;
  }
};

TEST_F(PackagePictures, EveryNameOfThePictureTableComesAtEachScreenScale) {
  const auto rows = readPictureTable();
  ASSERT_GT(rows.size(), 100u);
  for (int screen = 1; screen <= 3; ++screen) {
    SCOPED_TRACE("screen scale " + std::to_string(screen));
    useScreenScale(screen);
    for (const auto& row : rows) {
      const int scale = row.onlyScale.value_or(screen);
      auto image = ui::Image::imageNamed(row.name);
      expectPictureOfScale(row.name, image, scale);
      if (!image) continue;
      EXPECT_EQ(image->pixelWidth(), std::lround(row.width * scale)) << row.name;
      EXPECT_EQ(image->pixelHeight(), std::lround(row.height * scale)) << row.name;
      if (screen == 2) {
        EXPECT_TRUE(anyPixelShows(*image)) << row.name << " is blank";
      }
    }
  }
  // A path asked for by name and type finds the scale-1 picture too.
  for (const auto& row : rows) {
    if (row.onlyScale.value_or(1) == 1) {
      EXPECT_TRUE(ns::Bundle::mainBundle()->pathForResource_ofType(row.name, "png")) << row.name;
    }
  }
}

TEST_F(PackagePictures, TheTabsOfBothEditionsHaveTheirPictures) {
  // The cloud edition's package differs only in its configuration's name.
  corvane::test::TempDir cloud;
  std::filesystem::copy(CORVANE_RESOURCES_DIR, cloud.path(), std::filesystem::copy_options::recursive);
  auto config = ns::dictionaryWithContentsOfFile(cloud.file("config.plist"));
  ASSERT_TRUE(config);
  config->set("APPName", "PXC");
  ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(*config), cloud.file("config.plist")));

  std::vector<std::string> firstTabPictures;
  for (const std::string& package : {std::string(CORVANE_RESOURCES_DIR), cloud.path()}) {
    SCOPED_TRACE(package);
    ns::Bundle::setMainBundlePath(package);
    firstTabPictures.push_back(MainTabBarControllerCore::lookOfTab(0).image);
    for (int screen = 1; screen <= 3; ++screen) {
      useScreenScale(screen);
      for (std::size_t tab = 0; tab < 4; ++tab) {
        const auto look = MainTabBarControllerCore::lookOfTab(tab);
        expectPictureOfScale(look.image, ui::Image::imageNamed(look.image), screen);
        auto selected = ui::Image::imageNamed(look.selectedImage);
        expectPictureOfScale(look.selectedImage, selected, screen);
        // The chosen tab's picture is in the build's main colour.
        const auto colour = selected ? solidColourOf(*selected) : std::nullopt;
        EXPECT_TRUE(colour && nearlySameColour(*colour, PXDMainColor())) << look.selectedImage;
      }
    }
  }
  EXPECT_NE(firstTabPictures[0], firstTabPictures[1]) << "the editions' documents tabs differ";
}

TEST_F(PackagePictures, EveryFileTypeOfThePackageHasItsIconsAtEachScreenScale) {
  auto store = PXDData::sharedInstance();
  const auto table = store->fileTypeImage();
  ASSERT_TRUE(table);
  ASSERT_FALSE(table->empty());
  std::vector<std::string> extensions{"no-such-extension"};  // the "other" icon
  for (const auto& [extension, icon] : *table) extensions.push_back(extension);
  for (int screen = 1; screen <= 3; ++screen) {
    SCOPED_TRACE("screen scale " + std::to_string(screen));
    useScreenScale(screen);
    for (const auto& extension : extensions) {
      expectPictureOfScale(extension, store->iconForType(extension), screen);
      expectPictureOfScale(extension + " (big)", store->iconForBigType(extension), screen);
    }
  }
}

}  // namespace
