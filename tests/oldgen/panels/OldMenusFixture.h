// What the old menus' and grid cell's suites stand on: a phone (or pad) with a
// shown key window and an application package of the test's own holding
// the pictures the panels ask for by name (plain squares, told apart by
// their names).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Image.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/support/TempDir.h"

class OldMenusFixture : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    for (const char* name : {"selected_pull", "没有选中", "选中", "标志_big"}) picture(name);
    ns::Bundle::setMainBundlePath(package_.path());
    for (const char* key : {"sortMethod", "viewMode"}) ns::UserDefaults::standardUserDefaults()->removeObjectForKey(key);
    viewtest::ScreenTest::SetUp();
  }
  void TearDown() override {
    viewtest::ScreenTest::TearDown();
    for (const char* key : {"sortMethod", "viewMode"}) ns::UserDefaults::standardUserDefaults()->removeObjectForKey(key);
    ns::Bundle::setMainBundlePath("");
  }

  void picture(const std::string& name) {
    auto image = ui::Image::imageWithColor(ui::Color::whiteColor(), {10, 10}, 2);
    ASSERT_TRUE(image->writePNGToFile(package_.file(name + "@2x.png")));
  }
  // The name an image was found by; "" for none.
  static std::string oldPictureName(const ui::ImagePtr& image) { return image ? image->name() : std::string(); }

  corvane::test::TempDir package_;
};
