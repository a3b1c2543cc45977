#include "newgen/transfer/PXDFileObjectUploader.h"

#include <algorithm>
#include <utility>

#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/store/CachePaths.h"
#include "common/transfer/UploadControl.h"
#include "common/transfer/UploadParts.h"
#include "common/transfer/UploadSteps.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDUserPathManager.h"
#include "newgen/transfer/PXDUploadList.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/photos/PhotoLibrary.h"

namespace {

constexpr std::int64_t kUploadingStatus = static_cast<std::int64_t>(DocUploadStatus::Uploading);
constexpr std::int64_t kFailedStatus = static_cast<std::int64_t>(DocUploadStatus::Failed);
constexpr std::int64_t kWaitingStatus = static_cast<std::int64_t>(DocUploadStatus::Waiting);
constexpr std::int64_t kPausedStatus = static_cast<std::int64_t>(DocUploadStatus::Paused);
// Names the server gives of this many UTF-16 units or more fail the upload.
constexpr std::size_t kLongestServerNameUnits = 256;

std::shared_ptr<PXDData> uploaderStore() { return PXDData::sharedInstance(); }

std::shared_ptr<DocUpload> recordInFlight() {
  return std::dynamic_pointer_cast<DocUpload>(uploaderStore()->currentDocUpload());
}

// Runs the change on the document tree's context and waits; saved when asked.
template <class Change>
void changeUploadRecord(Change&& change, bool save) {
  auto context = uploaderStore()->coreDataOperator()->managedObjectContext();
  if (!context) {
    change();
    return;
  }
  context->performBlockAndWait([&] {
    change();
    if (save) context->save();
  });
}

void refreshUploadListOnMain() {
  ns::DispatchQueue::main()->async([] {
    if (auto screen = PXDUploadList::screen()) screen->refreshUploadDataView();
  });
}

void showUploadToast(std::string_view text) {
  std::string key(text);
  ns::DispatchQueue::main()->async(
      [key] { uploaderStore()->createMyDefineViewWithTitle_image(key, std::string(UploadParts::kFailureFace)); });
}

// The transfer screen's serial upload queue; without a transfer target a
// queue of our own keeps the plans one after another.
std::shared_ptr<ns::DispatchQueue> uploadPlanQueue() {
  if (auto queue = ModuleRouter::sharedInstance().PXDTransfer_GetUpQueue()) return queue;
  static const auto own = ns::DispatchQueue::serial("PXDUploading.queue");
  return own;
}

void startNextWaitingUpload() {
  uploadPlanQueue()->async([] { PXDData::getIsUploadingAndStartUpload(); });
}

// The record that was planned last, with the fileUrl stored for it: the
// loop goes on only while that very record is in flight with that source.
std::mutex& plannedMutex() {
  static std::mutex m;
  return m;
}
std::weak_ptr<DocUpload>& plannedRecord() {
  static std::weak_ptr<DocUpload> record;
  return record;
}

bool isStillThePlannedUpload() {
  auto current = recordInFlight();
  if (!current) return false;
  {
    std::lock_guard lock(plannedMutex());
    if (plannedRecord().lock() != current) return false;
  }
  const ns::Array info = uploaderStore()->uploadTimesInfoArr();
  return info.size() >= 2 && info[1].isString() && current->fileUrl() == info[1].string();
}

std::uint64_t plannedPartCount() {
  const ns::Array info = uploaderStore()->uploadTimesInfoArr();
  if (info.empty()) return 0;
  return static_cast<std::uint64_t>(std::max<std::int64_t>(0, info[0].integerValue()));
}

std::optional<std::string> pathOfUploadFileText(const std::optional<std::string>& text) {
  return text ? UploadControl::localPathOfFileText(*text) : std::nullopt;
}

void removeUploadFileIfAny(const std::optional<std::string>& fileText) {
  auto path = pathOfUploadFileText(fileText);
  auto files = ns::FileManager::defaultManager();
  if (path && files->fileExistsAtPath(*path)) files->removeItemAtPath_error(*path);
}

std::string userCacheFolder() { return PXDUserPathManager::getFileCacheURLWithForceCreate(false).path(); }

void addToUploadRequests(const std::shared_ptr<PXDUploadRequest>& request) {
  auto store = uploaderStore();
  ns::Array requests = store->uploadRequestArr();
  requests.push_back(ns::Value(std::static_pointer_cast<ns::Object>(request)));
  store->setUploadRequestArr(std::move(requests));
}

// A photo-library source that cannot be read (or a local file gone when a
// part is cut): the upload fails and the next one starts.
void failForMissingSource() {
  if (auto current = recordInFlight()) changeUploadRecord([&] { current->setStatus(kFailedStatus); }, true);
  ns::DispatchQueue::main()->async([] {
    uploaderStore()->createMyDefineViewWithTitle_image(std::string(UploadParts::kSourceMissingText),
                                                       std::string(UploadParts::kFailureFace));
    ModuleRouter::sharedInstance().PXDUpload_RefreshDataView();
  });
  startNextWaitingUpload();
}

}  // namespace

