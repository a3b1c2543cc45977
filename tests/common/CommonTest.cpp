// The old document code's path and reply helpers, and the byte-count texts
// of the open-in screens.
#include <gtest/gtest.h>

#include <string>

#include "common/helpers/Common.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/openFileSizeConverter.h"
#include "tests/common/PackageFixture.h"
#include "tests/support/Bytes.h"

namespace {


// Each test feeds fixed inputs to static helpers and compares the results with literal
// expectations. The reply tests go through one splitting operation that hands back the content and
// fills a metadata value through a pointer, which may be null. The path and size tests walk small
// tables and name the failing row with SCOPED_TRACE. Only the root path test touches files, which
// is why it has a fixture of its own.
TEST(Common, BoundaryReplySplitsIntoContentAndMetadata) {
  const std::string b = "--xyz--";
  // Content that itself holds CR LF and bytes that are not text.
  std::string content = std::string("line1\r\nline2\0\xFF", 14);
  // The content is 14 bytes, 7 for "line1\r\n", 5 for "line2", then NUL and 0xFF, which the
  // metadata's size repeats. Its inner CR LF must not end it early.
  std::string reply = b + "\r\n" + content + "\r\n" + b + "{\"size\":14,\"name\":\"a.png\"}" + b;
  ns::Value meta;
  auto data = Common::getDataWithBoundary_data_metaData(b, bytes(reply), &meta);
  ASSERT_TRUE(data);
  EXPECT_EQ(*data, bytes(content));
  EXPECT_EQ(meta["size"].integerValue(), 14);
  EXPECT_EQ(meta["name"].stringValue(), "a.png");
  // The same operation under its other names.
  EXPECT_EQ(PXDUtil::getDataWithBoundary_data_metaData(b, bytes(reply), nullptr), data);
  EXPECT_EQ(KMUtil::getDataWithBoundary_data_metaData(b, bytes(reply), nullptr), data);
}

TEST(Common, RepliesOfAnotherFormGiveNothing) {
  const std::string b = "--xyz--";
  const char* replies[] = {
      "",
      "--xyz--",
      "no boundary at all",
      "--xyz--\r\ncontent\r\n--xyz--",           // one boundary missing
      "prefix--xyz--\r\nc\r\n--xyz--{}--xyz--",  // not beginning with it
  };
  for (const char* r : replies) {
    SCOPED_TRACE(r);
    // Starting from a known text shows that a rejected reply leaves the out parameter unwritten.
    ns::Value meta("untouched");
    EXPECT_FALSE(Common::getDataWithBoundary_data_metaData(b, bytes(r), &meta));
    EXPECT_EQ(meta.stringValue(), "untouched");
  }
}

TEST(Common, PathHelpers) {
  struct Parent {
    const char* a;
    const char* b;
    bool same;
  } parents[] = {
      {"/a/b/c.txt", "/a/b/d.txt", true},
      {"/a/b/c.txt", "/a/x/c.txt", false},
      {"/a/b", "/a/c", true},
      {"/a/b/", "/a/c/", true},
  };
  for (const auto& c : parents) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ(Common::isParentPathSame_withPath(c.a, c.b), c.same);
  }
  // The rows fit a count of path components in which a leading slash is one: "/a/b" has three and
  // may be deleted, "a/b" has two and may not.
  struct Node {
    const char* path;
    bool undeletable;
  } nodes[] = {{"/", true}, {"/a", true}, {"a/b", true}, {"/a/b", false}, {"a/b/c", false}, {"", true}};
  for (const auto& c : nodes) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Common::isUndeleteNode(c.path), c.undeletable);
  }
  // A trailing slash yields a closing "/" component here, while lastPathComponentOfPath skips it.
  EXPECT_EQ(pathComponentsOfPath("/usr/bin/"), (std::vector<std::string>{"/", "usr", "bin", "/"}));
  EXPECT_EQ(lastPathComponentOfPath("/tmp/"), "tmp");
  EXPECT_EQ(lastPathComponentOfPath("/"), "/");
}

class RootPath : public PackageFixture {};

TEST_F(RootPath, IsTheDocRootBesideThePackagesDatabase) {
  // This must run before the database is written, as the file's presence alone, even empty, makes
  // the root available.
  EXPECT_FALSE(Common::getRootPath());
  writePackageFile("corvane.sqlite", "");
  auto root = Common::getRootPath();
  ASSERT_TRUE(root);
  EXPECT_EQ(*root, packagePath() + "/DocRoot/");
}

TEST(openFileSizeConverter, ByteCountTexts) {
  // The unit follows from the exact count, before rounding: 1048575 is below 1 MB, so it prints as
  // 1024.0 KB. TB is the largest unit, so 2048 TB is not scaled further.
  struct Case {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "Empty"},
      {1, "1 bytes"},
      {1023, "1023 bytes"},
      {1024, "1.0 KB"},
      {1536, "1.5 KB"},
      {1048575, "1024.0 KB"},
      {1048576, "1.0 MB"},
      {1073741824, "1.0 GB"},
      {1099511627776ULL, "1.0 TB"},
      {1099511627776ULL * 2048, "2048.0 TB"},
  };
  openFileSizeConverter converter;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(converter.convertBytes(c.bytes), c.text);
  }
}

}  // namespace
