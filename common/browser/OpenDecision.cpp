/*
 * Turns facts about a file, its local copies, the network and free space into the next step for
 * opening or handing it over. The functions are free of side effects and depend only on their
 * arguments, so the caller gathers the facts and acts on the result. In the routing functions the
 * order of the tests matters, since the first match wins.
 */
#include "common/browser/OpenDecision.h"

#include "common/helpers/NSString+KivelaLength.h"
#include "platform/foundation/Text.h"

namespace OpenDecision {

FirstStep firstStep(int reachability, bool serverAvailable, const std::optional<std::string>& type,
                    const browser::LocalCopies& copies) {
  // A missing type compares unequal, so it is treated like an ordinary file.
  const bool web = type == std::optional<std::string>(browser::kWebPreviewType);
  if (reachability == 0) {
    if (web) return FirstStep::NoNetworkNotice;
    return copies.hasCurrentLocalCopy() ? FirstStep::ShowLocally : FirstStep::NoNetworkNotice;
  }
  // Reachable: the server is asked unless it was last out of reach and a
  // local copy can serve.
  if (copies.hasCurrentLocalCopy() && !serverAvailable) {
    return web ? FirstStep::WebPreview : FirstStep::ShowLocallyAndPing;
  }
  // Also reached when the server was last out of reach but no current copy exists, as there is
  // nothing local to show.
  return FirstStep::CheckPermission;
}

CheckAnswer checkAnswer(std::int64_t result) {
  if (result == 0) return CheckAnswer::Download;
  if (result == 1 || result == 2) return CheckAnswer::PreviewRoute;
  return CheckAnswer::Nothing;
}

NameRefusal nameRefusal(const std::string& absoluteCachePath, const std::string& name) {
  // Both limits are refused at equality: a path of 1016 units passes and 1017 does not, a name of
  // 255 passes and 256 does not. The path is tested first, so it is the one reported when both are
  // too long.
  if (charactorNumber(absoluteCachePath) >= kPathLimit) return NameRefusal::PathTooLong;
  if (ns::utf16Length(name) >= kNameLimit) return NameRefusal::NameTooLong;
  return NameRefusal::None;
}

Route downloadRoute(const std::optional<std::string>& type, std::int64_t dataSize, const browser::LocalCopies& copies) {
  Route route;
  // A picture whose size is -1 is not shown at once but goes through the tests below like other
  // files.
  if (type == std::optional<std::string>(browser::kPictureType) && dataSize != -1) {
    route.kind = Route::Kind::ShowLocally;
    return route;
  }
  if (type == std::optional<std::string>(browser::kWebPreviewType)) {
    route.kind = Route::Kind::WebPreview;
    return route;
  }
  if (copies.finishedDownload) {
    if (copies.downloadIsCurrent) {
      route.kind = Route::Kind::ShowLocally;
      return route;
    }
    // A stale copy: played online, or fetched again in full.
    if (browser::isStreamedType(type)) {
      route.kind = Route::Kind::PlayOnline;
      return route;
    }
    route.isUpdateDocDownload = true;
    return route;
  }
  if (browser::isStreamedType(type)) {
    route.kind = Route::Kind::PlayOnline;
    return route;
  }
  // Only types that are not streamed and have no finished copy get this far. isGoOn matters later,
  // because bytesToFetch then subtracts what is already there.
  if (copies.downloadOfThisRevision) {
    // An interrupted download of the same revision goes on.
    route.isLocalAvailable = true;
    route.isGoOn = true;
    return route;
  }
  route.isUpdateDocDownload = true;
  return route;
}

std::int64_t bytesToFetch(std::int64_t dataSize, std::int64_t downloadedSize, bool isGoOn) {
  return isGoOn ? dataSize - downloadedSize : dataSize;
}

bool needsMobileDataPrompt(int reachability, std::int64_t bytes) {
  // Of 30000000 bytes with 12000000 already there, 18000000 remain when going on, which is below
  // the limit and asks nothing; a full fetch would prompt. Exactly 20971520 prompts as well.
  return reachability == 1 && bytes >= kLargeFileOnMobileData;
}

bool handsOverOffline(const browser::LocalCopies& copies) {
  return copies.finishedDownload && copies.downloadOfCurrentWatermark;
}

OpenInRoute openInRoute(const browser::LocalCopies& copies) {
  OpenInRoute route;
  if (copies.downloadIsCurrent) {
    route.handOver = true;
    return route;
  }
  // A stale finished copy is fetched again in full; an interrupted download
  // of this revision and watermark kind goes on.
  if (!copies.finishedDownload && copies.downloadOfThisRevision) {
    route.isUpdate = false;
    route.isGoOn = true;
  }
  return route;
}

bool hasRoomToHandOver(std::int64_t freeBytes, std::int64_t recordDataSize) {
  // The comparison is strict: a record of 5000000 bytes needs more than 109857600 free.
  return freeBytes > recordDataSize + kHandOverReserve;
}

}  // namespace OpenDecision
