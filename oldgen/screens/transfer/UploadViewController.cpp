#include "oldgen/screens/transfer/UploadViewController.h"

#include "common/model/FolderStructEntities.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Dispatch.h"

namespace {

UploadViewController::Records fetchUploads(std::string_view name) {
  UploadViewController::Records records;
  for (const auto& row : KMData::getFetchResultWithFetchName_withFetchVariables(name, std::nullopt))
    if (auto record = std::dynamic_pointer_cast<DocUpload>(row)) records.push_back(std::move(record));
  return records;
}

}  // namespace

void UploadViewController::refreshDataView() {
  auto self = sharedAs<UploadViewController>();
  auto rebuild = [self] { self->uploadArr_ = {fetchUploads("FETCH_DOCUPLOAD_UNUPLOADED"), fetchUploads("FETCH_DOCUPLOAD_UPLOADED")}; };
  if (ns::isMainThread())
    rebuild();
  else
    ns::DispatchQueue::main()->async(rebuild);
}

void UploadViewController::changeAutoSaveNumberLeft() {
  auto store = KMData::sharedInstance();
  std::size_t left = 0;
  if (store->isAutoSavePhotoOpen())
    left += KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCPHOTOAUTOUPLOAD_NEEDUPLOAD", std::nullopt).size();
  if (store->isAutoSaveVideoOpen())
    left += KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_DOCPHOTOAUTOUPLOAD_VIDEO_NEEDUPLOAD", std::nullopt)
                .size();
  autoSaveNumberLeft_ = left;
}

void UploadViewController::uploadProgressUpdated_totalUploaded_totalExpected(float progress, std::int64_t uploaded,
                                                                              std::int64_t expected) {
  {
    std::lock_guard lock(progressMutex_);
    progress_ = {progress, uploaded, expected};
  }
  refreshDataView();
}

void UploadViewController::updateTextOnHeaderWithUploadedSize_andTotolSize_andStatus(std::int64_t uploaded,
                                                                                     std::int64_t total,
                                                                                     std::int64_t status) {
  std::lock_guard lock(progressMutex_);
  backupHeader_.uploadedSize = uploaded;
  backupHeader_.totalSize = total;
  backupHeader_.sizesStatus = status;
}

void UploadViewController::changeStatusImageWith(std::int64_t status) {
  std::lock_guard lock(progressMutex_);
  backupHeader_.imageStatus = status;
}

void UploadViewController::changeAutoSaveStatusTxtWith(std::int64_t status) {
  std::lock_guard lock(progressMutex_);
  backupHeader_.textStatus = status;
}

UploadViewController::BackupHeader UploadViewController::backupHeader() const {
  std::lock_guard lock(progressMutex_);
  return backupHeader_;
}

UploadViewController::Progress UploadViewController::uploadProgress() const {
  std::lock_guard lock(progressMutex_);
  return progress_;
}

void UploadViewController::oneFileFinishUpload(const std::shared_ptr<DocUpload>&) { refreshDataView(); }
