// The photo library keeps what a change block asks for, all or nothing, with
// identifiers, media types and creation dates, and refuses what it cannot
// keep or may not touch.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Image.h"
#include "tests/support/HomeOfItsOwn.h"
#include "tests/support/TempDir.h"

// Drives one shared photo library through change blocks and then checks it from two sides: what
// its fetches show and what lies in its folder. The fixtures give the library a home directory,
// and most of the later tests switch that home away and back so that the next fetch has to read
// the files again. Counters of index reads and of asset records written show how much work a
// change or lookup cost. Authorization status, the clock and the home are process-wide state, so
// the fixtures and tests set them before use, and the index tests put the home back.
extern char** environ;

namespace {

using ph::AssetMediaType;
using ph::AuthorizationStatus;
using ph::PhotoLibrary;

ui::ImagePtr redSquare(int side = 4) { return ui::Image::imageWithColor(ui::Color(1, 0, 0, 1), {double(side), double(side)}); }

// Creates the folder before the file, because the temporary directory of a fresh home may not
// exist yet. A failed write is reported without ending the test, and the path is returned either
// way.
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
  // A library that has stored nothing may have no folder, and a directory iterator throws on a
  // missing path, so that case counts as 0. The iteration is not recursive: an entry directly in
  // the folder counts once, whatever it is.
  std::size_t n = 0;
  if (!std::filesystem::exists(PhotoLibrary::libraryFolder())) return 0;
  for (const auto& e : std::filesystem::directory_iterator(PhotoLibrary::libraryFolder()))
    if (e.path().filename() != "Library.plist" && e.path().filename() != "Library.changes") ++n;
  return n;
}

// Member order matters here: ownHome_ is constructed before the shared library is fetched and
// outlives this pointer to it. The library object itself is shared by the whole process, so a test
// must not assume that it starts with nothing kept from an earlier one.
class PhotoLibraryTest : public ::testing::Test {
 protected:
  // The status is static and some tests leave it at Restricted or Limited, so it is put back to
  // Authorized before each test body runs.
  void SetUp() override { PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::Authorized); }
  // The library lives in the home: none an earlier test filled.
  corvane::test::HomeOfItsOwn ownHome_;
  std::shared_ptr<PhotoLibrary> library = PhotoLibrary::sharedPhotoLibrary();
};

TEST_F(PhotoLibraryTest, SavedPictureAndVideoAreAssetsWithTheirKindsAndDates) {
  // Taken before the first change and later compared for equality with the picture's creation
  // date. That works because the test clock moves when it is advanced, not by itself between the
  // two calls.
  const ns::Date before = ns::Date::date();
  std::string pictureId;
  ns::ErrorPtr error;
  ASSERT_TRUE(library->performChangesAndWait_error(
      [&](ph::ChangeRequest& r) { pictureId = r.creationRequestForAssetFromImage(redSquare(6)); }, &error))
      << error->localizedDescription();

  // Sets the two dates 30 seconds apart, which makes the order by date certain and gives the video
  // the expected date of before + 30.
  ns::Clock::advance(30);
  // The upper-case extension checks that the kind is recognised regardless of case. The content is
  // plain text, so the change can succeed only if the library stores a video without decoding it.
  const std::string video = writeText("clip.MP4", "not decoded, only kept");
  std::string videoId;
  ASSERT_TRUE(library->performChangesAndWait_error(
      [&](ph::ChangeRequest& r) { videoId = r.creationRequestForAssetFromVideoAtFileURL(video); }, &error));

  // The fetch answers in order of creation date, so the picture at index 0 and the video at index
  // 1 follow from the clock step above.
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
  // A threshold instead of equality leaves room for the small colour shifts that storing and
  // decoding a picture can bring.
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
  // The expected code sits beside the change that provokes it. The lambdas capture the paths by
  // reference, so the files above must be written first and the strings must outlive the loop.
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
         // The first request is valid by itself. When the second fails, the picture already
         // accepted has to go too, both as an asset and as a file, which the file count of 0 in
         // the loop confirms.
         r.creationRequestForAssetFromImageAtFileURL(picture);
         r.creationRequestForAssetFromImageAtFileURL(notAPicture);
       },
       ph::error::unsupportedFormat},
      {"an album with an unknown asset", AuthorizationStatus::Authorized,
       [](ph::ChangeRequest& r) {
         // The album is requested while the arguments are evaluated, so it already exists inside
         // the change when the unknown asset is refused. The loop then expects no album to remain.
         r.addAssets_toAssetCollection({"nobody"}, r.creationRequestForAssetCollectionWithTitle("Trip"));
       },
       ph::error::unknownIdentifier},
      {"access denied", AuthorizationStatus::Denied,
       [&](ph::ChangeRequest& r) { r.creationRequestForAssetFromImageAtFileURL(picture); }, ph::error::accessDenied},
      {"access restricted", AuthorizationStatus::Restricted,
       [&](ph::ChangeRequest& r) { r.creationRequestForAssetFromImageAtFileURL(picture); }, ph::error::accessDenied},
  };
  // The cases share one library and run one after another. Since each must leave it empty,
  // anything a refused change left behind shows up in that case's checks, under the name given to
  // the trace.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhotoLibrary::setAuthorizationStatus(c.status);
    // Declared inside the loop so that it starts null for each case; an error left from the
    // previous case could otherwise satisfy the assertion below.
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
        // The second picture is named twice and ahead of the first. The album keeps the order of
        // the request and drops the repeat, so {second, first, second} becomes {second, first}.
        r.addAssets_toAssetCollection({second, first, second}, albumId);
      },
      nullptr));
  auto albums = library->fetchAssetCollections();
  ASSERT_EQ(albums.size(), 1u);
  EXPECT_EQ(albums[0].localizedTitle, "Saved from Corvane");
  EXPECT_EQ(albums[0].assetIdentifiers, (std::vector<std::string>{second, first}));
  // Two assets mean two files: the picture given by path and the one given as an image object each
  // have their own file in the library folder.
  EXPECT_EQ(assetFilesOnDisk(), 2u);

  // One deletion has three effects to check: the asset goes, the album loses its reference without
  // being edited itself, and the file count falls from 2 to 1.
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
    // Back to undecided for each case; with a status already settled the library would not ask,
    // and the answer set on the next line would have no effect.
    PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::NotDetermined);
    PhotoLibrary::setAnswerWhenAsked(c.answer);
    // Two levels of emptiness carry different meanings: no value means the callback has not run
    // yet, while a value holding a null error means the picture was saved.
    std::optional<ns::ErrorPtr> outcome;
    ph::ImageWriteToSavedPhotosAlbum(redSquare(), [&](ns::ErrorPtr e) { outcome = e; });
    // The answer arrives through a callback, so the main run loop is turned until it has come. The
    // lambda writes to locals of this iteration, which is why the loop must not move on earlier.
    ns::RunLoop::main().runUntil([&] { return outcome.has_value(); });
    EXPECT_EQ(!*outcome, c.saved);
    EXPECT_EQ(PhotoLibrary::authorizationStatus(), c.answer);

    // Asked once: a later answer of the user's no longer applies.
    PhotoLibrary::setAnswerWhenAsked(AuthorizationStatus::Restricted);
    // A second request gets the stored answer. For the Denied case the answer on offer is now
    // Restricted, yet the callback must still report Denied.
    std::optional<AuthorizationStatus> again;
    PhotoLibrary::requestAuthorization([&](AuthorizationStatus s) { again = s; });
    ns::RunLoop::main().runUntil([&] { return again.has_value(); });
    EXPECT_EQ(*again, c.answer);
  }
  // Of the three answers, Authorized and Limited let the picture through and Denied does not, so
  // two images remain from the three attempts.
  EXPECT_EQ(library->fetchAssetsWithMediaType(AssetMediaType::Image).size(), 2u);
}

