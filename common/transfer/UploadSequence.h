// The multipart sequence of one upload record that both generations' upload
// drivers run once its source is known: the part size, the plan, the start
// or the resume, each part cut into the staging file and sent, each part's
// end recorded, and the three closing steps. The state lives in the store's
// upload members and on the record, so a fresh driver carries the upload on;
// a generation hands in its store, requests, source, list and follow-ups.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/request/BaseRequestCore.h"
#include "common/transfer/TransferRun.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"

class DataStoreCore;
class DocUpload;
class UploadStepHands;
namespace ph {
class AssetRepresentation;
}

class UploadDriverHands {
 public:
  virtual ~UploadDriverHands() = default;

  virtual DataStoreCore& uploadStore() = 0;
  // The change inside the tree context's perform-and-wait, saved when asked.
  virtual void changeRecord(const std::function<void()>& change, bool save) = 0;
  // The records saved a little later (UploadControl::saveSoon), without
  // waiting for it.
  virtual void saveRecordsSoon() = 0;
  // The records saved next on the context's queue (UploadControl::
  // saveInTurn), without waiting for it.
  virtual void saveRecordsInTurn() = 0;
  // A fresh step request of the generation, driven by this driver and kept
  // in the store's uploadRequestArr (a stop cancels it).
  virtual std::shared_ptr<UploadStepHands> newStepRequest(std::optional<ns::Data> body) = 0;
  // The upload session made, if no step has made it yet: the parts an
  // earlier run left come back with it, and only then can a resume find them.
  virtual void openUploadSession() = 0;
  // The driver's own fields of the planned upload.
  virtual void setPlannedFileUrl(std::optional<std::string> fileUrl) = 0;
  virtual std::optional<std::string> fileOriginalUrl() const = 0;
  virtual void setFileOriginalUrl(std::optional<std::string> originalUrl) = 0;
  // The record last planned (per generation), read under its lock.
  virtual std::shared_ptr<DocUpload> plannedUpload() const = 0;
  virtual void setPlannedUpload(const std::shared_ptr<DocUpload>& record) = 0;

  // getIsUploading: the one record in flight.
  virtual std::shared_ptr<DocUpload> uploadInFlight() = 0;
  // The generation's folder of staging files (made).
  virtual std::string stagingFolder() = 0;
  virtual void showUploadToast(std::string_view text) = 0;
  // The file the parts are cut from; nothing when it cannot be found.
  virtual std::optional<std::string> partSourcePath(const DocUpload& record) = 0;
  // The source cannot be read: the record fails, the user is told, the next
  // upload starts.
  virtual void failMissingSource() = 0;
  // The album asset the parts are cut from, when the source is one of the
  // asset library's: its name, size and URL stand for the record's. Null
  // for a file.
  virtual std::shared_ptr<ph::AssetRepresentation> partRepresentation() const { return nullptr; }
  // The part-size answer chooses another road (the form upload); YES when
  // it did and the sequence goes no further.
  virtual bool takesOtherRoad(const ns::Dictionary& partSizeAnswer, const std::shared_ptr<DocUpload>& record) {
    (void)partSizeAnswer;
    (void)record;
    return false;
  }
  // The name the server gave cannot be kept (the record failed, the queue
  // goes on); YES when so.
  virtual bool refusesServerName(const std::shared_ptr<DocUpload>& record, const std::optional<std::string>& name) {
    (void)record;
    (void)name;
    return false;
  }
  virtual void alertNotice(const std::optional<std::string>& asked, const std::optional<std::string>& given) = 0;
  // The list's row taps are ignored (YES) while a step runs.
  virtual void setRowsLocked(bool locked) { (void)locked; }
  virtual void refreshUploadList() = 0;
  virtual void startNextUpload() = 0;
  virtual void showUploadProgress(float progress, std::int64_t uploaded, std::int64_t expected, const TransferRun& run) = 0;
  virtual void oneFileFinishUpload(const std::shared_ptr<DocUpload>& record) = 0;
  // The staging files and an extra export, removed after the end.
  virtual std::optional<std::string> exportedSource() const { return std::nullopt; }
  virtual std::string appGroup() const = 0;
  // Inside the change that finishes the record, before its save: the
  // file's entry in the tree, where the lists will take it so, goes into
  // that one save.
  virtual void enterFinishedFile(const std::shared_ptr<DocUpload>& record) { (void)record; }
  // The finished file reaches the document lists (main queue), and the
  // next upload starts half a second later.
  virtual void showFinishedUpload(const std::shared_ptr<DocUpload>& record) = 0;
  // The road's ask for the file an end made (its metadata), made before the
  // record is finished; nothing where the road asks none.
  virtual std::optional<RequestOutcome> askEndedFile(const std::string& docid) {
    (void)docid;
    return std::nullopt;
  }
};

namespace UploadSequence {

// The start of startUploadWithDocUpload: another record in flight goes back
// to waiting, the store's upload state is reset to the record's, and the
// record (with a source) is taken up: uploading, saved, the upload in
// flight with a fresh staging file; without room on the device it is
// paused with the notice. YES when its source is to be prepared now.
bool takeUp(UploadDriverHands& driver, const std::shared_ptr<DocUpload>& record);

// upload:withOriginalPath:withDocupload: (the record must be uploading).
void plan(UploadDriverHands& driver, const std::optional<std::string>& originalPath,
          const std::shared_ptr<DocUpload>& record);
// startNewUpload: step 1 and the same-name notice; nothing when it failed.
std::optional<ns::Dictionary> startNewUpload(UploadDriverHands& driver);
// bodyDataWithFileData: the start's body; nothing without a name.
std::optional<ns::Data> startBody(UploadDriverHands& driver);
// circleUploadRequestWithIndexCircleReuquest: part `index` (from 1).
void sendPart(UploadDriverHands& driver, std::uint64_t index);
// getSubBufferData…: part `index` of `total` cut into the staging file;
// its path, nothing when the source cannot be read or the staging file
// written (`error` tells which).
std::optional<std::string> cutPart(UploadDriverHands& driver, std::uint64_t index, std::uint64_t total,
                                   ns::ErrorPtr* error = nullptr);
// A source prepared for the upload (an exported picture) could not be
// written: the record pauses, told so, when the device could not write it;
// else the source counts as missing.
void sourceNotWritten(UploadDriverHands& driver, const ns::ErrorPtr& error);
// sendEtagAndSendNextPart:inTask: the part of the expected task recorded,
// then the next part or the completion.
void partEnded(UploadDriverHands& driver, const std::optional<ns::Dictionary>& etagDic,
               const ns::URLSessionTaskPtr& task);
// didSendBodyDataProgress:…: bytes of the part in flight added while they
// stay within the record's size.
void addSentBytes(DataStoreCore& store, std::int64_t bytesSent);
// partsUploadComplete: completion, storage completion and end; the record
// finished. The end's answer, nothing when the sequence stopped.
std::optional<ns::Dictionary> complete(UploadDriverHands& driver);
// The record in flight is the one planned, with the fileUrl noted for it.
bool isStillThePlannedUpload(UploadDriverHands& driver);

}  // namespace UploadSequence
