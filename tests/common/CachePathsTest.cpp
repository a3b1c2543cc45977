// Relative cache paths, the names stored in them and where they resolve: a
// name or id from outside stays one path component, and a resolved path
// never leaves its root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "common/store/CachePaths.h"
#include "common/store/ObjectIdPath.h"
#include "platform/foundation/Text.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Checks how names and ids from outside become cache paths that stay below a root.
// relativeCachePath joins the id's folders, the cache type and the name; pathUnderRoot puts the
// result under a root, and isPathInside confirms that it stayed there. Names are cleaned and cut
// to fit, while an id that has to change also gets a digest, so that different ids keep different
// folders. The later tests work on real files in temporary folders: which root is read first, how
// sizes add up and what may be removed.
std::string repeat(std::string_view unit, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// Ill-formed bytes would come back as U+FFFD.
bool isWholeUtf8(const std::string& text) { return ns::utf16ToUtf8(ns::utf8ToUtf16(text)) == text; }

// Whether the text is the pattern with each "~#" standing for the mark of a
// changed id: "~" and 16 lower-case hex digits.
bool matchesWithDigests(std::string_view text, std::string_view pattern) {
  // Each pass compares the text up to the next mark, checks the 17 characters of the digest and
  // drops both. For "A/B~0123456789abcdef/d" against "A/B~#/d" the mark is at 3, so 20 characters
  // leave the text and 5 leave the pattern, and the next pass compares "/d" with "/d".
  for (;;) {
    auto mark = pattern.find("~#");
    // With no mark left the rest must be equal, so surplus text after the last digest fails, and a
    // pattern without marks is a plain comparison.
    if (mark == std::string_view::npos) return text == pattern;
    // The length test has to stand before text[mark]: it keeps that index, and the substr below,
    // within a text that is too short.
    if (text.substr(0, mark) != pattern.substr(0, mark) || text.size() < mark + 17 || text[mark] != '~') return false;
    for (char c : text.substr(mark + 1, 16))
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    text.remove_prefix(mark + 17);
    pattern.remove_prefix(mark + 2);
  }
}

void writeFile(const std::string& path, const std::string& contents = "x") {
  // An output stream does not create folders, so the parents have to exist before it opens the
  // file.
  fs::create_directories(fs::path(path).parent_path());
  // The unnamed stream is closed at the end of this statement, so a size or existence check right
  // after it sees the whole file.
  std::ofstream(path) << contents;
}

TEST(ObjectIdPath, ConvertsBetweenIdsAndPlainPaths) {
  struct Case {
    std::string text, noPrefix, withPrefix, objectId;
  };
  for (const Case& c : {
           Case{"gns://A/B/C", "/A/B/C", "gns://gns://A/B/C", "C"},
           Case{"/A/B/C", "/A/B/C", "gns://A/B/C", "C"},
           Case{"//A/B/C", "/A/B/C", "gns://A/B/C", "C"},
           Case{"A/B/C", "/A/B/C", "gns://A/B/C", "C"},
           Case{"gns:A/B", "/A/B", "gns://gns:A/B", "B"},
           Case{"A/B", "/A/B", "gns://A/B", "B"},
           Case{"gns://A/B/", "/A/B/", "gns://gns://A/B/", "B"},
           Case{"gns://A", "/A", "gns://gns://A", "A"},
           Case{"", "/", "gns://", ""},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ObjectIdPath::gnsWithNoPrefix(c.text), c.noPrefix);
    EXPECT_EQ(ObjectIdPath::stringWithGNSPrefix(c.text), c.withPrefix);
    EXPECT_EQ(ObjectIdPath::objectId(c.text), c.objectId);
  }
  EXPECT_EQ(ObjectIdPath::objectId("/"), "/");
  // A round trip gives the id back.
  EXPECT_EQ(ObjectIdPath::stringWithGNSPrefix(ObjectIdPath::gnsWithNoPrefix("gns://A/B/C")), "gns://A/B/C");
}

TEST(CachePaths, RelativePathsKeepPlainNamesAndConfineHostileOnes) {
  struct Case {
    std::string name, docID, cacheType, expected;
  };
  // 200 characters of 3 bytes are 600 bytes. The name is not over the limit of 200 units, so only
  // the byte limit cuts it: 85 characters are exactly 255 bytes.
  const std::string chinese600 = repeat("中", 200);
  for (const Case& c : {
           Case{"report.docx", "gns://A/B", "downloadCache", "A/B/downloadCache/report.docx"},
           Case{"photo 1.JPG", "gns://CD000A00A0000000B0B0A00A0EAB00D0", "thumbnailCache",
                "CD000A00A0000000B0B0A00A0EAB00D0/thumbnailCache/photo 1.JPG"},
           Case{"报告 (2).pdf", "gns://A/B/C", "thumbnailIconCache", "A/B/C/thumbnailIconCache/报告 (2).pdf"},
           Case{"...notes", "gns://A", "downloadCache", "A/downloadCache/...notes"},
           Case{"../x", "gns://A/B", "downloadCache", "A/B/downloadCache/.._x"},
           Case{"a/b", "gns://A/B", "downloadCache", "A/B/downloadCache/a_b"},
           Case{"\\..\\x", "gns://A/B", "downloadCache", "A/B/downloadCache/_.._x"},
           Case{"..", "gns://A/B", "downloadCache", "A/B/downloadCache/__"},
           Case{".", "gns://A/B", "downloadCache", "A/B/downloadCache/_"},
           Case{"", "gns://A/B", "downloadCache", "A/B/downloadCache/_"},
           Case{std::string("a\0b\n\x7f.txt", 9), "gns://A", "downloadCache", "A/downloadCache/a_b__.txt"},
           Case{"x.txt", "gns://A/../../B", "downloadCache", "A/__~#/__~#/B/downloadCache/x.txt"},
           Case{"x.txt", "gns://A//B", "downloadCache", "A/_~#/B/downloadCache/x.txt"},
           Case{"x.txt", "gns://A/B/", "downloadCache", "A/B~#/downloadCache/x.txt"},
           Case{"x.txt", "gns://", "downloadCache", "downloadCache/x.txt"},
           Case{"x.txt", "", "downloadCache", "_~#/downloadCache/x.txt"},
           Case{"x.txt", "gns://..\\..\\etc", "downloadCache", ".._.._etc~#/downloadCache/x.txt"},
           Case{"x.txt", "gns://A/" + repeat("i", 300), "downloadCache",
                "A/" + repeat("i", 238) + "~#/downloadCache/x.txt"},
           Case{"x.txt", "gns://A", "../../up", "A/.._.._up/x.txt"},
           Case{chinese600, "gns://A", "downloadCache", "A/downloadCache/" + repeat("中", 85)},
       }) {
    SCOPED_TRACE(c.name + " | " + c.docID);
    std::string relative = CachePaths::relativeCachePath(c.name, c.docID, c.cacheType);
    // The digests are checked by their shape only; that they differ between ids is the task of the
    // next tests.
    EXPECT_TRUE(matchesWithDigests(relative, c.expected)) << relative;
    const std::string root = "/home/u/Documents/1001/Caches";
    std::string absolute = CachePaths::pathUnderRoot(root, relative);
    EXPECT_TRUE(CachePaths::isPathInside(absolute, root)) << absolute;
    // A path equal to its own normal form has no ".", ".." or doubled slash left that could lead
    // elsewhere when it is resolved.
    EXPECT_EQ(fs::path(absolute).lexically_normal().string(), absolute);
    for (const auto& component : fs::path(relative)) EXPECT_LE(component.string().size(), CachePaths::kMaxNameBytes);
    std::string last = fs::path(absolute).filename().string();
    // A cut at 255 bytes could fall inside a 3-byte character; the name must end on a whole one.
    EXPECT_TRUE(isWholeUtf8(last));
  }
}

// Two documents never share a cache folder, and two users never share a
// folder or a photo file, whatever their ids hold; an id that already was a
// safe component keeps its folder.
TEST(CachePaths, DifferentIdsNeverShareAFolder) {
  const std::vector<std::string> docIDs = {
      "gns://A/.", "gns://A/_", "gns://A/..", "gns://A/__", "gns://A//B", "gns://A/B", "gns://A/_/B", "",
      "gns://", "gns://_", std::string("gns://A/a\0b", 11), "gns://A/a_b", "gns://A/a\nb", "gns://A/a\\b",
      "gns://A/" + repeat("x", 300), "gns://A/" + repeat("x", 301), "gns://A/" + repeat("x", 255),
      "gns://A/" + repeat("x", 256), "gns://A/" + repeat("x", 238),
      // Looks like a changed id: changed itself, so no id can be made to
      // land on another's folder.
      "gns://A/_~0123456789abcdef", "gns://A/B~0123456789ABCDEF"};
  // Maps each path to the first id that produced it. emplace leaves an existing entry alone, so on
  // a clash the message can name the id that already holds the folder.
  std::map<std::string, std::string> folders;
  for (const auto& id : docIDs) {
    SCOPED_TRACE(id);
    std::string relative = CachePaths::relativeCachePath("f.txt", id, "downloadCache");
    auto [at, fresh] = folders.emplace(relative, id);
    EXPECT_TRUE(fresh) << "shares " << relative << " with " << at->second;
    for (const auto& component : fs::path(relative)) EXPECT_LE(component.string().size(), CachePaths::kMaxNameBytes);
  }
  // Safe ids stay exactly as they were.
  for (const std::string& id : {std::string("_"), std::string("__"), std::string("a_b"), repeat("x", 255),
                                std::string("B~0123456789ABCDEF"), std::string("報告~1"), std::string("%2E")}) {
    SCOPED_TRACE(id);
    // These sit just on the unchanged side of the rule: 255 letters fill the limit exactly,
    // upper-case hex digits are not the form of a digest, and "~1" is too short to be one.
    EXPECT_EQ(CachePaths::idComponent(id), id);
    EXPECT_EQ(CachePaths::relativeCachePath("f.txt", "gns://A/" + id, "downloadCache"),
              "A/" + id + "/downloadCache/f.txt");
  }

  const std::vector<std::string> userIDs = {"",    "_",           "a/b", std::string("a\0b", 3), "a_b", ".", "..",
                                            "(null)", repeat("u", 251), repeat("u", 252), repeat("u", 300)};
  // Folders and photo files are tracked apart because the extension takes room: 252 letters fit as
  // a folder but need a cut as a file name with ".txt".
  std::map<std::string, std::string> userFolders, photoFiles;
  for (const auto& id : userIDs) {
    SCOPED_TRACE(id);
    std::string folder = CachePaths::idComponent(id);
    std::string photo = CachePaths::idFileName(id, ".txt");
    EXPECT_TRUE(userFolders.emplace(folder, id).second) << folder;
    EXPECT_TRUE(photoFiles.emplace(photo, id).second) << photo;
    // Cleaning a finished folder name again must not alter it, or a path built in two steps would
    // point to another folder.
    EXPECT_EQ(CachePaths::pathComponent(folder), folder);
    EXPECT_LE(folder.size(), CachePaths::kMaxNameBytes);
    EXPECT_LE(photo.size(), CachePaths::kMaxNameBytes);
    EXPECT_TRUE(photo.ends_with(".txt"));
  }
  // 251 + 4 bytes are exactly 255, so the id stays whole.
  EXPECT_EQ(CachePaths::idFileName(repeat("u", 251), ".txt"), repeat("u", 251) + ".txt");
  // One letter more makes 256, so the id is changed: 234 letters, 17 for the mark and 4 for the
  // extension are 255 again.
  EXPECT_TRUE(matchesWithDigests(CachePaths::idFileName(repeat("u", 252), ".txt"), repeat("u", 234) + "~#.txt"));
}

// Ids that differ only in their spelling of the "gns:" prefix or by a
// trailing "/" are still different ids: each pair keeps two cache files.
// The usual form "gns://A/B" keeps the path stored files were written under.
TEST(CachePaths, IdsThatDifferOnlyInTheirPrefixOrTrailingSlashKeepTheirOwnFiles) {
  struct Pair {
    std::string first, second;
  };
  // gnsWithNoPrefix turns both "A/B" and "gns:A/B" into "/A/B", so a path built from its result
  // alone would merge such ids; the folder has to depend on the spelling that came in. The last
  // pair has an id that already looks like a changed one, next to an id that really gets changed.
  for (const Pair& p : {
           Pair{"gns://A/B", "gns://A/B/"},
           Pair{"gns://A/B/", "gns://A/B//"},
           Pair{"gns://A", "gns://A/"},
           Pair{"gns://A/B", "A/B"},
           Pair{"gns://A/B", "/A/B"},
           Pair{"gns://A/B", "gns:A/B"},
           Pair{"gns://A/B", "gns:/A/B"},
           Pair{"gns://A/B", "gns:///A/B"},
           Pair{"gns://A/B", "//A/B"},
           Pair{"A/B", "/A/B"},
           Pair{"gns:A/B", "A/B"},
           Pair{"gns://", "/"},
           Pair{"gns://", "gns:"},
           Pair{"gns://", ""},
           Pair{"/", ""},
           Pair{"gns://A\n", "A\n"},
           Pair{"gns://A/B~0123456789abcdef", "gns://A/B/"},
       }) {
    SCOPED_TRACE(p.first + " | " + p.second);
    EXPECT_NE(CachePaths::relativeCachePath("f.txt", p.first, "downloadCache"),
              CachePaths::relativeCachePath("f.txt", p.second, "downloadCache"));
  }
  for (const std::string& id : {std::string("gns://A/B/"), std::string("A/B"), std::string("/"), std::string("gns:")}) {
    SCOPED_TRACE(id);
    std::string relative = CachePaths::relativeCachePath("f.txt", id, "downloadCache");
    for (const auto& component : fs::path(relative)) EXPECT_LE(component.string().size(), CachePaths::kMaxNameBytes);
    EXPECT_TRUE(CachePaths::isPathInside(CachePaths::pathUnderRoot("/r", relative), "/r"));
  }
  EXPECT_EQ(CachePaths::relativeCachePath("f.txt", "gns://A/B", "downloadCache"), "A/B/downloadCache/f.txt");
  EXPECT_EQ(CachePaths::relativeCachePath("f.txt", "gns://", "downloadCache"), "downloadCache/f.txt");
}

TEST(CachePaths, LongNamesKeepTheirHeadTailAndExtension) {
  const std::string a196 = repeat("a", 196);
  struct Case {
    std::string label, name, expected;
  };
  // An emoji with a skin tone (4 units) across the 145th unit, and a letter
  // with a combining accent across the tail's first unit.
  const std::string thumbs = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
  const std::string acute = "e\xCC\x81";
  const std::string emojiName = repeat("h", 143) + thumbs + repeat("m", 40) + acute + repeat("t", 50) + ".pdf";
  // Above 200 UTF-16 units a name keeps its first 145 and last 55 and loses the middle: 196
  // letters and ".docx" are 201 units, leaving 145 letters, then 50 and ".docx". A character lying
  // across a cut is kept whole, so the emoji name ends at 203 units, slightly above 200. For the
  // Chinese name the byte limit then acts: 255 - 5 leaves 250 bytes, or 83 characters.
  for (const Case& c : {
           Case{"200 units", repeat("a", 195) + ".docx", repeat("a", 195) + ".docx"},
           Case{"201 units", a196 + ".docx", repeat("a", 145) + repeat("a", 50) + ".docx"},
           Case{"whole characters", emojiName, repeat("h", 143) + thumbs + acute + repeat("t", 50) + ".pdf"},
           // 205 units of 3-byte characters: 145 + 55 units, then cut to 255
           // bytes keeping ".docx".
           Case{"Chinese", repeat("中", 200) + ".docx", repeat("中", 83) + ".docx"},
       }) {
    SCOPED_TRACE(c.label);
    std::string stored = CachePaths::storedFileName(c.name);
    EXPECT_EQ(stored, c.expected);
    EXPECT_LE(stored.size(), CachePaths::kMaxNameBytes);
  }
  // Checks the test's own input: 243 units in all, so the name really is long enough to be cut and
  // the two characters lie across the cuts.
  EXPECT_EQ(ns::utf16Length(emojiName), 143 + 4 + 40 + 2 + 50 + 4u);
}

TEST(CachePaths, TheByteCutKeepsTheExtensionAndWholeCharacters) {
  struct Case {
    std::string label, name, expected;
  };
  // The extension's bytes are set aside first and the stem fills the rest: 255 - 3 for ".md"
  // leaves 252, which is 63 characters of 4 bytes. An extension too long to keep, or a dot that
  // starts the name, gives no such reserve, and the name is simply cut at 255.
  for (const Case& c : {
           Case{"fits", repeat("b", 250) + ".txt", repeat("b", 250) + ".txt"},
           Case{"ASCII", repeat("b", 300) + ".txt", repeat("b", 251) + ".txt"},
           Case{"no extension", repeat("中", 90), repeat("中", 85)},
           Case{"4-byte characters", repeat("\xF0\x9F\x98\x80", 70) + ".md", repeat("\xF0\x9F\x98\x80", 63) + ".md"},
           Case{"extension too long", "a." + repeat("e", 300), "a." + repeat("e", 253)},
           Case{"leading dot only", "." + repeat("z", 300), "." + repeat("z", 254)},
       }) {
    SCOPED_TRACE(c.label);
    std::string cut = CachePaths::cutToBytesKeepingExtension(c.name);
    EXPECT_EQ(cut, c.expected);
    EXPECT_LE(cut.size(), 255u);
  }
}

TEST(CachePaths, StoredRelativePathsCannotClimbOutOfTheirRoot) {
  const std::string root = "/r/Caches";
  struct Case {
    std::string relative, expected;
  };
  // Each ".." is renamed to "__" instead of being resolved, so the depth stays the same and
  // nothing climbs. A leading slash is dropped, because an absolute path must not replace the
  // root, and backslashes are replaced, which makes "A\..\..\x" a single component.
  for (const Case& c : {
           Case{"A/B/downloadCache/report.docx", "/r/Caches/A/B/downloadCache/report.docx"},
           Case{"/A/downloadCache/x", "/r/Caches/A/downloadCache/x"},
           Case{"../../etc/passwd", "/r/Caches/__/__/etc/passwd"},
           Case{"A/./../x", "/r/Caches/A/_/__/x"},
           Case{"A\\..\\..\\x", "/r/Caches/A_.._.._x"},
           Case{"", "/r/Caches"},
       }) {
    SCOPED_TRACE(c.relative);
    std::string path = CachePaths::pathUnderRoot(root, c.relative);
    EXPECT_EQ(path, c.expected);
    // An empty relative path gives the root itself, which does not count as inside.
    if (!c.relative.empty()) {
      EXPECT_TRUE(CachePaths::isPathInside(path, root));
    }
  }
}

TEST(CachePaths, InsideMeansStrictlyBelowTheRoot) {
  struct Case {
    std::string path;
    bool inside;
  };
  // The path is normalised before it is compared, and by whole components: "a/b/../c" stays in,
  // "a/../../x" gets out, and "/r/CachesX/a" fails although its text begins with the root's. The
  // root itself is refused, so a removal guarded by this rule cannot take the whole cache.
  for (const Case& c : {Case{"/r/Caches/a", true}, Case{"/r/Caches/a/b/../c", true}, Case{"/r/Caches", false},
                        Case{"/r/Caches/", false}, Case{"/r/Caches/../x", false}, Case{"/r/CachesX/a", false},
                        Case{"/r/Caches/a/../../x", false}, Case{"r/Caches/a", false}, Case{"", false}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CachePaths::isPathInside(c.path, "/r/Caches"), c.inside);
  }
}

TEST(CachePaths, ReadingFallsBackToTheLegacyRootsInOrder) {
  corvane::test::TempDir dir;
  const std::string main = dir.file("main"), first = dir.file("first"), second = dir.file("second");
  const std::string relative = "A/downloadCache/r.docx";
  // With no file anywhere the main path is returned, so a caller gets a usable place even though
  // nothing exists there yet.
  EXPECT_EQ(CachePaths::existingOrMainPath(main, {first, second}, relative), main + "/" + relative);
  // Files are added from the lowest priority to the highest, and none is deleted, so each new one
  // has to win over those already there.
  writeFile(second + "/" + relative);
  EXPECT_EQ(CachePaths::existingOrMainPath(main, {first, second}, relative), second + "/" + relative);
  writeFile(first + "/" + relative);
  EXPECT_EQ(CachePaths::existingOrMainPath(main, {first, second}, relative), first + "/" + relative);
  writeFile(main + "/" + relative);
  EXPECT_EQ(CachePaths::existingOrMainPath(main, {first, second}, relative), main + "/" + relative);
  // A file beside the root is not found by climbing out of it.
  writeFile(dir.file("outside.txt"));
  EXPECT_EQ(CachePaths::existingOrMainPath(main, {first}, "../outside.txt"), main + "/__/outside.txt");
}

TEST(CachePaths, LegacyFolderNamesAreOneComponent) {
  EXPECT_EQ(CachePaths::legacyFolderName(std::string("amy"), std::string("amy")), "amy@amy");
  // A missing part appears as the text "(null)", so the name still has something on both sides of
  // the "@".
  EXPECT_EQ(CachePaths::legacyFolderName(std::string("amy"), std::nullopt), "amy@(null)");
  EXPECT_EQ(CachePaths::legacyFolderName(std::string("../a"), std::string("b/c")), ".._a@b_c");
}

TEST(CachePaths, FolderSizesCountEveryFileBelowAndNoLinks) {
  corvane::test::TempDir dir;
  // An empty folder and a missing one both count as 0, so a caller cannot tell them apart by the
  // size.
  EXPECT_EQ(CachePaths::fileSizeForDir(dir.path()), 0u);
  EXPECT_EQ(CachePaths::fileSizeForDir(dir.file("missing")), 0u);
  writeFile(dir.file("top.bin"), std::string(100, 'x'));
  writeFile(dir.file("a/b/deep.bin"), std::string(2000, 'y'));
  writeFile(dir.file("a/side.bin"), std::string(7, 'z'));
  fs::create_directories(dir.file("empty"));
  // A separate folder, reachable from the measured one only through the links, so its 5000 bytes
  // would show in the total if a link were followed.
  corvane::test::TempDir other;
  writeFile(other.file("big.bin"), std::string(5000, 'w'));
  fs::create_symlink(other.file("big.bin"), dir.file("link.bin"));
  fs::create_directory_symlink(other.path(), dir.file("linkdir"));
  // 100 + 2000 + 7 bytes; the empty folder adds nothing.
  EXPECT_EQ(CachePaths::fileSizeForDir(dir.path()), 2107u);
  EXPECT_EQ(CachePaths::fileSizeForDir(dir.file("a")), 2007u);
}

TEST(CachePaths, RemovesOnlyFilesInsideTheRoot) {
  corvane::test::TempDir dir;
  const std::string root = dir.file("root");
  writeFile(root + "/a/x.txt");
  writeFile(dir.file("outside.txt"));
  // The path begins with the root's text but leads out of it. The file does exist, so false here
  // comes from the check and not from a missing file.
  EXPECT_FALSE(CachePaths::removeFileInside(root + "/../outside.txt", root));
  EXPECT_FALSE(CachePaths::removeFileInside(dir.file("outside.txt"), root));
  EXPECT_TRUE(fs::exists(dir.file("outside.txt")));
  // A missing file gives false as well, so false does not by itself mean that the path was
  // refused.
  EXPECT_FALSE(CachePaths::removeFileInside(root + "/a/missing.txt", root));
  EXPECT_TRUE(CachePaths::removeFileInside(root + "/a/x.txt", root));
  EXPECT_FALSE(fs::exists(root + "/a/x.txt"));
}

}  // namespace