TEST_F(PhotoLibraryTest, OnlyVideoKindsAreCompatible) {
  // These paths name no files the test has made, so the verdict comes from the name alone. Case is
  // ignored, as b.MOV shows, and just the last extension counts, which is why c.mp4.exe is refused
  // below.
  for (const char* ok : {"a.mp4", "b.MOV", "c.m4v", "d.3gp"}) EXPECT_TRUE(ph::VideoAtPathIsCompatibleWithSavedPhotosAlbum(ok)) << ok;
  for (const char* no : {"a.txt", "b", "c.mp4.exe", "d.jpg"}) EXPECT_FALSE(ph::VideoAtPathIsCompatibleWithSavedPhotosAlbum(no)) << no;
}

// Lookups in a library of its own home: each asks the kept index, read from
// the file once for each change made elsewhere.
class PhotoLibraryIndexTest : public PhotoLibraryTest {
 protected:
  // The base class runs first for the authorization status. The home in force at that point is
  // remembered, both to be restored at the end and to serve during the tests as a second home to
  // switch to.
  void SetUp() override {
    PhotoLibraryTest::SetUp();
    previousHome_ = ns::Sandbox::home();
    ns::Sandbox::setHome(home_.path());
  }
  // Runs before the members are destroyed, so the home no longer points into home_ when that
  // temporary directory is torn down.
  void TearDown() override { ns::Sandbox::setHome(previousHome_); }
  std::string indexPath() const { return PhotoLibrary::libraryFolder() + "/Library.plist"; }
  std::string changesPath() const { return PhotoLibrary::libraryFolder() + "/Library.changes"; }
  // The library written anew from outside, with these assets.
  void writeIndexFromOutside(const ns::Array& assets) {
    ns::FileManager::defaultManager()->createDirectoryAtPath_withIntermediateDirectories_attributes_error(
        PhotoLibrary::libraryFolder(), true);
    // The changes file belongs to the index it was recorded against. Left in place beside a new
    // index, it would describe changes to a library that is no longer there.
    std::filesystem::remove(changesPath());
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"assets", assets}, {"albums", ns::Array{}}}),
                                           indexPath()));
  }
  // Builds an index record and nothing else: no picture file is made for it. Assets from these
  // entries are listed and can be deleted, but they add nothing to the count of files on disk.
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
    // Ten seconds between the changes give the three pictures distinct dates, so their order in
    // the library is known before one of them is dated anew.
    ns::Clock::advance(10);
    ASSERT_TRUE(library->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          made.push_back(r.creationRequestForAssetFromImage(redSquare()));
          // The album is made in the first round, and its identifier is kept outside the loop so
          // that the later changes can add to it.
          if (i == 0) album = r.creationRequestForAssetCollectionWithTitle("Trip");
          r.addAssets_toAssetCollection({made.back()}, album);
        },
        nullptr));
  }
  // The last one made is dated first: the library's order is by date.
  ph::AssetProperties earlier;
  // One second after 1970 is earlier than the other dates, so made[2] moves to the front and the
  // expected order becomes 2, 0, 1. Properties left unset are not part of the request.
  earlier.creationDate = ns::Date::dateWithTimeIntervalSince1970(1);
  ASSERT_TRUE(library->performChangesAndWait_error([&](ph::ChangeRequest& r) { r.setProperties_forAsset(earlier, made[2]); },
                                                   nullptr));

  // Taken after the last change, so a lookup in the rounds below that went back to the file would
  // raise the count above this value.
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
    // An album keeps the order in which assets were added, not the order by date, so the expected
    // list here is made as it stands while the fetch of all assets has made[2] first.
    EXPECT_EQ(ids(library->fetchAssetsInAssetCollection(album)), made);
    for (const auto& id : made) EXPECT_EQ(library->assetWithLocalIdentifier(id).value().localIdentifier, id);
    EXPECT_FALSE(library->assetWithLocalIdentifier("gone/L0/001"));
    // A fetch by identifiers answers in the order asked and leaves out the unknown one: asking for
    // 1, gone, 0 gives 1, 0.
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

