// The package pages stand alone: they load nothing from outside the package
// and keep to the script and connection rules they declare.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/resources/HeadlessPage.h"

namespace corvane::test {
namespace {

TEST(PackagePages, ReferenceNothingOutsideThePackage) {
  // Anything a page would fetch by itself: script or style files, images,
  // frames, imports.
  const std::regex outside(R"((src|href|action)\s*=\s*["']?\s*(https?:)?//|url\(\s*["']?\s*(https?:)?//|@import)",
                           std::regex::icase);
  const std::regex policy(R"(<meta http-equiv="Content-Security-Policy" content="default-src 'none';)");
  for (const char* page : {"PXDWebComponents/html/PXDSelfServiceModPwd.html", "PXD_PXCLogin/html/PXDPXCindexLogin.html",
                           "Old_PXCLoginComponent/html/indexLogin.html"}) {
    const std::string text = packageFileText(page);
    EXPECT_FALSE(std::regex_search(text, outside)) << page;
    EXPECT_TRUE(std::regex_search(text, policy)) << page;
  }
}

}  // namespace
}  // namespace corvane::test
