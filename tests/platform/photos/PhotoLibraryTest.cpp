// The photo library keeps what a change block asks for, all or nothing, with
// identifiers, media types and creation dates, and refuses what it cannot
// keep or may not touch.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Image.h"
#include "tests/support/TempDir.h"

namespace {

using ph::AssetMediaType;
using ph::AuthorizationStatus;
using ph::PhotoLibrary;

ui::ImagePtr redSquare(int side = 4) { return ui::Image::imageWithColor(ui::Color(1, 0, 0, 1), {double(side), double(side)}); }

std::string writeFile(const std::string& name, const ns::Data& bytes) {
  const std::string path = ns::Sandbox::temporaryDirectory() + "/" + name;
  ns::FileManager::defaultManager()->createDirectoryAtPath_withIntermediateDirectories_attributes_error(
      ns::Sandbox::temporaryDirectory(), true);
  EXPECT_TRUE(ns::FileManager::defaultManager()->createFileAtPath_contents_attributes(path, bytes));
  return path;
}
std::string writeText(const std::string& name, const std::string& text) {
  return writeFile(name, ns::Data(text.begin(), text.end()));
}

// Files in the library folder besides its index.
std::size_t assetFilesOnDisk() {
  std::size_t n = 0;
  if (!std::filesystem::exists(PhotoLibrary::libraryFolder())) return 0;
  for (const auto& e : std::filesystem::directory_iterator(PhotoLibrary::libraryFolder()))
    if (e.path().filename() != "Library.plist" && e.path().filename() != "Library.changes") ++n;
  return n;
}

class PhotoLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::Authorized); }
  std::shared_ptr<PhotoLibrary> library = PhotoLibrary::sharedPhotoLibrary();
};

TEST_F(PhotoLibraryTest, SavedPictureAndVideoAreAssetsWithTheirKindsAndDates) {
  const ns::Date before = ns::Date::date();
  std::string pictureId;
  ns::ErrorPtr error;
  ASSERT_TRUE(library->performChangesAndWait_error(
      [&](ph::ChangeRequest& r) { pictureId = r.creationRequestForAssetFromImage(redSquare(6)); }, &error))
      << error->localizedDescription();

  ns::Clock::advance(30);
  const std::string video = writeText("clip.MP4", "not decoded, only kept");
  std::string videoId;
  ASSERT_TRUE(library->performChangesAndWait_error(
      [&](ph::ChangeRequest& r) { videoId = r.creationRequestForAssetFromVideoAtFileURL(video); }, &error));

  auto all = library->fetchAllAssets();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].localIdentifier, pictureId);
  EXPECT_EQ(all[1].localIdentifier, videoId);
  EXPECT_NE(pictureId, videoId);
  EXPECT_EQ(all[0].mediaType, AssetMediaType::Image);
  EXPECT_EQ(all[1].mediaType, AssetMediaType::Video);
  EXPECT_DOUBLE_EQ(all[0].creationDate.timeIntervalSince1970(), before.timeIntervalSince1970());
  EXPECT_DOUBLE_EQ(all[1].creationDate.timeIntervalSince1970(), before.timeIntervalSince1970() + 30);
  EXPECT_EQ(all[0].pixelWidth, 6);

  // The picture reads back as the picture saved; the video's bytes are kept.
  auto back = ui::Image::imageWithContentsOfFile(all[0].path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixelWidth(), 6);
  EXPECT_GT(back->colorAtPixel(3, 3).red(), 0.9);
  EXPECT_EQ(ns::FileManager::defaultManager()->contentsAtPath(all[1].path),
            ns::FileManager::defaultManager()->contentsAtPath(video));

  EXPECT_EQ(library->fetchAssetsWithMediaType(AssetMediaType::Video).size(), 1u);
  EXPECT_EQ(library->assetWithLocalIdentifier(pictureId)->mediaType, AssetMediaType::Image);
}

