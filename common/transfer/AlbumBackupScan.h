// The album backup's queue logic both generations share: the scan of the
// camera roll against the two high-water marks, the records it makes, the
// order in which records are taken, what the network allows, the header
// button's click guard and the marks moved back before sign-out.
//
// A scan stores its new records before it moves the marks, and moves them to
// when it read the library: a kill between the two, or an item taken while
// the scan runs, is looked at again by the next scan, and an item that
// already has a record never gets a second one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "platform/photos/PhotoLibrary.h"

class AlbumBackupState;
class DocPhotoAutoUpload;
namespace cd {
class ManagedObjectContext;
}

namespace AlbumBackupScan {

// Record states (DocPhotoAutoUploadStatus).
inline constexpr std::int64_t kFailed = -1;
inline constexpr std::int64_t kWaiting = 0;
inline constexpr std::int64_t kSucceeded = 1;
inline constexpr std::int64_t kPaused = 2;
inline constexpr std::int64_t kUploading = 3;
inline constexpr std::int64_t kWaitingForWiFi = 10;
inline constexpr std::int64_t kWaitingForNetwork = 11;

// Microseconds since 1970, truncated.
std::int64_t microsecondsOf(const ns::Date& date);
// Now on the wall clock (it moves with the virtual clock in tests).
std::int64_t nowMicroseconds();

struct Kinds {
  bool photos = false;
  bool videos = false;
};
// "photo" and "video" scan their kind whatever the switches say; "isAll" each
// kind whose backup is on; any other text nothing.
Kinds kindsFor(const std::string& type, bool photoBackupOn, bool videoBackupOn);

// Taken when the mark is 0 (never scanned) or the item is strictly newer.
bool isNewerThanMark(const ph::Asset& asset, std::int64_t mark);

// An item the backup folder already holds: an entry of the folder's listing
// with its name and its creation time in microseconds as "client_mtime".
bool isInFolderListing(const ph::Asset& asset, const ns::Array& folderEntries);

// The library as the scan reads it: the camera roll's items of one kind,
// oldest first, each handed over in turn (the scan keeps only what is new).
using AssetVisitor = std::function<void(const ph::Asset&)>;
using LibraryReader = std::function<void(ph::AssetMediaType, const AssetVisitor&)>;
// The device's photo library; nothing without access to it.
void readCameraRoll(ph::AssetMediaType type, const AssetVisitor& each);
// A reader of items already read, by kind.
LibraryReader readerOf(std::vector<ph::Asset> assets);

struct Outcome {
  Kinds kinds;
  // Photos first, then videos.
  std::vector<ph::Asset> collected;
  bool photosFound = false;
  bool videosFound = false;
  // No mark of a scanned kind yet: the items are compared with the folder.
  bool firstScan = false;
  // When the library was read; the marks of the kinds found move here.
  std::int64_t readAt = 0;
  // Records made.
  std::size_t recordsMade = 0;
};

// Makes and stores the records of the collected items; answers how many it
// made. firstScan: compare with the backup folder's listing.
using RecordSaver = std::function<std::size_t(const std::vector<ph::Asset>& assets, bool firstScan)>;

// One scan: reads the library, hands what is new to saveRecords (which
// stores them), then moves the marks of the kinds found to the time of the
// read and calls storeState. The caller has checked that a backup is on.
Outcome scan(AlbumBackupState& state, const std::string& type, bool photoBackupOn, bool videoBackupOn,
             const LibraryReader& read, const RecordSaver& saveRecords, const std::function<void()>& storeState);

// Inside the context's perform: a waiting record for every item that has
// none yet (by its local identifier) and, when folderEntries is given, that
// the folder does not already hold; the records take parentID (and the
// item's file size with withFileSize). Saves the context when something was
// made. Answers the records made.
std::vector<std::shared_ptr<DocPhotoAutoUpload>> makeRecords(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                             const std::vector<ph::Asset>& assets,
                                                             const std::optional<std::string>& parentID,
                                                             const ns::Array* folderEntries, bool withFileSize);

// Whether a record failed (the scan then notes what the library holds).
bool hasFailedRecords(const std::shared_ptr<cd::ManagedObjectContext>& context);

// Inside the context's perform: every failed record whose item the library
// still holds (by its local identifier) waits again, so that the queue tries
// it once more; saved when one changed. Answers how many.
std::size_t makeFailedRecordsWaitAgain(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                       const std::set<std::string>& presentIdentifiers);

// The fetch template of one kind of backup rows: 1 uploading, 2 to upload,
// 3 waiting, 6 paused, 7 succeeded, 8 all; of the type asked ("video",
// "isAll", any other the photos), else of the backups that are on. Nothing
// when no type is asked and both are off, or for another kind.
std::optional<std::string> rowsTemplate(std::int64_t kind, const std::optional<std::string>& type, bool photoBackupOn,
                                        bool videoBackupOn);

// What the network lets the next record do.
enum class NetworkStep { ParkForNetwork, ParkForWiFi, Start, Nothing };
// Reachability 0 none, 1 cellular, 2 Wi-Fi.
NetworkStep networkStepFor(std::int64_t reachability, bool wifiOnly);

// The mark before sign-out: the newest confirmed upload's creation time,
// else one microsecond before the oldest record's, else nothing (the mark
// stays). A record not yet backed up of the newest upload's own moment (a
// burst's twin) is not passed: the scans find only what is newer than the
// mark and the records go with the session, so it would never be sent; the
// mark then stops one microsecond before that moment.
std::optional<std::int64_t> markBeforeSignOut(const std::vector<std::shared_ptr<DocPhotoAutoUpload>>& succeeded,
                                              const std::vector<std::shared_ptr<DocPhotoAutoUpload>>& all);

// The header button's guard: after an accepted tap the button is deaf for
// one step of 0.5 s; a tap during a deaf step adds one more step from that
// step's end. Steps run on the main queue.
class ClickGuard : public std::enable_shared_from_this<ClickGuard> {
 public:
  static constexpr double kStep = 0.5;
  // YES when the tap may act.
  bool changeFlagWhenClickBtn();
  void delayClick();
  bool cannotClick() const;

 private:
  void scheduleStep();
  mutable std::mutex mutex_;
  bool cannotClick_ = false;
  bool oneSecFlag_ = false;
};

}  // namespace AlbumBackupScan
