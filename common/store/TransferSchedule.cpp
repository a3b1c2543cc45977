/*
 * Answers the questions the transfer control asks before it acts: which network state holds, which
 * bits the running flag has, and which step an upload takes next. These answers are worked out
 * from the arguments alone, and the caller carries them out. The cellular list is different: it
 * lives in the user defaults, where a change reads the whole array, edits a copy and writes it
 * back. A download stopped by a sign-out is changed here directly on its record.
 */
#include "common/store/TransferSchedule.h"

#include <algorithm>

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

namespace TransferSchedule {

// The Wi-Fi-only setting matters for status 1 alone. A status other than 1 or 2 counts as no
// network, so an unknown value holds transfers back.
TransferNetState netState(int reachabilityStatus, bool wifiOnly) {
  switch (reachabilityStatus) {
    case 2:
      return TransferNetStateAllowed;
    case 1:
      return wifiOnly ? TransferNetStateCellularLimited : TransferNetStateAllowed;
    default:
      return TransferNetStateNone;
  }
}

// With flag 5 (4 + 1), d = 4 leaves 5, d = 2 gives 7, d = -1 gives 4 and d = -2 leaves 5.
std::uint64_t changedTransferFlag(std::uint64_t flag, std::int64_t d) {
  // The parts are the distinct bits 4, 2 and 1 the flag is the sum of.
  const auto has = [flag](std::int64_t part) {
    return part == kUploadBit || part == kPhotoBackupBit || part == kDownloadBit ? (flag & part) != 0 : false;
  };
  if (d >= 1) return has(d) ? flag : flag + static_cast<std::uint64_t>(d);
  if (d < 0 && has(-d)) return flag - static_cast<std::uint64_t>(-d);
  return flag;
}

std::int64_t pausedDownloadState(std::int64_t requested, std::optional<std::int64_t> downloadedSize,
                                 std::optional<std::int64_t> dataSize) {
  // A missing size counts as 0. 40 of 100 bytes keeps the requested state; 100 of 100 gives
  // finished, and so does a record without a total size.
  return downloadedSize.value_or(0) < dataSize.value_or(0) ? requested : statusValue(DocDownloadStatus::Finished);
}

// An upload already in the state the network asks for gets Nothing, so asking repeatedly neither
// pauses nor starts it twice.
UploadStep stepForCurrentUpload(std::int64_t status, TransferNetState net, bool inCellularList) {
  switch (net) {
    case TransferNetStateNone:
      return status == statusValue(DocUploadStatus::WaitingForNetwork) ? UploadStep::Nothing : UploadStep::PauseForNetwork;
    case TransferNetStateCellularLimited:
      if (inCellularList) return status == statusValue(DocUploadStatus::Uploading) ? UploadStep::Nothing : UploadStep::Start;
      return status == statusValue(DocUploadStatus::WaitingForWiFi) ? UploadStep::Nothing : UploadStep::PauseForWiFi;
    case TransferNetStateAllowed:
      return status == statusValue(DocUploadStatus::Uploading) ? UploadStep::Nothing : UploadStep::Start;
  }
  return UploadStep::Nothing;
}

UploadStep stepForWaitingUpload(TransferNetState net, bool inCellularList) {
  switch (net) {
    case TransferNetStateNone:
      return UploadStep::MarkWaitingNetwork;
    case TransferNetStateCellularLimited:
      return inCellularList ? UploadStep::Start : UploadStep::MarkWaitingWiFi;
    case TransferNetStateAllowed:
      return UploadStep::Start;
  }
  return UploadStep::Nothing;
}

namespace {

ns::Array storedList() {
  auto list = ns::UserDefaults::standardUserDefaults()->arrayForKey(kNoWifiLimitKey);
  return list ? *list : ns::Array{};
}

bool listed(const ns::Array& list, const std::string& taskId) {
  // Entries that are not strings are passed over and never match.
  return std::any_of(list.begin(), list.end(),
                     [&](const ns::Value& v) { return v.isString() && v.string() == taskId; });
}

void store(ns::Array list) {
  auto defaults = ns::UserDefaults::standardUserDefaults();
  defaults->setObject_forKey(ns::Value(std::move(list)), kNoWifiLimitKey);
  defaults->synchronize();
}

}  // namespace

bool addNoWifiLimitTask(const std::string& taskId) {
  ns::Array list = storedList();
  // Returning before the write keeps an id from being listed twice.
  if (listed(list, taskId)) return true;
  list.emplace_back(taskId);
  store(std::move(list));
  return false;
}

bool isContainNoWifiLimitTask(const std::string& taskId) { return listed(storedList(), taskId); }

void delNoWifiLimitTask(const std::string& taskId) {
  ns::Array list = storedList();
  if (!listed(list, taskId)) return;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const ns::Value& v) { return v.isString() && v.string() == taskId; }),
             list.end());
  store(std::move(list));
}

void delAllNoWifiLimitTask() { ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kNoWifiLimitKey); }

std::vector<std::string> noWifiLimitTasks() {
  std::vector<std::string> ids;
  for (const auto& v : storedList())
    if (v.isString()) ids.push_back(v.string());
  return ids;
}

std::shared_ptr<DocDownload> takeUpReloginDownload(const std::vector<std::shared_ptr<cd::ManagedObject>>& rows) {
  if (rows.empty()) return nullptr;
  // Only the first row is looked at; if it is no download record, later rows are not tried.
  auto record = std::dynamic_pointer_cast<DocDownload>(rows.front());
  if (!record) return nullptr;
  const std::int64_t downloading = statusValue(DocDownloadStatus::Downloading);
  // The record and its entry's detail hold the state separately, so both are set; a missing
  // relation or detail skips the second.
  record->setStatus(downloading);
  if (auto relation = record->docRelation())
    if (auto detail = relation->docDetail()) detail->setDownloadStatus(downloading);
  return record;
}

}  // namespace TransferSchedule