TEST_F(PhotoLibraryTest, RefusedChangesLeaveTheLibraryAsItWas) {
  const std::string notAPicture = writeText("fake.jpg", "plain text");
  const std::string document = writeText("notes.txt", "a text");
  const std::string picture = writeFile("ok.png", redSquare()->PNGRepresentation());
  struct Case {
    const char* name;
    AuthorizationStatus status;
    std::function<void(ph::ChangeRequest&)> changes;
    long code;
  } cases[] = {
      {"a file that is no picture", AuthorizationStatus::Authorized,
       [&](ph::ChangeRequest& r) { r.creationRequestForAssetFromImageAtFileURL(notAPicture); },
       ph::error::unsupportedFormat},
      {"no picture at all", AuthorizationStatus::Authorized,
       [](ph::ChangeRequest& r) { r.creationRequestForAssetFromImage(nullptr); }, ph::error::unsupportedFormat},
      {"a video of a kind the library does not keep", AuthorizationStatus::Authorized,
       [&](ph::ChangeRequest& r) { r.creationRequestForAssetFromVideoAtFileURL(document); },
       ph::error::unsupportedFormat},
      {"a missing video", AuthorizationStatus::Authorized,
       [](ph::ChangeRequest& r) { r.creationRequestForAssetFromVideoAtFileURL("/nonexistent/clip.mov"); },
       ph::error::resourceMissing},
      {"a good picture, then a bad one: neither", AuthorizationStatus::Authorized,
       [&](ph::ChangeRequest& r) {
         r.creationRequestForAssetFromImageAtFileURL(picture);
         r.creationRequestForAssetFromImageAtFileURL(notAPicture);
       },
       ph::error::unsupportedFormat},
      {"an album with an unknown asset", AuthorizationStatus::Authorized,
       [](ph::ChangeRequest& r) {
         r.addAssets_toAssetCollection({"nobody"}, r.creationRequestForAssetCollectionWithTitle("Trip"));
       },
       ph::error::unknownIdentifier},
      {"access denied", AuthorizationStatus::Denied,
       [&](ph::ChangeRequest& r) { r.creationRequestForAssetFromImageAtFileURL(picture); }, ph::error::accessDenied},
      {"access restricted", AuthorizationStatus::Restricted,
       [&](ph::ChangeRequest& r) { r.creationRequestForAssetFromImageAtFileURL(picture); }, ph::error::accessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhotoLibrary::setAuthorizationStatus(c.status);
    ns::ErrorPtr error;
    EXPECT_FALSE(library->performChangesAndWait_error(c.changes, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), ph::kErrorDomain);
    EXPECT_EQ(error->code(), c.code);
    EXPECT_TRUE(library->fetchAllAssets().empty());
    EXPECT_TRUE(library->fetchAssetCollections().empty());
    EXPECT_EQ(assetFilesOnDisk(), 0u);
  }
}

TEST_F(PhotoLibraryTest, AlbumsHoldAssetsAndLoseDeletedOnes) {
  const std::string picture = writeFile("one.png", redSquare()->PNGRepresentation());
  std::string albumId, first, second;
  ASSERT_TRUE(library->performChangesAndWait_error(
      [&](ph::ChangeRequest& r) {
        first = r.creationRequestForAssetFromImageAtFileURL(picture);
        second = r.creationRequestForAssetFromImage(redSquare());
        albumId = r.creationRequestForAssetCollectionWithTitle("Saved from Corvane");
        r.addAssets_toAssetCollection({second, first, second}, albumId);
      },
      nullptr));
  auto albums = library->fetchAssetCollections();
  ASSERT_EQ(albums.size(), 1u);
  EXPECT_EQ(albums[0].localizedTitle, "Saved from Corvane");
  EXPECT_EQ(albums[0].assetIdentifiers, (std::vector<std::string>{second, first}));
  EXPECT_EQ(assetFilesOnDisk(), 2u);

  ASSERT_TRUE(library->performChangesAndWait_error([&](ph::ChangeRequest& r) { r.deleteAssets({second}); }, nullptr));
  auto inAlbum = library->fetchAssetsInAssetCollection(albumId);
  ASSERT_EQ(inAlbum.size(), 1u);
  EXPECT_EQ(inAlbum[0].localIdentifier, first);
  EXPECT_EQ(assetFilesOnDisk(), 1u);
}

TEST_F(PhotoLibraryTest, TheFirstChangeAsksTheUserAndKeepsTheAnswer) {
  struct Case {
    AuthorizationStatus answer;
    bool saved;
  } cases[] = {{AuthorizationStatus::Denied, false}, {AuthorizationStatus::Authorized, true},
               {AuthorizationStatus::Limited, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::NotDetermined);
    PhotoLibrary::setAnswerWhenAsked(c.answer);
    std::optional<ns::ErrorPtr> outcome;
    ph::ImageWriteToSavedPhotosAlbum(redSquare(), [&](ns::ErrorPtr e) { outcome = e; });
    ns::RunLoop::main().runUntil([&] { return outcome.has_value(); });
    EXPECT_EQ(!*outcome, c.saved);
    EXPECT_EQ(PhotoLibrary::authorizationStatus(), c.answer);

    // Asked once: a later answer of the user's no longer applies.
    PhotoLibrary::setAnswerWhenAsked(AuthorizationStatus::Restricted);
    std::optional<AuthorizationStatus> again;
    PhotoLibrary::requestAuthorization([&](AuthorizationStatus s) { again = s; });
    ns::RunLoop::main().runUntil([&] { return again.has_value(); });
    EXPECT_EQ(*again, c.answer);
  }
  EXPECT_EQ(library->fetchAssetsWithMediaType(AssetMediaType::Image).size(), 2u);
}

TEST_F(PhotoLibraryTest, OnlyVideoKindsAreCompatible) {
  for (const char* ok : {"a.mp4", "b.MOV", "c.m4v", "d.3gp"}) EXPECT_TRUE(ph::VideoAtPathIsCompatibleWithSavedPhotosAlbum(ok)) << ok;
  for (const char* no : {"a.txt", "b", "c.mp4.exe", "d.jpg"}) EXPECT_FALSE(ph::VideoAtPathIsCompatibleWithSavedPhotosAlbum(no)) << no;
}

// Lookups in a library of its own home: each asks the kept index, read from
// the file once for each change made elsewhere.
class PhotoLibraryIndexTest : public PhotoLibraryTest {
 protected:
  void SetUp() override {
    PhotoLibraryTest::SetUp();
    previousHome_ = ns::Sandbox::home();
    ns::Sandbox::setHome(home_.path());
  }
  void TearDown() override { ns::Sandbox::setHome(previousHome_); }
  std::string indexPath() const { return PhotoLibrary::libraryFolder() + "/Library.plist"; }
  std::string changesPath() const { return PhotoLibrary::libraryFolder() + "/Library.changes"; }
  // The library written anew from outside, with these assets.
  void writeIndexFromOutside(const ns::Array& assets) {
    ns::FileManager::defaultManager()->createDirectoryAtPath_withIntermediateDirectories_attributes_error(
        PhotoLibrary::libraryFolder(), true);
    std::filesystem::remove(changesPath());
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"assets", assets}, {"albums", ns::Array{}}}),
                                           indexPath()));
  }
  static ns::Value assetEntry(const std::string& id, double created) {
    return ns::Value(ns::Dictionary{{"id", id},
                                    {"type", 1LL},
                                    {"created", ns::Value(ns::Date::dateWithTimeIntervalSince1970(created))},
                                    {"file", id + ".jpg"},
                                    {"width", 4LL},
                                    {"height", 4LL},
                                    {"subtypes", 0LL},
                                    {"resources", ns::Array{}},
                                    {"duration", 0.0},
                                    {"cloud", false}});
  }
  corvane::test::TempDir home_;
  std::string previousHome_;
};

