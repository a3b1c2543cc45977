// The new generation's asset source and step requests for the shared album
// backup road: each asset is exported (or the library's own file found)
// before its parts are cut from that file, and the steps go through
// PXDPhotoAutoUploadRequest.
#include "common/model/FolderStructEntities.h"
#include "common/transfer/UploadParts.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDUserPathManager.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDPhotoAutoUploadRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/photos/PhotoLibrary.h"

namespace {

// A missing or empty path and a file that is already gone both need no work. A failed removal is
// only logged, so callers carry on as if it had succeeded.
void removeNewAssetFileIfAny(const std::optional<std::string>& path) {
  if (!path || path->empty()) return;
  auto files = ns::FileManager::defaultManager();
  if (files->fileExistsAtPath(*path) && !files->removeItemAtPath_error(*path))
    ns::Log("album backup: a temporary file could not be removed");
}

// Accepts either form: a file URL gives its path, and text that pathOfFileURL does not take as one
// is treated as a plain path and comes back unchanged.
std::optional<std::string> pathOfNewAssetFileURL(const std::optional<std::string>& url) {
  if (!url) return std::nullopt;
  if (auto path = UploadParts::pathOfFileURL(*url)) return path;
  return url;
}

}  // namespace

// Static, so it goes through the shared engine, which is created here if nothing has asked for it
// before.
void PXDAutoSaveObjectUploader::changeRecordAndSave(const std::function<void()>& change) { shareManger()->changeAndSave(change); }

// ---------------------------------------------------------------- export

