// The older album interface: an asset found by its "assets-library" URL,
// its representation's name, size and bytes at an offset, lookups that find
// nothing or may not look, the saved photos and the albums as groups, and
// albums made by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/photos/AssetsLibrary.h"
#include "platform/uikit/Image.h"
#include "tests/support/TempDir.h"

namespace {

using ph::AssetsLibrary;
using ph::AuthorizationStatus;
using ph::PhotoLibrary;

class AssetsLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHome_ = ns::Sandbox::home();
    ns::Sandbox::setHome(home_.path());
    PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::Authorized);
  }
  void TearDown() override {
    PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::Authorized);
    ns::Sandbox::setHome(savedHome_);
  }

  // A video asset of these bytes; its identifier.
  std::string addVideo(const std::string& name, std::size_t size) {
    const std::string path = home_.file(name);
    ns::Data bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 5);
    EXPECT_TRUE(ns::File::writeAtomically(path, ns::File::Bytes(bytes)));
    std::string id;
    EXPECT_TRUE(library_->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) { id = r.creationRequestForAssetFromVideoAtFileURL(path); }, nullptr));
    sources_[id] = bytes;
    return id;
  }
  std::string addPicture() {
    std::string id;
    EXPECT_TRUE(library_->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          id = r.creationRequestForAssetFromImage(ui::Image::imageWithColor(ui::Color(0, 1, 0, 1), {8, 8}));
        },
        nullptr));
    return id;
  }
  ph::Asset asset(const std::string& id) { return *library_->assetWithLocalIdentifier(id); }

  struct Lookup {
    bool answered = false;
    bool onMain = false;
    ph::LibraryAssetPtr asset;
    ns::ErrorPtr error;
  };
  Lookup lookUp(const std::string& url) {
    auto got = std::make_shared<Lookup>();
    AssetsLibrary::init()->assetForURL_resultBlock_failureBlock(
        url,
        [got](ph::LibraryAssetPtr a) {
          got->answered = true;
          got->onMain = ns::DispatchQueue::current() == ns::DispatchQueue::main();
          got->asset = std::move(a);
        },
        [got](ns::ErrorPtr e) {
          got->answered = true;
          got->onMain = ns::DispatchQueue::current() == ns::DispatchQueue::main();
          got->error = std::move(e);
        });
    ns::RunLoop::main().drain();
    return *got;
  }

  // Each group delivered: its name and the names of its assets' files; a
  // trailing "(end)" when the library delivered the end.
  std::vector<std::string> groupsOf(std::uint32_t types, bool stopAfterFirst = false) {
    std::vector<std::string> seen;
    AssetsLibrary::init()->enumerateGroupsWithTypes_usingBlock_failureBlock(
        types,
        [&](ph::AssetsGroupPtr group, bool* stop) {
          if (!group) {
            seen.push_back("(end)");
            return;
          }
          std::string line = group->valueForProperty(ph::kAssetsGroupPropertyName).stringValue() + ":";
          group->enumerateAssetsUsingBlock([&](ph::LibraryAssetPtr a, std::size_t, bool*) {
            line += a ? " " + a->defaultRepresentation()->filename() : " .";
          });
          seen.push_back(line);
          if (stopAfterFirst) *stop = true;
        },
        [&](ns::ErrorPtr) { seen.push_back("(refused)"); });
    ns::RunLoop::main().drain();
    return seen;
  }

  corvane::test::TempDir home_;
  std::string savedHome_;
  std::shared_ptr<PhotoLibrary> library_ = PhotoLibrary::sharedPhotoLibrary();
  std::map<std::string, ns::Data> sources_;
};