// Each form of asset is handed out whole however the library keeps it:
// made in this process, changed, and read again from its files, every field,
// each of its files and each path are what they were when it was made.
TEST_F(PhotoLibraryIndexTest, EveryFormOfAssetIsHandedOutWholeAfterAChangeAndAFreshRead) {
  const std::string picture = writeFile("shot.jpg", redSquare()->JPEGRepresentation(0.9));
  const std::string video = writeText("clip.MP4", "not decoded, only kept");
  using ph::AssetResourceType;
  using Files = std::vector<std::pair<AssetResourceType, std::string>>;
  // A row with a null make is created from its list of files; the others use their own request. An
  // empty list also means that the asset is expected to have no resources, though it still has a
  // path to a regular file.
  const struct Row {
    const char* what;
    AssetMediaType type;
    std::uint64_t subtypes;
    Files files;  // as asked for; none: a picture object or a video file
    std::function<std::string(ph::ChangeRequest&)> make;
  } rows[] = {
      {"a picture object, without files", AssetMediaType::Image, 0, {},
       [](ph::ChangeRequest& r) { return r.creationRequestForAssetFromImage(redSquare()); }},
      {"a video file", AssetMediaType::Video, 0, {},
       [&](ph::ChangeRequest& r) { return r.creationRequestForAssetFromVideoAtFileURL(video); }},
      {"its own one file", AssetMediaType::Image, 0, {{AssetResourceType::Photo, picture}}, nullptr},
      {"a live photo's picture and paired video", AssetMediaType::Image, ph::subtype::photoLive,
       {{AssetResourceType::Photo, picture}, {AssetResourceType::PairedVideo, video}}, nullptr},
      {"a video of one file", AssetMediaType::Video, ph::subtype::videoHighFrameRate,
       {{AssetResourceType::Video, video}}, nullptr},
  };
  // Flattens an asset with its resources into one string, so a single comparison covers all these
  // fields and a failure prints both sides in full.
  auto fields = [](const ph::Asset& a) {
    std::ostringstream out;
    out << a.localIdentifier << '|' << int(a.mediaType) << '|' << a.mediaSubtypes << '|'
        << a.creationDate.timeIntervalSince1970() << '|' << a.fileName << '|' << a.path << '|' << a.pixelWidth << 'x'
        << a.pixelHeight << '|' << a.duration << '|' << (a.cloudOnly ? "cloud" : "here");
    for (const auto& r : a.resources) out << '|' << int(r.type) << ':' << r.fileName << ':' << r.path << ':' << r.assetLocalIdentifier;
    return out.str();
  };
  // The library keeps the index of one home at a time. Looking something up in the other home
  // makes it let go of what it kept, so the first lookup after switching back has to come from the
  // files.
  auto readAfresh = [&] {
    ns::Sandbox::setHome(previousHome_);
    library->fetchAllAssets();
    ns::Sandbox::setHome(home_.path());
  };
  std::vector<std::string> ids, made;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A second between the assets keeps their order by date equal to the order of the rows;
    // expectAsMade relies on this when it takes position i of the full fetch.
    ns::Clock::advance(1);
    std::string id;
    ASSERT_TRUE(library->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          // Both ways of creating an asset return its identifier inside the change block, so it is
          // stored in a variable outside and used once the change has succeeded.
          id = row.make ? row.make(r) : r.creationRequestForAssetWithResources(row.type, row.subtypes, row.files);
        },
        nullptr));
    ids.push_back(id);
    const ph::Asset a = library->assetWithLocalIdentifier(id).value();
    // What the change asked for: its kind, and each file in its place with its bytes.
    EXPECT_EQ(a.mediaType, row.type);
    EXPECT_EQ(a.mediaSubtypes, row.subtypes);
    EXPECT_EQ(a.path, PhotoLibrary::libraryFolder() + "/" + a.fileName);
    EXPECT_TRUE(std::filesystem::is_regular_file(a.path));
    ASSERT_EQ(a.resources.size(), row.files.size());
    // For each file the type and position must match the request, the owner must be this asset,
    // and the stored copy must hold the same bytes as the source.
    for (std::size_t f = 0; f < row.files.size(); ++f) {
      EXPECT_EQ(a.resources[f].type, row.files[f].first);
      EXPECT_EQ(a.resources[f].assetLocalIdentifier, id);
      EXPECT_EQ(a.resources[f].path, PhotoLibrary::libraryFolder() + "/" + a.resources[f].fileName);
      EXPECT_EQ(ns::FileManager::defaultManager()->contentsAtPath(a.resources[f].path),
                ns::FileManager::defaultManager()->contentsAtPath(row.files[f].second));
    }
    made.push_back(fields(a));
  }
  // Compares both lookups, by identifier and by position in the full list, with the strings
  // recorded in made. It is called after each stage, so the in-memory form and the form read from
  // disk are held to the same text.
  auto expectAsMade = [&](const char* when) {
    SCOPED_TRACE(when);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(rows[i].what);
      const auto found = library->assetWithLocalIdentifier(ids[i]);
      ASSERT_TRUE(found);
      EXPECT_EQ(fields(*found), made[i]);
      EXPECT_EQ(fields(library->fetchAllAssets().at(i)), made[i]);
      if (!found->resources.empty()) {
        // When an asset has resources, its own path is that of the first one, so the order of the
        // files given at creation decides which file represents the asset.
        EXPECT_EQ(found->path, found->resources.front().path);
      }
    }
  };
  expectAsMade("as made");
  readAfresh();
  expectAsMade("read afresh");
  // A change of each (its duration, the picture's size), then read again.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Two properties are set and the rest left alone. 7.5 has an exact binary form, so the plain
    // equality below holds even after the number has been written to the file and read back.
    ph::AssetProperties p;
    p.duration = 7.5;
    p.cloudOnly = true;
    ASSERT_TRUE(library->performChangesAndWait_error([&](ph::ChangeRequest& r) { r.setProperties_forAsset(p, ids[i]); },
                                                     nullptr));
    const auto changed = library->assetWithLocalIdentifier(ids[i]).value();
    EXPECT_EQ(changed.duration, 7.5);
    EXPECT_TRUE(changed.cloudOnly);
    // The recorded string is replaced by the changed form; the two calls to expectAsMade that
    // follow would otherwise compare against the asset as it was first made.
    made[i] = fields(changed);
  }
  expectAsMade("changed");
  readAfresh();
  expectAsMade("changed and read afresh");
}