// ---- properties
#define PXD_UPLOADER_ACCESSORS(Type, name, Setter)       \
  Type PXDFileObjectUploader::name() const {             \
    std::lock_guard<std::mutex> lock(m_);                \
    return name##_;                                      \
  }                                                      \
  void PXDFileObjectUploader::Setter(Type value) {       \
    std::lock_guard<std::mutex> lock(m_);                \
    name##_ = std::move(value);                          \
  }

PXD_UPLOADER_ACCESSORS(std::shared_ptr<PXDuploadViewDelegate>, uploadProgressDelegate, setUploadProgressDelegate)
PXD_UPLOADER_ACCESSORS(std::shared_ptr<PXDFileObjectUploaderDelegate>, delegate, setDelegate)
PXD_UPLOADER_ACCESSORS(std::optional<std::string>, fileUrl, setFileUrl)
PXD_UPLOADER_ACCESSORS(std::optional<std::string>, fileOriginalUrl, setFileOriginalUrl)
PXD_UPLOADER_ACCESSORS(std::optional<std::string>, tempUpaloadUrl, setTempUpaloadUrl)
PXD_UPLOADER_ACCESSORS(std::shared_ptr<DocUpload>, currentDocUpload, setCurrentDocUpload)
PXD_UPLOADER_ACCESSORS(std::shared_ptr<DocUpload>, lastDocUpload, setLastDocUpload)
PXD_UPLOADER_ACCESSORS(std::shared_ptr<DocUpload>, putDocUpload, setPutDocUpload)
PXD_UPLOADER_ACCESSORS(std::optional<ns::Dictionary>, partsMessageDic, setPartsMessageDic)
PXD_UPLOADER_ACCESSORS(std::uint64_t, indexUploadTimes, setIndexUploadTimes)
PXD_UPLOADER_ACCESSORS(std::uint64_t, totalUploadTimes, setTotalUploadTimes)
PXD_UPLOADER_ACCESSORS(std::int64_t, partSize, setPartSize)
PXD_UPLOADER_ACCESSORS(std::shared_ptr<PXDUploadRequest>, uploadRequest, setUploadRequest)
PXD_UPLOADER_ACCESSORS(bool, isUploadCancelled, setIsUploadCancelled)
PXD_UPLOADER_ACCESSORS(bool, isUploading, setIsUploading)
PXD_UPLOADER_ACCESSORS(std::optional<ns::Data>, shareData, setShareData)
PXD_UPLOADER_ACCESSORS(std::optional<ns::Data>, subData, setSubData)
PXD_UPLOADER_ACCESSORS(std::shared_ptr<ns::DispatchQueue>, uploadQueue, setUploadQueue)

#undef PXD_UPLOADER_ACCESSORS

// ---- starting an upload

