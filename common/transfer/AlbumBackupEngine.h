// The album backup engine both generations run, one per process: the scan
// of the camera roll into backup records, the queue that takes one record
// at a time (paused ones first, then waiting ones, oldest first) behind the
// header button's click guard, the network and Wi-Fi-only rules, the folder
// refresh after a confirmed file, the marks moved back before sign-out, and
// one asset's road from the part size to the confirmation with state 1
// saved. A generation supplies its store, its step requests, where its
// asset's bytes come from and its header and folder screens (the hooks).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/transfer/AlbumBackupRoad.h"
#include "common/transfer/AlbumBackupState.h"
#include "common/transfer/TransferAnswers.h"
#include "common/transfer/TransferRun.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileVersion.h"
#include "platform/foundation/Value.h"

class DataStoreCore;
class DocPhotoAutoUpload;
namespace cd {
class ManagedObjectContext;
}
namespace ns {
struct Notification;
class DispatchQueue;
class Object;
class URLSessionTask;
}  // namespace ns
namespace ph {
struct Asset;
enum class AssetMediaType;
}  // namespace ph
namespace ui {
class AlertView;
}
namespace AlbumBackupScan {
class ClickGuard;
}

class AlbumBackupEngine : public AlbumBackupState, public AlbumBackupRoad {
 public:
  AlbumBackupEngine();
  virtual ~AlbumBackupEngine();

  // The serial queue "autoSave.queue": takes and each asset's road run there.
  std::shared_ptr<ns::DispatchQueue> autoSaveQueue() const { return autoSaveQueue_; }

  // The change inside one perform-and-wait of the records' context, then
  // saved there (without a store: the change alone).
  void changeAndSave(const std::function<void()>& change);

  // ---- the scan
  // New items of the library as read become waiting records (stored before
  // the marks move to the time of the read), the header is told, and the
  // next record is taken. Nothing while both backups are off.
  void scanLibrary(const std::string& type,
                   const std::function<void(ph::AssetMediaType, const std::function<void(const ph::Asset&)>&)>& read);
  // Records for the items, skipping those the backup folder already holds
  // (first scan); the second form compares nothing. Both store the records.
  void makeUploadModelWithArray(const std::vector<ph::Asset>& assets);
  void makeUploadModelWithArrayNewAlbum(const std::vector<ph::Asset>& assets);

  // ---- the queue
  // Signed in and not paused: a record found uploading joins the paused
  // ones; the next record starts, or is parked for the network (11) or for
  // Wi-Fi (10); with none left the header shows completion. Nothing while a
  // record is in flight (its end takes the next). Runs on autoSaveQueue.
  void readyToUploadNext();
  // Not paused any more, the state stored, the next record taken.
  void autoSaveStart();
  // Signed in only: paused, the state stored, the part transfers cancelled,
  // the record in flight paused. Signed out, only the road in flight stops.
  void autoSavePause();
  // Moves the marks back to what was confirmed uploaded, then stores them.
  void changeFinishTimeWhenLogout();
  // Resume when paused, else pause; taps are ignored for 0.5 s after an
  // accepted one, and each tap meanwhile adds one more step of 0.5 s.
  void clickPauseBtn();
  bool changeFlagWhenClickBtn();
  void delayClick();
  // Unless paused: no network parks the record in flight (11); a network
  // stops the transfer and takes the next record again.
  void handleNetChangeWith(const ns::Notification& notification);
  // After one item: the folder's list shows it (with an answer), the road
  // in flight ends, and the next record is taken (on autoSaveQueue).
  void onePhotoUploadFinishWith(const std::shared_ptr<ns::Object>& answer);
  // Wi-Fi-only switched on while on a cellular network: the transfer stops.
  void pauseUploadWhenWiFiOnly();
  // Shows a backed-up file in the backup folder's list, or marks the folder
  // for a refresh when it shows next.
  void refreshFolderIfNeed(const std::shared_ptr<DocPhotoAutoUpload>& record);
  // Dismisses the alert with its cancel button, on the main queue.
  void dimissAlert(const std::shared_ptr<ui::AlertView>& alert);

