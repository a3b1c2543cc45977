// The package's configuration as the requests read it: the file's values,
// and new ones once the file is replaced or another package is in place.
#include <gtest/gtest.h>

#include <string>

#include "common/helpers/PackageConfig.h"
#include "tests/common/PackageFixture.h"
#include "tests/support/TempDir.h"

namespace {

std::string configWith(const std::string& version) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<plist version=\"1.0\"><dict><key>openapi_version</key><string>" +
         version + "</string></dict></plist>\n";
}

class PackageConfigTest : public PackageFixture {};

TEST_F(PackageConfigTest, ValuesFollowTheFileAndThePackage) {
  EXPECT_TRUE(packageConfigValue("openapi_version").isNil());
  writePackageFile("config.plist", configWith("/v1"));
  EXPECT_EQ(packageConfigValue("openapi_version").stringValue(), "/v1");
  EXPECT_EQ(packageConfigValue("openapi_version").stringValue(), "/v1");
  // The same length, written over it: the file is read again.
  writePackageFile("config.plist", configWith("/v2"));
  EXPECT_EQ(packageConfigValue("openapi_version").stringValue(), "/v2");
  writePackageFile("config.plist", configWith("/api/v3"));
  EXPECT_EQ(packageConfigValue("openapi_version").stringValue(), "/api/v3");

  corvane::test::TempDir other;
  ASSERT_TRUE(ns::File::writeAtomically(other.file("config.plist"), configWith("/other")));
  ns::Bundle::setMainBundlePath(other.path());
  EXPECT_EQ(packageConfigValue("openapi_version").stringValue(), "/other");
  ns::Bundle::setMainBundlePath(packagePath());
  EXPECT_EQ(packageConfigValue("openapi_version").stringValue(), "/api/v3");

  std::filesystem::remove(std::filesystem::path(packagePath()) / "config.plist");
  EXPECT_TRUE(packageConfigValue("openapi_version").isNil());
}

}  // namespace
