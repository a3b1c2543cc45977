#include "newgen/transfer/PXDFileObjectUploader.h"

#include <algorithm>
#include <utility>

#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/store/CachePaths.h"
#include "common/transfer/UploadControl.h"
#include "common/transfer/UploadParts.h"
#include "common/transfer/UploadSequence.h"
#include "common/transfer/UploadStepFrame.h"
#include "common/screens/ShareInUploadScreen.h"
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
  UploadControl::changeOnContext(uploaderStore()->coreDataOperator()->managedObjectContext(), change, save);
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
  if (!UploadSequence::takeUp(*this, docUpload)) return;
  const std::string fileName = UploadParts::stagingFileNameOfRecord(UploadParts::recordKeyOf(*docUpload),
                                                                    docUpload->parentDocID(), docUpload->docName());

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
    // The export is made anew at each start: what proves its parts is the
    // library's file it is read from, unchanged while it is read.
    const auto exportedFrom = ns::File::ownFileVersion(asset->path);
    ph::ImageManager::defaultManager()->requestImageDataForAsset_resultHandler(
        *asset, [self, docUpload, exportPath, plan, exportedFrom, libraryFile = asset->path](std::optional<ns::Data> data) {
          if (!data || data->empty() || ns::File::ownFileVersion(libraryFile) != exportedFrom) {
            failForMissingSource();
            return;
          }
          // Not flushed to the disk: every start of the upload exports the
          // picture anew, so a copy a crash of the device spoilt is never sent.
          if (ns::ErrorPtr error; !ns::File::writeAtomically(exportPath, ns::File::Bytes(*data), &error,
                                                             ns::File::Access::Kept, ns::File::Durability::Scratch)) {
            UploadSequence::sourceNotWritten(*self, error);
            return;
          }
          uploaderStore()->setImageTempUpaloadUrl(ns::URL::fileURLWithPath(exportPath).absoluteString());
          uploaderStore()->setUploadExportedFrom(exportedFrom);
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
  const auto exportedFrom = ns::File::ownFileVersion(resource->path);
  ph::AssetResourceManager::defaultManager()->writeDataForAssetResource_toFile_completionHandler(
      *resource, exportPath, [self, docUpload, exportPath, plan, exportedFrom, libraryFile = resource->path](ns::ErrorPtr error) {
        if (error) {
          UploadSequence::sourceNotWritten(*self, error);
          return;
        }
        if (ns::File::ownFileVersion(libraryFile) != exportedFrom) {
          failForMissingSource();
          return;
        }
        uploaderStore()->setUploadExportedFrom(exportedFrom);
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
  UploadSequence::plan(*this, originalPath, docUpload);
}

bool PXDFileObjectUploader::judgeStr_with(const std::string& partSize, const std::string& fileSize) {
  return UploadParts::isExactMultiple(partSize, fileSize);
}

// ---- the parts

std::optional<ns::Dictionary> PXDFileObjectUploader::startNewUpload() { return UploadSequence::startNewUpload(*this); }

std::optional<ns::Data> PXDFileObjectUploader::bodyDataWithFileData(const ns::Array& fileData) {
  (void)fileData;
  return UploadSequence::startBody(*this);
}

void PXDFileObjectUploader::circleUploadRequestWithIndexCircleReuquest(std::uint64_t index) {
  UploadSequence::sendPart(*this, index);
}

std::optional<std::string> PXDFileObjectUploader::getSubBufferDataWithIndexUplaodTimes_withTotalExpectTimes(
    std::uint64_t index, std::uint64_t total) {
  return UploadSequence::cutPart(*this, index, total);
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
  UploadSequence::partEnded(*this, etagDic, task);
}

void PXDFileObjectUploader::didSendBodyDataProgress_totalUploaded_totalExpected(float progress, std::int64_t bytesSent,
                                                                                std::int64_t totalExpected) {
  (void)progress;
  (void)totalExpected;
  UploadSequence::addSentBytes(*uploaderStore(), bytesSent);
}

// ---- the driver's hands

DataStoreCore& PXDFileObjectUploader::uploadStore() { return *uploaderStore(); }

std::shared_ptr<DocUpload> PXDFileObjectUploader::uploadInFlight() { return getIsUploading(); }

std::string PXDFileObjectUploader::stagingFolder() {
  return PXDUserPathManager::getFileUploadTempURLWithForceCreate(true).path();
}

void PXDFileObjectUploader::showUploadToast(std::string_view text) { ::showUploadToast(text); }

void PXDFileObjectUploader::changeRecord(const std::function<void()>& change, bool save) {
  changeUploadRecord(change, save);
}

void PXDFileObjectUploader::saveRecordsSoon() {
  UploadControl::saveSoon(uploaderStore()->coreDataOperator()->managedObjectContext());
}

void PXDFileObjectUploader::saveRecordsInTurn() {
  UploadControl::saveInTurn(uploaderStore()->coreDataOperator()->managedObjectContext());
}

void PXDFileObjectUploader::openUploadSession() { PXDUploadRequest::init()->backgroundSession(); }

std::shared_ptr<UploadStepHands> PXDFileObjectUploader::newStepRequest(std::optional<ns::Data> body) {
  auto request = PXDUploadRequest::initWithBody(std::move(body));
  request->setUploadDelegate(weak_from_this());
  addToUploadRequests(request);
  return request;
}

std::shared_ptr<DocUpload> PXDFileObjectUploader::plannedUpload() const {
  std::lock_guard lock(plannedMutex());
  return plannedRecord().lock();
}

void PXDFileObjectUploader::setPlannedUpload(const std::shared_ptr<DocUpload>& record) {
  std::lock_guard lock(plannedMutex());
  plannedRecord() = record;
}

std::optional<std::string> PXDFileObjectUploader::partSourcePath(const DocUpload& record) {
  const std::string fileUrl = record.fileUrl().value_or("");
  if (!UploadParts::isLocalFile(fileUrl, userCacheFolder())) return record.cachePath();
  auto source = UploadParts::pathOfFileURL(fileUrl);
  if (!source) source = pathOfUploadFileText(PXDData::getAbsolutePathWithRelativePath_pathHandleType(fileUrl, 1));
  return source;
}

void PXDFileObjectUploader::failMissingSource() { failForMissingSource(); }

bool PXDFileObjectUploader::refusesServerName(const std::shared_ptr<DocUpload>& record,
                                              const std::optional<std::string>& name) {
  if (!name || ns::utf16Length(*name) < kLongestServerNameUnits) return false;
  record->setStatus(kFailedStatus);
  uploaderStore()->saveUploadFileToCoreData();
  refreshUploadListOnMain();
  startNextWaitingUpload();
  return true;
}

void PXDFileObjectUploader::alertNotice(const std::optional<std::string>& asked,
                                        const std::optional<std::string>& given) {
  alertNotice_backName(asked, given);
}

void PXDFileObjectUploader::refreshUploadList() { refreshUploadListOnMain(); }

void PXDFileObjectUploader::startNextUpload() { startNextWaitingUpload(); }

void PXDFileObjectUploader::showUploadProgress(float progress, std::int64_t uploaded, std::int64_t expected,
                                              const TransferRun& run) {
  if (auto list = uploadProgressDelegate()) list->uploadProgressUpdated_totalUploaded_totalExpected(progress, uploaded, expected, run);
}

void PXDFileObjectUploader::oneFileFinishUpload(const std::shared_ptr<DocUpload>& record) {
  if (auto list = uploadProgressDelegate()) list->oneFileFinishUpload(record);
}

std::optional<std::string> PXDFileObjectUploader::exportedSource() const { return uploaderStore()->imageTempUpaloadUrl(); }

std::string PXDFileObjectUploader::appGroup() const {
  return ShareInUploadScreen::appGroupName(uploaderStore()->OEMConfig());
}

ns::Array PXDFileObjectUploader::getHeaderAndBodyData(const ns::Data& answer) {
  auto split = UploadSteps::splitCompletionAnswer(answer);
  if (!split) return {};
  return ns::Array{ns::Value(split->object), ns::Value(split->body)};
}