// The asset's URL finds it again on the main queue, and its representation
// is its file: the name, the size and every byte at any offset.
TEST_F(AssetsLibraryTest, AnAssetsURLFindsItsFileByteForByte) {
  const std::string id = addVideo("clip.mov", 5000);
  const std::string url = AssetsLibrary::assetURLOf(asset(id));
  EXPECT_EQ(url.rfind("assets-library://asset/asset.MOV?id=", 0), 0u) << url;
  EXPECT_NE(url.find("&ext=MOV"), std::string::npos);

  const Lookup found = lookUp(url);
  ASSERT_TRUE(found.answered);
  EXPECT_TRUE(found.onMain);
  ASSERT_TRUE(found.asset);
  EXPECT_EQ(found.asset->valueForProperty(ph::kAssetPropertyType).stringValue(), ph::kAssetTypeVideo);
  EXPECT_EQ(found.asset->valueForProperty(ph::kAssetPropertyAssetURL).stringValue(), url);
  auto representation = found.asset->defaultRepresentation();
  EXPECT_EQ(representation->url(), url);
  EXPECT_EQ(representation->filename(), asset(id).fileName);
  EXPECT_EQ(representation->size(), 5000);

  struct Read {
    std::int64_t offset;
    std::size_t length;
    std::size_t expected;
  };
  const Read reads[] = {{0, 5000, 5000}, {4096, 512, 512}, {4900, 512, 100}, {4999, 1, 1}};
  const ns::Data& source = sources_[id];
  for (const Read& r : reads) {
    SCOPED_TRACE(r.offset);
    std::vector<std::uint8_t> buffer(r.length, 0);
    ns::ErrorPtr error;
    const std::size_t n = representation->getBytes_fromOffset_length_error(buffer.data(), r.offset, r.length, &error);
    EXPECT_FALSE(error);
    ASSERT_EQ(n, r.expected);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + static_cast<long>(n), source.begin() + r.offset));
    // The same range put into a file holds the same bytes, over what the
    // file held before.
    const std::string target = home_.file("part.bin");
    ASSERT_TRUE(ns::File::writeAtomically(target, std::string(7000, 'x')));
    const auto copied = representation->copyBytesToFile(r.offset, r.length, target, &error);
    EXPECT_FALSE(error);
    ASSERT_EQ(copied, r.expected);
    const auto written = ns::File::read(target);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, ns::Data(source.begin() + r.offset, source.begin() + r.offset + static_cast<long>(n)));
  }
  // Past the end nothing is read, and the caller is told.
  std::uint8_t byte = 0;
  for (std::int64_t beyond : {std::int64_t{5000}, std::int64_t{6000}, std::int64_t{-1}}) {
    ns::ErrorPtr error;
    EXPECT_EQ(representation->getBytes_fromOffset_length_error(&byte, beyond, 1, &error), 0u) << beyond;
    EXPECT_TRUE(error) << beyond;
    ns::ErrorPtr copyError;
    EXPECT_FALSE(representation->copyBytesToFile(beyond, 1, home_.file("beyond.bin"), &copyError)) << beyond;
    EXPECT_TRUE(copyError) << beyond;
    EXPECT_FALSE(std::filesystem::exists(home_.file("beyond.bin")));
  }
}

// A link put in the place of an asset's file is no file of the library's:
// neither its bytes nor its copy into a file read what the link names.
TEST_F(AssetsLibraryTest, AnAssetsBytesNeverComeThroughALinkInItsFilesPlace) {
  const std::string id = addVideo("linked.mov", 300);
  const std::string elsewhere = home_.file("elsewhere.bin");
  ASSERT_TRUE(ns::File::writeAtomically(elsewhere, std::string(300, 's')));
  std::filesystem::remove(asset(id).path);
  std::filesystem::create_symlink(elsewhere, asset(id).path);
  const Lookup found = lookUp(AssetsLibrary::assetURLOf(asset(id)));
  ASSERT_TRUE(found.asset);
  auto representation = found.asset->defaultRepresentation();
  std::vector<std::uint8_t> buffer(300, 0);
  ns::ErrorPtr readError;
  EXPECT_EQ(representation->getBytes_fromOffset_length_error(buffer.data(), 0, 300, &readError), 0u);
  EXPECT_TRUE(readError);
  EXPECT_EQ(buffer, std::vector<std::uint8_t>(300, 0));
  ns::ErrorPtr error;
  EXPECT_FALSE(representation->copyBytesToFile(0, 300, home_.file("part.bin"), &error));
  EXPECT_TRUE(error);
  EXPECT_FALSE(std::filesystem::exists(home_.file("part.bin")));
}

