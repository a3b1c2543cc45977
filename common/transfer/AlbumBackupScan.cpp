/*
 * Turns camera roll items into waiting upload records and decides around them what may run and
 * what is shown. scan reads through a LibraryReader, filters by the two marks in AlbumBackupState
 * and passes the new items to a RecordSaver, for which makeRecords does the storing work. Marks
 * and creation dates are compared as whole microseconds from microsecondsOf, so the scan, the
 * folder comparison and the sign-out mark agree on what counts as the same moment. Store access
 * goes through performBlockAndWait, so results are complete on return.
 */
#include "common/transfer/AlbumBackupScan.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "common/model/FolderStructEntities.h"
#include "common/transfer/AlbumBackupState.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"

namespace AlbumBackupScan {

namespace {

std::int64_t albumScanFileSize(const std::string& path) {
  std::error_code error;
  // The error_code overload does not throw; a missing or unreadable file counts as 0 bytes.
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<std::int64_t>(size);
}

// Takes a number or its text form. stoll throws on text without leading digits or out of range,
// which ends as nullopt, while trailing characters are ignored: "12x" gives 12.
std::optional<std::int64_t> albumScanNumber(const ns::Value& value) {
  if (value.isNumber()) return value.integerValue();
  if (value.isString()) {
    try {
      return std::stoll(value.stringValue());
    } catch (...) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The identifiers of the assets the store already holds a record of, asked
// a chunk at a time: only those records are read.
std::set<std::string> recordedAmong(cd::ManagedObjectContext& context, const std::vector<ph::Asset>& assets) {
  constexpr std::size_t kChunk = 500;
  std::set<std::string> recorded;
  // Bounds the size of each "in" list: 1200 assets are asked in three fetches of 500, 500 and 200.
  for (std::size_t at = 0; at < assets.size(); at += kChunk) {
    ns::Array ids;
    for (std::size_t i = at; i < std::min(assets.size(), at + kChunk); ++i) ids.emplace_back(assets[i].localIdentifier);
    cd::FetchRequest request = DocPhotoAutoUpload::fetchRequest();
    request.setPredicate(cd::Expression::keyPath("fileUrl").in(ids));
    for (const auto& object : context.executeFetchRequest_error(request))
      if (auto row = std::dynamic_pointer_cast<DocPhotoAutoUpload>(object))
        if (auto url = row->fileUrl()) recorded.insert(*url);
  }
  return recorded;
}

}  // namespace

std::int64_t microsecondsOf(const ns::Date& date) {
  // Truncation goes toward zero: 1.2345678 s becomes 1234567. Code that compares with a mark has
  // to convert the same way, or equal moments would differ by one.
  return static_cast<std::int64_t>(std::trunc(date.timeIntervalSince1970() * 1000000.0));
}

std::int64_t nowMicroseconds() { return microsecondsOf(ns::Date::date()); }

Kinds kindsFor(const std::string& type, bool photoBackupOn, bool videoBackupOn) {
  Kinds kinds;
  kinds.photos = type == "photo" || (type == "isAll" && photoBackupOn);
  kinds.videos = type == "video" || (type == "isAll" && videoBackupOn);
  return kinds;
}

bool isNewerThanMark(const ph::Asset& asset, std::int64_t mark) {
  return mark == 0 || microsecondsOf(asset.creationDate) > mark;
}

bool isInFolderListing(const ph::Asset& asset, const ns::Array& folderEntries) {
  const std::int64_t created = microsecondsOf(asset.creationDate);
  for (const ns::Value& entry : folderEntries) {
    if (!entry.isDictionary()) continue;
    const ns::Value& name = entry["name"];
    if (!name.isString() || name.stringValue() != asset.fileName) continue;
    // An entry with no readable time yields nullopt, which never equals a number, so the search
    // goes on to later entries of the same name.
    if (albumScanNumber(entry["client_mtime"]) == created) return true;
  }
  return false;
}

void readCameraRoll(ph::AssetMediaType type, const AssetVisitor& each) {
  const auto access = ph::PhotoLibrary::authorizationStatus();
  // Limited access is enough to scan. Without access the visitor is never called, so scan finds
  // nothing and leaves the marks alone.
  if (access != ph::AuthorizationStatus::Authorized && access != ph::AuthorizationStatus::Limited) return;
  ph::PhotoLibrary::sharedPhotoLibrary()->enumerateAssetsWithMediaType(type, each);
}

LibraryReader readerOf(std::vector<ph::Asset> assets) {
  // The list sits behind a shared_ptr because std::function copies its target; copies of the
  // reader then share one list. Items come in the order given, with no sorting here.
  return [assets = std::make_shared<const std::vector<ph::Asset>>(std::move(assets))](ph::AssetMediaType type,
                                                                                     const AssetVisitor& each) {
    for (const ph::Asset& asset : *assets)
      if (asset.mediaType == type) each(asset);
  };
}

Outcome scan(AlbumBackupState& state, const std::string& type, bool photoBackupOn, bool videoBackupOn,
             const LibraryReader& read, const RecordSaver& saveRecords, const std::function<void()>& storeState) {
  Outcome outcome;
  outcome.kinds = kindsFor(type, photoBackupOn, videoBackupOn);
  // A mark not yet set is read as 0, which isNewerThanMark takes as "accept everything".
  const std::int64_t photoMark = state.finishTime().value_or(0);
  const std::int64_t videoMark = state.videoFinishTime().value_or(0);
  // Taken before the read: whatever is made from here on is newer.
  outcome.readAt = nowMicroseconds();
  if (outcome.kinds.photos) {
    read(ph::AssetMediaType::Image, [&](const ph::Asset& asset) {
      if (!isNewerThanMark(asset, photoMark)) return;
      outcome.collected.push_back(asset);
      outcome.photosFound = true;
    });
  }
  if (outcome.kinds.videos) {
    read(ph::AssetMediaType::Video, [&](const ph::Asset& asset) {
      if (!isNewerThanMark(asset, videoMark)) return;
      outcome.collected.push_back(asset);
      outcome.videosFound = true;
    });
  }
  if (!outcome.collected.empty()) {
    // One scanned kind with a mark is enough to make this false: for "isAll" with both backups on,
    // a photo mark of 0 and a video mark of 5000000, it is not a first scan. Marks of kinds not
    // scanned have no say.
    outcome.firstScan = !((outcome.kinds.photos && photoMark != 0) || (outcome.kinds.videos && videoMark != 0));
    // The records are stored before the marks move past their items.
    outcome.recordsMade = saveRecords ? saveRecords(outcome.collected, outcome.firstScan) : 0;
  }
  // A kind with nothing new keeps its old mark, so a first scan of an empty library leaves it at 0
  // and the next one is a first scan again.
  if (outcome.kinds.photos && outcome.photosFound) state.setFinishTime(outcome.readAt);
  if (outcome.kinds.videos && outcome.videosFound) state.setVideoFinishTime(outcome.readAt);
  if (storeState) storeState();
  return outcome;
}

std::vector<std::shared_ptr<DocPhotoAutoUpload>> makeRecords(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                             const std::vector<ph::Asset>& assets,
                                                             const std::optional<std::string>& parentID,
                                                             const ns::Array* folderEntries, bool withFileSize) {
  std::vector<std::shared_ptr<DocPhotoAutoUpload>> made;
  if (!context) return made;
  context->performBlockAndWait([&] {
    // Looked up inside the block, on the same context that inserts, so the check and the inserts
    // run as one step there.
    std::set<std::string> recorded = recordedAmong(*context, assets);
    for (const ph::Asset& asset : assets) {
      if (recorded.count(asset.localIdentifier)) continue;
      // A null or empty listing means no comparison, and the item gets a record.
      if (folderEntries && !folderEntries->empty() && isInFolderListing(asset, *folderEntries)) continue;
      auto record = std::dynamic_pointer_cast<DocPhotoAutoUpload>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(DocPhotoAutoUpload::kEntityName,
                                                                                         context));
      if (!record) continue;
      record->setDocName(asset.fileName);
      record->setParentDocID(parentID);
      // fileUrl holds the library's local identifier, not a path. recordedAmong and
      // makeFailedRecordsWaitAgain find records by this value, so a change here would break both.
      record->setFileUrl(asset.localIdentifier);
      record->setStatus(kWaiting);
      // The upload date is the item's creation date; markBeforeSignOut depends on that when it
      // derives a mark from records.
      record->setUploadDate(asset.creationDate);
      record->setPropertyType(static_cast<std::int64_t>(asset.mediaType));
      if (withFileSize) record->setDataSize(albumScanFileSize(asset.path));
      // Makes an asset listed twice in one call yield a single record, as the set was filled
      // before the inserts.
      recorded.insert(asset.localIdentifier);
      made.push_back(record);
    }
    if (!made.empty()) context->save();
  });
  return made;
}

bool hasFailedRecords(const std::shared_ptr<cd::ManagedObjectContext>& context) {
  std::size_t failed = 0;
  if (!context) return false;
  context->performBlockAndWait([&] {
    cd::FetchRequest request = DocPhotoAutoUpload::fetchRequest();
    request.setPredicate(cd::Expression::keyPath("status") == ns::Value(kFailed));
    // Asks for the count alone, so no rows are loaded.
    failed = context->countForFetchRequest_error(request);
  });
  return failed > 0;
}

std::size_t makeFailedRecordsWaitAgain(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                       const std::set<std::string>& presentIdentifiers) {
  std::size_t changed = 0;
  // With no identifiers noted, no failed record can match, so the store is not touched.
  if (!context || presentIdentifiers.empty()) return changed;
  context->performBlockAndWait([&] {
    cd::FetchRequest failed = DocPhotoAutoUpload::fetchRequest();
    failed.setPredicate(cd::Expression::keyPath("status") == ns::Value(kFailed));
    for (const auto& object : context->executeFetchRequest_error(failed)) {
      auto row = std::dynamic_pointer_cast<DocPhotoAutoUpload>(object);
      if (!row || row->status().value_or(kWaiting) != kFailed) continue;
      // A failed record whose item is gone from the library stays failed; waiting again, it would
      // have nothing to send.
      if (!row->fileUrl() || !presentIdentifiers.count(*row->fileUrl())) continue;
      row->setStatus(kWaiting);
      ++changed;
    }
    if (changed) context->save();
  });
  return changed;
}

std::optional<std::string> rowsTemplate(std::int64_t kind, const std::optional<std::string>& type, bool photoBackupOn,
                                        bool videoBackupOn) {
  // An empty type counts as not asked, so the switches decide. A given type wins over them, even
  // with both backups off.
  const bool typed = type && !type->empty();
  if (!photoBackupOn && !videoBackupOn && !typed) return std::nullopt;
  const char* suffix = nullptr;
  switch (kind) {
    case 1: suffix = "_UPLOADING"; break;
    case 2: suffix = "_NEEDUPLOAD"; break;
    case 3: suffix = "_WAITING"; break;
    case 6: suffix = "_PAUSE"; break;
    case 7: suffix = "_SUCCESS"; break;
    case 8: suffix = "_ALL"; break;
    default: return std::nullopt;
  }
  std::string infix;
  if (typed) {
    if (*type == "video") infix = "_VIDEO";
    if (*type == "isAll") infix = "_ISALL";
  } else if (photoBackupOn && videoBackupOn) {
    infix = "_ISALL";
  } else if (videoBackupOn) {
    infix = "_VIDEO";
  }
  // Photos have no infix. Kind 3 gives FETCH_DOCPHOTOAUTOUPLOAD_ISALL_WAITING with no type and
  // both backups on, and FETCH_DOCPHOTOAUTOUPLOAD_WAITING for type "photo". The result has to
  // match a fetch template's name exactly.
  return "FETCH_DOCPHOTOAUTOUPLOAD" + infix + suffix;
}

NetworkStep networkStepFor(std::int64_t reachability, bool wifiOnly) {
  switch (reachability) {
    case 0: return NetworkStep::ParkForNetwork;
    case 1: return wifiOnly ? NetworkStep::ParkForWiFi : NetworkStep::Start;
    case 2: return NetworkStep::Start;
    // A value outside 0 to 2 neither starts nor parks a record.
    default: return NetworkStep::Nothing;
  }
}

std::optional<std::int64_t> markBeforeSignOut(const std::vector<std::shared_ptr<DocPhotoAutoUpload>>& succeeded,
                                              const std::vector<std::shared_ptr<DocPhotoAutoUpload>>& all) {
  // Rows that are null or undated are skipped; the result is empty when no row has a date.
  auto pickOf = [](const std::vector<std::shared_ptr<DocPhotoAutoUpload>>& rows, bool newest) {
    std::optional<double> pick;
    for (const auto& row : rows) {
      const auto date = row ? row->uploadDate() : std::nullopt;
      if (!date) continue;
      const double t = date->timeIntervalSince1970();
      if (!pick || (newest ? t > *pick : t < *pick)) pick = t;
    }
    return pick;
  };
  auto micros = [](double t) { return static_cast<std::int64_t>(std::trunc(t * 1000000.0)); };
  if (!succeeded.empty()) {
    auto newest = pickOf(succeeded, true);
    // Confirmed uploads without any date end here with no mark; the oldest record is not used in
    // their place.
    if (!newest) return std::nullopt;
    const std::int64_t mark = micros(*newest);
    for (const auto& row : all) {
      const auto date = row ? row->uploadDate() : std::nullopt;
      // A row without a status counts as not succeeded. With the newest success at 100 s the mark
      // is 100000000; an unsent row of that same microsecond makes it 99999999, and the strict
      // test in isNewerThanMark then lets that item through again.
      if (date && row->status() != std::optional<std::int64_t>(kSucceeded) &&
          micros(date->timeIntervalSince1970()) == mark)
        return mark - 1;
    }
    return mark;
  }
  if (!all.empty()) {
    // Nothing has succeeded, so the oldest item must be found again: at 50 s the mark is 49999999.
    if (auto oldest = pickOf(all, false)) return static_cast<std::int64_t>(std::trunc(*oldest * 1000000.0 - 1));
  }
  return std::nullopt;
}

bool ClickGuard::changeFlagWhenClickBtn() {
  {
    std::lock_guard lock(mutex_);
    if (cannotClick_) {
      // The flag only remembers that there was a tap, so several taps within one step still add
      // just one step.
      oneSecFlag_ = true;
      return false;
    }
    cannotClick_ = true;
  }
  scheduleStep();
  return true;
}

// Ends a step. After an accepted tap at 0 s and another at 0.3 s, the call at 0.5 s clears the
// flag and schedules one more step, and the call at 1.0 s opens the button.
void ClickGuard::delayClick() {
  {
    std::lock_guard lock(mutex_);
    if (!oneSecFlag_) {
      cannotClick_ = false;
      return;
    }
    oneSecFlag_ = false;
  }
  scheduleStep();
}

bool ClickGuard::cannotClick() const {
  std::lock_guard lock(mutex_);
  return cannotClick_;
}

void ClickGuard::scheduleStep() {
  // The pending step does not keep the guard alive. The guard must be owned by a shared_ptr:
  // otherwise this pointer is empty, delayClick never runs and the button stays deaf.
  std::weak_ptr<ClickGuard> weak = weak_from_this();
  ns::dispatchAfter(kStep, ns::DispatchQueue::main(), [weak] {
    if (auto self = weak.lock()) self->delayClick();
  });
}

}  // namespace AlbumBackupScan