// The index of a large library is past the general limit of kept files; it
// is read whole, and a change keeps every asset.
TEST_F(PhotoLibraryIndexTest, ALargeLibraryIsReadWholeAndAChangeKeepsEveryAsset) {
  constexpr int kAssets = 9000;
  ns::Array assets;
  // The numbers run from 10000 to 18999, so the identifiers are distinct and of equal length. The
  // dates rise with i, so the file is already in the library's order.
  for (int i = 0; i < kAssets; ++i) assets.push_back(assetEntry("6F9619FF-8B86-D011-B42D-00C04FC" + std::to_string(10000 + i) + "/L0/001", 1000 + i));
  writeIndexFromOutside(assets);
  // Makes sure that the test still tests something: 4 MiB over 9000 records is about 466 bytes
  // each, and with shorter records the index would no longer pass the size this case is about.
  ASSERT_GT(std::filesystem::file_size(indexPath()), 4u << 20);
  EXPECT_EQ(library->fetchAllAssets().size(), std::size_t(kAssets));
  ASSERT_TRUE(library->performChangesAndWait_error([](ph::ChangeRequest& r) { r.creationRequestForAssetFromImage(redSquare()); },
                                                   nullptr));
  // Taken after the change and before the switch of homes. The other home's library costs one read
  // and the return to this one costs another, hence the reads + 2 at the end.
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
  // The dates fall from 5000 to 2001 as i rises, so the file lists the assets in the opposite of
  // the library's order and the reader has to sort them.
  for (int i = 0; i < 3000; ++i) assets.push_back(assetEntry("A" + std::to_string(10000 + i) + "/L0/001", 5000 - i));
  writeIndexFromOutside(assets);
  const auto indexFile = std::filesystem::status(indexPath());
  (void)indexFile;
  // An atomic write puts a new file in place of the old one, which shows as a new inode number. An
  // unchanged number therefore means that the index has not been written whole since the last
  // look.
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
          // Deletes two kinds of asset in one change: one that came from the index, and one that
          // exists just in the changes recorded since. A fresh read must apply both removals.
          if (i == 7) r.deleteAssets({"A10005/L0/001", made[3]});
          ph::AssetProperties p;
          // Dates from 100 to 119 lie before the 2001 to 5000 of the index, so the new pictures
          // sort ahead of it, and a reader that merely appended them would show another order.
          p.creationDate = ns::Date::dateWithTimeIntervalSince1970(100 + i);
          r.setProperties_forAsset(p, made.back());
        },
        nullptr));
  }
  EXPECT_EQ(inode(), before) << "a change rewrote the whole index";
  ASSERT_TRUE(std::filesystem::exists(changesPath()));

  // Gives a single list of assets with their file names, then albums with their members, so one
  // comparison covers content as well as order.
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
  // 3000 from the index plus 20 made, less the 2 deleted in round 7, gives 3018.
  EXPECT_EQ(library->fetchAllAssets().size(), 3000u + 20 - 2);
  EXPECT_EQ(readAfresh(), inMemory);

  // A record cut short at the end is left out; the next change writes the
  // index whole, keeping what was shown.
  {
    std::ofstream tail(changesPath(), std::ios::app);
    // The text stops inside an open dictionary, as an interrupted append would leave it. The reads
    // that follow must show the same library as before this tail was added.
    tail << "4096\n<?xml version=\"1.0\"?><plist><dict><key>put</key>";
  }
  EXPECT_EQ(readAfresh(), inMemory);
  ASSERT_TRUE(library->performChangesAndWait_error([&](ph::ChangeRequest& r) { made.push_back(r.creationRequestForAssetFromImage(redSquare())); },
                                                   nullptr));
  // A new inode and a missing changes file together show that this change went into a full index
  // and was not appended behind the broken tail.
  EXPECT_NE(inode(), before);
  EXPECT_FALSE(std::filesystem::exists(changesPath()));
  const auto afterWhole = shown();
  EXPECT_EQ(afterWhole.size(), inMemory.size() + 1);
  EXPECT_EQ(readAfresh(), afterWhole);

  // The changes never grow past the index for long: it is written whole again.
  for (int i = 0; i < 400; ++i)
    ASSERT_TRUE(library->performChangesAndWait_error([&](ph::ChangeRequest& r) { r.creationRequestForAssetFromImage(redSquare()); },
                                                     nullptr));
  // Right after a full write there is no changes file, and asking for its size would throw, so
  // that state counts as 0 bytes.
  const auto changes = std::filesystem::exists(changesPath()) ? std::filesystem::file_size(changesPath()) : 0;
  // The allowance is the larger of 256 KiB and the size of the index, so a small index is not
  // written anew after a handful of changes, and a large one permits a longer run of them.
  EXPECT_LE(changes, std::max<std::uintmax_t>(256u << 10, std::filesystem::file_size(indexPath())));
  EXPECT_EQ(readAfresh().size(), afterWhole.size() + 400);
}

