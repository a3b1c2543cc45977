// The driver of one file upload in parts. It keeps no state of its own
// that the upload relies on: the one upload in flight lives in PXDData's
// upload members and in its DocUpload record, so a fresh instance made by
// any caller (the router target, the transfer screens, the part events of
// the background session, the error map) carries the upload on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/transfer/FinishedFileEntry.h"
#include "common/transfer/UploadSequence.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URLSessionTask.h"
#include "platform/foundation/Value.h"

class DocUpload;
class PXDUploadRequest;
namespace ns {
class DispatchQueue;
}

// What a part request knows of its driver (PXDUploadRequest.uploadDelegate).
class PXDFileObjectUploaderDelegate {
 public:
  virtual ~PXDFileObjectUploaderDelegate() = default;
};

// The upload list, told of the upload's progress and of a finished file.
class PXDuploadViewDelegate {
 public:
  virtual ~PXDuploadViewDelegate() = default;
  virtual void uploadProgressUpdated_totalUploaded_totalExpected(float progress, std::int64_t totalUploaded,
                                                                 std::int64_t totalExpected, const TransferRun& run) {
    (void)progress;
    (void)totalUploaded;
    (void)totalExpected;
    (void)run;
  }
  virtual void oneFileFinishUpload(const std::shared_ptr<DocUpload>& docUpload) { (void)docUpload; }
};

