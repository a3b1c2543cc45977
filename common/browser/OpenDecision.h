// The open decision of the document lists (both generations): what a tap on
// a file leads to, from the facts the screen gathers. The screen carries
// the answers out (permission check, metadata, routing, the prompt).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/browser/BrowserEntries.h"

namespace OpenDecision {

// Before the server is asked.
enum class FirstStep {
  NoNetworkNotice,     // "网络连接失败"
  WebPreview,          // the web preview page
  ShowLocally,         // the current local copy
  ShowLocallyAndPing,  // the same, and the server is probed again
  CheckPermission,     // the download permission check
};
// reachability: 0 none, 1 mobile data, 2 Wi-Fi; serverAvailable: the store's
// network flag.
FirstStep firstStep(int reachability, bool serverAvailable, const std::optional<std::string>& type,
                    const browser::LocalCopies& copies);

// What the permission check's "result" leads to.
enum class CheckAnswer { Download, PreviewRoute, Nothing };
CheckAnswer checkAnswer(std::int64_t result);

// A download's cache path or name the device cannot keep.
enum class NameRefusal { None, PathTooLong, NameTooLong };
// Paths of this many counted units (3 per common ideograph) are refused,
// and names of this many UTF-16 units.
inline constexpr std::uint64_t kPathLimit = 1017;
inline constexpr std::size_t kNameLimit = 256;
NameRefusal nameRefusal(const std::string& absoluteCachePath, const std::string& name);

// After the metadata: where the file goes.
struct Route {
  enum class Kind {
    ShowLocally,  // the picture viewer or the local copy
    WebPreview,
    PlayOnline,
    Download,  // after the mobile-data prompt
  };
  Kind kind = Kind::Download;
  // Download only: the open screen's flags and the prompt's.
  bool isUpdateDocDownload = false;
  bool isLocalAvailable = false;
  bool isGoOn = false;
};
Route downloadRoute(const std::optional<std::string>& type, std::int64_t dataSize, const browser::LocalCopies& copies);

// The mobile-data prompt: on mobile data the bytes still to fetch reach
// this many.
inline constexpr std::int64_t kLargeFileOnMobileData = 20971520;
// The bytes to fetch when that many are already there (isGoOn), or all.
std::int64_t bytesToFetch(std::int64_t dataSize, std::int64_t downloadedSize, bool isGoOn);
bool needsMobileDataPrompt(int reachability, std::int64_t bytesToFetch);

// ---- open in another app
// Offline, a finished copy is handed over only when it carries the
// watermark kind the server last asked for (a copy kept without a demanded
// watermark must not leave the device); its revision is not asked.
bool handsOverOffline(const browser::LocalCopies& copies);

// Online, after the permission and the metadata: the copy is handed over,
// or the open-in overlay downloads it first.
struct OpenInRoute {
  bool handOver = false;
  // Download only: the overlay's flag and the prompt's.
  bool isUpdate = true;
  bool isGoOn = false;
};
OpenInRoute openInRoute(const browser::LocalCopies& copies);

// The hand-over keeps this much free beyond the download record's size.
inline constexpr std::int64_t kHandOverReserve = 104857600;
bool hasRoomToHandOver(std::int64_t freeBytes, std::int64_t recordDataSize);

}  // namespace OpenDecision
