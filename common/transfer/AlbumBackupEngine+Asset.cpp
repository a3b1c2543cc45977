// One album backup asset from the library to a confirmed file in the backup
// folder: the part plan, the multipart upload with its parts recorded as
// they end (so a killed asset resumes at the next part), the completion and
// the confirmation. Parts are cut into the part file and streamed from it.
// An asset that changes on its way is taken again as it is now.
#include <algorithm>
#include <atomic>

#include "common/model/FolderStructEntities.h"
#include "common/request/BaseRequestCore.h"
#include "common/store/TreeEntries.h"
#include "common/store/DataStoreCore.h"
#include "common/transfer/AlbumBackupEngine.h"
#include "common/transfer/AlbumBackupErrorTable.h"
#include "common/transfer/AlbumBackupRequestFrame.h"
#include "common/transfer/CarriedParts.h"
#include "common/transfer/StepRetries.h"
#include "common/transfer/UploadControl.h"
#include "common/transfer/UploadParts.h"
#include "common/transfer/UploadSteps.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLSessionTask.h"

namespace {

constexpr std::int64_t kEngineAssetFailed = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Failed);
constexpr std::int64_t kEngineAssetSucceeded = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Succeeded);
constexpr std::int64_t kEngineAssetUploading = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Uploading);
constexpr std::int64_t kEngineAssetWaiting = static_cast<std::int64_t>(DocPhotoAutoUploadStatus::Waiting);
// An asset given up: the server answered, so the backup's own failure
// text, never a failed connection's.
constexpr std::string_view kGivenUpText = AlbumBackupErrors::kBackupFailedText;
// "ospartminsize" answers this when the server has no minimum of its own.
constexpr std::int64_t kEngineNoPartMinimum = 501002;

void removeEnginePartFile(const std::optional<std::string>& path) {
  if (!path || path->empty()) return;
  auto files = ns::FileManager::defaultManager();
  if (files->fileExistsAtPath(*path) && !files->removeItemAtPath_error(*path))
    ns::Log("album backup: a temporary file could not be removed");
}

std::optional<std::string> engineTextOfAnswer(const ns::Dictionary& answer, std::string_view key) {
  const ns::Value* value = answer.find(key);
  if (!value || !value->isString()) return std::nullopt;
  return value->string();
}

// The confirmation's answer as the queue is handed it.
class ConfirmedAlbumBackupAnswer : public ns::Object {
 public:
  explicit ConfirmedAlbumBackupAnswer(ns::Dictionary answer) : answer(std::move(answer)) {}
  std::string className() const override { return "NSDictionary"; }
  ns::Dictionary answer;
};

std::atomic<std::uint64_t> partTableCopies{0};

ns::Dictionary partTableOfRecord(const DocPhotoAutoUpload& record) {
  ns::Value kept = record.messageDic();
  return kept.isDictionary() ? kept.dictionary() : ns::Dictionary{};
}

}  // namespace

#define ALBUM_BACKUP_ASSET_GETTER(Type, name) \
  Type AlbumBackupEngine::name() const {      \
    std::lock_guard lock(assetMutex_);        \
    return name##_;                           \
  }

ALBUM_BACKUP_ASSET_GETTER(std::int64_t, reptSize)
ALBUM_BACKUP_ASSET_GETTER(std::uint64_t, indexUploadTimes)
ALBUM_BACKUP_ASSET_GETTER(std::uint64_t, totalUploadTimes)
ALBUM_BACKUP_ASSET_GETTER(ns::Array, uploadTimesInfoArr)
ALBUM_BACKUP_ASSET_GETTER(ns::Dictionary, messageDic)
ALBUM_BACKUP_ASSET_GETTER(std::optional<std::string>, tempUpaloadUrl)
ALBUM_BACKUP_ASSET_GETTER(std::int64_t, uploadExpectedLength)

#undef ALBUM_BACKUP_ASSET_GETTER

#define ALBUM_BACKUP_ASSET_SETTER(Type, name, Setter) \
  void AlbumBackupEngine::Setter(Type value) {        \
    std::lock_guard lock(assetMutex_);                \
    name##_ = std::move(value);                       \
  }