// A refused change on a library that holds something takes back each of its
// steps: what is shown, what a fresh read finds and the files stay as they were.
TEST_F(PhotoLibraryIndexTest, ARefusedChangeOfAFullLibraryTakesBackEachStep) {
  ns::Array assets;
  for (int i = 0; i < 50; ++i) assets.push_back(assetEntry("K" + std::to_string(100 + i) + "/L0/001", 1000 + i));
  writeIndexFromOutside(assets);
  std::string album;
  ASSERT_TRUE(library->performChangesAndWait_error(
      [&](ph::ChangeRequest& r) {
        album = r.creationRequestForAssetCollectionWithTitle("Kept");
        // The album holds K100, which two of the refused changes below touch, so membership is
        // part of what has to come back.
        r.addAssets_toAssetCollection({"K100/L0/001", "K101/L0/001"}, album);
      },
      nullptr));
  auto shown = [&] {
    std::vector<std::string> out;
    for (const auto& a : library->fetchAllAssets())
      out.push_back(a.localIdentifier + "@" + std::to_string(a.creationDate.timeIntervalSince1970()) + "/" +
                    std::to_string(a.pixelWidth));
    for (const auto& c : library->fetchAssetCollections()) {
      out.push_back("album " + c.localizedTitle);
      out.insert(out.end(), c.assetIdentifiers.begin(), c.assetIdentifiers.end());
    }
    // Lookups by identifier are checked apart from the list, since one could be restored and the
    // other not. The three are the first, a middle and the last asset by date.
    for (const char* id : {"K100/L0/001", "K120/L0/001", "K149/L0/001"})
      out.push_back(std::string(id) + (library->assetWithLocalIdentifier(id) ? " found" : " not found"));
    out.push_back(std::to_string(assetFilesOnDisk()) + " files");
    return out;
  };
  const auto before = shown();
  const std::string bad = writeText("bad.jpg", "plain text");
  struct Row {
    const char* name;
    std::function<void(ph::ChangeRequest&)> steps;
  } rows[] = {
      {"every kind of step, then an unknown asset",
       [&](ph::ChangeRequest& r) {
         // The steps are chosen to undo one another's ground: assets and an album member deleted,
         // one redated to the front, a new one made, added to an album and deleted again. The
         // unknown identifier comes last, so all of it has been applied when the refusal falls.
         r.deleteAssets({"K100/L0/001", "K140/L0/001"});
         ph::AssetProperties p;
         p.creationDate = ns::Date::dateWithTimeIntervalSince1970(1);
         p.pixelWidth = 99;
         r.setProperties_forAsset(p, "K120/L0/001");
         const std::string made = r.creationRequestForAssetFromImage(redSquare());
         r.setProperties_forAsset(p, made);
         r.addAssets_toAssetCollection({made, "K149/L0/001"}, album);
         r.creationRequestForAssetCollectionWithTitle("Other");
         r.deleteAssets({made});
         r.creationRequestForAssetFromImage(redSquare());
         r.deleteAssets({"nobody/L0/001"});
       }},
      {"a redated asset, then a picture that is none",
       [&](ph::ChangeRequest& r) {
         ph::AssetProperties p;
         // 5000 lies after the latest date of 1049, so K100 moves from first to last within the
         // change. Taking it back must restore the position as well as the date.
         p.creationDate = ns::Date::dateWithTimeIntervalSince1970(5000);
         r.setProperties_forAsset(p, "K100/L0/001");
         r.creationRequestForAssetFromImageAtFileURL(bad);
       }},
      {"a deleted asset, then the same again", [&](ph::ChangeRequest& r) { r.deleteAssets({"K149/L0/001", "K149/L0/001"}); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(library->performChangesAndWait_error(row.steps, nullptr));
    // Compared twice: here against what the library holds in memory, and again after the trip to
    // the other home, against what its files say. A rollback that missed either one would fail at
    // that check.
    EXPECT_EQ(shown(), before);
    ns::Sandbox::setHome(previousHome_);
    library->fetchAllAssets();
    ns::Sandbox::setHome(home_.path());
    EXPECT_EQ(shown(), before);
  }

  // A change whose record cannot be written is taken back as well: the
  // changes may grow no further (the asset files are smaller than they are).
  for (int i = 0; i < 20; ++i) {
    ph::AssetProperties same;
    // The width is already 4, so these changes add records to the changes file without altering
    // what shown() returns, and the snapshot taken earlier stays valid.
    same.pixelWidth = 4;
    ASSERT_TRUE(library->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) { r.setProperties_forAsset(same, "K1" + std::to_string(10 + i) + "/L0/001"); },
        nullptr));
  }
  const auto changesBytes = std::filesystem::file_size(changesPath());
  // The limit set below applies to every file the process writes. With more than 8 KiB already in
  // the changes file, a small picture still fits under it while a further record does not.
  ASSERT_GT(changesBytes, 8u << 10);
  struct rlimit was {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error that the library can handle.
  const auto hadSignal = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit cut = was;
  // Lowers the soft limit to exactly the present size, so not one more byte can be appended. The
  // hard limit stays as it was, which is what allows the soft one to be raised again.
  cut.rlim_cur = changesBytes;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &cut), 0);
  // The first change is refused for its unknown asset in any case; the second is valid in itself
  // and can fail only at the write. The || runs the second when the first has returned false.
  // Limit and signal handler are put back before the result is checked.
  const bool made = library->performChangesAndWait_error(rows[0].steps, nullptr) ||
                    library->performChangesAndWait_error(
                        [](ph::ChangeRequest& r) { r.creationRequestForAssetFromImage(redSquare()); }, nullptr);
  ::setrlimit(RLIMIT_FSIZE, &was);
  ::signal(SIGXFSZ, hadSignal);
  EXPECT_FALSE(made);
  // An unchanged size means that no part of the failed record is left at the end of the file.
  EXPECT_EQ(std::filesystem::file_size(changesPath()), changesBytes);
  EXPECT_EQ(shown(), before);
}

// A change writes the records of what it made or changed, whatever the size
// of the library; the index is written whole only once the changes outgrow
// it, a few times as the library grows tenfold.
TEST_F(PhotoLibraryIndexTest, AChangeWritesTheRecordsOfWhatItChangedAtAnySize) {
  ns::Array assets;
  for (int i = 0; i < 300; ++i) assets.push_back(assetEntry("S" + std::to_string(1000 + i) + "/L0/001", 1000 + i));
  writeIndexFromOutside(assets);
  const std::string picture = writeFile("one.jpg", redSquare()->JPEGRepresentation(0.9));
  const auto reads = library->indexReadCount();
  std::size_t size = 300;
  int whole = 0;
  for (int change = 0; change < 54; ++change) {
    // One picture in every third change and 50 in the others: 18 single ones and 36 times 50 over
    // the 54 changes, which takes the library from 300 assets to 2118.
    const int pictures = change % 3 == 0 ? 1 : 50;
    const auto written = library->assetRecordsWritten();
    ASSERT_TRUE(library->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          for (int i = 0; i < pictures; ++i) {
            const std::string id = r.creationRequestForAssetWithResources(
                AssetMediaType::Image, 0, {{ph::AssetResourceType::Photo, picture}});
            ph::AssetProperties p;
            // Dates continue from the size of the library, so each new picture is the latest so
            // far. With 300 assets the first gets 2300; the size is then 301, and 2000 + 301 - 1
            // is again 2300, the value checked for the last record.
            p.creationDate = ns::Date::dateWithTimeIntervalSince1970(2000.0 + static_cast<double>(size) + i);
            // The same asset is created and then given a date within one change, yet the count
            // below expects one record for it, not two.
            r.setProperties_forAsset(p, id);
          }
        },
        nullptr));
    size += static_cast<std::size_t>(pictures);
    const auto records = library->assetRecordsWritten() - written;
    // No changes file after a change is the sign that this change was written as a full index.
    // Otherwise the change appended, and its records must equal the pictures it made.
    if (!std::filesystem::exists(changesPath())) {
      // Written whole: every asset once, in a file any property-list reader reads.
      EXPECT_EQ(records, size) << "change " << change;
      auto file = ns::PropertyList::propertyListWithContentsOfFile(indexPath());
      ASSERT_TRUE(file && file->isDictionary());
      EXPECT_EQ(file->dictionary().get("assets").array().size(), size);
      EXPECT_EQ(file->dictionary().get("assets").array().back()["created"].date().timeIntervalSince1970(),
                2000.0 + static_cast<double>(size) - 1);
      EXPECT_TRUE(file->dictionary().get("albums").isArray());
      // The index written from outside had no such entry, so a positive value here comes from the
      // library's own full write.
      EXPECT_GT(file->dictionary().get("generation").integerValue(), 0);
      ++whole;
    } else {
      EXPECT_EQ(records, static_cast<std::uint64_t>(pictures)) << "change " << change;
    }
  }
  EXPECT_EQ(size, 300u + 18 + 36 * 50);
  EXPECT_GE(whole, 1);
  // The upper bound keeps the cost down: 54 changes may cause at most four full writes, although
  // the library grows about sevenfold on the way.
  EXPECT_LE(whole, 4);
  // A change read nothing back.
  EXPECT_EQ(library->indexReadCount(), reads + 1);
  // A change of one asset or of the albums writes that alone.
  const auto written = library->assetRecordsWritten();
  ph::AssetProperties p;
  p.cloudOnly = true;
  ASSERT_TRUE(library->performChangesAndWait_error([&](ph::ChangeRequest& r) { r.setProperties_forAsset(p, "S1000/L0/001"); },
                                                   nullptr));
  ASSERT_TRUE(library->performChangesAndWait_error(
      [&](ph::ChangeRequest& r) {
        r.deleteAssets({"S1001/L0/001"});
        r.creationRequestForAssetCollectionWithTitle("Trip");
      },
      nullptr));
  // The property change accounts for the single record allowed; the deletion and the new album
  // must add no asset records. It is a bound and not an equality.
  EXPECT_LE(library->assetRecordsWritten() - written, 1u);
  ns::Sandbox::setHome(previousHome_);
  library->fetchAllAssets();
  ns::Sandbox::setHome(home_.path());
  EXPECT_EQ(library->fetchAllAssets().size(), size - 1);
  EXPECT_TRUE(library->assetWithLocalIdentifier("S1000/L0/001")->cloudOnly);
}

