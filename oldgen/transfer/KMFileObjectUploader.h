// The old generation's upload driver: it finds the upload in flight, takes
// a record up and runs its multipart sequence (common/transfer/
// UploadSequence.h) with KMUploadRequest, pauses it, restarts a stalled one
// after the return to the foreground and stops it when the application
// ends. The state of the upload (progress, the live part requests, the
// plan) is KMData's and the record's, so a fresh driver serves every step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/transfer/FinishedFileEntry.h"
#include "common/transfer/UploadSequence.h"
#include "oldgen/transfer/KMUploadRequest.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"

class DocUpload;
class UploadViewController;
namespace ph {
class AssetRepresentation;
}

class KMFileObjectUploader : public KMFileObjectUploaderDelegate,
                             public UploadDriverHands,
                             public std::enable_shared_from_this<KMFileObjectUploader> {
 public:
  static std::shared_ptr<KMFileObjectUploader> init() { return std::make_shared<KMFileObjectUploader>(); }

  // The upload in flight: the first record uploading or waiting for Wi-Fi
  // or a network (3, 10, 11) in the tree's order; any later such record is
  // set back to waiting (0) and saved, so only one is ever in flight. Null
  // when none. Inside the tree context's perform-and-wait.
  std::shared_ptr<DocUpload> getIsUploading();
  // The list told of progress and of each finished file.
  void setUploadProgressDelegate(std::weak_ptr<UploadViewController> list) { uploadProgressDelegate_ = std::move(list); }
  std::shared_ptr<UploadViewController> uploadProgressDelegate() const { return uploadProgressDelegate_.lock(); }
  std::optional<std::string> fileUrl() const { return fileUrl_; }
  std::optional<std::string> fileOriginalUrl() const override { return fileOriginalUrl_; }
  void setFileOriginalUrl(std::optional<std::string> url) override { fileOriginalUrl_ = std::move(url); }
  // The task of the part last started.
  ns::URLSessionTaskPtr partsUploadTask() const { return partsUploadTask_; }
  void setPartsUploadTask(const ns::URLSessionTaskPtr& task) override { partsUploadTask_ = task; }

  // ---- starting an upload
  // Takes the record up as the upload in flight (uploading, saved; another
  // record in flight goes back to waiting) and, signed in with room on the
  // device, plans it on the transfer screen's upload queue. Without room
  // it is paused with "本地存储空间不足，请清理后重新上传". An album asset
  // ("assets-library" URL) is looked up in the asset library first and its
  // default representation is the source; one that is gone, has no URL or
  // cannot be looked up fails (-1) with "上传失败，该文件已不存在" and the
  // next upload starts.
  void startUploadWithDocUpload(const std::shared_ptr<DocUpload>& record);
  // The part size, the plan and a fresh or resumed start of the record; the
  // parts come from the representation when there is one (kept in the
  // store), else from the record's file.
  void upload_withOriginalPath_withDocupload(const std::shared_ptr<ph::AssetRepresentation>& representation,
                                             const std::optional<std::string>& originalPath,
                                             const std::shared_ptr<DocUpload>& record);
  // ---- the parts (common/transfer/UploadSequence.h)
  std::optional<ns::Dictionary> startNewUpload();
  void circleUploadRequestWithIndexCircleReuquest(std::uint64_t index);
  void sendEtagAndSendNextPart_inTask(const std::optional<ns::Dictionary>& etagDic, const ns::URLSessionTaskPtr& task);
  void didSendBodyDataProgress_totalUploaded_totalExpected(float progress, std::int64_t bytesSent,
                                                           std::int64_t totalExpected);
  std::optional<ns::Dictionary> partsUploadComplete();
  // The file's metadata, as its entry in the tree asks for it.
  std::optional<RequestOutcome> askEndedFile(const std::string& docid) override;
  // The same-name notice when the server stored the file under another,
  // non-empty name (not for a photo just taken, whose mark is cleared).
  void alertNotice_backName(const std::optional<std::string>& name, const std::optional<std::string>& backName);
  // A finished upload marks its folder for reloading; the file enters the
  // tree in the save that finishes it (on the main queue), or else here.
  void enterFinishedFile(const std::shared_ptr<DocUpload>& record) override;
  void uploadFileListIfNeeded(const std::shared_ptr<DocUpload>& record);
  void addRefreshFolderArrWithDocUpload(const std::shared_ptr<DocUpload>& record);

  // ---- the form upload, for servers without the multipart steps
  // (the part-size query answered 501002). An upload entry is [fields,
  // content]: the fields "docid", "name" and, when present, "rev", "sn",
  // "more"; the content the file's bytes. The record's entry (its folder,
  // name and source) goes as one form: accepted, the record is finished (1)
  // and shown; refused, it fails (-1); then the next upload starts and no
  // multipart start follows.
  // Sends the entry numbered uploadingNumber (from 1) of uploadQueueArr.
  void startOldUpload();
  // The form's body of [content bytes, fields] with the boundary.
  static ns::Data bodyDataWithFileData_boundary(const ns::Array& contentAndFields, const std::string& boundary);
  // Clears isUploading, whatever its argument.
  void getOiginalObject(bool unused);

  // ---- stopping
  // The upload in flight stops: its part tasks are cancelled, it keeps the
  // store's progress and uploaded length and is paused (2), saved.
  void pauseUpload();
  // Notes the uploaded length of the upload in flight; 3.6 s later, when the
  // same upload is in flight and not a byte went out, its part tasks are
  // cancelled and it is started again.
  void restartUploadWhenBecomeActive();
  // Stops the upload it drives: the live part tasks are cancelled. Only
  // the form that keeps the record (NO) is built.
  void cancelUplaod(bool deleteRecord);
  // At termination: the upload in flight is stored as paused (2), its
  // progress left as it was, and saved.
  void pauseUploadWhenKillApp();
  // The upload list's row control: an upload in flight stops and goes back
  // to waiting (keeping the store's progress), and the record takes the
  // state; saved.
  void waitUploadToDocUpload_toUploadState(const std::shared_ptr<DocUpload>& record, std::int64_t state);

 private:
  // ---- UploadDriverHands
  DataStoreCore& uploadStore() override;
  void changeRecord(const std::function<void()>& change, bool save) override;
  void saveRecordsSoon() override;
  void saveRecordsInTurn() override;
  std::shared_ptr<UploadStepHands> newStepRequest(std::optional<ns::Data> body) override;
  void openUploadSession() override;
  void setPlannedFileUrl(std::optional<std::string> url) override { fileUrl_ = std::move(url); }
  std::shared_ptr<DocUpload> plannedUpload() const override;
  void setPlannedUpload(const std::shared_ptr<DocUpload>& record) override;
  std::shared_ptr<DocUpload> uploadInFlight() override { return getIsUploading(); }
  std::string stagingFolder() override;
  void showUploadToast(std::string_view text) override;
  // A "file:///" URL, else a path under the user's cache folder.
  std::optional<std::string> partSourcePath(const DocUpload& record) override;
  void failMissingSource() override;
  std::shared_ptr<ph::AssetRepresentation> partRepresentation() const override;
  void alertNotice(const std::optional<std::string>& asked, const std::optional<std::string>& given) override {
    alertNotice_backName(asked, given);
  }
  void setRowsLocked(bool locked) override;
  void refreshUploadList() override;
  void startNextUpload() override;
  void showUploadProgress(float progress, std::int64_t uploaded, std::int64_t expected, const TransferRun& run) override;
  void oneFileFinishUpload(const std::shared_ptr<DocUpload>& record) override;
  std::string appGroup() const override;
  void showFinishedUpload(const std::shared_ptr<DocUpload>& record) override;
  bool takesOtherRoad(const ns::Dictionary& partSizeAnswer, const std::shared_ptr<DocUpload>& record) override;
  // The form upload's end for the record: finished and shown, or failed;
  // the next upload starts.
  void endFormUpload(const std::shared_ptr<DocUpload>& record, const std::optional<ns::Dictionary>& answer);

  std::weak_ptr<UploadViewController> uploadProgressDelegate_;
  std::optional<std::string> fileUrl_;
  std::optional<std::string> fileOriginalUrl_;
  ns::URLSessionTaskPtr partsUploadTask_;
  // The form upload's state.
  ns::Array uploadQueueArr_;
  std::int64_t uploadTotalBufferLength_ = 0;
  std::uint64_t uploadingNumber_ = 0;
  std::uint64_t uploadSuccessNumber_ = 0;
  bool isUploading_ = false;
  std::shared_ptr<KMUploadRequest> uploadRequest_;
  // The answer of the entry last sent, when the server took it.
  std::optional<ns::Dictionary> formAnswer_;
  FinishedFileEntry finishedEntry_;
};