void PXDAutoSaveObjectUploader::getAssetRepresentationWith(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  // A record the engine is not working on is dropped here, before the request list is emptied or
  // an exported file is touched.
  if (!isRoadOf(record)) return;
  setAutoUploadRequestArr({});
  auto self = shared_from_this();
  // The road's number is taken once and captured by the handlers below. The photo library may
  // answer long after this method returns, and comparing the number through isRoad tells a handler
  // that its road has been stopped or replaced meanwhile.
  const std::uint64_t road = this->road();
  auto failAsset = [self, record, road] { self->failBackupAsset(record, road); };
  // For these records fileUrl holds the asset's local identifier in the photo library, not a URL.
  auto asset = ph::PhotoLibrary::sharedPhotoLibrary()->assetWithLocalIdentifier(record->fileUrl().value_or(""));
  if (!asset) {
    failAsset();
    return;
  }
  // What the export found is written on the queue, and only while the road
  // is still the one in flight: a stopped road's export must not touch the
  // record or the exported file the next road uses.
  auto startLater = [self, record, road](std::function<void()> keepExport,
                                         std::optional<ns::FileVersion> exportedFrom = std::nullopt) {
    self->startAssetLater(record, road, std::move(keepExport), std::move(exportedFrom));
  };
  const std::string fileName = assetFileName(*record);

  if (asset->mediaType == ph::AssetMediaType::Image) {
    const std::string exportPath = PXDUserPathManager::getImageAutoUploadTempURLWithForceCreate(true).path() + "/" + fileName;
    // The export is made anew at each start: what proves its parts is the
    // library's file it is read from, unchanged while it is read.
    const auto exportedFrom = ns::File::ownFileVersion(asset->path);
    // The order of checks in the handler matters. The road comes first, so a late answer for a
    // stopped road changes nothing; then the data, then the library file's version, and only then
    // is the export written and the start queued.
    ph::ImageManager::defaultManager()->requestImageDataForAsset_resultHandler(
        *asset, [self, record, road, exportPath, startLater, failAsset, exportedFrom,
                 libraryFile = asset->path](std::optional<ns::Data> data) {
          if (!self->isRoad(road)) return;
          if (!data || data->empty()) {
            failAsset();
            return;
          }
          // Changed while it was read: the export may hold bytes of both.
          if (ns::File::ownFileVersion(libraryFile) != exportedFrom) {
            self->assetChanged(record, road);
            return;
          }
          // The atomic write keeps a half-written image from ever standing at exportPath, where
          // the parts would be cut from it.
          if (ns::ErrorPtr error; !ns::File::writeAtomically(exportPath, ns::File::Bytes(*data), &error)) {
            self->assetNotWritten(record, road, error);
            return;
          }
          const auto length = static_cast<std::int64_t>(data->size());
          startLater(
              [record, exportPath, length] {
                // Remembered as a file URL so that assetConfirmed can find the export and delete
                // it once the asset is through.
                PXDData::sharedInstance()->setImageAutoTempUpaloadUrl(
                    ns::URL::fileURLWithPath(exportPath).absoluteString());
                // Path and size are set in one perform, so that no other work on the tree sees the
                // new path with the old size. assetPartSource and assetSizeOf read them back when
                // the parts are cut.
                PXDData::performOnTreeAndWait([&] {
                  record->setCachePath(exportPath);
                  record->setDataSize(length);
                });
              },
              exportedFrom);
        });
    return;
  }
  // Only images and videos are backed up; an asset of another media type fails its record instead
  // of leaving the road waiting.
  if (asset->mediaType != ph::AssetMediaType::Video) {
    failAsset();
    return;
  }
  // Slow-motion video may come back from the photo library as a composition without a single file
  // behind it, so the video resource itself is written out. The test matches when high frame rate
  // is the asset's only subtype; other videos take the last branch.
  if (asset->mediaSubtypes == ph::subtype::videoHighFrameRate) {
    std::optional<ph::AssetResource> resource;
    // An asset can carry several resources, such as adjustment data beside the movie; the first
    // one of plain video type is used.
    for (const auto& candidate : ph::AssetResourceManager::assetResourcesForAsset(*asset)) {
      if (candidate.type == ph::AssetResourceType::Video) {
        resource = candidate;
        break;
      }
    }
    if (!resource) {
      failAsset();
      return;
    }
    const std::string exportPath = PXDUserPathManager::getImageUploadTempURLWithForceCreate(true).path() + "/" + fileName;
    // A file left under this name by an earlier export goes first, so that old bytes cannot end up
    // in the new one.
    removeNewAssetFileIfAny(exportPath);
    // Must be read before the export starts. The handler reads it again and compares: a difference
    // means the library's file changed during the copy, and the road goes to assetChanged instead
    // of sending mixed bytes.
    const auto exportedFrom = ns::File::ownFileVersion(resource->path);
    ph::AssetResourceManager::defaultManager()->writeDataForAssetResource_toFile_completionHandler(
        *resource, exportPath,
        [self, record, road, exportPath, startLater, failAsset, exportedFrom,
         libraryFile = resource->path](ns::ErrorPtr error) {
          if (!self->isRoad(road)) return;
          if (error) {
            self->assetNotWritten(record, road, error);
            return;
          }
          if (ns::File::ownFileVersion(libraryFile) != exportedFrom) {
            self->assetChanged(record, road);
            return;
          }
          startLater(
              [record, exportPath] {
                PXDData::performOnTreeAndWait([&] {
                  record->setCachePath(exportPath);
                  // The handler receives no data here, unlike the image branch, so the size is
                  // measured on the written file.
                  record->setDataSize(PXDData::getFileSize(exportPath));
                });
              },
              exportedFrom);
        });
    return;
  }
  // Any other video is not copied: cachePath points at the library's own file. No exportedFrom is
  // handed to startLater, since there is no separate export whose origin would have to be proved.
  ph::ImageManager::defaultManager()->requestAVAssetForVideo_resultHandler(
      *asset, [self, record, road, startLater, failAsset](std::shared_ptr<ph::URLAsset> avAsset) {
        if (!self->isRoad(road)) return;
        auto size = avAsset ? ns::File::size(avAsset->path()) : std::nullopt;
        // A missing asset, an unreadable size and an empty file all end the same way, as there
        // would be nothing to cut into parts.
        if (!size || *size == 0) {
          failAsset();
          return;
        }
        const auto length = static_cast<std::int64_t>(*size);
        startLater([record, avAsset, length] {
          PXDData::performOnTreeAndWait([&] {
            record->setCachePath(avAsset->path());
            record->setDataSize(length);
          });
          // Held so that the file stays readable while it is sent.
          PXDData::sharedInstance()->setAutoAvAsset(avAsset);
        });
      });
}

// ---------------------------------------------------------------- the asset's file

std::string PXDAutoSaveObjectUploader::partFolder() const {
  return PXDUserPathManager::getFileUploadTempURLWithForceCreate(true).path();
}

// The size is the one written by the export step, so it is meaningful only after the start has
// been queued; a record without one counts as 0 bytes.
std::int64_t PXDAutoSaveObjectUploader::assetSizeOf(const DocPhotoAutoUpload& record) const {
  return record.dataSize().value_or(0);
}

std::optional<std::string> PXDAutoSaveObjectUploader::assetPartSource(const DocPhotoAutoUpload& record) const {
  return record.cachePath();
}

