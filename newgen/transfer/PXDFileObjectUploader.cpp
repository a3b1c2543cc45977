#include "newgen/transfer/PXDFileObjectUploader.h"

#include <utility>

#include "common/model/FolderStructEntities.h"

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
void PXDFileObjectUploader::startUploadWithDocUpload(const std::shared_ptr<DocUpload>& docUpload) { (void)docUpload; }

void PXDFileObjectUploader::upload_withOriginalPath_withDocupload(const std::optional<ns::Data>& fileData,
                                                                  const std::optional<std::string>& originalPath,
                                                                  const std::shared_ptr<DocUpload>& docUpload) {
  (void)fileData;
  (void)originalPath;
  (void)docUpload;
}

bool PXDFileObjectUploader::judgeStr_with(const std::string& partSize, const std::string& fileSize) {
  (void)partSize;
  (void)fileSize;
  return false;
}

// ---- the parts
std::optional<ns::Dictionary> PXDFileObjectUploader::startNewUpload() { return std::nullopt; }

std::optional<ns::Data> PXDFileObjectUploader::bodyDataWithFileData(const ns::Array& fileData) {
  (void)fileData;
  return std::nullopt;
}

void PXDFileObjectUploader::circleUploadRequestWithIndexCircleReuquest(std::uint64_t index) { (void)index; }

std::optional<std::string> PXDFileObjectUploader::getSubBufferDataWithIndexUplaodTimes_withTotalExpectTimes(
    std::uint64_t index, std::uint64_t total) {
  (void)index;
  (void)total;
  return std::nullopt;
}

void PXDFileObjectUploader::addSliceMessage_sliceDic_sliceLength_subIndex(ns::Dictionary& table,
                                                                          const std::optional<ns::Dictionary>& etagDic,
                                                                          std::int64_t length, std::int64_t index) {
  (void)table;
  (void)etagDic;
  (void)length;
  (void)index;
}

void PXDFileObjectUploader::sendEtagAndSendNextPart_inTask(const std::optional<ns::Dictionary>& etagDic,
                                                           const ns::URLSessionTaskPtr& task) {
  (void)etagDic;
  (void)task;
}

void PXDFileObjectUploader::didSendBodyDataProgress_totalUploaded_totalExpected(float progress, std::int64_t bytesSent,
                                                                                std::int64_t totalExpected) {
  (void)progress;
  (void)bytesSent;
  (void)totalExpected;
}

ns::Array PXDFileObjectUploader::getHeaderAndBodyData(const ns::Data& answer) {
  (void)answer;
  return {};
}