  // ---- switching a kind on
  // The kinds on in the store that the user's photo-info file does not hold
  // yet: a kind switched on is saved only once its backup folder is found.
  BackupKinds kindsBeingSwitchedOn() const;
  // The folder of those kinds could not be prepared, whatever screen shows:
  // they are off again in the store (and in the file, should a save
  // meanwhile have written them on), and the transfer screens show the
  // backup as it now is.
  void switchingOnFailed(BackupKinds kinds);

  // What the preparation step found: the pictures and videos already in the
  // backup folder (its listing's entries) and the folder's own entry.
  ns::Array existPhotoArr() const;
  void setExistPhotoArr(ns::Array entries);
  std::optional<ns::Dictionary> folderDic() const;
  void setFolderDic(std::optional<ns::Dictionary> entry);
  // Every record the scans of this process made.
  std::vector<std::shared_ptr<DocPhotoAutoUpload>> autoSaveArray() const;

  // ---- records
  // The first record uploading (3), or null.
  std::shared_ptr<DocPhotoAutoUpload> getIsUploading() const;
  // The waiting (0, 10, 11) / paused record created first, or null.
  std::shared_ptr<DocPhotoAutoUpload> getIsWaiting() const;
  std::shared_ptr<DocPhotoAutoUpload> getIsPaused() const;
  // How many rows fetchRequestDocPhotoArray_fetchType would give, counted by
  // the store (0 where it gives nothing).
  std::size_t countOfKind(std::int64_t kind, const std::optional<std::string>& type) const;
  // Kind 1 uploading, 2 still to upload, 3 waiting, 6 paused, 7 succeeded,
  // 8 all; type "photo", "video", "isAll", or nothing for the kinds whose
  // backup is switched on. Nothing for an unknown kind, or with no type
  // while both backups are off.
  std::optional<std::vector<std::shared_ptr<DocPhotoAutoUpload>>> fetchRequestDocPhotoArray_fetchType(
      std::int64_t kind, const std::optional<std::string>& type) const;

  // ---- one asset's road (only for the record the queue took; its steps
  // run on autoSaveQueue)
  // Reads the record's asset from the generation's library, then starts it;
  // a record whose asset is gone fails and the next one is taken.
  virtual void getAssetRepresentationWith(const std::shared_ptr<DocPhotoAutoUpload>& record) = 0;
  // Signed in, not paused, with room on the device: the record uploads (3)
  // and its part plan starts.
  void startUploadWith(const std::shared_ptr<DocPhotoAutoUpload>& record);
  void uploadWithOriginalPath_withDocupload(const std::optional<std::string>& path,
                                            const std::shared_ptr<DocPhotoAutoUpload>& record);
  std::optional<ns::Dictionary> startNewUpload();
  std::optional<ns::Data> bodyDataWithFileData(const ns::Array& fileData);
  // `afterReads` (the last part's save) runs once the step has read the
  // record, before it is sent, or at the latest when this returns.
  void circleUploadRequestWithIndexCircleReuquest(std::uint64_t index, std::function<void()> afterReads = {});
  // Cuts part index into the part file: the file's path, or nothing when
  // the asset cannot give the part's bytes or the part file cannot be
  // written (`error` tells which).
  std::optional<std::string> getSubBufferDataWithIndexUplaodTimes_withTotalExpectTimes(std::uint64_t index,
                                                                                        std::uint64_t total,
                                                                                        ns::ErrorPtr* error = nullptr);
  // A step of road `road` failed and its map left the asset to the engine:
  // the step is tried again a few times with a growing wait (the asset is
  // taken up again), then the asset fails with the failure told and the
  // next one goes. A row that settled the asset (backed up, failed) only
  // moves the backup on.
  void stepNotMade(std::uint64_t road, const std::string& step);
  // The step of the asset in flight answered: its failures are forgotten.
  void stepAnswered(const std::string& step);
  // A step found the backup folder gone (no such file) for the asset in
  // flight: whether its folder may be made anew, which it may once an asset.
  // A server that after that still holds no file of it has not lost the
  // folder: the asset fails, told, and the next one goes.
  bool folderMayBeMadeAnewFor(const std::shared_ptr<DocPhotoAutoUpload>& record);
  // Whether the server shows the file of the asset in flight, asked after
  // its end and before a "complete already" (403014) settles it: only the
  // file's own object says so. When it does not, the asset fails, told
  // (unless the backup is paused), and its upload goes, so that a later
  // try starts anew; the caller moves the backup on.
  bool serverShowsBackedUpFile(const std::shared_ptr<DocPhotoAutoUpload>& record);
  // A part's transfer ended well (from the backup request's session).
  void sendEtagAndSendNextPart_inTask(const std::optional<ns::Dictionary>& etagDic,
                                      const std::shared_ptr<ns::URLSessionTask>& task);
  static void addSliceMessage_sliceDic_sliceLength_subIndex(ns::Dictionary& table,
                                                            const std::optional<ns::Dictionary>& etagDic,
                                                            std::int64_t length, std::int64_t index);
  std::optional<ns::Dictionary> partsUploadComplete();
  static ns::Array getHeaderAndBodyData(const ns::Data& answer);
  // A part's send progress (bytes since the previous event) of a record of
  // dataSize bytes, from its transfer `task`: ignored while signed out, with
  // both backups off or for a part the road no longer waits for; otherwise
  // counted, and every fifth event, across parts and assets, the header
  // shows the bytes sent of the record's size, unless the part was stopped
  // or replaced by the time the header changes.
  void partUploadDidSendBodyData_ofDataSize(std::int64_t bytesSent, std::int64_t dataSize,
                                            const std::shared_ptr<ns::URLSessionTask>& task);