// Texts that name no asset of the library answer no asset; without the
// user's leave nothing is looked at and the failure says why.
TEST_F(AssetsLibraryTest, LookupsThatFindNothingAnswerNoAssetAndARefusalFails) {
  const std::string id = addVideo("kept.mp4", 10);
  const std::string gone = addVideo("gone.mp4", 10);
  const std::string goneURL = AssetsLibrary::assetURLOf(asset(gone));
  ASSERT_TRUE(library_->performChangesAndWait_error([&](ph::ChangeRequest& r) { r.deleteAssets({gone}); }, nullptr));

  const std::string urls[] = {goneURL, "assets-library://asset/asset.JPG?id=00000000-0000&ext=JPG",
                              "assets-library://asset/asset.MP4?ext=MP4", "file:///" + asset(id).path, ""};
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    const Lookup found = lookUp(url);
    EXPECT_TRUE(found.answered);
    EXPECT_TRUE(found.onMain);
    EXPECT_FALSE(found.asset);
    EXPECT_FALSE(found.error);
  }

  for (AuthorizationStatus refused : {AuthorizationStatus::Denied, AuthorizationStatus::Restricted}) {
    PhotoLibrary::setAuthorizationStatus(refused);
    EXPECT_EQ(AssetsLibrary::authorizationStatus(), refused);
    const Lookup found = lookUp(AssetsLibrary::assetURLOf(asset(id)));
    EXPECT_TRUE(found.onMain);
    EXPECT_FALSE(found.asset);
    ASSERT_TRUE(found.error);
    EXPECT_EQ(found.error->code(), ph::error::accessDenied);
  }
  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::Limited);
  EXPECT_EQ(AssetsLibrary::authorizationStatus(), AuthorizationStatus::Authorized);
  EXPECT_TRUE(lookUp(AssetsLibrary::assetURLOf(asset(id))).asset);
}

// An asset whose file is not on the device (gone from the folder, or held
// only in the cloud) is found, but its representation has no URL and no
// bytes: what the driver reads as an asset that no longer exists.
TEST_F(AssetsLibraryTest, ARepresentationWithoutItsFileHasNoURLAndNoBytes) {
  const std::string missing = addVideo("missing.mp4", 100);
  std::filesystem::remove(asset(missing).path);
  const std::string cloud = addVideo("cloud.mp4", 100);
  ph::AssetProperties inCloud;
  inCloud.cloudOnly = true;
  ASSERT_TRUE(library_->performChangesAndWait_error(
      [&](ph::ChangeRequest& r) { r.setProperties_forAsset(inCloud, cloud); }, nullptr));

  for (const std::string& id : {missing, cloud}) {
    const Lookup found = lookUp(AssetsLibrary::assetURLOf(asset(id)));
    ASSERT_TRUE(found.asset);
    auto representation = found.asset->defaultRepresentation();
    EXPECT_FALSE(representation->url());
    EXPECT_EQ(representation->size(), 0);
    std::uint8_t byte = 0;
    ns::ErrorPtr error;
    EXPECT_EQ(representation->getBytes_fromOffset_length_error(&byte, 0, 1, &error), 0u);
    EXPECT_TRUE(error);
    ns::ErrorPtr copyError;
    EXPECT_FALSE(representation->copyBytesToFile(0, 1, home_.file("part.bin"), &copyError));
    EXPECT_TRUE(copyError);
  }
}