TEST_F(PhotoLibraryIndexTest, LookupsReadTheIndexOncePerChangeAndAnswerAsTheFileSays) {
  std::vector<std::string> made;
  std::string album;
  for (int i = 0; i < 3; ++i) {
    ns::Clock::advance(10);
    ASSERT_TRUE(library->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          made.push_back(r.creationRequestForAssetFromImage(redSquare()));
          if (i == 0) album = r.creationRequestForAssetCollectionWithTitle("Trip");
          r.addAssets_toAssetCollection({made.back()}, album);
        },
        nullptr));
  }
  // The last one made is dated first: the library's order is by date.
  ph::AssetProperties earlier;
  earlier.creationDate = ns::Date::dateWithTimeIntervalSince1970(1);
  ASSERT_TRUE(library->performChangesAndWait_error([&](ph::ChangeRequest& r) { r.setProperties_forAsset(earlier, made[2]); },
                                                   nullptr));

  const std::uint64_t reads = library->indexReadCount();
  auto ids = [](const std::vector<ph::Asset>& assets) {
    std::vector<std::string> out;
    for (const auto& a : assets) out.push_back(a.localIdentifier);
    return out;
  };
  for (int round = 0; round < 20; ++round) {
    EXPECT_EQ(ids(library->fetchAllAssets()), (std::vector<std::string>{made[2], made[0], made[1]}));
    EXPECT_EQ(ids(library->fetchAssetsWithMediaType(AssetMediaType::Image)), ids(library->fetchAllAssets()));
    EXPECT_TRUE(library->fetchAssetsWithMediaType(AssetMediaType::Video).empty());
    EXPECT_EQ(ids(library->fetchAssetsInAssetCollection(album)), made);
    for (const auto& id : made) EXPECT_EQ(library->assetWithLocalIdentifier(id).value().localIdentifier, id);
    EXPECT_FALSE(library->assetWithLocalIdentifier("gone/L0/001"));
    EXPECT_EQ(ids(ph::Asset::fetchAssetsWithLocalIdentifiers_options({made[1], "gone", made[0]}).objects()),
              (std::vector<std::string>{made[1], made[0]}));
  }
  // The library's own changes keep what they wrote.
  EXPECT_EQ(library->indexReadCount(), reads);

  // A change made elsewhere is read once, whatever is looked up after it.
  writeIndexFromOutside(ns::Array{assetEntry("b/L0/001", 20), assetEntry("a/L0/001", 10)});
  for (int round = 0; round < 20; ++round) {
    EXPECT_EQ(ids(library->fetchAllAssets()), (std::vector<std::string>{"a/L0/001", "b/L0/001"}));
    EXPECT_FALSE(library->assetWithLocalIdentifier(made[0]));
    EXPECT_TRUE(library->assetWithLocalIdentifier("b/L0/001"));
  }
  EXPECT_EQ(library->indexReadCount(), reads + 1);
}