// Cuts one part out of the file that the export step left in cachePath. Without a cachePath it
// returns false and leaves error and version as they were, so a false result does not guarantee
// that error is filled.
bool PXDAutoSaveObjectUploader::cutAssetPart(const DocPhotoAutoUpload& record, std::uint64_t index, std::uint64_t total,
                                             std::int64_t size, std::int64_t partSize, const std::string& partFile,
                                             ns::ErrorPtr* error, std::optional<ns::FileVersion>* version) {
  const auto source = record.cachePath();
  return source && UploadParts::cutPart(*source, index, total, size, partSize, partFile,
                                        UploadParts::StagingWrite::InPlace, error, version);
}

// Clears up after a confirmed asset. The stored URL is reset with the file's removal, so a later
// confirmation cannot delete a newer file by an old name, and the video asset held for reading is
// released, which must not happen while parts are still being cut from it.
void PXDAutoSaveObjectUploader::assetConfirmed() {
  auto store = PXDData::sharedInstance();
  if (auto exported = store->imageAutoTempUpaloadUrl()) {
    removeNewAssetFileIfAny(pathOfNewAssetFileURL(exported));
    store->setImageAutoTempUpaloadUrl(std::nullopt);
  }
  store->setAutoAvAsset(nullptr);
}

// ---------------------------------------------------------------- the steps

std::optional<ns::Dictionary> PXDAutoSaveObjectUploader::sendPartSizeStep() {
  // The request is both the receiver and the argument. Its own stepFailed is read afterwards, so a
  // failed step yields nullopt rather than whatever answer came back.
  auto request = PXDPhotoAutoUploadRequest::initWithBody(std::nullopt);
  ns::Dictionary answer = request->sendPartminsizeRequestWithRequest(request);
  if (request->stepFailed()) return std::nullopt;
  return answer;
}

std::optional<ns::Dictionary> PXDAutoSaveObjectUploader::sendOpeningStep(std::optional<ns::Data> body) {
  return AlbumBackupRequestFrame::EngineSteps<PXDPhotoAutoUploadRequest>::opening(std::move(body));
}

// Failure is not sorted out here as it is in sendPartSizeStep: the answer is returned as it came,
// and the caller has to judge it.
ns::Dictionary PXDAutoSaveObjectUploader::sendPartStep(const ns::Dictionary& body) {
  auto request = PXDPhotoAutoUploadRequest::initWithBody(std::nullopt);
  return request->sendUploadpartRequest_withRequest(body, request);
}

void PXDAutoSaveObjectUploader::startPartTransfer(const ns::Dictionary& answer, const std::string& partFile) {
  AlbumBackupRequestFrame::EngineSteps<PXDPhotoAutoUploadRequest>::startPart(answer, partFile);
}

void PXDAutoSaveObjectUploader::openPartSession() { AlbumBackupRequestFrame::EngineSteps<PXDPhotoAutoUploadRequest>::openSession(); }

void PXDAutoSaveObjectUploader::holdPartTransfer(const std::shared_ptr<ns::URLSessionTask>& task) {
  AlbumBackupRequestFrame::EngineSteps<PXDPhotoAutoUploadRequest>::holdPart(*this, task);
}

ns::Data PXDAutoSaveObjectUploader::sendCompletionStep(const ns::Dictionary& body) {
  return AlbumBackupRequestFrame::EngineSteps<PXDPhotoAutoUploadRequest>::completion(body);
}

bool PXDAutoSaveObjectUploader::sendJoinStep(const ns::Dictionary& storageRequest, const ns::Data& body) {
  auto request = PXDPhotoAutoUploadRequest::initWithBody(std::nullopt);
  // Added before sending, so that the request can be reached through the engine's list while the
  // send is still running. The list is emptied again when the next asset starts.
  addAutoUploadRequest(request);
  request->sendPartsFinishRequest_bodyData_withRequest(storageRequest, body, request);
  return !request->stepFailed();
}

std::optional<ns::Dictionary> PXDAutoSaveObjectUploader::sendEndStep(const ns::Dictionary& body) {
  return AlbumBackupRequestFrame::EngineSteps<PXDPhotoAutoUploadRequest>::end(body);
}

// The table belongs to the request class's road and is returned by reference, so its answers
// pointer must be set and must outlive the engine's use of it.
const TransferAnswers::Table& PXDAutoSaveObjectUploader::backupAnswerTable() const {
  return *PXDPhotoAutoUploadRequest::road().answers;
}