class PXDFileObjectUploader : public ns::Object,
                              public PXDFileObjectUploaderDelegate,
                              public UploadDriverHands,
                              public std::enable_shared_from_this<PXDFileObjectUploader> {
 public:
  static std::shared_ptr<PXDFileObjectUploader> init() { return std::make_shared<PXDFileObjectUploader>(); }
  std::string className() const override { return "PXDFileObjectUploader"; }

  // ---- properties (the upload itself uses PXDData's members of these names)
  std::shared_ptr<PXDuploadViewDelegate> uploadProgressDelegate() const;
  void setUploadProgressDelegate(std::shared_ptr<PXDuploadViewDelegate> delegate);
  std::shared_ptr<PXDFileObjectUploaderDelegate> delegate() const;
  void setDelegate(std::shared_ptr<PXDFileObjectUploaderDelegate> delegate);
  std::optional<std::string> fileUrl() const;
  void setFileUrl(std::optional<std::string> fileUrl);
  std::optional<std::string> fileOriginalUrl() const override;
  void setFileOriginalUrl(std::optional<std::string> fileOriginalUrl) override;
  std::optional<std::string> tempUpaloadUrl() const;
  void setTempUpaloadUrl(std::optional<std::string> url);
  std::shared_ptr<DocUpload> currentDocUpload() const;
  void setCurrentDocUpload(std::shared_ptr<DocUpload> docUpload);
  std::shared_ptr<DocUpload> lastDocUpload() const;
  void setLastDocUpload(std::shared_ptr<DocUpload> docUpload);
  std::shared_ptr<DocUpload> putDocUpload() const;
  void setPutDocUpload(std::shared_ptr<DocUpload> docUpload);
  std::optional<ns::Dictionary> partsMessageDic() const;
  void setPartsMessageDic(std::optional<ns::Dictionary> table);
  std::uint64_t indexUploadTimes() const;
  void setIndexUploadTimes(std::uint64_t index);
  std::uint64_t totalUploadTimes() const;
  void setTotalUploadTimes(std::uint64_t total);
  std::int64_t partSize() const;
  void setPartSize(std::int64_t partSize);
  std::shared_ptr<PXDUploadRequest> uploadRequest() const;
  void setUploadRequest(std::shared_ptr<PXDUploadRequest> request);
  bool isUploadCancelled() const;
  void setIsUploadCancelled(bool cancelled);
  bool isUploading() const;
  void setIsUploading(bool uploading);
  std::optional<ns::Data> shareData() const;
  void setShareData(std::optional<ns::Data> data);
  std::optional<ns::Data> subData() const;
  void setSubData(std::optional<ns::Data> data);
  std::shared_ptr<ns::DispatchQueue> uploadQueue() const;
  void setUploadQueue(std::shared_ptr<ns::DispatchQueue> queue);

  // ---- starting an upload
  // Takes the upload slot for the record, prepares its source and queues
  // the planning on the upload queue.
  void startUploadWithDocUpload(const std::shared_ptr<DocUpload>& docUpload);
  // Asks the part size, plans the parts and opens or resumes the multipart
  // upload. The data is not used; a path refuses a new upload.
  void upload_withOriginalPath_withDocupload(const std::optional<ns::Data>& fileData,
                                             const std::optional<std::string>& originalPath,
                                             const std::shared_ptr<DocUpload>& docUpload);
  // YES when the file size is a whole multiple of the part size (decimal texts).
  bool judgeStr_with(const std::string& partSize, const std::string& fileSize);

  // ---- the parts
  // Opens a new multipart upload for the record in flight: the answer, or
  // nothing when it failed (already dealt with).
  std::optional<ns::Dictionary> startNewUpload();
  // The body that opens the upload; nothing when the record has no name.
  std::optional<ns::Data> bodyDataWithFileData(const ns::Array& fileData);
  // Starts part i (from 1).
  void circleUploadRequestWithIndexCircleReuquest(std::uint64_t index);
  // Cuts part i of C into the staging file and answers that file's path;
  // nothing when the source cannot be read (the source-missing failure has
  // then run).
  std::optional<std::string> getSubBufferDataWithIndexUplaodTimes_withTotalExpectTimes(std::uint64_t index,
                                                                                      std::uint64_t total);
  // Records part i in the table: [ETag or "", length].
  void addSliceMessage_sliceDic_sliceLength_subIndex(ns::Dictionary& table, const std::optional<ns::Dictionary>& etagDic,
                                                     std::int64_t length, std::int64_t index);
  // A part reached the storage: record it and go on.
  void sendEtagAndSendNextPart_inTask(const std::optional<ns::Dictionary>& etagDic, const ns::URLSessionTaskPtr& task);
  void didSendBodyDataProgress_totalUploaded_totalExpected(float progress, std::int64_t bytesSent,
                                                           std::int64_t totalExpected);
  // The completion answer split into [JSON object, storage body].
  ns::Array getHeaderAndBodyData(const ns::Data& answer);

  // ---- completion
  std::optional<ns::Dictionary> partsUploadComplete();
  // The file's metadata, as its entry in the tree asks for it.
  std::optional<RequestOutcome> askEndedFile(const std::string& docid) override;
  // A file marked for its folder's refresh enters the tree in the save
  // that finishes it (on the main queue); uploadFileListIfNeeded then only
  // marks the folder.
  void enterFinishedFile(const std::shared_ptr<DocUpload>& docUpload) override;
  void uploadFileListIfNeeded(const std::shared_ptr<DocUpload>& docUpload);
  void addRefreshFolderArrWithDocUpload(const std::shared_ptr<DocUpload>& docUpload);

  // ---- control
  std::shared_ptr<DocUpload> getIsUploading();
  void pauseUpload(const std::shared_ptr<DocUpload>& docUpload);
  void pauseUploadWhenKillApp();
  void cancelUplaod(const std::shared_ptr<DocUpload>& docUpload);
  void waitUploadToDocUpload_toUploadState(const std::shared_ptr<DocUpload>& docUpload, std::int64_t state);
  void restartUploadWhenBecomeActive();
  void alertNotice_backName(const std::optional<std::string>& name, const std::optional<std::string>& backName);

 private:
  // ---- UploadDriverHands (the sequence itself is common/transfer/UploadSequence.h)
  DataStoreCore& uploadStore() override;
  std::shared_ptr<DocUpload> uploadInFlight() override;
  std::string stagingFolder() override;
  void showUploadToast(std::string_view text) override;
  void changeRecord(const std::function<void()>& change, bool save) override;
  void saveRecordsSoon() override;
  void saveRecordsInTurn() override;
  std::shared_ptr<UploadStepHands> newStepRequest(std::optional<ns::Data> body) override;
  void openUploadSession() override;
  void setPlannedFileUrl(std::optional<std::string> fileUrl) override { setFileUrl(std::move(fileUrl)); }
  std::shared_ptr<DocUpload> plannedUpload() const override;
  void setPlannedUpload(const std::shared_ptr<DocUpload>& record) override;
  std::optional<std::string> partSourcePath(const DocUpload& record) override;
  void failMissingSource() override;
  // A name of 256 UTF-16 units or more fails the upload.
  bool refusesServerName(const std::shared_ptr<DocUpload>& record, const std::optional<std::string>& name) override;
  void alertNotice(const std::optional<std::string>& asked, const std::optional<std::string>& given) override;
  void refreshUploadList() override;
  void startNextUpload() override;
  void showUploadProgress(float progress, std::int64_t uploaded, std::int64_t expected, const TransferRun& run) override;
  void oneFileFinishUpload(const std::shared_ptr<DocUpload>& record) override;
  std::optional<std::string> exportedSource() const override;
  std::string appGroup() const override;
  void showFinishedUpload(const std::shared_ptr<DocUpload>& record) override;

  mutable std::mutex m_;
  std::shared_ptr<PXDuploadViewDelegate> uploadProgressDelegate_;
  std::shared_ptr<PXDFileObjectUploaderDelegate> delegate_;
  std::optional<std::string> fileUrl_;
  std::optional<std::string> fileOriginalUrl_;
  std::optional<std::string> tempUpaloadUrl_;
  std::shared_ptr<DocUpload> currentDocUpload_;
  std::shared_ptr<DocUpload> lastDocUpload_;
  std::shared_ptr<DocUpload> putDocUpload_;
  std::optional<ns::Dictionary> partsMessageDic_;
  std::uint64_t indexUploadTimes_ = 0;
  std::uint64_t totalUploadTimes_ = 0;
  std::int64_t partSize_ = 0;
  std::shared_ptr<PXDUploadRequest> uploadRequest_;
  bool isUploadCancelled_ = false;
  bool isUploading_ = false;
  std::optional<ns::Data> shareData_;
  std::optional<ns::Data> subData_;
  std::shared_ptr<ns::DispatchQueue> uploadQueue_;
  FinishedFileEntry finishedEntry_;
};