// The index of a large library is past the general limit of kept files; it
// is read whole, and a change keeps every asset.
TEST_F(PhotoLibraryIndexTest, ALargeLibraryIsReadWholeAndAChangeKeepsEveryAsset) {
  constexpr int kAssets = 9000;
  ns::Array assets;
  for (int i = 0; i < kAssets; ++i) assets.push_back(assetEntry("6F9619FF-8B86-D011-B42D-00C04FC" + std::to_string(10000 + i) + "/L0/001", 1000 + i));
  writeIndexFromOutside(assets);
  ASSERT_GT(std::filesystem::file_size(indexPath()), 4u << 20);
  EXPECT_EQ(library->fetchAllAssets().size(), std::size_t(kAssets));
  ASSERT_TRUE(library->performChangesAndWait_error([](ph::ChangeRequest& r) { r.creationRequestForAssetFromImage(redSquare()); },
                                                   nullptr));
  const std::uint64_t reads = library->indexReadCount();
  // Read anew by a library that kept nothing of it: the file holds them all.
  ns::Sandbox::setHome(previousHome_);
  library->fetchAllAssets();
  ns::Sandbox::setHome(home_.path());
  EXPECT_EQ(library->fetchAllAssets().size(), std::size_t(kAssets + 1));
  EXPECT_EQ(library->indexReadCount(), reads + 2);
}

