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
  // The old order only: a cache clearing has begun (read before a record).
  std::function<bool()> isClearingCache;
};

// Where the browsers' passes differ. The new one asks the permission first
// and counts its requests for the kick; the old one fetches the metadata
// first and counts the fetches, checks for the kick after a refused or
// unanswered permission too, and ends when a cache clearing has begun just
// before an entry's record (its queueRecord runs the cellular prompt).
struct DownloadBatchOrder {
  bool metadataFirst = false;
};

// What one pass did (what its screen and tests can see of it).
struct DownloadBatchResult {
  std::size_t permissionRequests = 0;
  std::size_t metadataFetches = 0;
  std::size_t recordsAdded = 0;
  // Entries that reached the record step, one cut off by a cache clearing
  // included (the old order).
  std::size_t queued = 0;
  std::size_t kicks = 0;
  bool handled = false;
};

// One pass over `count` entries, in order.
DownloadBatchResult runDownloadBatch(std::size_t count, const DownloadBatchSteps& steps,
                                     DownloadBatchOrder order = {});

// ---- the cellular prompt before a download is queued (the old browser)
inline constexpr const char* kWaitForWifiPrompt = "当前设置为仅在Wi-Fi，只能在Wi-Fi环境传输，是否等待Wi-Fi?";
inline constexpr const char* kMobileDataPrompt = "在移动网络环境中传输会消耗流量，建议开启\"仅在Wi-Fi上传/下载\"";
inline constexpr const char* kWaitForWifi = "等待Wi-Fi";
inline constexpr const char* kGoOnTransfer = "继续传输";
// The record step's button index when no prompt was shown.
inline constexpr std::int64_t kNoPromptIndex = 10;

enum class CellularPrompt { None, WifiOnly, MobileData };
struct CellularPromptState {
  int reachability = 2;  // 0 none, 1 mobile data, 2 Wi-Fi
  bool wifiOnly = true;
  bool answeredOnce = false;        // isAlertShowedWhileAppStart
  bool appearedThisStretch = true;  // wifiPromptAppeared
};
// Due on mobile data unless answered once and already shown this stretch;
// `unfinished` (transfers not done) is asked only then, and any keeps the
// prompt away.
CellularPrompt cellularPromptFor(const CellularPromptState& state, const std::function<std::int64_t()>& unfinished);
// The prompt's message (none for CellularPrompt::None).
const char* cellularPromptMessage(CellularPrompt prompt);

// The steps of one file's download in the old browser's order: network,
// metadata, permission, current copy, already queued, cellular prompt,
// record. Every step is required; the prompt and the record run on the
// caller's thread.
struct SingleDownloadSteps {
  std::function<int()> reachability;
  // The metadata answer (without "errcode"); nothing on a failure, which
  // the request has reported.
  std::function<std::optional<ns::Dictionary>()> metadata;
  // Brings the entry up to date with the answer.
  std::function<void(const ns::Dictionary&)> refresh;
  // The permission's "result"; nothing when the request had no answer.
  std::function<std::optional<std::int64_t>()> permission;
  // The record's copy after the refresh.
  std::function<DownloadCopy()> copy;
  // The server's revision of the answer.
  std::function<std::optional<std::string>(const ns::Dictionary&)> revOf;
  std::function<CellularPromptState()> promptState;
  std::function<std::int64_t()> unfinishedTransfers;
  // Shows the prompt; the tap's index goes to `answered`.
  std::function<void(CellularPrompt, std::function<void(std::int64_t)> answered)> ask;
  // The record step: the tapped index (kNoPromptIndex without a prompt),
  // the answer and whether a prompt was answered.
  std::function<void(std::int64_t, const ns::Dictionary&, bool)> record;
  std::function<void(const std::string&, const std::string&)> notice;
  // "提示" with the message and "好"; the refusal names the file.
  std::function<void(const std::string&)> alert;
  std::function<void()> refused;
};
// What the pass ended with (before a prompt's answer).
enum class SingleDownloadEnd { NoNetwork, NoMetadata, NoPermissionAnswer, Refused, Current, AlreadyQueued, Asked, Recorded };
// Where the old lists differ: the search asks the permission only for a
// file that has no current copy and is not listed yet, and a copy counts as
// current without comparing its kind.
struct SingleDownloadOrder {
  bool copyChecksFirst = false;
};
SingleDownloadEnd runSingleDownload(const SingleDownloadSteps& steps, SingleDownloadOrder order = {});

}  // namespace browser