void PXDFileObjectUploader::startUploadWithDocUpload(const std::shared_ptr<DocUpload>& docUpload) {
  auto store = uploaderStore();
  if (auto inFlight = getIsUploading()) {
    const bool same = docUpload && (inFlight == docUpload || (inFlight->docID() && inFlight->docID() == docUpload->docID()));
    if (!same) {
      changeUploadRecord(
          [&] {
            if (inFlight->status().value_or(kWaitingStatus) != kWaitingStatus) inFlight->setStatus(kWaitingStatus);
          },
          true);
    }
  }
  store->setIsFirstEnterAPP(false);
  store->setIsUploadCancelled(false);
  store->setUploadProgress(docUpload ? static_cast<float>(docUpload->progress().value_or(0)) : 0.0f);
  store->setUploadedLength(docUpload ? docUpload->uploadedSize().value_or(0) : 0);
  store->setUploadRequestArr({});
  if (!docUpload || docUpload->fileUrl().value_or("").empty()) return;

  refreshUploadListOnMain();
  changeUploadRecord([&] { docUpload->setStatus(kUploadingStatus); }, true);
  if (!store->sFlagIsLogin()) return;
  store->setCurrentDocUpload(docUpload);
  refreshUploadListOnMain();

  removeUploadFileIfAny(store->tempUpaloadUrl());
  const std::string fileName = UploadParts::stagingFileNameOfRecord(UploadParts::recordKeyOf(*docUpload),
                                                                    docUpload->parentDocID(), docUpload->docName());
  const std::string staging = PXDUserPathManager::getFileUploadTempURLWithForceCreate(true).path() + "/" + fileName;
  store->setTempUpaloadUrl(ns::URL::fileURLWithPath(staging).absoluteString());
  removeUploadFileIfAny(staging);

  if (!UploadParts::hasRoomToStart(PXDData::freeDiskSpaceInBytes())) {
    // Paused, not left uploading: nothing runs for it, and the next start
    // would otherwise take it for the upload in flight.
    changeUploadRecord([&] { docUpload->setStatus(kPausedStatus); }, true);
    showUploadToast(UploadParts::kNoSpaceText);
    refreshUploadListOnMain();
    return;
  }

  auto self = shared_from_this();
  auto plan = [self, docUpload] { self->upload_withOriginalPath_withDocupload(std::nullopt, std::nullopt, docUpload); };
  const std::string fileUrl = docUpload->fileUrl().value_or("");
  if (UploadParts::isLocalFile(fileUrl, userCacheFolder())) {
    uploadPlanQueue()->async(plan);
    return;
  }

  auto asset = ph::PhotoLibrary::sharedPhotoLibrary()->assetWithLocalIdentifier(fileUrl);
  if (!asset) {
    failForMissingSource();
    return;
  }
  const std::string exportPath = PXDUserPathManager::getImageUploadTempURLWithForceCreate(true).path() + "/" + fileName;
  const bool isPicture = asset->mediaType == ph::AssetMediaType::Image && asset->mediaSubtypes != ph::subtype::photoLive;
  if (isPicture) {
    ph::ImageManager::defaultManager()->requestImageDataForAsset_resultHandler(
        *asset, [docUpload, exportPath, plan](std::optional<ns::Data> data) {
          if (!data || data->empty() || !ns::File::writeAtomically(exportPath, ns::File::Bytes(*data))) {
            failForMissingSource();
            return;
          }
          uploaderStore()->setImageTempUpaloadUrl(ns::URL::fileURLWithPath(exportPath).absoluteString());
          const auto length = static_cast<std::int64_t>(data->size());
          changeUploadRecord(
              [&] {
                docUpload->setCachePath(exportPath);
                docUpload->setDataSize(length);
              },
              false);
          uploadPlanQueue()->async(plan);
        });
    return;
  }
  if (asset->mediaSubtypes != ph::subtype::videoHighFrameRate && asset->mediaSubtypes != ph::subtype::photoLive) {
    ph::ImageManager::defaultManager()->requestAVAssetForVideo_resultHandler(
        *asset, [docUpload, plan](std::shared_ptr<ph::URLAsset> avAsset) {
          auto size = avAsset ? ns::File::size(avAsset->path()) : std::nullopt;
          if (!size || *size == 0) {
            failForMissingSource();
            return;
          }
          changeUploadRecord(
              [&] {
                docUpload->setCachePath(avAsset->path());
                docUpload->setDataSize(static_cast<std::int64_t>(*size));
              },
              false);
          uploaderStore()->setAvAsset(avAsset);
          uploadPlanQueue()->async(plan);
        });
    return;
  }
  std::optional<ph::AssetResource> resource;
  for (const auto& candidate : ph::AssetResourceManager::assetResourcesForAsset(*asset)) {
    if (candidate.type == ph::AssetResourceType::Video || candidate.type == ph::AssetResourceType::Photo) {
      resource = candidate;
      break;
    }
  }
  if (!resource) {
    failForMissingSource();
    return;
  }
  removeUploadFileIfAny(exportPath);
  ph::AssetResourceManager::defaultManager()->writeDataForAssetResource_toFile_completionHandler(
      *resource, exportPath, [docUpload, exportPath, plan](ns::ErrorPtr error) {
        if (error) {
          failForMissingSource();
          return;
        }
        changeUploadRecord(
            [&] {
              docUpload->setCachePath(exportPath);
              docUpload->setDataSize(PXDData::getFileSize(exportPath));
            },
            false);
        uploadPlanQueue()->async(plan);
      });
}