// The changes file cut at any byte reads as the library after the last
// change it holds whole: nothing of a change cut short, nothing lost before it.
TEST_F(PhotoLibraryIndexTest, ChangesCutAtAnyByteReadUpToTheLastWholeChange) {
  writeIndexFromOutside(ns::Array{assetEntry("F1/L0/001", 10), assetEntry("F2/L0/001", 20)});
  auto shown = [&] {
    std::vector<std::string> out;
    for (const auto& a : library->fetchAllAssets())
      out.push_back(a.localIdentifier + "@" + std::to_string(a.creationDate.timeIntervalSince1970()));
    for (const auto& c : library->fetchAssetCollections()) {
      out.push_back("album " + c.localizedTitle);
      out.insert(out.end(), c.assetIdentifiers.begin(), c.assetIdentifiers.end());
    }
    return out;
  };
  // The library after each change, and where each change's record ends.
  std::vector<std::vector<std::string>> states{shown()};
  // Index k in both lists stands for the library after k changes. Entry 0 is the index alone, with
  // no byte of changes read.
  std::vector<std::uintmax_t> ends{0};
  std::string album;
  // Covers the different sorts of record: a new asset, an album with a member, a new date that
  // moves F1 from before F2 to after it, a deletion, and two assets in one change that must appear
  // together or not at all.
  const std::function<void(ph::ChangeRequest&)> changes[] = {
      [&](ph::ChangeRequest& r) { r.creationRequestForAssetFromImage(redSquare()); },
      [&](ph::ChangeRequest& r) {
        album = r.creationRequestForAssetCollectionWithTitle("Cut");
        r.addAssets_toAssetCollection({"F1/L0/001"}, album);
      },
      [&](ph::ChangeRequest& r) {
        ph::AssetProperties p;
        p.creationDate = ns::Date::dateWithTimeIntervalSince1970(30);
        r.setProperties_forAsset(p, "F1/L0/001");
      },
      [&](ph::ChangeRequest& r) { r.deleteAssets({"F2/L0/001"}); },
      [&](ph::ChangeRequest& r) {
        r.creationRequestForAssetFromImage(redSquare());
        r.creationRequestForAssetFromImage(redSquare());
      },
  };
  for (const auto& change : changes) {
    ASSERT_TRUE(library->performChangesAndWait_error(change, nullptr));
    states.push_back(shown());
    ends.push_back(std::filesystem::file_size(changesPath()));
  }
  std::ifstream in(changesPath(), std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Confirms that the recorded ends and the bytes read back describe the same file, so that each
  // end can be used as a cut position.
  ASSERT_EQ(whole.size(), ends.back());
  const auto reads = library->indexReadCount();
  std::uint64_t cuts = 0;
  // Starts at an empty file and includes the full length, so both the state without changes and
  // the state with all five are among those compared.
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    // Finds the last change that fits whole into the cut. With ends of 0, 400 and 700, a cut at
    // 699 gives state 1 and a cut at 700 gives state 2.
    std::size_t last = 0;
    while (last + 1 < ends.size() && ends[last + 1] <= cut) ++last;
    {
      std::ofstream out(changesPath(), std::ios::binary | std::ios::trunc);
      out.write(whole.data(), static_cast<std::streamsize>(cut));
    }
    // Another file than the one kept: read again, once.
    ns::Sandbox::setHome(previousHome_);
    // Makes the library drop what it kept, so the cut file really is read. It costs one index read
    // for the other home, which is why the final count expects two for each cut.
    library->fetchAllAssets();
    ns::Sandbox::setHome(home_.path());
    ++cuts;
    ASSERT_EQ(shown(), states[last]) << "cut at " << cut << " of " << whole.size();
  }
  // Each cut is read once, and so is the other home's library.
  EXPECT_EQ(library->indexReadCount(), reads + 2 * cuts);
}

// A library changed by another process that is killed: every picture whose
// change it was told of is there, whenever the kill comes, and the library
// reads and takes changes again.
constexpr const char* kPutterHome = "CORVANE_PHOTO_PUTTER_HOME";
// Where the putter tells what it made (its output is the test program's).
constexpr int kToldFd = 3;

