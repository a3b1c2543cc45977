// One album backup asset from the photo library to a confirmed file in the
// backup folder: export, the part plan, the multipart upload with its parts
// recorded as they end (so a killed asset resumes at the next part), the
// completion and the confirmation. The steps go through
// PXDPhotoAutoUploadRequest; parts are cut into the part file a chunk at a
// time and streamed from it, as manual uploads do.
#include <algorithm>

#include "common/model/FolderStructEntities.h"
#include "common/transfer/UploadParts.h"
#include "common/transfer/UploadSteps.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDUserPathManager.h"
#include "newgen/transfer/PXDAutoSaveObjectUploader.h"
#include "newgen/transfer/PXDPhotoAutoUploadRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSessionTask.h"
#include "platform/photos/PhotoLibrary.h"

namespace {

constexpr std::int64_t kAssetFailed = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Failed);
constexpr std::int64_t kAssetSucceeded = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Succeeded);
constexpr std::int64_t kAssetUploading = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Uploading);
// "ospartminsize" answers this when the server has no minimum of its own.
constexpr std::int64_t kNoPartMinimum = 501002;

void removeAssetFileIfAny(const std::optional<std::string>& path) {
  if (!path || path->empty()) return;
  auto files = ns::FileManager::defaultManager();
  if (files->fileExistsAtPath(*path) && !files->removeItemAtPath_error(*path))
    ns::Log("album backup: a temporary file could not be removed");
}

std::optional<std::string> pathOfAssetFileURL(const std::optional<std::string>& url) {
  if (!url) return std::nullopt;
  if (auto path = UploadParts::pathOfFileURL(*url)) return path;
  return url;
}

std::string assetFileName(const DocPhotoAutoUpload& record) {
  return UploadParts::stagingFileNameOfRecord(UploadParts::recordKeyOf(record), record.parentDocID(), record.docName());
}

std::optional<std::string> textOfAnswer(const ns::Dictionary& answer, std::string_view key) {
  const ns::Value* value = answer.find(key);
  if (!value || !value->isString()) return std::nullopt;
  return value->string();
}

// The confirmation's answer as the queue is handed it.
class ConfirmedBackupAnswer : public ns::Object {
 public:
  explicit ConfirmedBackupAnswer(ns::Dictionary answer) : answer(std::move(answer)) {}
  std::string className() const override { return "NSDictionary"; }
  ns::Dictionary answer;
};

ns::Dictionary dictionaryOfRecord(const DocPhotoAutoUpload& record) {
  ns::Value kept = record.messageDic();
  return kept.isDictionary() ? kept.dictionary() : ns::Dictionary{};
}

}  // namespace

// ---------------------------------------------------------------- state

void PXDAutoSaveObjectUploader::changeRecordAndSave(const std::function<void()>& change) {
  auto op = PXDData::sharedInstance()->coreDataOperator();
  auto context = op ? op->managedObjectContext() : nullptr;
  if (!context) {
    change();
    return;
  }
  context->performBlockAndWait([&] {
    change();
    context->save();
  });
}


#define PXD_BACKUP_ASSET_GETTER(Type, name) \
  Type PXDAutoSaveObjectUploader::name() const { \
    std::lock_guard lock(assetMutex_);           \
    return name##_;                              \
  }

PXD_BACKUP_ASSET_GETTER(std::int64_t, reptSize)
PXD_BACKUP_ASSET_GETTER(std::uint64_t, indexUploadTimes)
PXD_BACKUP_ASSET_GETTER(std::uint64_t, totalUploadTimes)
PXD_BACKUP_ASSET_GETTER(ns::Array, uploadTimesInfoArr)
PXD_BACKUP_ASSET_GETTER(ns::Dictionary, messageDic)
PXD_BACKUP_ASSET_GETTER(std::optional<std::string>, tempUpaloadUrl)
PXD_BACKUP_ASSET_GETTER(std::int64_t, uploadExpectedLength)

#undef PXD_BACKUP_ASSET_GETTER

// ---------------------------------------------------------------- export

namespace {

// The asset cannot be read: the record fails and the queue goes on, on the
// queue and only while the road is still the one in flight.
void failBackupAsset(const std::shared_ptr<PXDAutoSaveObjectUploader>& engine,
                     const std::shared_ptr<DocPhotoAutoUpload>& record, std::uint64_t road) {
  engine->autoSaveQueue()->async([engine, record, road] {
    if (!engine->isRoad(road)) return;
    PXDData::performOnTreeAndWait([&] { record->setStatus(kAssetFailed); });
    PXDData::sharedInstance()->saveUploadFileToCoreData();
    engine->onePhotoUploadFinishWith(nullptr);
  });
}

}  // namespace