void PXDFileObjectUploader::upload_withOriginalPath_withDocupload(const std::optional<ns::Data>& fileData,
                                                                  const std::optional<std::string>& originalPath,
                                                                  const std::shared_ptr<DocUpload>& docUpload) {
  (void)fileData;
  if (!docUpload || docUpload->status().value_or(kWaitingStatus) != kUploadingStatus) return;
  auto store = uploaderStore();
  auto sizeRequest = PXDUploadRequest::init();
  addToUploadRequests(sizeRequest);
  auto answer = sizeRequest->sendPartminsizeRequestWithRequest(sizeRequest);
  if (!answer || answer->empty()) return;

  const std::int64_t partSize = UploadParts::partSizeFor(answer->get("size"));
  store->setPartSize(partSize);
  store->setReptFileName(docUpload->docName());
  const std::int64_t fileSize = docUpload->dataSize().value_or(0);
  store->setReptSize(fileSize);
  setFileUrl(docUpload->fileUrl());
  setFileOriginalUrl(originalPath);

  const std::uint64_t count = UploadParts::partCount(fileSize, partSize);
  store->setTotalUploadTimes(count);
  auto current = recordInFlight();
  if (!current) current = docUpload;
  store->setUploadTimesInfoArr(
      ns::Array{ns::Value(std::to_string(count)), current->fileUrl() ? ns::Value(*current->fileUrl()) : ns::Value()});
  {
    std::lock_guard lock(plannedMutex());
    plannedRecord() = current;
  }

  if (!current->uploadid().value_or("").empty()) {
    if (auto resume = UploadParts::resumePoint(*current, partSize, count)) {
      store->setUploadProgress(resume->progress);
      store->setUploadedLength(resume->uploadedLength);
      store->setIndexUploadTimes(resume->nextIndex);
      store->setPartsMessageDic(resume->table);
      // An empty file still sends its one empty part.
      if (resume->nextIndex <= std::max<std::uint64_t>(count, 1)) {
        circleUploadRequestWithIndexCircleReuquest(resume->nextIndex);
      } else if (current->status().value_or(kWaitingStatus) != kFailedStatus) {
        partsUploadComplete();
        if (auto delegate = uploadProgressDelegate()) delegate->oneFileFinishUpload(current);
      }
      return;
    }
    // Cut with another part size: those parts cannot be joined with new ones.
    changeUploadRecord([&] { UploadParts::forgetMultipartUpload(*current); }, true);
  }
  store->setUploadProgress(0);
  store->setUploadedLength(0);
  store->setUploadExpectedLength(0);
  store->setIndexUploadTimes(1);
  store->setPartsMessageDic(ns::Dictionary{});
  if (startNewUpload()) circleUploadRequestWithIndexCircleReuquest(store->indexUploadTimes());
}

bool PXDFileObjectUploader::judgeStr_with(const std::string& partSize, const std::string& fileSize) {
  return UploadParts::isExactMultiple(partSize, fileSize);
}

// ---- the parts