ALBUM_BACKUP_ASSET_SETTER(std::int64_t, reptSize, setReptSize)
ALBUM_BACKUP_ASSET_SETTER(std::uint64_t, indexUploadTimes, setIndexUploadTimes)
ALBUM_BACKUP_ASSET_SETTER(std::uint64_t, totalUploadTimes, setTotalUploadTimes)
ALBUM_BACKUP_ASSET_SETTER(ns::Array, uploadTimesInfoArr, setUploadTimesInfoArr)
ALBUM_BACKUP_ASSET_SETTER(ns::Dictionary, messageDic, setMessageDic)

#undef ALBUM_BACKUP_ASSET_SETTER

std::uint64_t AlbumBackupEngine::partTableCopiesMade() { return partTableCopies.load(); }

std::optional<ns::Dictionary> AlbumBackupEngine::recordTableIfOther(const DocPhotoAutoUpload& record) const {
  // The engine's lock first, as everywhere a record is read under it.
  std::lock_guard lock(assetMutex_);
  return record.readValueForKey("messageDic", [this](const ns::Value& kept) -> std::optional<ns::Dictionary> {
    if (!kept.isDictionary() || kept.dictionary() == messageDic_) return std::nullopt;
    ++partTableCopies;
    return kept.dictionary();
  });
}

std::string AlbumBackupEngine::assetFileName(const DocPhotoAutoUpload& record) {
  return UploadParts::stagingFileNameOfRecord(UploadParts::recordKeyOf(record), record.parentDocID(), record.docName());
}

// ---------------------------------------------------------------- reading

void AlbumBackupEngine::failBackupAsset(const std::shared_ptr<DocPhotoAutoUpload>& record, std::uint64_t road) {
  auto self = engineSelf();
  autoSaveQueue()->async([self, record, road] {
    if (!self->isRoad(road)) return;
    StepRetries::forgetUpload(UploadParts::recordKeyOf(*record));
    self->onRecords([&] { record->setStatus(kEngineAssetFailed); });
    self->storeRecords();
    self->onePhotoUploadFinishWith(nullptr);
  });
}

void AlbumBackupEngine::assetChanged(const std::shared_ptr<DocPhotoAutoUpload>& record, std::uint64_t road) {
  if (!record) return;
  auto self = engineSelf();
  autoSaveQueue()->async([self, record, road] {
    if (!self->isRoad(road)) return;
    const std::string key = UploadParts::recordKeyOf(*record);
    const int changes = StepRetries::countFailure(key, StepRetries::kAssetChanged);
    // The parts sent are of a version that is no more: their upload is
    // never ended, and the next take opens a new one.
    CarriedParts::takeOver(record->docID().value_or(""), record->uploadid().value_or(""), 0, nullptr);
    self->changeAndSave([&] {
      AlbumBackupRequestFrame::clearMultipart(*record);
      record->setSourceVersion(std::nullopt);
    });
    if (StepRetries::triesAgain(changes)) {
      ns::Log("album backup: the asset is taken again as it is now");
      self->takeAgainAfter(StepRetries::delayAfter(changes));
      return;
    }
    ns::Log("album backup: the asset changed at each take");
    StepRetries::forgetUpload(key);
    self->giveUpAsset(record);
  });
}

void AlbumBackupEngine::assetNotWritten(const std::shared_ptr<DocPhotoAutoUpload>& record, std::uint64_t road,
                                        const ns::ErrorPtr& error) {
  const auto text = UploadParts::stagingWriteFailureText(error);
  if (!text) return failBackupAsset(record, road);
  ns::Log("album backup: the asset's export could not be written: " + error->localizedDescription());
  auto self = engineSelf();
  autoSaveQueue()->async([self, road, text = std::string(*text)] {
    if (self->isRoad(road)) self->pauseTelling(text);
  });
}

void AlbumBackupEngine::pauseTelling(std::string_view text) {
  auto self = engineSelf();
  ns::DispatchQueue::main()->async([self, text = std::string(text)] {
    self->engineStore().createMyDefineViewWithTitle_image(text, std::string(UploadParts::kFailureFace));
  });
  autoSavePause();
}