// A change writes what it changed, not the whole library; what a fresh read
// finds is what the library showed, a change cut short left out, and the
// index is written whole again once the changes outgrow it.
TEST_F(PhotoLibraryIndexTest, AChangeWritesWhatItChangedAndAFreshReadFindsTheSame) {
  ns::Array assets;
  for (int i = 0; i < 3000; ++i) assets.push_back(assetEntry("A" + std::to_string(10000 + i) + "/L0/001", 5000 - i));
  writeIndexFromOutside(assets);
  const auto indexFile = std::filesystem::status(indexPath());
  (void)indexFile;
  const auto inode = [&] {
    struct stat st {};
    ::stat(indexPath().c_str(), &st);
    return st.st_ino;
  };
  const auto before = inode();
  std::string album;
  std::vector<std::string> made;
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(library->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          made.push_back(r.creationRequestForAssetFromImage(redSquare()));
          if (i == 0) album = r.creationRequestForAssetCollectionWithTitle("Kept");
          if (i % 5 == 0) r.addAssets_toAssetCollection({made.back()}, album);
          if (i == 7) r.deleteAssets({"A10005/L0/001", made[3]});
          ph::AssetProperties p;
          p.creationDate = ns::Date::dateWithTimeIntervalSince1970(100 + i);
          r.setProperties_forAsset(p, made.back());
        },
        nullptr));
  }
  EXPECT_EQ(inode(), before) << "a change rewrote the whole index";
  ASSERT_TRUE(std::filesystem::exists(changesPath()));

  auto shown = [&] {
    std::vector<std::string> ids;
    for (const auto& a : library->fetchAllAssets()) ids.push_back(a.localIdentifier + "@" + a.fileName);
    for (const auto& c : library->fetchAssetCollections()) {
      ids.push_back("album " + c.localizedTitle);
      ids.insert(ids.end(), c.assetIdentifiers.begin(), c.assetIdentifiers.end());
    }
    return ids;
  };
  auto readAfresh = [&] {
    ns::Sandbox::setHome(previousHome_);
    library->fetchAllAssets();
    ns::Sandbox::setHome(home_.path());
    return shown();
  };
  const auto inMemory = shown();
  EXPECT_EQ(library->fetchAllAssets().size(), 3000u + 20 - 2);
  EXPECT_EQ(readAfresh(), inMemory);

  // A record cut short at the end is left out; the next change writes the
  // index whole, keeping what was shown.
  {
    std::ofstream tail(changesPath(), std::ios::app);
    tail << "4096\n<?xml version=\"1.0\"?><plist><dict><key>put</key>";
  }
  EXPECT_EQ(readAfresh(), inMemory);
  ASSERT_TRUE(library->performChangesAndWait_error([&](ph::ChangeRequest& r) { made.push_back(r.creationRequestForAssetFromImage(redSquare())); },
                                                   nullptr));
  EXPECT_NE(inode(), before);
  EXPECT_FALSE(std::filesystem::exists(changesPath()));
  const auto afterWhole = shown();
  EXPECT_EQ(afterWhole.size(), inMemory.size() + 1);
  EXPECT_EQ(readAfresh(), afterWhole);

  // The changes never grow past the index for long: it is written whole again.
  for (int i = 0; i < 400; ++i)
    ASSERT_TRUE(library->performChangesAndWait_error([&](ph::ChangeRequest& r) { r.creationRequestForAssetFromImage(redSquare()); },
                                                     nullptr));
  const auto changes = std::filesystem::exists(changesPath()) ? std::filesystem::file_size(changesPath()) : 0;
  EXPECT_LE(changes, std::max<std::uintmax_t>(256u << 10, std::filesystem::file_size(indexPath())));
  EXPECT_EQ(readAfresh().size(), afterWhole.size() + 400);
}

// An index that is there but cannot be read is never replaced by a change.
TEST_F(PhotoLibraryIndexTest, AnUnreadableIndexIsKeptAndChangesAreRefused) {
  ns::FileManager::defaultManager()->createDirectoryAtPath_withIntermediateDirectories_attributes_error(
      PhotoLibrary::libraryFolder(), true);
  const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>assets</key><array><dict>";
  ASSERT_TRUE(ns::FileManager::defaultManager()->createFileAtPath_contents_attributes(
      indexPath(), ns::Data(damaged.begin(), damaged.end())));
  EXPECT_TRUE(library->fetchAllAssets().empty());
  ns::ErrorPtr error;
  EXPECT_FALSE(library->performChangesAndWait_error(
      [](ph::ChangeRequest& r) { r.creationRequestForAssetFromImage(redSquare()); }, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ph::error::writeFailed);
  EXPECT_EQ(ns::FileManager::defaultManager()->contentsAtPath(indexPath()), ns::Data(damaged.begin(), damaged.end()));
  EXPECT_EQ(assetFilesOnDisk(), 0u);
}

}  // namespace
