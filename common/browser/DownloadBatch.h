// The download of entries as both browsers run it: when a local copy counts
// as current, what a selection's pass does with each entry, when it kicks
// the transfer screens, and what it says at its end. The screens hand in
// their own steps (requests, records, alerts, router calls); nothing here
// knows a generation's store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace browser {

// ---- texts of the download
inline constexpr const char* kAlreadyDownloaded = "您已下载";
inline constexpr const char* kAddedToDownloadList = "已添加至下载列表";
inline constexpr const char* kAlreadyInDownloadList = "已添加在下载列表";
inline constexpr const char* kNoNetwork = "网络连接失败";
inline constexpr const char* kNoDownloadRight = "无法下载\"%@\"文件，您的访问权限不足";
inline constexpr const char* kSmileFace = "笑脸";
inline constexpr const char* kCryFace = "哭脸";
// The download permission bit.
inline constexpr std::int64_t kDownloadPermission = 4;
// Every this many permission requests a selection's pass kicks the lists.
inline constexpr std::int64_t kKickEvery = 10;

// What an entry's download record says of its copy.
struct DownloadCopy {
  bool hasRecord = false;
  bool fileExists = false;           // the file at its cache path is there
  std::optional<std::int64_t> status;  // DocDownloadStatus
  std::optional<std::string> rev;
  std::optional<std::int64_t> cacheType;
  std::optional<std::int64_t> currentNeedCacheType;
};

// Finished, present, of the revision and (withKind) of the kind of copy
// the server requires.
bool isCopyCurrent(const DownloadCopy& copy, const std::optional<std::string>& rev, bool withKind = true);
// Waiting, running, paused or waiting for a network: it keeps its status.
bool isQueuedOrRunning(const DownloadCopy& copy);

// The reachability a download goes by, and what the screen does with it.
enum class DownloadGate { NoNetworkNotice, WifiOnlyPrompt, MobileDataPrompt, Go, Stop };
// status: 0 none, 1 mobile data, 2 Wi-Fi (the monitor's values).
DownloadGate downloadGate(int reachability, bool wifiOnly);
// The mobile-data prompt's type for the gate (0 Wi-Fi only, 1 mobile data).
std::int32_t promptTypeOf(DownloadGate gate);

// What the pass found an entry to be once its metadata came.
enum class EntryState { Current, NeedsRecord, AlreadyQueued };

// The steps a screen runs for one selection's pass (on the download list's
// queue). Every step is required.
struct DownloadBatchSteps {
  // The cache is being cleared or the user was signed out: the pass ends.
  std::function<bool()> mustStop;
  std::function<bool()> isReachable;
  // The entry has a name and an id.
  std::function<bool(std::size_t)> isNamed;
  // The permission's "result"; nothing when the request had no answer.
  std::function<std::optional<std::int64_t>(std::size_t)> permission;
  // The refusal question, waited for; true when the user chose "不再提示".
  std::function<bool(std::size_t)> askRefused;
  // The metadata answer (without "errcode"); nothing on a failure.
  std::function<std::optional<ns::Dictionary>(std::size_t)> metadata;
  // Brings the entry up to date with the answer and tells its state.
  std::function<EntryState(std::size_t, const ns::Dictionary&)> refresh;
  // Creates or refreshes the record (waiting) and deletes an old copy.
  std::function<void(std::size_t, const ns::Dictionary&)> queueRecord;
  // An entry already in the list: its record may go on the mobile-data list.
  std::function<void(std::size_t)> keepQueued;
  // A toast: its key and face.
  std::function<void(const std::string&, const std::string&)> notice;
  // An alert with one button "好" (main queue).
  std::function<void(const std::string&)> alert;
  // The transfer tab's badge (main queue), the download list's refresh,
  // the engine's start.
  std::function<void()> badge;
  std::function<void()> refreshList;
  std::function<void()> startEngine;
  // The multi-download flag of the screen, and the end of the pass.
  std::function<void(bool)> setMulti;
  std::function<void()> clearSilencedPrompts;
};

// What one pass did (what its screen and tests can see of it).
struct DownloadBatchResult {
  std::size_t permissionRequests = 0;
  std::size_t recordsAdded = 0;
  std::size_t kicks = 0;
  bool handled = false;
};

// One pass over `count` entries, in order.
DownloadBatchResult runDownloadBatch(std::size_t count, const DownloadBatchSteps& steps);

}  // namespace browser
