#include "common/transfer/UploadSequence.h"

#include <algorithm>
#include <utility>

#include "common/model/FolderStructEntities.h"
#include "common/request/AnswerReading.h"
#include "common/request/RequestTableCheck.h"
#include "common/store/DataStoreCore.h"
#include "common/store/TreeEntries.h"
#include "common/transfer/CarriedParts.h"
#include "common/transfer/StepRetries.h"
#include "common/transfer/TransferAnswers.h"
#include "common/transfer/UploadControl.h"
#include "common/transfer/UploadParts.h"
#include "common/transfer/UploadStepFrame.h"
#include "common/transfer/UploadSteps.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/photos/AssetsLibrary.h"

namespace UploadSequence {

namespace {

constexpr std::int64_t kUploadingStatus = static_cast<std::int64_t>(DocUploadStatus::Uploading);
constexpr std::int64_t kFailedStatus = static_cast<std::int64_t>(DocUploadStatus::Failed);
constexpr std::int64_t kWaitingStatus = static_cast<std::int64_t>(DocUploadStatus::Waiting);
constexpr std::int64_t kPausedStatus = static_cast<std::int64_t>(DocUploadStatus::Paused);
constexpr std::int64_t kFinishedStatus = static_cast<std::int64_t>(DocUploadStatus::Finished);

std::shared_ptr<DocUpload> recordInFlight(UploadDriverHands& driver) {
  return std::dynamic_pointer_cast<DocUpload>(driver.uploadStore().currentDocUpload());
}

std::uint64_t plannedPartCount(UploadDriverHands& driver) {
  const ns::Array info = driver.uploadStore().uploadTimesInfoArr();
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

// What proves the version of the record's source now: the library file an
// export made at this start came from, else the file its parts are read
// from.
std::optional<ns::FileVersion> sourceVersionNow(UploadDriverHands& driver, const DocUpload& record) {
  DataStoreCore& store = driver.uploadStore();
  if (auto exported = store.uploadExportedFrom()) return exported;
  if (auto representation = driver.partRepresentation()) {
    const auto file = representation->fileOnDevice();
    return file ? ns::File::ownFileVersion(*file) : std::nullopt;
  }
  const auto source = driver.partSourcePath(record);
  return source ? ns::File::ownFileVersion(*source) : std::nullopt;
}

// The version the upload's parts are of, as its record keeps it.
std::optional<std::string> partsVersionText(DataStoreCore& store) {
  auto version = store.uploadExportedFrom();
  if (!version) version = store.uploadSourceVersion();
  return version ? std::optional<std::string>(UploadParts::versionText(*version)) : std::nullopt;
}

// The version a part was read from, kept for the next parts; the record
// takes it with the first, saved before that part can go, so that a part
// of this run that outlives it (a kill, a pause) is known by its version.
void keepReadVersion(UploadDriverHands& driver, std::optional<ns::FileVersion> version) {
  DataStoreCore& store = driver.uploadStore();
  const bool taken = version && !store.uploadSourceVersion();
  store.setUploadSourceVersion(std::move(version));
  auto record = recordInFlight(driver);
  if (!taken || !record) return;
  const auto text = partsVersionText(store);
  if (record->sourceVersion() != text) driver.changeRecord([&] { record->setSourceVersion(text); }, true);
}

// The record whose parts were sent is still the one in flight, uploading.
bool isCompletingRecord(UploadDriverHands& driver, const std::shared_ptr<DocUpload>& record) {
  if (!record || record->status() != kUploadingStatus) return false;
  const ns::Array noted = driver.uploadStore().uploadTimesInfoArr();
  if (noted.size() < 2 || !noted[1].isString()) return false;
  return record->fileUrl() == noted[1].string();
}

// The file a part is sent from, and the bytes of it, when not the whole.
struct PartFile {
  std::string path;
  std::optional<ns::FileRange> range;
};

// Where part `index`'s bytes come from: a staging file an asset's bytes were
// cut into, or the part's place in a local source, sent from there (a copy
// would cost as much again as the sending, and keeps the part no safer from
// a source changed under it: the session tells one changed while it was
// sent). finish() gives the file to send, nothing when the part could not be
// cut or the source no longer gives it (error() then tells a staging file
// that could not be written, or a source grown past its planned length).
class StagingCut {
 public:
  StagingCut() = default;
  explicit StagingCut(std::string staging) : staging_(std::move(staging)) {}
  static StagingCut failed(ns::ErrorPtr error) {
    StagingCut cut;
    cut.error_ = std::move(error);
    return cut;
  }
  static StagingCut inSource(std::string source, std::uint64_t index, std::uint64_t count, std::int64_t fileSize,
                             std::int64_t partSize) {
    StagingCut cut;
    cut.inSource_ = InSource{std::move(source), index, count, fileSize, partSize};
    return cut;
  }

  bool started() const { return staging_ || inSource_; }
  std::optional<PartFile> finish(UploadDriverHands& driver) {
    if (staging_) return PartFile{*staging_, std::nullopt};
    if (!inSource_) return std::nullopt;
    // Taken once the step has answered, as a copy made meanwhile would be.
    auto version = driver.uploadStore().uploadSourceVersion();
    const auto range = UploadParts::partInSource(inSource_->path, inSource_->index, inSource_->count,
                                                 inSource_->fileSize, inSource_->partSize, &error_, &version);
    keepReadVersion(driver, std::move(version));
    if (!range) return std::nullopt;
    return PartFile{inSource_->path, *range};
  }
  const ns::ErrorPtr& error() const { return error_; }

 private:
  struct InSource {
    std::string path;
    std::uint64_t index = 0, count = 0;
    std::int64_t fileSize = 0, partSize = 0;
  };
  std::optional<std::string> staging_;
  std::optional<InSource> inSource_;
  ns::ErrorPtr error_;
};

// Part `index` of `total`, cut when it comes from an asset; not started
// when the source is missing or shorter than the part.
StagingCut startCut(UploadDriverHands& driver, std::uint64_t index, std::uint64_t total) {
  DataStoreCore& store = driver.uploadStore();
  auto record = recordInFlight(driver);
  auto staging = pathOfUploadFileText(store.tempUpaloadUrl());
  if (!record || !staging) return StagingCut();
  // An asset's bytes come through the asset library, on this thread as ever.
  if (driver.partRepresentation()) {
    ns::ErrorPtr error;
    auto cut = cutPart(driver, index, total, &error);
    return cut ? StagingCut(*cut) : StagingCut::failed(error);
  }
  auto source = driver.partSourcePath(*record);
  const std::int64_t length = UploadParts::partLength(index, total, store.reptSize(), store.partSize());
  if (!source || index == 0 || length < 0) return StagingCut();
  // A source that is gone or shorter than the part is known before the step
  // goes: no step is asked for a part that cannot be sent.
  const auto size = ns::File::ownFileSize(*source);
  const auto end = static_cast<std::uint64_t>(UploadParts::partOffset(index, store.partSize()) + length);
  if (!size || *size < end) return StagingCut();
  return StagingCut::inSource(*source, index, total, store.reptSize(), store.partSize());
}

// The record paused with what went wrong told: nothing runs for it, and its
// upload goes on from its recorded parts at its next start.
void pauseTelling(UploadDriverHands& driver, const std::shared_ptr<DocUpload>& record, std::string_view text) {
  if (record) driver.changeRecord([&] { record->setStatus(kPausedStatus); }, true);
  driver.showUploadToast(text);
  driver.refreshUploadList();
}

// A part that could not be cut: a source that is gone fails the record; a
// staging file the device could not write (no room, a read-only home)
// pauses it, told so.
void partNotCut(UploadDriverHands& driver, const ns::ErrorPtr& error) {
  const auto text = UploadParts::stagingWriteFailureText(error);
  if (!text) return driver.failMissingSource();
  ns::Log("upload: the part's staging file could not be written: " + error->localizedDescription());
  pauseTelling(driver, recordInFlight(driver), *text);
}

// sendPart with the part's copy, when already started.
// `beforeStep`, when given, runs once the part's step has read what it
// needs of the record and before the step goes (on every way out).
// `storeTableText`: the text of the table the store holds, when known; the
// store takes the record's table only when that differs.
void sendCutPart(UploadDriverHands& driver, std::uint64_t index, std::optional<StagingCut> early,
                 std::function<void()> beforeStep = nullptr, const std::string* storeTableText = nullptr);
// The first part of a resume: the one an earlier run left, when there is
// one to go on with, else sent.
void resumeAt(UploadDriverHands& driver, const std::shared_ptr<DocUpload>& record, std::uint64_t index);

}  // namespace

bool takeUp(UploadDriverHands& driver, const std::shared_ptr<DocUpload>& docUpload) {
  DataStoreCore& store = driver.uploadStore();
  if (auto inFlight = driver.uploadInFlight()) {
    const bool same = docUpload && (inFlight == docUpload || (inFlight->docID() && inFlight->docID() == docUpload->docID()));
    if (!same) {
      driver.changeRecord(
          [&] {
            if (inFlight->status().value_or(kWaitingStatus) != kWaitingStatus) inFlight->setStatus(kWaitingStatus);
          },
          true);
    }
  }
  store.setIsFirstEnterAPP(false);
  store.setIsUploadCancelled(false);
  // An export this start makes tells what it was made from.
  store.setUploadExportedFrom(std::nullopt);
  store.setUploadProgress(docUpload ? static_cast<float>(docUpload->progress().value_or(0)) : 0.0f);
  store.setUploadedLength(docUpload ? docUpload->uploadedSize().value_or(0) : 0);
  store.setUploadRequestArr({});
  if (!docUpload || docUpload->fileUrl().value_or("").empty()) return false;

  driver.refreshUploadList();
  // A waiting record is saved soon, not waited for: a kill before the save
  // lands leaves it waiting, which only starts it again. Any other record
  // (paused, failed) is saved at once, so a kill cannot undo its start.
  const bool wasWaiting = docUpload->status().value_or(kWaitingStatus) == kWaitingStatus;
  driver.changeRecord([&] { docUpload->setStatus(kUploadingStatus); }, !wasWaiting);
  if (wasWaiting) driver.saveRecordsSoon();
  if (!store.sFlagIsLogin()) return false;
  store.setCurrentDocUpload(docUpload);
  driver.refreshUploadList();

  // A part an earlier run left may still be reading its staging file; the
  // resume takes that part over.
  driver.openUploadSession();
  const std::string fileName = UploadParts::stagingFileNameOfRecord(UploadParts::recordKeyOf(*docUpload),
                                                                    docUpload->parentDocID(), docUpload->docName());
  const std::string staging = driver.stagingFolder() + "/" + fileName;
  const std::string stagingURL = ns::URL::fileURLWithPath(staging).absoluteString();
  if (store.tempUpaloadUrl() != stagingURL) removeUploadFileIfAny(store.tempUpaloadUrl());
  store.setTempUpaloadUrl(stagingURL);
  if (!UploadStepFrame::hasCarriedParts(*docUpload)) removeUploadFileIfAny(staging);

  if (!UploadParts::hasRoomToStart(DataStoreCore::freeDiskSpaceInBytes())) {
    // Paused, not left uploading: nothing runs for it, and the next start
    // would otherwise take it for the upload in flight.
    pauseTelling(driver, docUpload, UploadParts::kNoSpaceText);
    return false;
  }
  return true;
}

bool isStillThePlannedUpload(UploadDriverHands& driver) {
  auto current = recordInFlight(driver);
  if (!current || driver.plannedUpload() != current) return false;
  const ns::Array info = driver.uploadStore().uploadTimesInfoArr();
  return info.size() >= 2 && info[1].isString() && current->fileUrl() == info[1].string();
}

void plan(UploadDriverHands& driver, const std::optional<std::string>& originalPath,
          const std::shared_ptr<DocUpload>& docUpload) {
  if (!docUpload || docUpload->status().value_or(kWaitingStatus) != kUploadingStatus) return;
  DataStoreCore& store = driver.uploadStore();
  auto sizeRequest = driver.newStepRequest(std::nullopt);
  auto answer = UploadStepFrame::sendPartMinSize(*sizeRequest, sizeRequest.get());
  if (!answer || answer->empty()) return;
  if (driver.takesOtherRoad(*answer, docUpload)) return;

  const std::int64_t partSize = UploadParts::partSizeFor(answer->get("size"));
  store.setPartSize(partSize);
  // The first part read from here on takes the source's version.
  store.setUploadSourceVersion(std::nullopt);
  const auto representation = driver.partRepresentation();
  store.setReptFileName(representation ? std::optional<std::string>(representation->filename()) : docUpload->docName());
  const std::int64_t fileSize = representation ? representation->size() : docUpload->dataSize().value_or(0);
  store.setReptSize(fileSize);
  driver.setRowsLocked(true);
  driver.setPlannedFileUrl(representation ? representation->url() : docUpload->fileUrl());
  driver.setFileOriginalUrl(originalPath);

  const std::uint64_t count = UploadParts::partCount(fileSize, partSize);
  store.setTotalUploadTimes(count);
  auto current = recordInFlight(driver);
  if (!current) current = docUpload;
  store.setUploadTimesInfoArr(
      ns::Array{ns::Value(std::to_string(count)), current->fileUrl() ? ns::Value(*current->fileUrl()) : ns::Value()});
  driver.setPlannedUpload(current);

  if (!current->uploadid().value_or("").empty()) {
    driver.setRowsLocked(false);
    auto resume = UploadParts::resumePoint(*current, partSize, count);
    // The parts sent before a pause or a relaunch go on only with the
    // version of the source they were read from, as the record keeps it.
    if (resume) {
      const auto now = sourceVersionNow(driver, *current);
      switch (UploadParts::resumeByVersion(current->sourceVersion(), now, resume->nextIndex)) {
        case UploadParts::VersionResume::Fail:
          ns::Log("upload: the source changed since its recorded parts were read from it");
          UploadStepFrame::takeOverCarriedPart(store, current, 0);
          // Started again by hand, it uploads the file as it is now.
          driver.changeRecord([&] { UploadParts::forgetMultipartUpload(*current); }, true);
          driver.failMissingSource();
          return;
        case UploadParts::VersionResume::StartAgain:
          ns::Log("upload: nothing proves the recorded parts are of the source as it is; it starts again at part 1");
          resume.reset();
          break;
        case UploadParts::VersionResume::GoOn:
          // A source read itself is read on as that version.
          if (current->sourceVersion() && !store.uploadExportedFrom()) store.setUploadSourceVersion(now);
          break;
      }
    }
    if (resume) {
      store.setUploadProgress(resume->progress);
      store.setUploadedLength(resume->uploadedLength);
      store.setIndexUploadTimes(resume->nextIndex);
      store.setPartsMessageDic(resume->table);
      // An empty file still sends its one empty part.
      if (resume->nextIndex <= std::max<std::uint64_t>(count, 1)) {
        resumeAt(driver, current, resume->nextIndex);
      } else {
        UploadStepFrame::takeOverCarriedPart(store, current, 0);
        if (current->status().value_or(kWaitingStatus) != kFailedStatus) {
          complete(driver);
          driver.oneFileFinishUpload(current);
        }
      }
      return;
    }
    UploadStepFrame::takeOverCarriedPart(store, current, 0);
    // Cut with another part size, or of no proven version: those parts
    // cannot be joined with new ones.
    driver.changeRecord([&] { UploadParts::forgetMultipartUpload(*current); }, true);
  }
  store.setUploadProgress(0);
  store.setUploadedLength(0);
  store.setUploadExpectedLength(0);
  store.setIndexUploadTimes(1);
  store.setPartsMessageDic(ns::Dictionary{});
  // Part 1 of a file is found in its source before the upload is opened
  // (an asset's bytes are read only when the part goes).
  std::optional<StagingCut> firstCut;
  if (!driver.partRepresentation() && !driver.fileOriginalUrl()) firstCut.emplace(startCut(driver, 1, count));
  if (startNewUpload(driver)) {
    driver.setRowsLocked(false);
    sendCutPart(driver, store.indexUploadTimes(), std::move(firstCut));
  }
}

std::optional<ns::Dictionary> startNewUpload(UploadDriverHands& driver) {
  if (driver.fileOriginalUrl()) return std::nullopt;
  auto record = recordInFlight(driver);
  if (!record) return std::nullopt;
  auto body = startBody(driver);
  if (!body) {
    // Without a name nothing can be opened: the record fails rather than
    // stay uploading with nothing running.
    driver.changeRecord([&] { record->setStatus(kFailedStatus); }, true);
    driver.refreshUploadList();
    driver.startNextUpload();
    return std::nullopt;
  }
  auto request = driver.newStepRequest(body);
  auto answer = UploadStepFrame::sendInitMultiUpload(*request, body, request.get());
  if (!answer) return std::nullopt;

  auto textOf = [&](std::string_view key) -> std::optional<std::string> {
    const ns::Value* value = answer->find(key);
    if (!value || !value->isString()) return std::nullopt;
    return value->string();
  };
  const auto backName = textOf("name");
  // Saved before any part goes: a kill from here on resumes this upload
  // rather than open a second one on the server.
  driver.changeRecord(
      [&] {
        record->setDocID(textOf("docid"));
        // A start answer without a name leaves the row its own.
        if (!backName.value_or("").empty()) record->setDocName(backName);
        record->setRev(textOf("rev"));
        record->setUploadid(textOf("uploadid"));
      },
      true);
  driver.alertNotice(driver.uploadStore().reptFileName(), backName);
  if (driver.refusesServerName(record, backName)) return std::nullopt;
  return answer;
}

std::optional<ns::Data> startBody(UploadDriverHands& driver) {
  auto record = recordInFlight(driver);
  if (!record) return std::nullopt;
  if (!record->parentDocID()) driver.changeRecord([&] { record->setParentDocID(std::string()); }, true);
  if (!record->docName()) return std::nullopt;
  std::int64_t mtime = 0;
  if (auto date = record->fileDate()) mtime = static_cast<std::int64_t>(date->timeIntervalSince1970() * 1000000.0);
  ns::Dictionary body = UploadSteps::initMultiUploadBody(record->parentDocID().value_or(""),
                                                         record->dataSize().value_or(0), *record->docName(), mtime,
                                                         driver.uploadStore().sIpAddress().value_or(""));
  return UploadSteps::stepBodyOf(body);
}

void sendPart(UploadDriverHands& driver, std::uint64_t index) { sendCutPart(driver, index, std::nullopt); }

namespace {

void resumeAt(UploadDriverHands& driver, const std::shared_ptr<DocUpload>& record, std::uint64_t index) {
  // A later part still on its way is kept where parts are read in place:
  // an asset's parts are cut into the one staging file it reads.
  auto carried =
      UploadStepFrame::takeOverCarriedPart(driver.uploadStore(), record, index, !driver.partRepresentation());
  if (!carried) return sendPart(driver, index);
  if (carried->kind == CarriedParts::TakeOver::Kind::Ended) {
    ns::Log("upload: part " + std::to_string(index) + " of an earlier run reached the storage; the upload goes on after it");
    return partEnded(driver, carried->etag, carried->task);
  }
  ns::Log("upload: part " + std::to_string(index) + " of an earlier run is still on its way; the upload waits for it");
  // Held like a part sent now, so that a stop cancels it.
  driver.newStepRequest(std::nullopt)->holdUploadTask(carried->task);
}

}  // namespace

namespace {

void sendCutPart(UploadDriverHands& driver, std::uint64_t index, std::optional<StagingCut> early,
                 std::function<void()> beforeStep, const std::string* storeTableText) {
  UploadControl::RunsOnce readDone(std::move(beforeStep));
  DataStoreCore& store = driver.uploadStore();
  auto record = recordInFlight(driver);
  if (!isStillThePlannedUpload(driver) || record->status().value_or(kWaitingStatus) != kUploadingStatus) return;
  ns::Dictionary body = UploadSteps::uploadPartBody(record->docID().value_or(""), record->rev().value_or(""),
                                                    record->uploadid().value_or(""), index,
                                                    store.sIpAddress().value_or(""), store.sUseHttps());
  // Read before the save begins: the part's bytes then wait for no read.
  UploadParts::PartTaskName name{record->docID().value_or(""), record->uploadid().value_or(""), index};
  const std::optional<std::string> fileUrl = record->fileUrl();
  readDone();
  StagingCut cut = early ? std::move(*early) : startCut(driver, index, plannedPartCount(driver));
  if (!cut.started()) {
    partNotCut(driver, cut.error());
    return;
  }
  auto partRequest = driver.newStepRequest(std::nullopt);
  auto answer = UploadStepFrame::sendUploadPart(*partRequest, body, partRequest.get());
  auto partFile = cut.finish(driver);
  if (!answer || answer->empty()) return;
  if (!partFile) {
    partNotCut(driver, cut.error());
    return;
  }
  auto storageRequest = driver.newStepRequest(std::nullopt);
  UploadStepFrame::sendPart(*storageRequest, *answer, std::nullopt, partFile->path, storageRequest.get(),
                            std::move(name), partFile->range, fileUrl);
  if (auto text = record->partsMessageDic(); text && (!storeTableText || *text != *storeTableText)) {
    if (auto table = UploadSteps::tableFromText(*text)) store.setPartsMessageDic(std::move(*table));
  }
}

}  // namespace

std::optional<std::string> cutPart(UploadDriverHands& driver, std::uint64_t index, std::uint64_t total,
                                   ns::ErrorPtr* error) {
  DataStoreCore& store = driver.uploadStore();
  auto record = recordInFlight(driver);
  auto staging = pathOfUploadFileText(store.tempUpaloadUrl());
  if (!record || !staging) return std::nullopt;
  auto version = store.uploadSourceVersion();
  bool cut = false;
  if (auto representation = driver.partRepresentation()) {
    cut = UploadParts::cutPartOfRepresentation(*representation, index, total, store.reptSize(), store.partSize(),
                                               *staging, error, &version);
  } else if (auto source = driver.partSourcePath(*record)) {
    // The part goes over the one before it: that part's task has ended and
    // will never be sent again, and no earlier task of the upload reads this
    // file (each start of the upload makes it anew).
    cut = UploadParts::cutPart(*source, index, total, store.reptSize(), store.partSize(), *staging,
                               UploadParts::StagingWrite::InPlace, error, &version);
  }
  keepReadVersion(driver, std::move(version));
  if (!cut) return std::nullopt;
  return staging;
}

void sourceNotWritten(UploadDriverHands& driver, const ns::ErrorPtr& error) { partNotCut(driver, error); }

void partEnded(UploadDriverHands& driver, const std::optional<ns::Dictionary>& etagDic,
               const ns::URLSessionTaskPtr& task) {
  DataStoreCore& store = driver.uploadStore();
  ns::Log("sendEtagAndSendNextPart " + (etagDic ? ns::Value(*etagDic).description() : std::string("(null)")));
  if (!task || store.checkUploadTask() != task) {
    ns::Log("-------checkTask != task");
    return;
  }
  if (!isStillThePlannedUpload(driver)) {
    ns::Log("两个DocUpload不相等sendEtagAndSendNextPart");
    return;
  }
  auto record = recordInFlight(driver);
  // A part read from its source while the source changed, or from a source
  // that is no longer the version the earlier parts came from, may make a
  // document of two versions: it never counts, and the upload of a file
  // that is no longer the one planned ends, as for a source grown past its
  // length.
  if (task->uploadFileChangedWhileSent() || !UploadParts::isStillVersion(store.uploadSourceVersion())) {
    ns::Log("upload: the source changed while part " + std::to_string(store.indexUploadTimes()) + " was sent");
    driver.failMissingSource();
    return;
  }
  // The record's table wins over the store's; each is copied only when taken
  // (the one this upload wrote last is handed over: it is written anew).
  std::optional<ns::Dictionary> stored;
  if (auto text = record->partsMessageDic()) stored = UploadSteps::takeTableFromText(*text);
  ns::Dictionary table = stored ? std::move(*stored) : store.partsMessageDic().value_or(ns::Dictionary{});
  driver.setRowsLocked(true);
  const std::uint64_t index = store.indexUploadTimes();
  const std::uint64_t count = plannedPartCount(driver);
  const bool last = index >= count;
  const std::int64_t length = UploadParts::partLength(index, count, store.reptSize(), store.partSize());
  std::optional<std::string> etag;
  if (etagDic) {
    if (const ns::Value* value = etagDic->find("Etag"); value && value->isString()) etag = value->string();
  }
  // The part just sent is done with the staging file: the next one's cut
  // may go over it.
  const bool nextCarried =
      index + 1 <= count &&
      CarriedParts::holds(record->docID().value_or(""), record->uploadid().value_or(""), index + 1);
  std::optional<StagingCut> nextCut;
  if (index + 1 <= count && !nextCarried) nextCut.emplace(startCut(driver, index + 1, count));
  UploadSteps::recordPart(table, index, etag, last ? length : store.partSize());
  store.setPartsMessageDic(table);
  const std::string tableText = UploadSteps::tableText(std::move(table));
  // Saved next, not waited for: the next part's ask and its bytes go on
  // meanwhile, and its record is made on the same queue only after this
  // save, so a part the storage acknowledged is durable before the next
  // one's record, and no record ever names a part the storage did not
  // acknowledge. A kill before the save lands sends this part once more
  // (the one part a kill can send again after its acknowledgement: the
  // storage keeps the last bytes sent for a part number, and these are the
  // same bytes); the next part, if its bytes went, is carried and taken
  // over after it.
  driver.changeRecord(
      [&] {
        record->setCurrentPartIndex(std::to_string(index));
        record->setPartsMessageDic(tableText);
        record->setSourceVersion(partsVersionText(store));
        if (!last) {
          record->setProgress(static_cast<double>(store.uploadProgress()));
          record->setUploadedSize(store.uploadedLength());
        }
      },
      false);
  // Saved next on the tree's queue, once the next part's step has read the
  // record: a read waits out a save in progress, and the step and the
  // part's bytes go while the save reaches the disk.
  std::function<void()> save = [&driver] { driver.saveRecordsInTurn(); };
  if (!last) driver.setRowsLocked(false);
  store.setIndexUploadTimes(index + 1);
  store.setUploadRequestArr({});
  if (index + 1 <= count && nextCarried) {
    // Carried from a run that ended while this part's record committed.
    save();
    resumeAt(driver, record, index + 1);
  } else if (index + 1 <= count) {
    sendCutPart(driver, index + 1, std::move(nextCut), std::move(save), &tableText);
  } else {
    save();
    complete(driver);
  }
}

void addSentBytes(DataStoreCore& store, std::int64_t bytesSent) {
  auto put = std::dynamic_pointer_cast<DocUpload>(store.putDocUpload());
  auto current = std::dynamic_pointer_cast<DocUpload>(store.currentDocUpload());
  if (!put || !current || put->docID() != current->docID()) return;
  const std::int64_t dataSize = current->dataSize().value_or(0);
  const std::int64_t sent = store.uploadedLength() + bytesSent;
  if (sent > dataSize) {
    ns::Log("上传大小超出范围啦！！！");
    return;
  }
  store.setUploadedLength(sent);
  store.setUploadProgress(dataSize > 0 ? static_cast<float>(sent) / static_cast<float>(dataSize) : 0.0f);
}

namespace {

// Where the road asks for the file the end made, that answer decides: only
// the file's own object says the server holds it (its metadata is kept for
// the file's entry in the tree). An errcode (404006: no such file) or no
// answer goes through the end's rows (a failed connection pauses it); any
// other answer, a "complete already" too, through the check's own row
// (asked once), so nothing is told done that the server may not hold. The
// record is not finished and its source stays.
bool serverHoldsEndedFile(UploadDriverHands& driver, const std::shared_ptr<DocUpload>& record,
                          UploadStepHands& endRequest) {
  const std::string docid = record->docID().value_or("");
  if (docid.empty()) return true;
  const auto asked = driver.askEndedFile(docid);
  if (!asked) return true;
  const TransferAnswers::Table* answers = endRequest.uploadRoad().answers;
  const auto verdict = answers ? TransferAnswers::judge(*answers, TransferAnswers::kEndedFileCheck, *asked)
                               : TransferAnswers::Verdict::Unproven;
  if (verdict == TransferAnswers::Verdict::Success) {
    TreeEntries::keepEndedFileMetadata(docid, RequestAnswer::dictionary(asked->data));
    return true;
  }
  ns::Log("upload: the server does not show the file of the end; the upload failed");
  StepRetries::InHand inHand(TransferAnswers::kEndedFileCheck);
  if (verdict == TransferAnswers::Verdict::NoAnswer ||
      UploadControl::errcodeTellsOfFile(RequestTableCheck::errcodeOf(asked->data)))
    endRequest.uploadStepFailed(asked->data, asked->response, asked->error);
  else
    endRequest.uploadAnswerUnusable(asked->response);
  return false;
}

}  // namespace

std::optional<ns::Dictionary> complete(UploadDriverHands& driver) {
  DataStoreCore& store = driver.uploadStore();
  auto record = recordInFlight(driver);
  if (!isCompletingRecord(driver, record)) return std::nullopt;

  driver.setRowsLocked(true);
  driver.showUploadProgress(store.uploadProgress(), store.uploadedLength(), record->dataSize().value_or(0),
                            TransferRun::ofUploadInFlight(store));

  const ns::Dictionary completeBody = UploadSteps::completeUploadBody(
      record->docID().value_or(""), record->rev().value_or(""), record->uploadid().value_or(""),
      UploadSteps::partinfo(store.partsMessageDic().value_or(ns::Dictionary{})), store.sIpAddress().value_or(""),
      store.sUseHttps());
  auto completeRequest = driver.newStepRequest(std::nullopt);
  const auto answer = UploadStepFrame::sendCompleteUpload(*completeRequest, completeBody, completeRequest.get());
  if (!answer || answer->empty()) return std::nullopt;

  // An answer of another form goes no further.
  const auto split = UploadSteps::splitCompletionAnswer(*answer);
  if (!split) return std::nullopt;
  const ns::Value authrequest = split->object.get("authrequest");
  if (!authrequest.isArray()) return std::nullopt;
  const ns::Date uploadDate = UploadControl::uploadDateOfStorageRequest(authrequest).value_or(ns::Date::date());

  if (!store.sFlagIsLogin()) return std::nullopt;
  auto storageRequest = driver.newStepRequest(std::nullopt);
  // No end for parts the storage has not joined: the file service may take
  // an end as the upload's and report it finished without a file. A join
  // that failed is tried again a little later, a few times, then given up.
  if (!UploadStepFrame::joinParts(*storageRequest, split->object, split->body, storageRequest.get())) {
    driver.setRowsLocked(false);
    return std::nullopt;
  }

  const ns::Dictionary endBody = UploadSteps::endUploadBody(record->docID().value_or(""), record->rev().value_or(""));
  if (!store.sFlagIsLogin()) return std::nullopt;
  auto endRequest = driver.newStepRequest(std::nullopt);
  auto ended = UploadStepFrame::sendEndUpload(*endRequest, endBody, endRequest.get());
  if (!ended || !serverHoldsEndedFile(driver, record, *endRequest)) {
    driver.setRowsLocked(false);
    return std::nullopt;
  }

  // Saved at once: a kill before the next save must not upload the file again.
  // A finished record counts every byte, its last part's too.
  driver.changeRecord(
      [&] {
        record->setStatus(kFinishedStatus);
        UploadControl::countEveryByte(*record, record->dataSize().value_or(0));
        auto current = std::dynamic_pointer_cast<DocUpload>(store.currentDocUpload());
        if (current && current->docID() == record->docID()) current->setStatus(kFinishedStatus);
        record->setUploadDate(uploadDate);
        driver.enterFinishedFile(record);
      },
      true);

  UploadControl::removeFinishedUploadFiles(store.tempUpaloadUrl(), driver.exportedSource(), record->fileUrl(),
                                           driver.appGroup());
  // The lists show it; half a second later the next upload starts.
  driver.showFinishedUpload(record);
  driver.setRowsLocked(false);
  return ended;
}

}  // namespace UploadSequence