TEST_F(PhotoLibraryIndexTest, AKillAfterAPutKeepsThePictureWhereverItComes) {
  // The test program starts itself again with this variable set, and the copy takes this branch.
  // The loop inside has no way out but the kill or an _Exit, so the child never reaches the
  // parent's part below.
  if (const char* home = std::getenv(kPutterHome)) {
    // The putter: changes of 1 to 40 pictures, each told once made, until killed.
    ns::Sandbox::setHome(home);
    const std::string picture = writeFile("put.jpg", redSquare()->JPEGRepresentation(0.9));
    for (int change = 0;; ++change) {
      std::vector<std::string> made;
      const bool ok = library->performChangesAndWait_error(
          [&](ph::ChangeRequest& r) {
            // The multiplication comes before the remainder, so the size is (change * 7) % 40 + 1:
            // 1, 8, 15, 22, 29, 36, then 3, and never above 40. The parent's allowance for one
            // unreported change uses that maximum.
            for (int i = 0; i < 1 + change * 7 % 40; ++i)
              made.push_back(r.creationRequestForAssetWithResources(AssetMediaType::Image, 0,
                                                                    {{ph::AssetResourceType::Photo, picture}}));
          },
          nullptr);
      // _Exit leaves at once without running the test framework's ending. The parent sees an
      // ordinary exit where it expects death by signal and reports it.
      if (!ok) std::_Exit(3);
      std::string told;
      for (const auto& id : made) told += id + "\n";
      // Identifiers are sent after the change has returned success, never before, so whatever the
      // parent reads is a picture the library has promised to keep. A short write would break that
      // account and ends the child.
      if (::write(kToldFd, told.data(), told.size()) != static_cast<ssize_t>(told.size())) std::_Exit(4);
    }
  }
  // Built from the running test's own suite and name, so the child runs this one test and a rename
  // needs no change here.
  const std::string filter = "--gtest_filter=" + std::string(testing::UnitTest::GetInstance()->current_test_suite()->name()) +
                             "." + testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // Killed after so many pictures were told: before and after the index is
  // first written whole, and among the changes that follow.
  for (const std::size_t after : {1u, 90u, 700u, 1500u}) {
    SCOPED_TRACE("killed after " + std::to_string(after) + " pictures");
    // A new home for each round, so the pictures found afterwards can come from this round's child
    // alone.
    corvane::test::TempDir home;
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end first: it may be the very number the write end takes.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The child finds the pipe under a fixed number, which it can use without being told; its
    // standard output remains that of the test program.
    posix_spawn_file_actions_adddup2(&actions, out[1], kToldFd);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(std::string(kPutterHome) + "=" + home.path());
    // Pointers are taken once env is complete: adding another string could move the earlier ones
    // in memory and leave the pointers dangling. Both vectors end with the null pointer that the
    // call expects.
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv{self.data(), const_cast<char*>(filter.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // posix_spawn returns the error number itself, so 0 is success. The pipe and the file actions
    // are released before this check, which may leave the test.
    ASSERT_EQ(spawned, 0);
    std::vector<std::string> told;
    std::string pending;
    char buffer[4096];
    // The parent has closed its own write end, so if the child dies early, read returns 0 and the
    // loop ends instead of waiting for ever.
    while (told.size() < after) {
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(n));
      // A read can stop in the middle of an identifier. Complete lines are moved to told and the
      // rest waits for the next read: from a, b and an unfinished c, the first two are taken and c
      // stays pending.
      for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1))
        told.push_back(pending.substr(0, eol));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting until the child has ended makes sure that it no longer writes to the home about to
    // be examined.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(out[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the putter ended by itself";
    // Can exceed the number asked for, since a single read may bring several identifiers at once.
    ASSERT_GE(told.size(), after);

    ns::Sandbox::setHome(home.path());
    const auto reads = library->indexReadCount();
    const auto all = library->fetchAllAssets();
    std::set<std::string> there;
    for (const auto& a : all) {
      there.insert(a.localIdentifier);
      // The index must not get ahead of the files: an asset listed after the kill needs its
      // picture on disk, including one from a change that was never reported.
      EXPECT_TRUE(std::filesystem::is_regular_file(a.path)) << a.localIdentifier;
    }
    for (const auto& id : told) EXPECT_TRUE(there.count(id)) << id << " was lost";
    // At most the change in flight besides.
    EXPECT_LE(all.size(), told.size() + 40);
    EXPECT_EQ(library->indexReadCount(), reads + 1);
    ASSERT_TRUE(library->performChangesAndWait_error([](ph::ChangeRequest& r) { r.creationRequestForAssetFromImage(redSquare()); },
                                                     nullptr));
    EXPECT_EQ(library->fetchAllAssets().size(), all.size() + 1);
    // Leaves the round's temporary home before home goes out of scope and its directory with it.
    ns::Sandbox::setHome(home_.path());
  }
}