void AlbumBackupEngine::startAssetLater(const std::shared_ptr<DocPhotoAutoUpload>& record, std::uint64_t road,
                                        std::function<void()> keepRead, std::optional<ns::FileVersion> exportedFrom) {
  auto self = engineSelf();
  autoSaveQueue()->async([self, record, road, keepRead = std::move(keepRead), exportedFrom = std::move(exportedFrom)] {
    if (!self->isRoad(road)) return;
    {
      std::lock_guard lock(self->assetMutex_);
      self->exportedFrom_ = exportedFrom;
    }
    if (keepRead) keepRead();
    self->startUploadWith(record);
  });
}

// ---------------------------------------------------------------- start

void AlbumBackupEngine::startUploadWith(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  DataStoreCore& store = engineStore();
  if (!isRoadOf(record)) return;
  if (!store.sFlagIsLogin() || isCanceled()) {
    // Signed out or paused: the road ends here; a sign-in or a resume takes
    // the record up again.
    stopRoad();
    return;
  }
  if (!UploadParts::hasRoomToStart(DataStoreCore::freeDiskSpaceInBytes())) {
    pauseTelling(UploadParts::kNoSpaceText);
    return;
  }
  changeAndSave([&] { record->setStatus(kEngineAssetUploading); });
  setUploadProgress(static_cast<float>(record->progress().value_or(0)));
  setUploadedLength(record->uploadedSize().value_or(0));
  if (!store.sFlagIsLogin()) {
    stopRoad();
    return;
  }
  // A part an earlier run left may still be reading its part file; the
  // resume takes that part over.
  openPartSession();
  const std::string partFile = partFolder() + "/" + assetFileName(*record);
  if (tempUpaloadUrl() != partFile) removeEnginePartFile(tempUpaloadUrl());
  {
    std::lock_guard lock(assetMutex_);
    tempUpaloadUrl_ = partFile;
  }
  if (!CarriedParts::hasRunning(record->docID().value_or(""), record->uploadid().value_or("")))
    removeEnginePartFile(partFile);
  uploadWithOriginalPath_withDocupload(std::nullopt, record);
}

