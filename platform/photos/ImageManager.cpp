// Reading pictures, videos and resource files out of the photo library, and
// the downloads of files held only in the cloud.
#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/media/VideoFrame.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Image.h"

namespace ph {

namespace photo_request_detail {

std::shared_ptr<ns::DispatchQueue> requestQueue() {
  static auto queue = ns::DispatchQueue::serial("photos.requests");
  return queue;
}

ns::ErrorPtr requestFailure(long code, const std::string& description) {
  return ns::Error::withDescription(kErrorDomain, code, description);
}

// The asset as the library keeps it now (a download may have brought its
// files since the caller's copy was read).
std::optional<Asset> currentAsset(const std::string& identifier) {
  return PhotoLibrary::sharedPhotoLibrary()->assetWithLocalIdentifier(identifier);
}

// A download step: answers whether the caller asked to stop.
using StepProgress = std::function<bool(double)>;
using DownloadEnd = std::function<void(ns::ErrorPtr)>;

struct HeldDownload {
  std::string identifier;
  StepProgress progress;
  DownloadEnd done;
};

struct CloudState {
  std::mutex mutex;
  bool held = false;
  std::vector<std::shared_ptr<HeldDownload>> pending;
};

CloudState& cloudState() {
  static CloudState state;
  return state;
}

bool networkReachable() {
  const ns::DeviceSettings& device = ns::DeviceSettings::current();
  return !(device.networkOverridden && device.network == ns::NetworkKind::None);
}

ns::ErrorPtr stoppedError() { return requestFailure(error::userCancelled, "the download was stopped"); }

}  // namespace photo_request_detail

// ------------------------------------------------------------------ cloud downloads

namespace photo_request_detail {

// Runs on the request queue; `done` runs once.
void runCloudDownload(const std::string& identifier, StepProgress progress, DownloadEnd done);

}  // namespace photo_request_detail

void CloudDownloads::setHeld(bool held) {
  auto& state = photo_request_detail::cloudState();
  std::lock_guard lock(state.mutex);
  state.held = held;
}

std::vector<std::string> CloudDownloads::pending() {
  auto& state = photo_request_detail::cloudState();
  std::lock_guard lock(state.mutex);
  std::vector<std::string> ids;
  for (const auto& d : state.pending) ids.push_back(d->identifier);
  return ids;
}

void CloudDownloads::reportProgress(const std::string& assetIdentifier, double fraction) {
  photo_request_detail::requestQueue()->async([assetIdentifier, fraction] {
    auto& state = photo_request_detail::cloudState();
    std::vector<std::shared_ptr<photo_request_detail::HeldDownload>> mine;
    {
      std::lock_guard lock(state.mutex);
      for (const auto& d : state.pending)
        if (d->identifier == assetIdentifier) mine.push_back(d);
    }
    for (const auto& d : mine) {
      if (!d->progress || !d->progress(fraction)) continue;
      bool stillMine = false;
      {
        std::lock_guard lock(state.mutex);
        stillMine = std::erase(state.pending, d) > 0;
      }
      // A finish that came in meanwhile has taken the download and ends it.
      if (stillMine) d->done(photo_request_detail::stoppedError());
    }
  });
}

void CloudDownloads::finish(const std::string& assetIdentifier, bool success) {
  auto& state = photo_request_detail::cloudState();
  std::vector<std::shared_ptr<photo_request_detail::HeldDownload>> mine;
  {
    std::lock_guard lock(state.mutex);
    for (const auto& d : state.pending)
      if (d->identifier == assetIdentifier) mine.push_back(d);
    std::erase_if(state.pending, [&](const auto& d) { return d->identifier == assetIdentifier; });
  }
  photo_request_detail::requestQueue()->async([assetIdentifier, success, mine] {
    if (success) markOnDevice(assetIdentifier);
    for (const auto& d : mine)
      d->done(success ? nullptr : photo_request_detail::requestFailure(error::downloadFailed, "the download failed"));
  });
}

void CloudDownloads::reset() {
  auto& state = photo_request_detail::cloudState();
  std::lock_guard lock(state.mutex);
  state.held = false;
  state.pending.clear();
}

void CloudDownloads::markOnDevice(const std::string& assetIdentifier) {
  ChangeRequest change;
  AssetProperties onDevice;
  onDevice.cloudOnly = false;
  change.setProperties_forAsset(onDevice, assetIdentifier);
  PhotoLibrary::sharedPhotoLibrary()->apply(change);
}

namespace photo_request_detail {

void runCloudDownload(const std::string& identifier, StepProgress progress, DownloadEnd done) {
  if (!networkReachable()) {
    done(requestFailure(error::downloadFailed, "the network is not reachable"));
    return;
  }
  auto& state = cloudState();
  {
    std::lock_guard lock(state.mutex);
    if (state.held) {
      state.pending.push_back(std::make_shared<HeldDownload>(HeldDownload{identifier, std::move(progress), std::move(done)}));
      return;
    }
  }
  for (double step : {0.5, 1.0}) {
    if (progress && progress(step)) {
      done(stoppedError());
      return;
    }
  }
  // Ends like a held download, so the asset is on the device before `done`.
  {
    std::lock_guard lock(state.mutex);
    state.pending.push_back(std::make_shared<HeldDownload>(HeldDownload{identifier, {}, std::move(done)}));
  }
  CloudDownloads::finish(identifier, true);
}

// The steps of a request's own progress handler.
StepProgress stepsFor(const DownloadProgressHandler& handler) {
  if (!handler) return {};
  return [handler](double fraction) {
    bool stop = false;
    handler(fraction, nullptr, &stop);
    return stop;
  };
}

}  // namespace photo_request_detail

// ------------------------------------------------------------------ image manager

std::shared_ptr<ImageManager> ImageManager::defaultManager() {
  static auto manager = std::make_shared<ImageManager>();
  return manager;
}

void ImageManager::requestImageDataForAsset_resultHandler(
    const Asset& asset, std::function<void(std::optional<ns::Data> imageData)> handler) {
  requestImageDataForAsset_options_resultHandler(
      asset, nullptr, [handler = std::move(handler)](std::optional<ns::Data> data, const ImageResultInfo&) {
        handler(std::move(data));
      });
}

void ImageManager::requestImageDataForAsset_options_resultHandler(
    const Asset& asset, const ImageRequestOptions* options,
    std::function<void(std::optional<ns::Data> imageData, const ImageResultInfo& info)> handler) {
  using namespace photo_request_detail;
  const bool network = options && options->networkAccessAllowed;
  DownloadProgressHandler progressHandler = options ? options->progressHandler : DownloadProgressHandler{};
  requestQueue()->async([identifier = asset.localIdentifier, network, progressHandler,
                         handler = std::move(handler)] {
    ImageResultInfo info;
    auto now = currentAsset(identifier);
    if (!now || now->mediaType != AssetMediaType::Image) {
      info.error = requestFailure(error::resourceMissing, "no picture");
      handler(std::nullopt, info);
      return;
    }
    auto deliver = [handler, path = now->path](ns::ErrorPtr e) {
      ImageResultInfo result;
      result.error = e;
      std::optional<ns::Data> bytes;
      if (!e) bytes = ns::File::read(path);
      handler(std::move(bytes), result);
    };
    if (!now->cloudOnly) return deliver(nullptr);
    if (!network) {
      info.inCloud = true;
      handler(std::nullopt, info);
      return;
    }
    runCloudDownload(identifier, stepsFor(progressHandler), deliver);
  });
}

void ImageManager::requestAVAssetForVideo_resultHandler(const Asset& asset,
                                                        std::function<void(std::shared_ptr<URLAsset> avAsset)> handler) {
  requestAVAssetForVideo_options_resultHandler(
      asset, nullptr, [handler = std::move(handler)](std::shared_ptr<URLAsset> avAsset, const ImageResultInfo&) {
        handler(std::move(avAsset));
      });
}

void ImageManager::requestAVAssetForVideo_options_resultHandler(
    const Asset& asset, const VideoRequestOptions* options,
    std::function<void(std::shared_ptr<URLAsset> avAsset, const ImageResultInfo& info)> handler) {
  using namespace photo_request_detail;
  const bool network = options && options->networkAccessAllowed;
  DownloadProgressHandler progressHandler = options ? options->progressHandler : DownloadProgressHandler{};
  requestQueue()->async([identifier = asset.localIdentifier, network, progressHandler,
                         handler = std::move(handler)] {
    ImageResultInfo info;
    auto now = currentAsset(identifier);
    if (!now || now->mediaType != AssetMediaType::Video) {
      info.error = requestFailure(error::resourceMissing, "no video");
      handler(nullptr, info);
      return;
    }
    auto deliver = [handler, path = now->path](ns::ErrorPtr e) {
      ImageResultInfo result;
      result.error = e;
      handler(e ? nullptr : std::make_shared<URLAsset>(path), result);
    };
    if (!now->cloudOnly) return deliver(nullptr);
    if (!network) {
      info.inCloud = true;
      handler(nullptr, info);
      return;
    }
    runCloudDownload(identifier, stepsFor(progressHandler), deliver);
  });
}

ImageRequestID ImageManager::requestImageForAsset_targetSize_contentMode_options_resultHandler(
    const Asset& asset, ui::Size targetSize, ImageContentMode contentMode, const ImageRequestOptions* options,
    std::function<void(std::shared_ptr<ui::Image> result, const ImageResultInfo& info)> handler) {
  using namespace photo_request_detail;
  static std::atomic<ImageRequestID> lastID{0};
  const ImageRequestID id = ++lastID;
  const ImageRequestDeliveryMode delivery = options ? options->deliveryMode : ImageRequestDeliveryMode::Opportunistic;
  const ImageRequestResizeMode resize = options ? options->resizeMode : ImageRequestResizeMode::Fast;
  requestQueue()->async([asset, targetSize, contentMode, delivery, resize, handler = std::move(handler)] {
    ui::ImagePtr source;
    if (asset.mediaType == AssetMediaType::Video) {
      source = media::firstFrameOfVideoAtPath(asset.path);
    } else if (auto bytes = ns::File::read(asset.path)) {
      source = ui::Image::imageWithData(*bytes);
    }
    ui::ImagePtr final;
    if (source) {
      final = source;
      const double w = source->pixelWidth(), h = source->pixelHeight();
      const bool original = targetSize.width <= 0 || targetSize.height <= 0 || resize == ImageRequestResizeMode::None;
      if (!original && w > 0 && h > 0) {
        if (contentMode == ImageContentMode::AspectFill && resize == ImageRequestResizeMode::Exact) {
          final = source->centerCroppedToSize(targetSize);
        } else {
          const double fit = contentMode == ImageContentMode::AspectFill
                                 ? std::max(targetSize.width / w, targetSize.height / h)
                                 : std::min(targetSize.width / w, targetSize.height / h);
          final = source->scaledToSize({std::max(1.0, std::round(w * fit)), std::max(1.0, std::round(h * fit))}, 1);
        }
      }
    }
    ui::ImagePtr quick;
    if (final && delivery == ImageRequestDeliveryMode::Opportunistic) {
      const ui::Size s = final->size();
      quick = final->scaledToSize({std::max(1.0, std::round(s.width / 4)), std::max(1.0, std::round(s.height / 4))});
    }
    ns::DispatchQueue::main()->async([final, quick, handler] {
      ImageResultInfo info;
      if (!final) {
        info.error = requestFailure(error::resourceMissing, "the asset has no picture to show");
        handler(nullptr, info);
        return;
      }
      if (quick) {
        ImageResultInfo degraded;
        degraded.degraded = true;
        handler(quick, degraded);
      }
      handler(final, info);
    });
  });
  return id;
}

// ------------------------------------------------------------------ resources

std::shared_ptr<AssetResourceManager> AssetResourceManager::defaultManager() {
  static auto manager = std::make_shared<AssetResourceManager>();
  return manager;
}

std::vector<AssetResource> AssetResourceManager::assetResourcesForAsset(const Asset& asset) {
  if (!asset.resources.empty()) return asset.resources;
  // An asset saved from one file is its only resource.
  AssetResource own;
  own.type = asset.mediaType == AssetMediaType::Video ? AssetResourceType::Video : AssetResourceType::Photo;
  own.fileName = asset.fileName;
  own.path = asset.path;
  own.assetLocalIdentifier = asset.localIdentifier;
  return {own};
}

void AssetResourceManager::writeDataForAssetResource_toFile_completionHandler(
    const AssetResource& resource, const std::string& path, std::function<void(ns::ErrorPtr error)> completion) {
  using namespace photo_request_detail;
  requestQueue()->async([resource, path, completion = std::move(completion)] {
    if (ns::File::size(path) || ns::FileManager::defaultManager()->fileExistsAtPath(path)) {
      completion(requestFailure(error::writeFailed, "a file exists at the destination"));
      return;
    }
    ns::ErrorPtr error;
    if (!ns::File::copyRangeAtomically(resource.path, 0, UINT64_MAX, path, &error)) {
      completion(error ? error : requestFailure(error::resourceMissing, "the resource cannot be read"));
      return;
    }
    completion(nullptr);
  });
}

ImageRequestID AssetResourceManager::requestDataForAssetResource_options_dataReceivedHandler_completionHandler(
    const AssetResource& resource, const AssetResourceRequestOptions* options,
    std::function<void(const ns::Data& chunk)> dataHandler, std::function<void(ns::ErrorPtr error)> completion) {
  using namespace photo_request_detail;
  static std::atomic<ImageRequestID> lastID{0};
  const ImageRequestID id = ++lastID;
  const bool network = options && options->networkAccessAllowed;
  std::function<void(double)> progressHandler = options ? options->progressHandler : std::function<void(double)>{};
  requestQueue()->async([resource, network, progressHandler, dataHandler = std::move(dataHandler),
                         completion = std::move(completion)] {
    auto stream = [resource, dataHandler, completion](ns::ErrorPtr e) {
      if (e) return completion(e);
      std::ifstream in(resource.path, std::ios::binary);
      if (!in) return completion(requestFailure(error::resourceMissing, "the resource cannot be read"));
      ns::Data chunk(kResourceChunkSize);
      while (in) {
        in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        if (dataHandler) dataHandler(ns::Data(chunk.begin(), chunk.begin() + got));
      }
      if (in.bad()) return completion(requestFailure(error::resourceMissing, "the resource could not be read to its end"));
      completion(nullptr);
    };
    std::optional<Asset> owner;
    if (!resource.assetLocalIdentifier.empty()) owner = currentAsset(resource.assetLocalIdentifier);
    if (!owner || !owner->cloudOnly) return stream(nullptr);
    // Held in the cloud: nothing is on the device to read without a download.
    if (!network) return completion(nullptr);
    StepProgress steps;
    if (progressHandler) steps = [progressHandler](double f) {
        progressHandler(f);
        return false;
      };
    runCloudDownload(owner->localIdentifier, steps, stream);
  });
  return id;
}

}  // namespace ph
