// What both generations' upload lists do alike: the pause-all / start-all
// button of the running section, the removal of one upload record, the
// size texts, and the album-backup header's state table and asset bytes.
// The lists carry the decisions out on their own store and engine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/transfer/TransferKeptFiles.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

class DocUpload;
namespace cd {
class ManagedObjectContext;
}

namespace UploadList {

using Records = std::vector<std::shared_ptr<DocUpload>>;

// By upload date, records without one first (as the oldest).
void sortOldestFirst(Records& records);
void sortNewestFirst(Records& records);

// ---- pause all, start all
// Pause while any record waits or runs (0, 3, 10, 11), else start while
// any is not failed, else no button.
enum class AllAction { None, Pause, Start };
AllAction allActionOf(const Records& records);
// Every record neither failed nor paused becomes paused (2); progress and
// bytes sent stay.
void markAllPaused(const Records& records);
// Every paused record becomes waiting (0).
void markPausedWaiting(const Records& records);

// ---- removal of one record
// Uploading or waiting for Wi-Fi or a network: a part may be in flight.
bool isInFlight(std::int64_t status);
struct RemovalHands {
  // Stops the upload in flight before its record goes.
  std::function<void(const std::shared_ptr<DocUpload>&)> pauseInFlight;
  // The store's path of a relative file path (handle type 2) and its
  // deletion of an upload copy.
  std::function<std::optional<std::string>(const std::optional<std::string>&)> copyPath;
  std::function<void(const std::optional<ns::URL>&)> deleteCopy;
  std::shared_ptr<cd::ManagedObjectContext> context;
  // The share-in container the list may delete from.
  std::string appGroup;
  // What else the store keeps by the record's file URL; may be empty.
  std::function<void(const std::string&)> forgetFileUrl;
  // The generation's folder of staged parts; may be empty.
  std::function<std::string()> stagingFolder;
};
// An upload in flight is paused first; then what the row keeps (its files of
// the kinds of TransferKeptFiles::kUploadRow: the shared-in source only in
// the Inbox or the App Group) and the record go. The caller saves. YES when
// it was in flight.
bool removeUploadRecord(const std::shared_ptr<DocUpload>& record, const RemovalHands& hands);
// The files the row keeps now, of the kinds of TransferKeptFiles::kUploadRow.
std::vector<TransferKeptFiles::Kept> keptFilesOf(const std::shared_ptr<DocUpload>& record, const RemovalHands& hands);

// ---- sizes
// "%lld B" below 1024, the 1024-based byte-count text above.
std::string sizeText(std::int64_t bytes);
// "done/total"; more than the total shows the total on both sides.
std::string progressText(std::int64_t done, std::int64_t total);

// ---- the album-backup header
// What a header state code shows. Codes outside the table change nothing.
struct HeaderState {
  std::int64_t code = 0;
  // The status line's text key; null leaves the line.
  const char* textKey = nullptr;
  // The status line shows the time (the backup finished).
  bool textIsTime = false;
  // The ring's picture; null leaves it.
  const char* ringImage = nullptr;
  // The ring and its picture are hidden (the picture cleared).
  bool hidesRing = false;
  // The status text also brings the ring and its picture back.
  bool textShowsRing = false;
};
// Waiting for Wi-Fi reads `waitingForWiFiKey` (the generations word it
// differently).
std::optional<HeaderState> headerState(std::int64_t code, const char* waitingForWiFiKey);
// The status line a state writes, localised by the list's store: the time
// now in "yyyy/MM/dd HH:mm" when the backup finished, else the state's
// text; nothing when it leaves the line.
std::optional<std::string> headerStatusText(const HeaderState& state,
                                            const std::function<std::string(std::string_view)>& localized);
// The bytes of the asset in flight: a total below 1 hides the ring and
// empties the text; more sent than the total shows the total twice and a
// full ring.
struct AssetProgress {
  bool hidden = false;
  std::string text;
  float ring = 0;
};
AssetProgress assetProgressOf(std::int64_t sent, std::int64_t total);

// ---- opening the backup folder from the header
// The name path to look the backup folder up by, from the answer of its id's
// path conversion: nothing when the server says the folder is gone
// (404006); the display name's "我的相册" when the conversion gives no path.
struct BackupFolderPath {
  bool gone = false;
  std::string namePath;
};
BackupFolderPath backupFolderNamePath(const std::optional<ns::Value>& conversion, const std::string& displayName);

}  // namespace UploadList
