// Fetches by album and media type, picture requests with their modes, files
// held only in the cloud and their downloads, and resource data in chunks.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Image.h"
#include "tests/support/HomeOfItsOwn.h"

namespace {

using ph::AssetMediaType;
using ph::AuthorizationStatus;
using ph::PhotoLibrary;

class PhotoFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::Authorized);
    ph::CloudDownloads::reset();
  }
  // The pictures it adds stay in a library of its own home.
  corvane::test::HomeOfItsOwn ownHome_;

  std::string addPicture(int width, int height, bool cloudOnly = false) {
    std::string id;
    ns::ErrorPtr error;
    EXPECT_TRUE(library->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          id = r.creationRequestForAssetFromImage(
              ui::Image::imageWithColor(ui::Color(0, 0, 1, 1), {double(width), double(height)}));
          ph::AssetProperties p;
          p.cloudOnly = cloudOnly;
          r.setProperties_forAsset(p, id);
        },
        &error));
    return id;
  }
  std::string addVideoFile(const std::string& name, std::size_t bytes, bool cloudOnly) {
    const std::string path = ns::Sandbox::temporaryDirectory() + "/" + name;
    ns::FileManager::defaultManager()->createDirectoryAtPath_withIntermediateDirectories_attributes_error(
        ns::Sandbox::temporaryDirectory(), true);
    ns::Data data(bytes);
    for (std::size_t i = 0; i < bytes; ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 3);
    EXPECT_TRUE(ns::FileManager::defaultManager()->createFileAtPath_contents_attributes(path, data));
    std::string id;
    EXPECT_TRUE(library->performChangesAndWait_error(
        [&](ph::ChangeRequest& r) {
          id = r.creationRequestForAssetWithResources(AssetMediaType::Video, ph::subtype::videoHighFrameRate,
                                                      {{ph::AssetResourceType::Video, path}});
          ph::AssetProperties p;
          p.cloudOnly = cloudOnly;
          p.duration = 65;
          r.setProperties_forAsset(p, id);
        },
        nullptr));
    return id;
  }
  ph::Asset asset(const std::string& id) { return *library->assetWithLocalIdentifier(id); }

  std::shared_ptr<PhotoLibrary> library = PhotoLibrary::sharedPhotoLibrary();
};

ph::FetchOptions mediaTypes(const char* format, std::initializer_list<long long> args) {
  ph::FetchOptions o;
  o.predicate = ph::Predicate::predicateWithFormat(format, args);
  return o;
}