void PXDAutoSaveObjectUploader::getAssetRepresentationWith(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  if (!isRoadOf(record)) return;
  setAutoUploadRequestArr({});
  auto self = shared_from_this();
  const std::uint64_t road = this->road();
  auto failAsset = [self, record, road] { failBackupAsset(self, record, road); };
  auto asset = ph::PhotoLibrary::sharedPhotoLibrary()->assetWithLocalIdentifier(record->fileUrl().value_or(""));
  if (!asset) {
    failAsset();
    return;
  }
  // What the export found is written on the queue, and only while the road
  // is still the one in flight: a stopped road's export must not touch the
  // record or the exported file the next road uses.
  auto startLater = [self, record, road](std::function<void()> keepExport) {
    self->autoSaveQueue()->async([self, record, road, keepExport = std::move(keepExport)] {
      if (!self->isRoad(road)) return;
      keepExport();
      self->startUploadWith(record);
    });
  };
  const std::string fileName = assetFileName(*record);

  if (asset->mediaType == ph::AssetMediaType::Image) {
    const std::string exportPath = PXDUserPathManager::getImageAutoUploadTempURLWithForceCreate(true).path() + "/" + fileName;
    ph::ImageManager::defaultManager()->requestImageDataForAsset_resultHandler(
        *asset, [self, record, road, exportPath, startLater, failAsset](std::optional<ns::Data> data) {
          if (!self->isRoad(road)) return;
          if (!data || data->empty() || !ns::File::writeAtomically(exportPath, ns::File::Bytes(*data))) {
            failAsset();
            return;
          }
          const auto length = static_cast<std::int64_t>(data->size());
          startLater([record, exportPath, length] {
            PXDData::sharedInstance()->setImageAutoTempUpaloadUrl(ns::URL::fileURLWithPath(exportPath).absoluteString());
            PXDData::performOnTreeAndWait([&] {
              record->setCachePath(exportPath);
              record->setDataSize(length);
            });
          });
        });
    return;
  }
  if (asset->mediaType != ph::AssetMediaType::Video) {
    failAsset();
    return;
  }
  if (asset->mediaSubtypes == ph::subtype::videoHighFrameRate) {
    std::optional<ph::AssetResource> resource;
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
    removeAssetFileIfAny(exportPath);
    ph::AssetResourceManager::defaultManager()->writeDataForAssetResource_toFile_completionHandler(
        *resource, exportPath, [self, record, road, exportPath, startLater, failAsset](ns::ErrorPtr error) {
          if (!self->isRoad(road)) return;
          if (error) {
            failAsset();
            return;
          }
          startLater([record, exportPath] {
            PXDData::performOnTreeAndWait([&] {
              record->setCachePath(exportPath);
              record->setDataSize(PXDData::getFileSize(exportPath));
            });
          });
        });
    return;
  }
  ph::ImageManager::defaultManager()->requestAVAssetForVideo_resultHandler(
      *asset, [self, record, road, startLater, failAsset](std::shared_ptr<ph::URLAsset> avAsset) {
        if (!self->isRoad(road)) return;
        auto size = avAsset ? ns::File::size(avAsset->path()) : std::nullopt;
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

// ---------------------------------------------------------------- start

void PXDAutoSaveObjectUploader::startUploadWith(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  auto store = PXDData::sharedInstance();
  if (!isRoadOf(record)) return;
  if (!store->sFlagIsLogin() || isCanceled()) {
    // Signed out or paused: the road ends here; a sign-in or a resume takes
    // the record up again.
    stopRoad();
    return;
  }
  if (!UploadParts::hasRoomToStart(PXDData::freeDiskSpaceInBytes())) {
    ns::DispatchQueue::main()->async([] {
      PXDData::sharedInstance()->createMyDefineViewWithTitle_image(std::string(UploadParts::kNoSpaceText),
                                                                   std::string(UploadParts::kFailureFace));
    });
    autoSavePause();
    return;
  }
  PXDAutoSaveObjectUploader::changeRecordAndSave([&] { record->setStatus(kAssetUploading); });
  setUploadProgress(static_cast<float>(record->progress().value_or(0)));
  setUploadedLength(record->uploadedSize().value_or(0));
  if (!store->sFlagIsLogin()) {
    stopRoad();
    return;
  }
  removeAssetFileIfAny(tempUpaloadUrl());
  const std::string partFile =
      PXDUserPathManager::getFileUploadTempURLWithForceCreate(true).path() + "/" + assetFileName(*record);
  {
    std::lock_guard lock(assetMutex_);
    tempUpaloadUrl_ = partFile;
  }
  removeAssetFileIfAny(partFile);
  uploadWithOriginalPath_withDocupload(std::nullopt, record);
}

void PXDAutoSaveObjectUploader::uploadWithOriginalPath_withDocupload(const std::optional<std::string>& path,
                                                                     const std::shared_ptr<DocPhotoAutoUpload>& record) {
  (void)path;
  if (!record) return;
  auto store = PXDData::sharedInstance();
  auto sizeRequest = PXDPhotoAutoUploadRequest::initWithBody(std::nullopt);
  ns::Dictionary answer = sizeRequest->sendPartminsizeRequestWithRequest(sizeRequest);
  // A failed step went through the map, which ends or pauses the road.
  if (sizeRequest->stepFailed() || !isRoadOf(record)) return;

  const ns::Value& errcode = answer.get("errcode");
  if (!(errcode.isNumber() && errcode.integerValue() == kNoPartMinimum)) {
    store->setPartSize(UploadParts::partSizeFor(answer.get("size")));
  } else if (store->partSize() <= 0) {
    store->setPartSize(UploadParts::kMinimumPartSize);
  }
  const std::int64_t partSize = store->partSize();
  // The size is always this asset's own: an earlier asset's would cut
  // parts that do not add up.
  const std::int64_t fileSize = record->dataSize().value_or(0);
  const std::uint64_t count = UploadParts::partCountWithClosingPart(fileSize, partSize);
  {
    std::lock_guard lock(assetMutex_);
    reptSize_ = fileSize;
    uploadTimesInfoArr_ =
        ns::Array{ns::Value(std::to_string(count)), record->fileUrl() ? ns::Value(*record->fileUrl()) : ns::Value()};
    totalUploadTimes_ = count;
  }

  if (!record->uploadid().value_or("").empty()) {
    auto resume = UploadParts::resumePointOf(record->uploadid(), record->currentPartIndex(), dictionaryOfRecord(*record),
                                             record->uploadedSize().value_or(0), fileSize, partSize, count);
    if (resume) {
      setUploadProgress(resume->progress);
      setUploadedLength(resume->uploadedLength);
      {
        std::lock_guard lock(assetMutex_);
        indexUploadTimes_ = resume->nextIndex;
        messageDic_ = resume->table;
      }
      if (resume->nextIndex <= count) {
        circleUploadRequestWithIndexCircleReuquest(resume->nextIndex);
      } else if (record->status().value_or(0) != kAssetFailed) {
        partsUploadComplete();
      }
      return;
    }
    // Parts cut with another part size cannot be joined with new ones.
    PXDAutoSaveObjectUploader::changeRecordAndSave([&] {
      record->setUploadid(std::nullopt);
      record->setCurrentPartIndex(std::nullopt);
      record->setMessageDic(ns::Value());
    });
  }
  setUploadProgress(0);
  setUploadedLength(0);
  {
    std::lock_guard lock(assetMutex_);
    uploadExpectedLength_ = 0;
    indexUploadTimes_ = 1;
    messageDic_ = ns::Dictionary{};
  }
  if (startNewUpload() && isRoadOf(record)) circleUploadRequestWithIndexCircleReuquest(1);
}

// ---------------------------------------------------------------- the parts

std::optional<ns::Data> PXDAutoSaveObjectUploader::bodyDataWithFileData(const ns::Array& fileData) {
  (void)fileData;
  auto record = currentUpload();
  if (!record) return std::nullopt;
  std::int64_t mtime = 0;
  if (auto date = record->uploadDate()) mtime = static_cast<std::int64_t>(date->timeIntervalSince1970() * 1000000.0);
  ns::Dictionary body = UploadSteps::initMultiUploadBody(record->parentDocID().value_or(""),
                                                         record->dataSize().value_or(0), record->docName().value_or(""),
                                                         mtime, PXDData::sharedInstance()->sIpAddress().value_or(""));
  return UploadSteps::stepBodyOf(body);
}

std::optional<ns::Dictionary> PXDAutoSaveObjectUploader::startNewUpload() {
  auto record = currentUpload();
  if (!record) return std::nullopt;
  auto request = PXDPhotoAutoUploadRequest::initWithBody(bodyDataWithFileData({}));
  auto answer = request->sendInitmultiuploadRequestWithRequest(request);
  if (!answer) return std::nullopt;
  PXDAutoSaveObjectUploader::changeRecordAndSave([&] {
    record->setDocID(textOfAnswer(*answer, "docid"));
    record->setDocName(textOfAnswer(*answer, "name"));
    record->setRev(textOfAnswer(*answer, "rev"));
    record->setUploadid(textOfAnswer(*answer, "uploadid"));
  });
  return answer;
}

void PXDAutoSaveObjectUploader::circleUploadRequestWithIndexCircleReuquest(std::uint64_t index) {
  auto store = PXDData::sharedInstance();
  auto record = currentUpload();
  if (!isRoadOf(record)) return;
  removeAssetFileIfAny(tempUpaloadUrl());
  ns::Dictionary body = UploadSteps::uploadPartBody(record->docID().value_or(""), record->rev().value_or(""),
                                                    record->uploadid().value_or(""), index,
                                                    store->sIpAddress().value_or(""), store->sUseHttps());
  auto partFile = getSubBufferDataWithIndexUplaodTimes_withTotalExpectTimes(index, totalUploadTimes());
  if (!partFile) {
    // The asset's file no longer gives the part: nothing can be sent.
    ns::Log("album backup: the part could not be cut from the asset's file");
    failBackupAsset(shared_from_this(), record, road());
    return;
  }
  auto partRequest = PXDPhotoAutoUploadRequest::initWithBody(std::nullopt);
  ns::Dictionary answer = partRequest->sendUploadpartRequest_withRequest(body, partRequest);
  if (answer.empty() || !isRoadOf(record)) return;
  if (ns::Value kept = record->messageDic(); kept.isDictionary()) {
    std::lock_guard lock(assetMutex_);
    messageDic_ = kept.dictionary();
  }
  auto storageRequest = PXDPhotoAutoUploadRequest::initWithBody(std::nullopt);
  if (!storageRequest->sendAuthRequest_bodyData_withCacheUrl_withRequest(answer, std::nullopt, partFile,
                                                                         storageRequest)) {
    ns::Log("album backup: the part's transfer could not be started");
    storageRequest->checkDataException_withResponse_withError(std::nullopt, nullptr, nullptr);
  }
}

std::optional<std::string> PXDAutoSaveObjectUploader::getSubBufferDataWithIndexUplaodTimes_withTotalExpectTimes(
    std::uint64_t index, std::uint64_t total) {
  auto record = currentUpload();
  auto partFile = tempUpaloadUrl();
  if (!record || !partFile || !record->cachePath()) return std::nullopt;
  if (!UploadParts::cutPart(*record->cachePath(), index, total, reptSize(), PXDData::sharedInstance()->partSize(),
                            *partFile))
    return std::nullopt;
  return partFile;
}

void PXDAutoSaveObjectUploader::addSliceMessage_sliceDic_sliceLength_subIndex(
    ns::Dictionary& table, const std::optional<ns::Dictionary>& etagDic, std::int64_t length, std::int64_t index) {
  std::optional<std::string> etag;
  if (etagDic) {
    const ns::Value* value = etagDic->find("etag");
    if (!value || !value->isString()) value = etagDic->find("Etag");
    if (value && value->isString()) etag = value->string();
  }
  UploadSteps::recordPart(table, static_cast<std::uint64_t>(std::max<std::int64_t>(index, 0)), etag, length);
}

void PXDAutoSaveObjectUploader::sendEtagAndSendNextPart_inTask(const std::optional<ns::Dictionary>& etagDic,
                                                               const std::shared_ptr<ns::URLSessionTask>& task) {
  auto record = currentUpload();
  if (!isCheckedPartTask(task)) return;
  {
    std::lock_guard lock(assetMutex_);
    // Counters made for another asset: this end is not the asset's.
    if (!record || uploadTimesInfoArr_.size() < 2 || !uploadTimesInfoArr_[1].isString() ||
        record->fileUrl() != uploadTimesInfoArr_[1].string())
      return;
  }
  if (ns::Value kept = record->messageDic(); kept.isDictionary()) {
    std::lock_guard lock(assetMutex_);
    messageDic_ = kept.dictionary();
  }
  const std::int64_t partSize = PXDData::sharedInstance()->partSize();
  const std::uint64_t index = indexUploadTimes();
  const std::uint64_t count = totalUploadTimes();
  if (index <= count) {
    const bool last = index == count;
    ns::Dictionary table = messageDic();
    addSliceMessage_sliceDic_sliceLength_subIndex(
        table, etagDic, last ? reptSize() - partSize * static_cast<std::int64_t>(index - 1) : partSize,
        static_cast<std::int64_t>(index));
    {
      std::lock_guard lock(assetMutex_);
      messageDic_ = table;
    }
    const float progress = uploadProgress();
    const std::int64_t sent = uploadedLength();
    PXDAutoSaveObjectUploader::changeRecordAndSave([&] {
      record->setCurrentPartIndex(std::to_string(index));
      record->setMessageDic(ns::Value(table));
      if (!last) {
        record->setProgress(static_cast<double>(progress));
        record->setUploadedSize(sent);
      }
    });
  }
  {
    std::lock_guard lock(assetMutex_);
    indexUploadTimes_ = index + 1;
  }
  setAutoUploadRequestArr({});
  if (index + 1 <= count) {
    circleUploadRequestWithIndexCircleReuquest(index + 1);
  } else {
    partsUploadComplete();
  }
}

// ---------------------------------------------------------------- completion

ns::Array PXDAutoSaveObjectUploader::getHeaderAndBodyData(const ns::Data& answer) {
  auto split = UploadSteps::splitCompletionAnswer(answer);
  if (!split) return {};
  return ns::Array{ns::Value(split->object), ns::Value(split->body)};
}

std::optional<ns::Dictionary> PXDAutoSaveObjectUploader::partsUploadComplete() {
  auto store = PXDData::sharedInstance();
  auto record = currentUpload();
  if (!isRoadOf(record)) return std::nullopt;
  const ns::Dictionary table = messageDic();
  if (table.empty()) {
    // Nothing recorded: the asset starts again from part 1 when the queue
    // takes it up.
    PXDAutoSaveObjectUploader::changeRecordAndSave([&] {
      record->setMessageDic(ns::Value());
      record->setCurrentPartIndex(std::nullopt);
      record->setUploadedSize(std::nullopt);
      record->setProgress(std::nullopt);
      record->setUploadid(std::nullopt);
    });
    onePhotoUploadFinishWith(nullptr);
    return std::nullopt;
  }
  const std::string docID = record->docID().value_or("");
  const std::string rev = record->rev().value_or("");
  auto completeRequest = PXDPhotoAutoUploadRequest::initWithBody(std::nullopt);
  ns::Data raw = completeRequest->sendPartCompleteRequest_withRequest(
      UploadSteps::completeUploadBody(docID, rev, record->uploadid().value_or(""), UploadSteps::partinfo(table),
                                      store->sIpAddress().value_or(""), store->sUseHttps()),
      completeRequest);
  if (raw.empty()) return std::nullopt;
  ns::Array parts = getHeaderAndBodyData(raw);
  if (parts.size() < 2 || !parts[0].isDictionary() || !parts[1].isData()) return std::nullopt;
  if (!store->sFlagIsLogin()) {
    stopRoad();
    return std::nullopt;
  }
  if (!isRoadOf(record)) return std::nullopt;
  auto finishRequest = PXDPhotoAutoUploadRequest::initWithBody(std::nullopt);
  addAutoUploadRequest(finishRequest);
  // Its answer is not read: the storage may have joined the parts even when
  // its answer got lost, so the file service decides at the confirmation.
  finishRequest->sendPartsFinishRequest_bodyData_withRequest(parts[0].dictionary(), parts[1].data(), finishRequest);
  if (!store->sFlagIsLogin()) {
    stopRoad();
    return std::nullopt;
  }
  if (!isRoadOf(record)) return std::nullopt;
  auto endRequest = PXDPhotoAutoUploadRequest::initWithBody(std::nullopt);
  auto answer = endRequest->sendFinishedRequest_withRequest(UploadSteps::endUploadBody(docID, rev), endRequest);
  if (!answer) {
    // Every part is recorded: the asset resumes at the completion.
    ns::Log("album backup: the file was not confirmed");
    return std::nullopt;
  }
  removeAssetFileIfAny(tempUpaloadUrl());
  if (auto exported = store->imageAutoTempUpaloadUrl()) {
    removeAssetFileIfAny(pathOfAssetFileURL(exported));
    store->setImageAutoTempUpaloadUrl(std::nullopt);
  }
  store->setAutoAvAsset(nullptr);
  // Stored at once: a kill from here on must not send the asset again.
  PXDAutoSaveObjectUploader::changeRecordAndSave([&] { record->setStatus(kAssetSucceeded); });
  onePhotoUploadFinishWith(std::make_shared<ConfirmedBackupAnswer>(*answer));
  return answer;
}
