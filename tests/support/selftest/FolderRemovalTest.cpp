// A test process's folder goes whole at its end, though other threads of
// the process removed some of what was listed in it first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/FolderRemoval.h"
#include "tests/support/StoredContent.h"
#include "tests/support/TempDir.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

// Makes a folder, lists it, takes some of the listed entries away, then gives the outdated listing
// to removeListedThenFolder, which must report success and leave no folder. The rows of the first
// test supply how the folder is made and what goes in between, and its loop fixes the order. The
// second test gives removeWhole a path that was never made and a plain file, and both count as
// success.
void writeFile(const fs::path& path) { std::ofstream(path) << "bytes"; }

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

TEST(FolderRemoval, AFolderGoesWholeThoughEntriesListedInItWentFirst) {
  struct Case {
    const char* name;
    // Makes the folder's entries under `base`; the folder to remove.
    std::function<fs::path(const fs::path& base)> make;
    // What another thread took after the listing.
    std::function<void(const fs::path& folder)> takeFirst;
  };
  const Case cases[] = {
      {"a file",
       [](const fs::path& base) {
         for (const char* name : {"a", "b", "c"}) writeFile(base / name);
         return base;
       },
       [](const fs::path& folder) { fs::remove(folder / "b"); }},
      {"a folder with what it held",
       [](const fs::path& base) {
         fs::create_directories(base / "home/Documents");
         writeFile(base / "home/Documents/store.sqlite");
         writeFile(base / "kept");
         return base;
       },
       [](const fs::path& folder) { fs::remove_all(folder / "home"); }},
      {"the stored contents' remover's files",
       [](const fs::path& base) {
         // Removals are held before the references die, so the files are still there when the loop
         // lists the folder.
         StoredContent::keepContentsUnder(base.string());
         StoredContent::holdRemovalsForTesting(true);
         fs::path contents;
         {
           std::vector<ContentRef> held;
           for (int i = 0; i < 8; ++i) held.push_back(StoredContent::ofBytes("content " + std::to_string(i)));
           // The folder is read off a reference that is still alive; the block's end then drops
           // all eight.
           contents = fs::path(held.front()->path()).parent_path();
         }
         StoredContent::keepContentsUnder("");
         writeFile(contents / "kept");
         return contents;
       },
       [](const fs::path&) {
         // Released first, then waited for, so the files are gone before the removal under test
         // begins.
         StoredContent::holdRemovalsForTesting(false);
         StoredContent::waitForRemovals();
       }},
  };
  for (const Case& c : cases) {
    TempDir base;
    const fs::path folder = c.make(base.path());
    // Must come before takeFirst: in the first case the listing holds a, b and c while only a and
    // c are left to remove.
    const std::vector<std::string> listed = namesIn(folder);
    c.takeFirst(folder);
    EXPECT_TRUE(removeListedThenFolder(folder, listed)) << c.name;
    EXPECT_FALSE(fs::exists(folder)) << c.name;
  }
}

TEST(FolderRemoval, WhatIsNotThereIsGoneAlready) {
  TempDir base;
  EXPECT_TRUE(removeWhole(base.file("never made")));
  writeFile(base.file("a file"));
  EXPECT_TRUE(removeWhole(base.file("a file")));
  EXPECT_FALSE(fs::exists(base.file("a file")));
}

}  // namespace
}  // namespace corvane::test