TEST_F(PhotoFetchTest, CameraRollHoldsEveryAssetAndAlbumsTheirOwnFilteredByMediaType) {
  const std::string p1 = addPicture(4, 4), p2 = addPicture(4, 4);
  const std::string v1 = addVideoFile("a.mov", 10, false);
  std::string album;
  ASSERT_TRUE(library->performChangesAndWait_error(
      [&](ph::ChangeRequest& r) {
        album = r.creationRequestForAssetCollectionWithTitle("旅行");
        r.addAssets_toAssetCollection({p2, v1}, album);
        r.creationRequestForAssetCollectionWithTitle("空");
      },
      nullptr));

  auto smart = ph::AssetCollection::fetchAssetCollectionsWithType_subtype_options(
      ph::AssetCollectionType::SmartAlbum, ph::AssetCollectionSubtype::SmartAlbumUserLibrary);
  ASSERT_EQ(smart.count(), 1u);
  EXPECT_EQ(smart.objectAtIndex(0).localizedTitle, "相机胶卷");
  auto user = ph::AssetCollection::fetchAssetCollectionsWithType_subtype_options(
      ph::AssetCollectionType::Album, ph::AssetCollectionSubtype::AlbumRegular);
  ASSERT_EQ(user.count(), 2u);
  EXPECT_EQ(user.objectAtIndex(0).localizedTitle, "旅行");
  EXPECT_EQ(user.objectAtIndex(1).localizedTitle, "空");

  struct Case {
    const char* format;
    std::initializer_list<long long> args;
    std::size_t inRoll, inAlbum;
  };
  const Case cases[] = {{"mediaType == %d", {1}, 2, 1},
                        {"mediaType == %d", {2}, 1, 1},
                        {"mediaType == %d || mediaType == %d", {1, 2}, 3, 2},
                        {"mediaType == %d && mediaSubtypes == %d", {2, 0x20000}, 1, 1},
                        {"mediaType == %d", {3}, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const ph::FetchOptions o = mediaTypes(c.format, c.args);
    EXPECT_EQ(ph::Asset::fetchAssetsInAssetCollection_options(smart.objectAtIndex(0), &o).count(), c.inRoll);
    EXPECT_EQ(ph::Asset::fetchAssetsInAssetCollection_options(user.objectAtIndex(0), &o).count(), c.inAlbum);
  }
  // The roll keeps the library's order, oldest first.
  auto all = ph::Asset::fetchAssetsInAssetCollection_options(smart.objectAtIndex(0));
  EXPECT_EQ(all.firstObject()->localIdentifier, p1);
  EXPECT_EQ(all.lastObject()->localIdentifier, v1);

  EXPECT_THROW(ph::Predicate::predicateWithFormat("name == %d", {1}), std::invalid_argument);
  EXPECT_THROW(ph::Predicate::predicateWithFormat("mediaType == %d || mediaType == %d", {1}), std::invalid_argument);
}

TEST_F(PhotoFetchTest, WithoutAccessFetchesFindNothing) {
  addPicture(4, 4);
  for (auto status : {AuthorizationStatus::Denied, AuthorizationStatus::Restricted, AuthorizationStatus::NotDetermined}) {
    PhotoLibrary::setAuthorizationStatus(status);
    EXPECT_TRUE(ph::AssetCollection::fetchAssetCollectionsWithType_subtype_options(
                    ph::AssetCollectionType::SmartAlbum, ph::AssetCollectionSubtype::SmartAlbumUserLibrary)
                    .empty());
    EXPECT_TRUE(ph::Asset::fetchAssetsWithOptions().empty());
  }
}

TEST_F(PhotoFetchTest, PictureRequestsHandADegradedPictureThenTheExactSizeOnTheMainQueue) {
  const std::string id = addPicture(300, 150);
  struct Got {
    int w, h;
    bool degraded;
    bool onMain;
  };
  std::vector<Got> got;
  ph::ImageRequestOptions o;
  o.resizeMode = ph::ImageRequestResizeMode::Exact;
  ph::ImageManager::defaultManager()->requestImageForAsset_targetSize_contentMode_options_resultHandler(
      asset(id), {200, 200}, ph::ImageContentMode::AspectFill, &o, [&](ui::ImagePtr image, const ph::ImageResultInfo& info) {
        ASSERT_TRUE(image);
        got.push_back({image->pixelWidth(), image->pixelHeight(), info.degraded,
                       ns::DispatchQueue::current() == ns::DispatchQueue::main()});
      });
  ns::RunLoop::main().drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0].degraded);
  EXPECT_FALSE(got[1].degraded);
  EXPECT_EQ(got[1].w, 200);
  EXPECT_EQ(got[1].h, 200);
  EXPECT_TRUE(got[0].onMain && got[1].onMain);

  // High quality: one final picture; aspect fit stays inside the size.
  got.clear();
  o.deliveryMode = ph::ImageRequestDeliveryMode::HighQualityFormat;
  ph::ImageManager::defaultManager()->requestImageForAsset_targetSize_contentMode_options_resultHandler(
      asset(id), {100, 100}, ph::ImageContentMode::AspectFit, &o, [&](ui::ImagePtr image, const ph::ImageResultInfo& info) {
        got.push_back({image->pixelWidth(), image->pixelHeight(), info.degraded, true});
      });
  ns::RunLoop::main().drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].w, 100);
  EXPECT_EQ(got[0].h, 50);
}

TEST_F(PhotoFetchTest, CloudOnlyPictureNeedsNetworkAccessAndADownloadThatReportsProgress) {
  const std::string id = addPicture(8, 8, /*cloudOnly=*/true);
  std::optional<std::optional<ns::Data>> local;
  bool inCloud = false;
  ph::ImageManager::defaultManager()->requestImageDataForAsset_options_resultHandler(
      asset(id), nullptr, [&](std::optional<ns::Data> data, const ph::ImageResultInfo& info) {
        local = data;
        inCloud = info.inCloud;
      });
  ns::RunLoop::main().drain();
  ASSERT_TRUE(local.has_value());
  EXPECT_FALSE(local->has_value());
  EXPECT_TRUE(inCloud);

  ph::CloudDownloads::setHeld(true);
  std::mutex m;
  std::vector<double> progress;
  std::optional<std::optional<ns::Data>> downloaded;
  ph::ImageRequestOptions o;
  o.networkAccessAllowed = true;
  o.progressHandler = [&](double p, ns::ErrorPtr, bool*) {
    std::lock_guard lock(m);
    progress.push_back(p);
  };
  ph::ImageManager::defaultManager()->requestImageDataForAsset_options_resultHandler(
      asset(id), &o, [&](std::optional<ns::Data> data, const ph::ImageResultInfo&) { downloaded = data; });
  ns::RunLoop::main().drain();
  EXPECT_EQ(ph::CloudDownloads::pending(), std::vector<std::string>{id});
  ph::CloudDownloads::reportProgress(id, 0.3);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(downloaded.has_value());
  EXPECT_TRUE(asset(id).cloudOnly);
  ph::CloudDownloads::finish(id, true);
  ns::RunLoop::main().drain();
  EXPECT_EQ(progress, std::vector<double>{0.3});
  ASSERT_TRUE(downloaded.has_value() && downloaded->has_value());
  EXPECT_FALSE((*downloaded)->empty());
  EXPECT_FALSE(asset(id).cloudOnly);
}