  std::int64_t reptSize() const;
  std::uint64_t indexUploadTimes() const;
  std::uint64_t totalUploadTimes() const;
  // The number of parts (decimal text) and the fileUrl they were made for.
  ns::Array uploadTimesInfoArr() const;
  ns::Dictionary messageDic() const;
  std::optional<std::string> tempUpaloadUrl() const;
  std::int64_t uploadExpectedLength() const;
  // The plan of the asset in flight, as its road sets it.
  void setReptSize(std::int64_t size);
  void setIndexUploadTimes(std::uint64_t index);
  void setTotalUploadTimes(std::uint64_t total);
  void setUploadTimesInfoArr(ns::Array info);
  void setMessageDic(ns::Dictionary table);
  // Parts tables the engine copied so far: out of a record, or for itself.
  static std::uint64_t partTableCopiesMade();

 protected:
  // ---- the generation's store
  virtual std::shared_ptr<AlbumBackupEngine> engineSelf() = 0;
  virtual DataStoreCore& engineStore() const = 0;
  virtual std::shared_ptr<cd::ManagedObjectContext> recordContext() const = 0;
  virtual std::vector<std::shared_ptr<DocPhotoAutoUpload>> rowsOfTemplate(const std::string& name) const = 0;
  virtual void storeRecords() = 0;
  virtual void storeBackupState() = 0;
  // The photo backup's bit of the running transfers.
  virtual void markBackupRunning(bool running) = 0;
  // The record a scan makes of an item: its fileUrl is how the generation's
  // library finds it again; the size is kept when asked.
  virtual ph::Asset assetAsRecorded(const ph::Asset& asset) const;
  virtual bool recordsKeepFileSize() const { return false; }

  // ---- its backup header (each on the calling thread)
  virtual void headerStatus(std::int64_t code) = 0;
  virtual void headerShowPaused() = 0;
  // `run` (none: always) is asked on the main queue as the header
  // changes; false: the header is left as it is.
  virtual void headerBytes(std::int64_t sent, std::int64_t total, std::int64_t code,
                           std::optional<TransferRun> run) = 0;
  // After a scan: the header's text says done and the header shows.
  virtual void headerAfterScan() = 0;
  virtual void countWhatIsLeft() = 0;
  virtual void showTransferMarks() = 0;
  // The transfer marks, the header laid out again (none while both backups
  // are off) and the upload list, on the main queue.
  virtual void showBackupSwitches() = 0;
  // The kinds the user's photo-info file holds switched on.
  virtual BackupKinds kindsInPhotoInfoFile() const = 0;