// The index is read a record at a time. Whatever the file holds, the library
// finds what the whole file read as one property list holds, or refuses the
// file as that read does: forms of one library, damaged ones, and the file
// cut at every byte.
TEST_F(PhotoLibraryIndexTest, AnIndexReadPieceByPieceHoldsWhatTheWholeFileHolds) {
  ns::Array assets;
  for (int i = 0; i < 4; ++i) assets.push_back(assetEntry("P" + std::to_string(i) + "/L0/001", 100 + i));
  writeIndexFromOutside(assets);
  const ns::Data written = ns::FileManager::defaultManager()->contentsAtPath(indexPath()).value();
  const std::string xml(written.begin(), written.end());
  const std::size_t array = xml.find("<array>"), firstDict = xml.find("<dict>", array);
  ASSERT_NE(firstDict, std::string::npos);
  // Works on a fresh copy of the text, so positions found in the unedited xml stay valid for each
  // row. An erase length of 0 inserts, and an empty put deletes.
  auto edited = [&](std::size_t at, std::size_t erase, const std::string& put) {
    std::string t = xml;
    t.replace(at, erase, put);
    return t;
  };
  auto binary = ns::PropertyList::dataWithPropertyList_format(
      ns::Value(ns::Dictionary{{"assets", assets}, {"albums", ns::Array{}}}), ns::PropertyListFormat::Binary);
  ASSERT_TRUE(binary);
  const std::string endPlist = "</plist>";
  // Also the bound for the cuts at the end, which run from 0 bytes up to and including the last
  // character of this closing tag.
  const std::size_t plistEnd = xml.rfind(endPlist);
  // The plain numbers in the edits are the lengths of the text searched for: 26 for a string
  // element with a nine-character name, 17 for the albums key element, 8 for the closing array tag
  // and 7 for the closing dict tag. No row states an outcome, since wholeRead supplies it.
  const struct Row {
    const char* what;
    std::string file;
  } rows[] = {
      {"as written", xml},
      {"binary", std::string(binary->begin(), binary->end())},
      {"a comment, a processing instruction and blank lines among the records",
       edited(firstDict, 0, "<!-- a <dict> in a comment -->\n<?note <dict>?>\n\n")},
      {"a name in character data", edited(xml.find("<string>P1/L0/001</string>"), 26,
                                          "<string><![CDATA[P1/L0/001]]></string>")},
      {"an entity in a name", edited(xml.find("<string>P2/L0/001</string>"), 26, "<string>P2&#47;L0/001</string>")},
      {"a mark before the document", "\xEF\xBB\xBF" + xml},
      {"no declaration", xml.substr(xml.find("<plist"))},
      {"another encoding declared", edited(0, xml.find("?>") + 2, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")},
      {"the records twice", edited(xml.find("<key>albums</key>"), 0,
                                   "<key>assets</key><array>" + xml.substr(firstDict, xml.find("</dict>", firstDict) + 7 - firstDict) +
                                       "</array>")},
      {"no records", edited(array, xml.find("</array>") + 8 - array, "<array/>")},
      {"records that are no array", edited(array, xml.find("</array>") + 8 - array, "<string>none</string>")},
      {"a record that is no dictionary", edited(firstDict, 0, "<string>stray</string>")},
      {"an empty dictionary", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>"},
      {"a key without its value", edited(xml.rfind("</dict>"), 0, "<key>loose</key>")},
      {"a record's markup unclosed", edited(xml.find("</dict>", firstDict), 7, "")},
      {"a tag closing another", edited(xml.find("</array>"), 8, "</dict>")},
      {"two roots", edited(plistEnd, 0, "<dict/>")},
      {"an array at the root", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
      {"a second document after the first", xml + xml.substr(xml.find("<plist"))},
      {"no property list", "<html><body>pictures</body></html>"},
      {"text between a key and its value", edited(xml.find("<key>albums</key>") + 17, 0, "$")},
      {"a stray quote in the root's tag", edited(xml.find("<plist") + 12, 0, "'")},
      {"a property list as a value", edited(xml.find("<key>albums</key>") + 17, 0, "<plist><dict/></plist>")},
      {"a declaration with a part of its own", edited(xml.find("<plist"), 0, "<!DOCTYPE plist [ <!ELEMENT plist ANY> ]>")},
      {"a NUL byte in a record", edited(xml.find("P3/L0/001"), 0, std::string(1, '\0'))},
      {"a record nested 100,000 deep", edited(firstDict, 0, [] {
         // A reader that called itself once per level could run out of stack here. The row expects
         // no more than agreement between the two ways of reading.
         std::string deep;
         for (int i = 0; i < 100000; ++i) deep += "<array>";
         for (int i = 0; i < 100000; ++i) deep += "</array>";
         return deep;
       }())},
      {"empty", ""},
  };
  auto idsOf = [](const std::vector<ph::Asset>& found) {
    std::vector<std::string> out;
    for (const auto& a : found) out.push_back(a.localIdentifier);
    return out;
  };
  // The oracle: the property list's own reader over the whole file.
  auto wholeRead = [](const std::string& file) -> std::optional<std::vector<std::string>> {
    // An empty file counts as refused without asking the reader. So does a root that is not a
    // dictionary, even when the property list itself is well formed.
    auto root = file.empty() ? std::nullopt : ns::PropertyList::propertyListWithData(std::string_view(file));
    if (!root || !root->isDictionary()) return std::nullopt;
    // The names are collected in file order, while the library answers by date. The two agree
    // because the dates 100 to 103 rise in the order of the records. Entries that are not
    // dictionaries are passed over.
    std::vector<std::string> out;
    for (const ns::Value& v : root->dictionary().get("assets").array())
      if (v.isDictionary()) out.push_back(v.dictionary().get("id").stringValue());
    return out;
  };
  auto check = [&](const std::string& what, const std::string& file) {
    SCOPED_TRACE(what);
    // The previous check may have ended with a successful change, which leaves a changes file;
    // applied to the next index it would add a picture the whole read knows nothing of.
    std::filesystem::remove(changesPath());
    ASSERT_TRUE(ns::File::writeAtomically(indexPath(), std::string_view(file)));
    const auto expected = wholeRead(file);
    // A refused file and one without records both show an empty library here. The change attempted
    // next is what tells them apart.
    EXPECT_EQ(idsOf(library->fetchAllAssets()), expected.value_or(std::vector<std::string>{}));
    // A file the whole read refuses is refused: no change replaces it.
    const bool changed = library->performChangesAndWait_error(
        [](ph::ChangeRequest& r) { r.creationRequestForAssetFromImage(redSquare()); }, nullptr);
    // Ties writing to reading: a change succeeds exactly when the whole read accepts the file. An
    // index that reads as empty but valid must still take a change.
    EXPECT_EQ(changed, expected.has_value());
    if (!changed) {
      const auto now = ns::FileManager::defaultManager()->contentsAtPath(indexPath()).value_or(ns::Data{});
      // After a refusal the index must match byte for byte, so no repair or partial rewrite of the
      // damaged file goes unnoticed.
      EXPECT_EQ(std::string(now.begin(), now.end()), file);
    }
  };
  for (const Row& row : rows) check(row.what, row.file);
  // Cut at every byte: never a part of the library taken for the whole.
  for (std::size_t cut = 0; cut <= plistEnd + endPlist.size(); ++cut) check("cut at " + std::to_string(cut), xml.substr(0, cut));
}

// An index that is there but cannot be read is never replaced by a change.
TEST_F(PhotoLibraryIndexTest, AnUnreadableIndexIsKeptAndChangesAreRefused) {
  ns::FileManager::defaultManager()->createDirectoryAtPath_withIntermediateDirectories_attributes_error(
      PhotoLibrary::libraryFolder(), true);
  // Ends inside the first record with nothing closed, so there is a file to find but no complete
  // property list in it.
  const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>assets</key><array><dict>";
  ASSERT_TRUE(ns::FileManager::defaultManager()->createFileAtPath_contents_attributes(
      indexPath(), ns::Data(damaged.begin(), damaged.end())));
  // A fetch has no error to return and shows an empty library. The following change must not take
  // that emptiness at face value and write a new index over the file.
  EXPECT_TRUE(library->fetchAllAssets().empty());
  ns::ErrorPtr error;
  EXPECT_FALSE(library->performChangesAndWait_error(
      [](ph::ChangeRequest& r) { r.creationRequestForAssetFromImage(redSquare()); }, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), ph::error::writeFailed);
  EXPECT_EQ(ns::FileManager::defaultManager()->contentsAtPath(indexPath()), ns::Data(damaged.begin(), damaged.end()));
  // The picture of the refused change must not stay behind as a file that no index mentions.
  EXPECT_EQ(assetFilesOnDisk(), 0u);
}

}  // namespace