TEST_F(PhotoFetchTest, ADownloadStoppedAsItFinishesEndsOnce) {
  const std::string id = addPicture(8, 8, /*cloudOnly=*/true);
  ph::CloudDownloads::setHeld(true);
  ph::ImageRequestOptions o;
  o.networkAccessAllowed = true;
  // The download finishes while its progress handler asks it to stop.
  o.progressHandler = [&](double, ns::ErrorPtr, bool* stop) {
    ph::CloudDownloads::finish(id, true);
    *stop = true;
  };
  std::atomic<int> ends{0};
  ph::ImageManager::defaultManager()->requestImageDataForAsset_options_resultHandler(
      asset(id), &o, [&](std::optional<ns::Data>, const ph::ImageResultInfo&) { ++ends; });
  ns::RunLoop::main().drain();
  ph::CloudDownloads::reportProgress(id, 0.5);
  ns::RunLoop::main().drain();
  EXPECT_EQ(ends.load(), 1);
}

TEST_F(PhotoFetchTest, FailedOrUnreachableDownloadsLeaveTheAssetInTheCloud) {
  const std::string id = addPicture(8, 8, true);
  ph::ImageRequestOptions o;
  o.networkAccessAllowed = true;
  ph::CloudDownloads::setHeld(true);
  std::optional<ph::ImageResultInfo> failed;
  ph::ImageManager::defaultManager()->requestImageDataForAsset_options_resultHandler(
      asset(id), &o, [&](std::optional<ns::Data> data, const ph::ImageResultInfo& i) {
        EXPECT_FALSE(data.has_value());
        failed = i;
      });
  ns::RunLoop::main().drain();
  ph::CloudDownloads::finish(id, false);
  ns::RunLoop::main().drain();
  ASSERT_TRUE(failed.has_value() && failed->error);
  EXPECT_TRUE(asset(id).cloudOnly);

  ph::CloudDownloads::setHeld(false);
  ns::DeviceSettings settings = ns::DeviceSettings::current();
  settings.networkOverridden = true;
  settings.network = ns::NetworkKind::None;
  ns::DeviceSettings::set(settings);
  std::optional<ph::ImageResultInfo> info;
  ph::ImageManager::defaultManager()->requestImageDataForAsset_options_resultHandler(
      asset(id), &o, [&](std::optional<ns::Data> data, const ph::ImageResultInfo& i) {
        EXPECT_FALSE(data.has_value());
        info = i;
      });
  ns::RunLoop::main().drain();
  ASSERT_TRUE(info.has_value());
  ASSERT_TRUE(info->error);
  EXPECT_EQ(info->error->code(), ph::error::downloadFailed);
  EXPECT_TRUE(asset(id).cloudOnly);
}

TEST_F(PhotoFetchTest, ResourceDataComesInChunksInOrder) {
  const std::size_t size = ph::AssetResourceManager::kResourceChunkSize * 2 + 12345;
  const std::string id = addVideoFile("slow.mov", size, false);
  const auto resources = ph::AssetResourceManager::assetResourcesForAsset(asset(id));
  ASSERT_EQ(resources.size(), 1u);
  EXPECT_EQ(asset(id).duration, 65);

  std::vector<std::size_t> chunks;
  ns::Data all;
  std::optional<ns::ErrorPtr> end;
  ph::AssetResourceManager::defaultManager()->requestDataForAssetResource_options_dataReceivedHandler_completionHandler(
      resources[0], nullptr,
      [&](const ns::Data& chunk) {
        chunks.push_back(chunk.size());
        all.insert(all.end(), chunk.begin(), chunk.end());
      },
      [&](ns::ErrorPtr e) { end = e; });
  ns::RunLoop::main().drain();
  ASSERT_TRUE(end.has_value());
  EXPECT_FALSE(*end);
  EXPECT_EQ(chunks, (std::vector<std::size_t>{ph::AssetResourceManager::kResourceChunkSize,
                                              ph::AssetResourceManager::kResourceChunkSize, 12345}));
  EXPECT_EQ(all, *ns::FileManager::defaultManager()->contentsAtPath(resources[0].path));
}

TEST_F(PhotoFetchTest, CloudOnlyResourceGivesNoBytesWithoutNetworkAccessAndAllAfterADownload) {
  const std::string id = addVideoFile("cloud.mov", 1000, true);
  const auto resource = ph::AssetResourceManager::assetResourcesForAsset(asset(id)).at(0);
  std::size_t bytes = 0;
  std::optional<ns::ErrorPtr> end;
  auto request = [&](const ph::AssetResourceRequestOptions* o) {
    bytes = 0;
    end.reset();
    ph::AssetResourceManager::defaultManager()->requestDataForAssetResource_options_dataReceivedHandler_completionHandler(
        resource, o, [&](const ns::Data& chunk) { bytes += chunk.size(); }, [&](ns::ErrorPtr e) { end = e; });
    ns::RunLoop::main().drain();
  };
  request(nullptr);
  ASSERT_TRUE(end.has_value());
  EXPECT_FALSE(*end);
  EXPECT_EQ(bytes, 0u);

  ph::AssetResourceRequestOptions o;
  o.networkAccessAllowed = true;
  request(&o);
  ASSERT_TRUE(end.has_value());
  EXPECT_FALSE(*end);
  EXPECT_EQ(bytes, 1000u);
  EXPECT_FALSE(asset(id).cloudOnly);
}

}  // namespace