void AlbumBackupEngine::uploadWithOriginalPath_withDocupload(const std::optional<std::string>& path,
                                                             const std::shared_ptr<DocPhotoAutoUpload>& record) {
  (void)path;
  if (!record) return;
  DataStoreCore& store = engineStore();
  auto answer = sendPartSizeStep();
  // A failed step went through the map, which ends or pauses the road.
  if (!answer || !isRoadOf(record)) return;

  const ns::Value& errcode = answer->get("errcode");
  if (!(errcode.isNumber() && errcode.integerValue() == kEngineNoPartMinimum)) {
    store.setPartSize(UploadParts::partSizeFor(answer->get("size")));
  } else if (store.partSize() <= 0) {
    store.setPartSize(UploadParts::kMinimumPartSize);
  }
  const std::int64_t partSize = store.partSize();
  // The size is always this asset's own: an earlier asset's would cut
  // parts that do not add up.
  const std::int64_t fileSize = assetSizeOf(*record);
  // The upload is opened for the asset's length now, which a change since
  // the scan may have made another.
  if (record->dataSize() != fileSize) changeAndSave([&] { record->setDataSize(fileSize); });
  const std::uint64_t count = UploadParts::partCountWithClosingPart(fileSize, partSize);
  {
    std::lock_guard lock(assetMutex_);
    reptSize_ = fileSize;
    // The first part read from here on takes the source's version.
    sourceVersion_.reset();
    uploadTimesInfoArr_ =
        ns::Array{ns::Value(std::to_string(count)), record->fileUrl() ? ns::Value(*record->fileUrl()) : ns::Value()};
    totalUploadTimes_ = count;
  }

  if (!record->uploadid().value_or("").empty()) {
    // Its parts are of no use any more: a later start opens a new upload.
    auto forgetUpload = [&] {
      CarriedParts::takeOver(record->docID().value_or(""), record->uploadid().value_or(""), 0, nullptr);
      changeAndSave([&] {
        record->setUploadid(std::nullopt);
        record->setCurrentPartIndex(std::nullopt);
        record->setMessageDic(ns::Value());
        record->setSourceVersion(std::nullopt);
      });
    };
    auto resume = UploadParts::resumePointOf(record->uploadid(), record->currentPartIndex(), partTableOfRecord(*record),
                                             record->uploadedSize().value_or(0), fileSize, partSize, count);
    // The parts sent before a pause or a relaunch go on only with the
    // version of the asset they were read from, as the record keeps it.
    if (resume) {
      const auto now = assetVersionNow(*record);
      switch (UploadParts::resumeByVersion(record->sourceVersion(), now, resume->nextIndex)) {
        case UploadParts::VersionResume::Fail:
          // Just read again for this start: the asset goes whole as it is.
          ns::Log("album backup: the asset changed since its recorded parts were read from it; it starts again at part 1");
          resume.reset();
          break;
        case UploadParts::VersionResume::StartAgain:
          ns::Log("album backup: nothing proves the recorded parts are of the asset as it is; it starts again at part 1");
          resume.reset();
          break;
        case UploadParts::VersionResume::GoOn:
          if (record->sourceVersion()) {
            std::lock_guard lock(assetMutex_);
            // A file read itself is read on as that version.
            if (!exportedFrom_) sourceVersion_ = now;
          }
          break;
      }
    }
    if (resume) {
      setUploadProgress(resume->progress);
      setUploadedLength(resume->uploadedLength);
      {
        std::lock_guard lock(assetMutex_);
        indexUploadTimes_ = resume->nextIndex;
        messageDic_ = resume->table;
      }
      if (resume->nextIndex <= count) {
        resumePartAt(resume->nextIndex);
      } else {
        CarriedParts::takeOver(record->docID().value_or(""), record->uploadid().value_or(""), 0, nullptr);
        if (record->status().value_or(0) != kEngineAssetFailed) partsUploadComplete();
      }
      return;
    }
    // Parts cut with another part size, or of no proven version, cannot be
    // joined with new ones.
    forgetUpload();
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

std::optional<ns::Data> AlbumBackupEngine::bodyDataWithFileData(const ns::Array& fileData) {
  (void)fileData;
  auto record = currentUpload();
  if (!record) return std::nullopt;
  std::int64_t mtime = 0;
  if (auto date = record->uploadDate()) mtime = static_cast<std::int64_t>(date->timeIntervalSince1970() * 1000000.0);
  ns::Dictionary body =
      UploadSteps::initMultiUploadBody(record->parentDocID().value_or(""), record->dataSize().value_or(0),
                                       record->docName().value_or(""), mtime, engineStore().sIpAddress().value_or(""));
  return UploadSteps::stepBodyOf(body);
}

std::optional<ns::Dictionary> AlbumBackupEngine::startNewUpload() {
  auto record = currentUpload();
  if (!record) return std::nullopt;
  auto answer = sendOpeningStep(bodyDataWithFileData({}));
  if (!answer) return std::nullopt;
  changeAndSave([&] {
    record->setDocID(engineTextOfAnswer(*answer, "docid"));
    record->setDocName(engineTextOfAnswer(*answer, "name"));
    record->setRev(engineTextOfAnswer(*answer, "rev"));
    record->setUploadid(engineTextOfAnswer(*answer, "uploadid"));
  });
  return answer;
}

void AlbumBackupEngine::resumePartAt(std::uint64_t index) {
  auto record = currentUpload();
  if (!isRoadOf(record)) return;
  // A later part still on its way is kept where parts are read from the
  // asset's file itself: cut parts share one part file.
  auto carried = CarriedParts::takeOver(
      record->docID().value_or(""), record->uploadid().value_or(""), index,
      [this](const ns::URLSessionTaskPtr& task) { installPartTask(task); }, assetPartSource(*record).has_value());
  if (!carried) return circleUploadRequestWithIndexCircleReuquest(index);
  if (carried->kind == CarriedParts::TakeOver::Kind::Ended) {
    ns::Log("album backup: part " + std::to_string(index) + " of an earlier run reached the storage; the asset goes on after it");
    return sendEtagAndSendNextPart_inTask(carried->etag, carried->task);
  }
  ns::Log("album backup: part " + std::to_string(index) + " of an earlier run is still on its way; the asset waits for it");
  holdPartTransfer(carried->task);
}

void AlbumBackupEngine::circleUploadRequestWithIndexCircleReuquest(std::uint64_t index,
                                                                   std::function<void()> afterReads) {
  UploadControl::RunsOnce saved(std::move(afterReads));
  const DataStoreCore& store = engineStore();
  auto record = currentUpload();
  if (!isRoadOf(record)) return;
  // The part goes over the one before it in the same file, which keeps its
  // pages: that part's task has ended, and the asset's take-up made the file
  // anew for this run, so no earlier task reads it.
  ns::Dictionary body = UploadSteps::uploadPartBody(record->docID().value_or(""), record->rev().value_or(""),
                                                    record->uploadid().value_or(""), index,
                                                    store.sIpAddress().value_or(""), store.sUseHttps());
  ns::ErrorPtr cutError;
  auto partFile = getSubBufferDataWithIndexUplaodTimes_withTotalExpectTimes(index, totalUploadTimes(), &cutError);
  if (!partFile) {
    // A part file the device cannot write is no fault of the asset's: the
    // backup waits, the record kept for its resume.
    if (auto text = UploadParts::stagingWriteFailureText(cutError)) {
      ns::Log("album backup: the part file could not be written: " + cutError->localizedDescription());
      pauseTelling(*text);
      return;
    }
    // The asset no longer gives the part as planned: it changed or went.
    ns::Log("album backup: the part could not be cut from the asset");
    assetChanged(record, road());
    return;
  }
  // The step and the part's bytes go while the save reaches the disk: a
  // read of the record would wait it out, so the task's name is taken now.
  setPartTaskName(UploadParts::PartTaskName{record->docID().value_or(""), record->uploadid().value_or(""), index});
  saved();
  ns::Dictionary answer = sendPartStep(body);
  if (answer.empty() || !isRoadOf(record)) return;
  // A part sent from the asset's file is read by its transfer: the file
  // must still be the version found before the step.
  if (!assetStillAsRead()) {
    ns::Log("album backup: the asset's file changed before part " + std::to_string(index) + " went");
    assetChanged(record, road());
    return;
  }
  startPartTransfer(answer, *partFile);
  if (auto kept = recordTableIfOther(*record)) {
    std::lock_guard lock(assetMutex_);
    messageDic_ = std::move(*kept);
  }
}

std::optional<ns::FileVersion> AlbumBackupEngine::sourceVersionNow() const {
  std::lock_guard lock(assetMutex_);
  return sourceVersion_;
}

bool AlbumBackupEngine::assetStillAsRead() const {
  std::lock_guard lock(assetMutex_);
  return UploadParts::isStillVersion(sourceVersion_) && UploadParts::isStillVersion(exportedFrom_);
}

std::optional<ns::FileVersion> AlbumBackupEngine::assetVersionNow(const DocPhotoAutoUpload& record) const {
  {
    std::lock_guard lock(assetMutex_);
    if (exportedFrom_) return exportedFrom_;
  }
  const auto source = assetPartSource(record);
  return source ? ns::File::ownFileVersion(*source) : std::nullopt;
}

std::optional<std::string> AlbumBackupEngine::partsVersionText() const {
  std::lock_guard lock(assetMutex_);
  const auto& version = exportedFrom_ ? exportedFrom_ : sourceVersion_;
  return version ? std::optional<std::string>(UploadParts::versionText(*version)) : std::nullopt;
}

void AlbumBackupEngine::keepReadVersion(std::optional<ns::FileVersion> version) {
  bool taken = false;
  {
    std::lock_guard lock(assetMutex_);
    taken = version && !sourceVersion_;
    sourceVersion_ = std::move(version);
  }
  auto record = currentUpload();
  if (!taken || !record) return;
  const auto text = partsVersionText();
  // Saved before the part can go: a part of this run that outlives it is
  // known by its version.
  changeAndSave([&] { record->setSourceVersion(text); });
}

std::optional<std::string> AlbumBackupEngine::getSubBufferDataWithIndexUplaodTimes_withTotalExpectTimes(
    std::uint64_t index, std::uint64_t total, ns::ErrorPtr* error) {
  auto record = currentUpload();
  auto partFile = tempUpaloadUrl();
  setPartSourceRange(std::nullopt);
  if (!record || !partFile) return std::nullopt;
  std::optional<ns::FileVersion> version = sourceVersionNow();
  auto keepVersion = [&] { keepReadVersion(std::move(version)); };
  // Read where it lies when the asset's file can give it: a copy would cost
  // as much again as the sending.
  if (auto source = assetPartSource(*record)) {
    auto range =
        UploadParts::partInSource(*source, index, total, reptSize(), engineStore().partSize(), error, &version);
    keepVersion();
    if (!range) return std::nullopt;
    setPartSourceRange(std::make_pair(range->offset, range->length));
    return source;
  }
  const bool cut = cutAssetPart(*record, index, total, reptSize(), engineStore().partSize(), *partFile, error, &version);
  keepVersion();
  if (!cut) return std::nullopt;
  return partFile;
}

void AlbumBackupEngine::addSliceMessage_sliceDic_sliceLength_subIndex(ns::Dictionary& table,
                                                                      const std::optional<ns::Dictionary>& etagDic,
                                                                      std::int64_t length, std::int64_t index) {
  std::optional<std::string> etag;
  if (etagDic) {
    const ns::Value* value = etagDic->find("etag");
    if (!value || !value->isString()) value = etagDic->find("Etag");
    if (value && value->isString()) etag = value->string();
  }
  UploadSteps::recordPart(table, static_cast<std::uint64_t>(std::max<std::int64_t>(index, 0)), etag, length);
}

void AlbumBackupEngine::sendEtagAndSendNextPart_inTask(const std::optional<ns::Dictionary>& etagDic,
                                                       const std::shared_ptr<ns::URLSessionTask>& task) {
  auto record = currentUpload();
  if (!isCheckedPartTask(task)) return;
  // Read from the asset's file while that changed, or from a file that is
  // no longer the version the earlier parts came from: the asset would be
  // stored as bytes of two versions; the part never counts, and the asset
  // is no longer the one planned.
  if (task && (task->uploadFileChangedWhileSent() || !assetStillAsRead()) && record) {
    ns::Log("album backup: the asset's file changed while part " + std::to_string(indexUploadTimes()) + " was sent");
    assetChanged(record, road());
    return;
  }
  {
    std::lock_guard lock(assetMutex_);
    // Counters made for another asset: this end is not the asset's.
    if (!record || uploadTimesInfoArr_.size() < 2 || !uploadTimesInfoArr_[1].isString() ||
        record->fileUrl() != uploadTimesInfoArr_[1].string())
      return;
  }
  // The record's table wins over the engine's, copied out only where it is
  // another (the engine's own is the one it wrote last): it goes on with
  // the part's row to both, copied only for the engine.
  std::optional<ns::Dictionary> kept = recordTableIfOther(*record);
  // Saved next on the records' queue, once the next part's step has read
  // the record.
  std::function<void()> save;
  const std::int64_t partSize = engineStore().partSize();
  const std::uint64_t index = indexUploadTimes();
  const std::uint64_t count = totalUploadTimes();
  const bool nextCarried =
      index + 1 <= count &&
      CarriedParts::holds(record->docID().value_or(""), record->uploadid().value_or(""), index + 1);
  if (index > count && kept) {
    std::lock_guard lock(assetMutex_);
    messageDic_ = std::move(*kept);
  }
  if (index <= count) {
    const bool last = index == count;
    ns::Dictionary table;
    if (kept) {
      table = std::move(*kept);
    } else {
      // Written anew below: taken, not copied.
      std::lock_guard lock(assetMutex_);
      table = std::move(messageDic_);
      messageDic_ = ns::Dictionary{};
    }
    addSliceMessage_sliceDic_sliceLength_subIndex(
        table, etagDic, last ? reptSize() - partSize * static_cast<std::int64_t>(index - 1) : partSize,
        static_cast<std::int64_t>(index));
    ns::Value written(std::move(table));
    {
      std::lock_guard lock(assetMutex_);
      ++partTableCopies;
      messageDic_ = written.dictionary();
    }
    const float progress = uploadProgress();
    const std::int64_t sent = uploadedLength();
    // Saved next, not waited for: the next part goes meanwhile, and its
    // record is made on the same queue only after this save.
    const auto versionText = partsVersionText();
    onRecords([&] {
      record->setCurrentPartIndex(std::to_string(index));
      record->setMessageDic(std::move(written));
      record->setSourceVersion(versionText);
      if (!last) {
        record->setProgress(static_cast<double>(progress));
        record->setUploadedSize(sent);
      }
    });
    save = [context = recordContext()] { UploadControl::saveInTurn(context); };
  }
  {
    std::lock_guard lock(assetMutex_);
    indexUploadTimes_ = index + 1;
  }
  setAutoUploadRequestArr({});
  if (index + 1 <= count && nextCarried) {
    // Carried from a run that ended while this part's record committed.
    if (save) save();
    resumePartAt(index + 1);
  } else if (index + 1 <= count) {
    circleUploadRequestWithIndexCircleReuquest(index + 1, std::move(save));
  } else {
    if (save) save();
    partsUploadComplete();
  }
}

// ---------------------------------------------------------------- completion

ns::Array AlbumBackupEngine::getHeaderAndBodyData(const ns::Data& answer) {
  auto split = UploadSteps::splitCompletionAnswer(answer);
  if (!split) return {};
  return ns::Array{ns::Value(split->object), ns::Value(split->body)};
}

std::optional<ns::Dictionary> AlbumBackupEngine::partsUploadComplete() {
  const DataStoreCore& store = engineStore();
  auto record = currentUpload();
  if (!isRoadOf(record)) return std::nullopt;
  const ns::Dictionary table = messageDic();
  if (table.empty()) {
    // Nothing recorded: the asset starts again from part 1 when the queue
    // takes it up.
    changeAndSave([&] {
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
  ns::Data raw = sendCompletionStep(UploadSteps::completeUploadBody(docID, rev, record->uploadid().value_or(""),
                                                                    UploadSteps::partinfo(table),
                                                                    store.sIpAddress().value_or(""), store.sUseHttps()));
  if (raw.empty()) return std::nullopt;
  ns::Array parts = getHeaderAndBodyData(raw);
  if (parts.size() < 2 || !parts[0].isDictionary() || !parts[1].isData()) return std::nullopt;
  if (!store.sFlagIsLogin()) {
    stopRoad();
    return std::nullopt;
  }
  if (!isRoadOf(record)) return std::nullopt;
  // No confirmation for parts the storage has not joined: the file service
  // may take it as the asset's and report it backed up without a file.
  // Every part is recorded: the asset resumes at the completion.
  if (!sendJoinStep(parts[0].dictionary(), parts[1].data())) {
    ns::Log("album backup: the storage did not join the parts");
    joinNotMade(record);
    return std::nullopt;
  }
  if (!store.sFlagIsLogin()) {
    stopRoad();
    return std::nullopt;
  }
  if (!isRoadOf(record)) return std::nullopt;
  auto answer = sendEndStep(UploadSteps::endUploadBody(docID, rev));
  if (!answer) {
    // Every part is recorded: the asset resumes at the completion. The map
    // has taken the refusal up.
    ns::Log("album backup: the file was not confirmed");
    return std::nullopt;
  }
  if (!serverShowsBackedUpFile(record)) {
    // The next asset a second later, as after a row of the map.
    if (!isCanceled()) takeAgainAfter(AlbumBackupRequestFrame::kFollowUpDelay);
    return std::nullopt;
  }
  StepRetries::forgetUpload(UploadParts::recordKeyOf(*record));
  removeEnginePartFile(tempUpaloadUrl());
  assetConfirmed();
  // Stored at once: a kill from here on must not send the asset again. A
  // confirmed asset counts every byte, its last part's too.
  changeAndSave([&] {
    record->setStatus(kEngineAssetSucceeded);
    UploadControl::countEveryByte(*record, reptSize());
  });
  onePhotoUploadFinishWith(std::make_shared<ConfirmedAlbumBackupAnswer>(*answer));
  return answer;
}

void AlbumBackupEngine::joinNotMade(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  // A stop, a pause or a row of the map that settled the asset: nothing to
  // try again here.
  if (!isRoadOf(record) || isCanceled() || record->status().value_or(0) != kEngineAssetUploading) return;
  const std::string key = UploadParts::recordKeyOf(*record);
  const int failures = StepRetries::countFailure(key, StepRetries::kStorageJoin);
  const double delay = StepRetries::delayAfter(failures);
  if (StepRetries::triesAgain(failures)) {
    takeAgainAfter(delay);
    return;
  }
  if (StepRetries::failures(key, StepRetries::kJoinRestart) == 0) {
    ns::Log("album backup: the asset starts again from a new upload");
    StepRetries::forget(key, StepRetries::kStorageJoin);
    StepRetries::countFailure(key, StepRetries::kJoinRestart);
    changeAndSave([&] { AlbumBackupRequestFrame::clearMultipart(*record); });
    takeAgainAfter(delay);
    return;
  }
  StepRetries::forgetUpload(key);
  giveUpAsset(record);
}

void AlbumBackupEngine::stepNotMade(std::uint64_t inFlight, const std::string& step) {
  auto record = currentUpload();
  if (!isRoad(inFlight) || !record) return;
  // A step lost with the network is not the server's failure: the asset
  // waits for the network (its return takes it up again) rather than
  // showing an upload through the tries' waits.
  if (parkedForNetwork(record)) return;
  const std::int64_t status = record->status().value_or(0);
  // Uploading, or waiting once the probe found the server: the asset is
  // still this road's to try.
  if (status != kEngineAssetUploading && status != kEngineAssetWaiting) {
    takeAgainAfter(AlbumBackupRequestFrame::kFollowUpDelay);
    return;
  }
  const std::string key = UploadParts::recordKeyOf(*record);
  const int failures = StepRetries::countFailure(key, step);
  if (StepRetries::triesAgain(failures)) {
    const double delay = StepRetries::delayAfter(failures);
    ns::Log("album backup: " + step + " is tried again in " + std::to_string(static_cast<int>(delay)) + " s");
    takeAgainAfter(delay);
    return;
  }
  StepRetries::forgetUpload(key);
  giveUpAsset(record);
}

bool AlbumBackupEngine::folderMayBeMadeAnewFor(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  if (!record) return true;
  const std::string key = UploadParts::recordKeyOf(*record);
  if (StepRetries::countFailure(key, StepRetries::kFolderMadeAnew) <= 1) return true;
  ns::Log("album backup: the server holds no file of the asset although its folder was made anew");
  StepRetries::forgetUpload(key);
  giveUpAsset(record);
  return false;
}

void AlbumBackupEngine::stepAnswered(const std::string& step) {
  if (!StepRetries::anyCounted()) return;
  if (auto record = currentUpload()) StepRetries::forget(UploadParts::recordKeyOf(*record), step);
}

bool AlbumBackupEngine::serverShowsBackedUpFile(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  if (!record) return false;
  const std::string docid = record->docID().value_or("");
  if (!docid.empty()) {
    const RequestOutcome asked = askBackedUpFile(docid);
    if (TransferAnswers::judge(backupAnswerTable(), TransferAnswers::kEndedFileCheck, asked) ==
        TransferAnswers::Verdict::Success) {
      // The file's entry in the tree is made of this answer.
      TreeEntries::keepEndedFileMetadata(docid, RequestAnswer::dictionary(asked.data));
      return true;
    }
  }
  ns::Log("album backup: the server does not show the asset's file; the asset failed");
  StepRetries::forgetUpload(UploadParts::recordKeyOf(*record));
  changeAndSave([&] {
    AlbumBackupRequestFrame::clearMultipart(*record);
    record->setStatus(kEngineAssetFailed);
  });
  // A paused backup tells nothing more.
  if (!isCanceled())
    engineStore().createMyDefineViewWithTitle_image(std::string(kGivenUpText), std::string(UploadParts::kFailureFace));
  return false;
}

void AlbumBackupEngine::giveUpAsset(const std::shared_ptr<DocPhotoAutoUpload>& record) {
  ns::Log("album backup: the asset is given up");
  changeAndSave([&] { record->setStatus(kEngineAssetFailed); });
  engineStore().createMyDefineViewWithTitle_image(std::string(kGivenUpText), std::string(UploadParts::kFailureFace));
  onePhotoUploadFinishWith(nullptr);
}

void AlbumBackupEngine::takeAgainAfter(double delay) {
  std::weak_ptr<AlbumBackupEngine> weak = engineSelf();
  const std::uint64_t inFlight = road();
  ns::DispatchQueue::main()->after(delay, [weak, inFlight] {
    auto self = weak.lock();
    if (!self) return;
    self->autoSaveQueue()->async([weak, inFlight] {
      auto self = weak.lock();
      if (self && self->isRoad(inFlight)) self->onePhotoUploadFinishWith(nullptr);
    });
  });
}