std::optional<ns::Dictionary> PXDFileObjectUploader::startNewUpload() {
  if (fileOriginalUrl()) return std::nullopt;
  auto record = recordInFlight();
  if (!record) return std::nullopt;
  auto body = bodyDataWithFileData({});
  if (!body) {
    // Without a name nothing can be opened: the record fails rather than
    // stay uploading with nothing running.
    changeUploadRecord([&] { record->setStatus(kFailedStatus); }, true);
    refreshUploadListOnMain();
    startNextWaitingUpload();
    return std::nullopt;
  }
  auto request = PXDUploadRequest::initWithBody(body);
  request->setUploadDelegate(weak_from_this());
  addToUploadRequests(request);
  auto answer = request->sendInitmultiuploadRequestWithRequest(request);
  if (!answer) return std::nullopt;

  auto textOf = [&](std::string_view key) -> std::optional<std::string> {
    const ns::Value* value = answer->find(key);
    if (!value || !value->isString()) return std::nullopt;
    return value->string();
  };
  const auto backName = textOf("name");
  changeUploadRecord(
      [&] {
        record->setDocID(textOf("docid"));
        record->setDocName(backName);
        record->setRev(textOf("rev"));
        record->setUploadid(textOf("uploadid"));
      },
      true);
  alertNotice_backName(uploaderStore()->reptFileName(), backName);
  if (backName && ns::utf16Length(*backName) >= kLongestServerNameUnits) {
    record->setStatus(kFailedStatus);
    uploaderStore()->saveUploadFileToCoreData();
    refreshUploadListOnMain();
    startNextWaitingUpload();
    return std::nullopt;
  }
  return answer;
}

std::optional<ns::Data> PXDFileObjectUploader::bodyDataWithFileData(const ns::Array& fileData) {
  (void)fileData;
  auto record = recordInFlight();
  if (!record) return std::nullopt;
  if (!record->parentDocID()) changeUploadRecord([&] { record->setParentDocID(std::string()); }, true);
  if (!record->docName()) return std::nullopt;
  std::int64_t mtime = 0;
  if (auto date = record->fileDate()) mtime = static_cast<std::int64_t>(date->timeIntervalSince1970() * 1000000.0);
  ns::Dictionary body = UploadSteps::initMultiUploadBody(record->parentDocID().value_or(""),
                                                         record->dataSize().value_or(0), *record->docName(), mtime,
                                                         uploaderStore()->sIpAddress().value_or(""));
  return UploadSteps::stepBodyOf(body);
}

void PXDFileObjectUploader::circleUploadRequestWithIndexCircleReuquest(std::uint64_t index) {
  auto store = uploaderStore();
  auto record = recordInFlight();
  if (!isStillThePlannedUpload() || record->status().value_or(kWaitingStatus) != kUploadingStatus) return;
  removeUploadFileIfAny(store->tempUpaloadUrl());
  ns::Dictionary body = UploadSteps::uploadPartBody(record->docID().value_or(""), record->rev().value_or(""),
                                                    record->uploadid().value_or(""), index,
                                                    store->sIpAddress().value_or(""), store->sUseHttps());
  auto staging = getSubBufferDataWithIndexUplaodTimes_withTotalExpectTimes(index, plannedPartCount());
  if (!staging) {
    failForMissingSource();
    return;
  }
  auto partRequest = PXDUploadRequest::init();
  partRequest->setUploadDelegate(weak_from_this());
  addToUploadRequests(partRequest);
  auto answer = partRequest->sendUploadpartRequest_withRequest(body, partRequest);
  if (!answer || answer->empty()) return;
  auto storageRequest = PXDUploadRequest::init();
  storageRequest->setUploadDelegate(weak_from_this());
  addToUploadRequests(storageRequest);
  storageRequest->sendAuthRequest_bodyData_withCacheUrl_withRequest(*answer, std::nullopt, staging, storageRequest);
  if (auto text = record->partsMessageDic()) {
    if (auto table = UploadSteps::tableFromText(*text)) store->setPartsMessageDic(*table);
  }
}