  // ---- its folder screens
  // Screens in the transfer tab's stack (1: its root only).
  virtual std::size_t transferStackDepth() const = 0;
  // The documents tab shows the record's folder, is not reloading, and the
  // transfer tab is not selected: the row is added there.
  virtual bool addRowInDocumentsFolder(const std::shared_ptr<DocPhotoAutoUpload>& record) = 0;
  // The transfer tab's backup folder screen shows, selected: the row is
  // added there.
  virtual void addRowInTransferFolder(const std::shared_ptr<DocPhotoAutoUpload>& record) = 0;
  // The new file in the local document tree; NO when it has no entry.
  virtual bool putInDocumentTree(const std::shared_ptr<DocPhotoAutoUpload>& record) = 0;

  // ---- its asset source
  virtual std::string partFolder() const = 0;
  // The bytes the record's asset has now.
  virtual std::int64_t assetSizeOf(const DocPhotoAutoUpload& record) const = 0;
  // Part `index` cut into the part file, read from the asset's source at
  // `version` (UploadParts::cutPart's rules).
  virtual bool cutAssetPart(const DocPhotoAutoUpload& record, std::uint64_t index, std::uint64_t total,
                            std::int64_t size, std::int64_t partSize, const std::string& partFile, ns::ErrorPtr* error,
                            std::optional<ns::FileVersion>* version) = 0;
  // The file the record's asset's parts are read from where they lie, sent
  // without a copy; none when they are cut into the part file.
  virtual std::optional<std::string> assetPartSource(const DocPhotoAutoUpload& record) const {
    (void)record;
    return std::nullopt;
  }
  // The asset was confirmed: what was kept or exported of it goes.
  virtual void assetConfirmed() {}
  // The server's answer on the file an asset made (its metadata), waited
  // for, and the generation's judge of the road's answers.
  virtual RequestOutcome askBackedUpFile(const std::string& docid) = 0;
  virtual const TransferAnswers::Table& backupAnswerTable() const = 0;

  // ---- its step requests (each a new request; a failure has gone to the
  // request's map and gives nothing)
  virtual std::optional<ns::Dictionary> sendPartSizeStep() = 0;
  virtual std::optional<ns::Dictionary> sendOpeningStep(std::optional<ns::Data> body) = 0;
  virtual ns::Dictionary sendPartStep(const ns::Dictionary& body) = 0;
  // Starts the part's storage transfer; a start that fails goes to the map.
  virtual void startPartTransfer(const ns::Dictionary& answer, const std::string& partFile) = 0;
  // A part transfer an earlier run left, taken over: held like one started
  // now, so that a stop cancels it.
  virtual void holdPartTransfer(const std::shared_ptr<ns::URLSessionTask>& task) = 0;
  // The backup session made, if no step has made it yet: the parts an
  // earlier run left come back with it, and only then can a resume find them.
  virtual void openPartSession() = 0;
  virtual ns::Data sendCompletionStep(const ns::Dictionary& body) = 0;
  // Listed in autoUploadRequestArr; YES when the storage joined the parts
  // (otherwise the engine decides what follows, not the map).
  virtual bool sendJoinStep(const ns::Dictionary& request, const ns::Data& body) = 0;
  virtual std::optional<ns::Dictionary> sendEndStep(const ns::Dictionary& body) = 0;

  // ---- for the generation's asset reading
  // The asset cannot be read: on the queue, and only while the road is
  // still the one in flight, the record fails and the queue goes on.
  void failBackupAsset(const std::shared_ptr<DocPhotoAutoUpload>& record, std::uint64_t road);
  // The asset is no longer what its parts so far were read from: on the
  // queue, and only while the road is still the one in flight, the upload
  // of that version is forgotten (the server never ends it) and the asset
  // is taken again a little later from what the library holds now, whole
  // and on a new upload (a gone asset then fails as gone). An asset that
  // keeps changing is given up after a few takes, told, and the next goes.
  void assetChanged(const std::shared_ptr<DocPhotoAutoUpload>& record, std::uint64_t road);
  // An export of the asset could not be written: a file the device could
  // not write (no room, a read-only home) pauses the backup, told so, the
  // record kept for the resume; any other error fails the asset as above.
  void assetNotWritten(const std::shared_ptr<DocPhotoAutoUpload>& record, std::uint64_t road,
                       const ns::ErrorPtr& error);
  // What the read found is kept on the queue, and only while the road is
  // still the one in flight; then the asset starts.
  // `exportedFrom`: the version of the library's file an export made for
  // this start was read from (found unchanged after it), which proves the
  // parts of a file made anew at each start; none for a file read itself.
  void startAssetLater(const std::shared_ptr<DocPhotoAutoUpload>& record, std::uint64_t road,
                       std::function<void()> keepRead, std::optional<ns::FileVersion> exportedFrom = std::nullopt);
  // The staging and export name of the record's files.
  static std::string assetFileName(const DocPhotoAutoUpload& record);
  void onRecords(const std::function<void()>& change) const;

