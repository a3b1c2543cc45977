// The package's file-type table as the program reads it: every extension
// it ships gives the type name the open decision, the thumbnail queue and
// the photo backup act on, and the open decision then takes that type's
// road (web preview, online play, the picture viewer, the open screen).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/browser/BrowserEntries.h"
#include "common/browser/OpenDecision.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDprepareForAutoSaveTool.h"
#include "platform/foundation/Bundle.h"
#include "platform/uikit/Image.h"

namespace {

using Road = OpenDecision::Route::Kind;

struct Kind {
  std::string type;
  Road road;         // with no local copy, once the server allows it
  bool thumbnail;    // the lists show a thumbnail
  bool backedUp;     // a file of it in the backup folder counts as backed up
};

// What each extension the package ships must be.
const std::map<std::string, std::string>& expectedTypes() {
  static const std::map<std::string, std::string> types = [] {
    std::map<std::string, std::string> t;
    auto add = [&](const std::string& type, std::initializer_list<const char*> extensions) {
      for (const char* e : extensions) t[e] = type;
    };
    add("web_normal", {"doc", "docx", "dot", "dotx", "docm", "xls", "xlsx", "xlsm", "xlt", "xltx", "csv", "ppt",
                       "pptx", "pps", "ppsx", "pot", "potx", "pdf", "txt", "rtf", "odt", "ods", "odp", "wps", "et",
                       "dps", "html", "htm", "xml"});
    add("music_normal", {"mp3", "wav", "aac", "m4a", "flac", "ogg", "wma", "ape"});
    add("music_local", {"amr", "mid", "midi"});
    add("video_normal", {"mp4", "mov", "avi", "mkv", "wmv", "flv", "m4v", "3gp", "mpg", "mpeg", "rm", "rmvb", "ts",
                         "webm"});
    add("img_normal", {"jpg", "jpeg", "png", "gif", "bmp"});
    add("file_zip", {"zip", "rar", "7z", "tar", "gz"});
    add("file_other", {"other"});
    return t;
  }();
  return types;
}

// Names the lists ask icons for that are no file's extension: folder rows,
// and the folders being moved, dimmed in the destination chooser.
const std::map<std::string, std::string>& iconOnlyNames() {
  static const std::map<std::string, std::string> names{{"folder", "folder"}, {"grayFolder", "grayFolder"}};
  return names;
}

const std::map<std::string, Kind>& kinds() {
  static const std::map<std::string, Kind> k{
      {"web_normal", {"web_normal", Road::WebPreview, false, false}},
      {"music_normal", {"music_normal", Road::PlayOnline, false, false}},
      {"music_local", {"music_local", Road::Download, false, false}},
      {"video_normal", {"video_normal", Road::PlayOnline, true, true}},
      {"img_normal", {"img_normal", Road::ShowLocally, true, true}},
      {"file_zip", {"file_zip", Road::Download, false, false}},
      {"file_other", {"file_other", Road::Download, false, false}},
  };
  return k;
}

class FileTypeTable : public testing::Test {
 protected:
  void SetUp() override { ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR); }
  void TearDown() override { ns::Bundle::setMainBundlePath(""); }
};

TEST_F(FileTypeTable, EachShippedExtensionHasItsTypeAndItsRoad) {
  const auto table = PXDData::sharedInstance()->fileTypeImage();
  ASSERT_TRUE(table);
  std::set<std::string> shipped;
  for (const auto& [extension, value] : *table)
    if (!iconOnlyNames().count(extension)) shipped.insert(extension);
  std::set<std::string> expected;
  for (const auto& [extension, type] : expectedTypes()) expected.insert(extension);
  EXPECT_EQ(shipped, expected);

  for (const auto& [extension, type] : expectedTypes()) {
    SCOPED_TRACE(extension);
    const std::string name = "Report." + extension;
    const auto found = PXDData::getFileTypeFromName(name);
    ASSERT_EQ(found, std::optional<std::string>(type));
    const Kind& kind = kinds().at(type);
    EXPECT_EQ(OpenDecision::downloadRoute(found, 2048, browser::LocalCopies{}).kind, kind.road);
    EXPECT_EQ(browser::isThumbnailType(found), kind.thumbnail);
    // Only web documents open in the web preview before the server is asked
    // (a current copy and an unreachable server).
    browser::LocalCopies current;
    current.finishedDownload = current.downloadIsCurrent = true;
    EXPECT_EQ(OpenDecision::firstStep(2, false, found, current) == OpenDecision::FirstStep::WebPreview,
              kind.road == Road::WebPreview);
  }
  // Letter case does not matter; an extension the table lacks has no type
  // and goes to the open screen.
  EXPECT_EQ(PXDData::getFileTypeFromName("SCAN.JPG"), std::optional<std::string>("img_normal"));
  EXPECT_EQ(PXDData::getFileTypeFromName("notes.unknownext"), std::nullopt);
  EXPECT_EQ(OpenDecision::downloadRoute(std::nullopt, 10, browser::LocalCopies{}).kind, Road::Download);
}

TEST_F(FileTypeTable, PicturesAndVideosInTheBackupFolderCountAsBackedUp) {
  ns::Array files;
  for (const auto& [extension, type] : expectedTypes())
    files.push_back(ns::Dictionary{{"name", "item." + extension}, {"docid", "gns://B/" + extension}});
  PXDprepareForAutoSaveTool::pickPhotoFrom(ns::Value(ns::Dictionary{{"files", ns::Value(files)}}));
  std::set<std::string> counted;
  for (const auto& entry : PXDAutoSaveObjectUploader::shareManger()->existPhotoArr())
    counted.insert(entry["name"].stringValue());
  for (const auto& [extension, type] : expectedTypes())
    EXPECT_EQ(counted.count("item." + extension), kinds().at(type).backedUp ? 1u : 0u) << extension;
}

}  // namespace

namespace {

TEST_F(FileTypeTable, FoldersAndDimmedFoldersHaveIconsOfTheirOwn) {
  auto store = PXDData::sharedInstance();
  const auto table = store->fileTypeImage();
  ASSERT_TRUE(table);
  for (const auto& [type, icon] : iconOnlyNames()) {
    SCOPED_TRACE(type);
    EXPECT_EQ(fileTypeIconName(table, type), std::optional<std::string>(icon));
    auto image = store->iconForType(type);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->name().rfind(icon, 0), 0u) << image->name();
  }
  EXPECT_NE(fileTypeIconName(table, "folder"), fileTypeIconName(table, "other"));
}

}  // namespace