std::optional<std::string> PXDFileObjectUploader::getSubBufferDataWithIndexUplaodTimes_withTotalExpectTimes(
    std::uint64_t index, std::uint64_t total) {
  auto store = uploaderStore();
  auto record = recordInFlight();
  auto staging = pathOfUploadFileText(store->tempUpaloadUrl());
  if (!record || !staging) return std::nullopt;
  const std::string fileUrl = record->fileUrl().value_or("");
  std::optional<std::string> source;
  if (UploadParts::isLocalFile(fileUrl, userCacheFolder())) {
    source = UploadParts::pathOfFileURL(fileUrl);
    if (!source) source = pathOfUploadFileText(PXDData::getAbsolutePathWithRelativePath_pathHandleType(fileUrl, 1));
  } else {
    source = record->cachePath();
  }
  if (!source) return std::nullopt;
  if (!UploadParts::cutPart(*source, index, total, store->reptSize(), store->partSize(), *staging)) return std::nullopt;
  return staging;
}

void PXDFileObjectUploader::addSliceMessage_sliceDic_sliceLength_subIndex(ns::Dictionary& table,
                                                                          const std::optional<ns::Dictionary>& etagDic,
                                                                          std::int64_t length, std::int64_t index) {
  std::optional<std::string> etag;
  if (etagDic) {
    if (const ns::Value* value = etagDic->find("Etag"); value && value->isString()) etag = value->string();
  }
  UploadSteps::recordPart(table, static_cast<std::uint64_t>(std::max<std::int64_t>(index, 0)), etag, length);
}

void PXDFileObjectUploader::sendEtagAndSendNextPart_inTask(const std::optional<ns::Dictionary>& etagDic,
                                                           const ns::URLSessionTaskPtr& task) {
  auto store = uploaderStore();
  ns::Log("sendEtagAndSendNextPart " + (etagDic ? ns::Value(*etagDic).description() : std::string("(null)")));
  if (!task || store->checkUploadTask() != task) {
    ns::Log("-------checkTask != task");
    return;
  }
  if (!isStillThePlannedUpload()) {
    ns::Log("两个DocUpload不相等sendEtagAndSendNextPart");
    return;
  }
  auto record = recordInFlight();
  ns::Dictionary table = store->partsMessageDic().value_or(ns::Dictionary{});
  if (auto text = record->partsMessageDic()) {
    if (auto stored = UploadSteps::tableFromText(*text)) table = *stored;
  }
  const std::uint64_t index = store->indexUploadTimes();
  const std::uint64_t count = plannedPartCount();
  const bool last = index >= count;
  const std::int64_t length = UploadParts::partLength(index, count, store->reptSize(), store->partSize());
  addSliceMessage_sliceDic_sliceLength_subIndex(table, etagDic, last ? length : store->partSize(),
                                                static_cast<std::int64_t>(index));
  store->setPartsMessageDic(table);
  const std::string tableText = UploadSteps::tableText(table);
  changeUploadRecord(
      [&] {
        record->setCurrentPartIndex(std::to_string(index));
        record->setPartsMessageDic(tableText);
        if (!last) {
          record->setProgress(static_cast<double>(store->uploadProgress()));
          record->setUploadedSize(store->uploadedLength());
        }
      },
      true);
  store->setIndexUploadTimes(index + 1);
  store->setUploadRequestArr({});
  if (index + 1 <= count) {
    circleUploadRequestWithIndexCircleReuquest(index + 1);
  } else {
    partsUploadComplete();
  }
}

void PXDFileObjectUploader::didSendBodyDataProgress_totalUploaded_totalExpected(float progress, std::int64_t bytesSent,
                                                                                std::int64_t totalExpected) {
  (void)progress;
  (void)totalExpected;
  auto store = uploaderStore();
  auto put = std::dynamic_pointer_cast<DocUpload>(store->putDocUpload());
  auto current = recordInFlight();
  if (!put || !current || put->docID() != current->docID()) return;
  const std::int64_t dataSize = current->dataSize().value_or(0);
  const std::int64_t sent = store->uploadedLength() + bytesSent;
  if (sent > dataSize) {
    ns::Log("上传大小超出范围啦！！！");
    return;
  }
  store->setUploadedLength(sent);
  store->setUploadProgress(dataSize > 0 ? static_cast<float>(sent) / static_cast<float>(dataSize) : 0.0f);
}

ns::Array PXDFileObjectUploader::getHeaderAndBodyData(const ns::Data& answer) {
  auto split = UploadSteps::splitCompletionAnswer(answer);
  if (!split) return {};
  return ns::Array{ns::Value(split->object), ns::Value(split->body)};
}