// The saved photos hold every asset, oldest first, and come before the
// albums; each enumeration ends with its end call unless stopped; a new
// album takes assets, a name already taken makes none, and the saved photos
// take none.
TEST_F(AssetsLibraryTest, GroupsAreTheSavedPhotosAndTheAlbumsMadeByName) {
  const std::string first = addVideo("first.mp4", 10);
  ns::Clock::advance(10);
  const std::string picture = addPicture();
  const std::string a = asset(first).fileName;
  const std::string b = asset(picture).fileName;

  std::vector<ph::AssetsGroupPtr> made;
  for (int i = 0; i < 2; ++i) {
    AssetsLibrary::init()->addAssetsGroupAlbumWithName_resultBlock_failureBlock(
        "Trips", [&](ph::AssetsGroupPtr g) { made.push_back(g); }, [](ns::ErrorPtr) { ADD_FAILURE(); });
    ns::RunLoop::main().drain();
  }
  ASSERT_EQ(made.size(), 2u);
  ASSERT_TRUE(made[0]);
  EXPECT_FALSE(made[1]);
  EXPECT_EQ(made[0]->valueForProperty(ph::kAssetsGroupPropertyType).integerValue(), ph::group_type::album);
  ASSERT_EQ(library_->fetchAssetCollections().size(), 1u);

  const Lookup found = lookUp(AssetsLibrary::assetURLOf(asset(picture)));
  ASSERT_TRUE(found.asset);
  EXPECT_EQ(found.asset->valueForProperty(ph::kAssetPropertyType).stringValue(), ph::kAssetTypePhoto);
  EXPECT_TRUE(made[0]->addAsset(found.asset));
  EXPECT_EQ(made[0]->numberOfAssets(), 1u);

  const std::string camera = std::string(ph::kSavedPhotosGroupName) + ": " + a + " " + b + " .";
  EXPECT_EQ(groupsOf(ph::group_type::all), (std::vector<std::string>{camera, "Trips: " + b + " .", "(end)"}));
  EXPECT_EQ(groupsOf(ph::group_type::savedPhotos), (std::vector<std::string>{camera, "(end)"}));
  EXPECT_EQ(groupsOf(ph::group_type::album), (std::vector<std::string>{"Trips: " + b + " .", "(end)"}));
  EXPECT_EQ(groupsOf(ph::group_type::all, true), std::vector<std::string>{camera});

  // The saved photos refuse, and so does an album for no asset.
  ph::AssetsGroupPtr savedPhotos;
  AssetsLibrary::init()->enumerateGroupsWithTypes_usingBlock_failureBlock(
      ph::group_type::savedPhotos, [&](ph::AssetsGroupPtr g, bool*) { if (g) savedPhotos = g; }, nullptr);
  ns::RunLoop::main().drain();
  ASSERT_TRUE(savedPhotos);
  EXPECT_FALSE(savedPhotos->addAsset(found.asset));
  EXPECT_FALSE(made[0]->addAsset(nullptr));

  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::Denied);
  EXPECT_EQ(groupsOf(ph::group_type::all), std::vector<std::string>{"(refused)"});
}

}  // namespace

namespace {

// JPEG bytes become a new asset of the saved photos, the completion on the
// main queue with its URL; bytes that are no picture, or no access, give an
// error and no asset.
TEST_F(AssetsLibraryTest, PictureBytesAreWrittenIntoTheSavedPhotos) {
  struct Written {
    bool answered = false;
    bool onMain = false;
    std::optional<std::string> url;
    ns::ErrorPtr error;
  };
  auto write = [](const ns::Data& bytes) {
    auto got = std::make_shared<Written>();
    AssetsLibrary::init()->writeImageDataToSavedPhotosAlbum_metadata_completionBlock(
        bytes, ns::Dictionary{}, [got](std::optional<std::string> url, ns::ErrorPtr error) {
          got->answered = true;
          got->onMain = ns::DispatchQueue::current() == ns::DispatchQueue::main();
          got->url = std::move(url);
          got->error = std::move(error);
        });
    ns::RunLoop::main().runUntil([got] { return got->answered; });
    return *got;
  };
  const ns::Data jpeg = ui::Image::imageWithColor(ui::Color(1, 0, 0, 1), {12, 9})->JPEGRepresentation(1.0);
  const Written done = write(jpeg);
  EXPECT_TRUE(done.onMain);
  EXPECT_FALSE(done.error);
  ASSERT_TRUE(done.url);
  const Lookup found = lookUp(*done.url);
  ASSERT_TRUE(found.asset);
  EXPECT_EQ(found.asset->valueForProperty(ph::kAssetPropertyType).stringValue(), ph::kAssetTypePhoto);
  EXPECT_EQ(found.asset->defaultRepresentation()->size(), static_cast<std::int64_t>(jpeg.size()));
  EXPECT_EQ(library_->fetchAllAssets().size(), 1u);

  const Written notAPicture = write(ns::Data{1, 2, 3});
  EXPECT_TRUE(notAPicture.error);
  EXPECT_FALSE(notAPicture.url);

  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::Denied);
  const Written refused = write(jpeg);
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code(), ph::error::accessDenied);
  EXPECT_EQ(library_->fetchAllAssets().size(), 1u);
}

}  // namespace