 private:
  // The text told at once, then the backup paused (autoSavePause).
  void pauseTelling(std::string_view text);
  // The first part of a resume: the one an earlier run left when there is
  // one to go on with, else cut and sent.
  void resumePartAt(std::uint64_t index);
  // The storage did not join the asset's parts: tried again a few times
  // with a wait that doubles; then once more from a new multipart upload;
  // then the asset is given up.
  void joinNotMade(const std::shared_ptr<DocPhotoAutoUpload>& record);
  // The asset fails, the failure is told and the next one goes.
  void giveUpAsset(const std::shared_ptr<DocPhotoAutoUpload>& record);
  // The road in flight ends after `delay`, unless it ended meanwhile, and
  // the next record is taken (the asset left uploading first).
  void takeAgainAfter(double delay);
  // Without a network the road in flight stops and its record waits for
  // the network's return, told at once; false while a network is there.
  bool parkedForNetwork(const std::shared_ptr<DocPhotoAutoUpload>& record);
  void makeRecordsFrom(const std::vector<ph::Asset>& assets, bool compareWithFolder);
  void pauseRecordLeftUploading(const std::shared_ptr<DocPhotoAutoUpload>& record);
  void setStatusInStore(const std::shared_ptr<DocPhotoAutoUpload>& record, std::int64_t status);
  void tellHeaderStatusOnMain(std::int64_t code);
  // The record of that kind created first, one row read.
  std::shared_ptr<DocPhotoAutoUpload> earliestOfKind(std::int64_t kind) const;
  // The version of the asset's file its parts are read from, as taken.
  std::optional<ns::FileVersion> sourceVersionNow() const;
  // Whether the file the parts are read from, and the library's file an
  // export was made of, are still the versions taken.
  bool assetStillAsRead() const;
  // What proves the version of the asset's parts now, and as the record
  // keeps it.
  std::optional<ns::FileVersion> assetVersionNow(const DocPhotoAutoUpload& record) const;
  std::optional<std::string> partsVersionText() const;
  // sourceVersion_ after a part's read, the record taking it with the first.
  void keepReadVersion(std::optional<ns::FileVersion> version);
  // The record's parts table when it is not the engine's own (the record's
  // wins): copied only then. Nothing when the record has none or the same.
  std::optional<ns::Dictionary> recordTableIfOther(const DocPhotoAutoUpload& record) const;

  std::shared_ptr<ns::DispatchQueue> autoSaveQueue_;
  std::shared_ptr<AlbumBackupScan::ClickGuard> clickGuard_;
  mutable std::mutex foundMutex_;
  ns::Array existPhotoArr_;
  std::optional<ns::Dictionary> folderDic_;
  std::vector<std::shared_ptr<DocPhotoAutoUpload>> autoSaveArray_;

  mutable std::mutex assetMutex_;
  std::int64_t reptSize_ = 0;
  std::uint64_t indexUploadTimes_ = 0;
  std::uint64_t totalUploadTimes_ = 0;
  ns::Array uploadTimesInfoArr_;
  ns::Dictionary messageDic_;
  std::optional<std::string> tempUpaloadUrl_;
  std::int64_t uploadExpectedLength_ = 0;
  // The version of the asset's file its parts are read from, taken at the
  // first part read after its plan.
  std::optional<ns::FileVersion> sourceVersion_;
  std::optional<ns::FileVersion> exportedFrom_;
};
