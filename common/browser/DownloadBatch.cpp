#include "common/browser/DownloadBatch.h"

namespace browser {

namespace {

constexpr std::int64_t kFinishedStatus = 5;
constexpr std::int64_t kFailedStatus = 6;

}  // namespace

bool isCopyCurrent(const DownloadCopy& copy, const std::optional<std::string>& rev, bool withKind) {
  if (!copy.hasRecord || !copy.fileExists || copy.status != kFinishedStatus || copy.rev != rev) return false;
  return !withKind || copy.cacheType.value_or(0) == copy.currentNeedCacheType.value_or(0);
}

bool isQueuedOrRunning(const DownloadCopy& copy) {
  return copy.hasRecord && copy.status != kFinishedStatus && copy.status != kFailedStatus;
}

DownloadGate downloadGate(int reachability, bool wifiOnly) {
  switch (reachability) {
    case 0:
      return DownloadGate::NoNetworkNotice;
    case 1:
      return wifiOnly ? DownloadGate::WifiOnlyPrompt : DownloadGate::MobileDataPrompt;
    case 2:
      return DownloadGate::Go;
    default:
      return DownloadGate::Stop;
  }
}

std::int32_t promptTypeOf(DownloadGate gate) { return gate == DownloadGate::WifiOnlyPrompt ? 0 : 1; }

DownloadBatchResult runDownloadBatch(std::size_t count, const DownloadBatchSteps& steps) {
  DownloadBatchResult result;
  bool askAgain = true;
  bool toastShown = false;
  bool kicked = false;
  // Counts requests since the last kick; a tenth request whose entry ends
  // without a record decision leaves it past 10, and no further kick comes.
  std::int64_t counter = 0;
  // Set when the pass was cut short without looking at the rest: then it
  // cannot say that everything was downloaded already.
  bool cutShort = false;
  if (count >= 2) steps.setMulti(true);

  for (std::size_t i = 0; i < count; ++i) {
    if (steps.mustStop()) {
      cutShort = true;
      break;
    }
    if (!steps.isReachable()) {
      steps.notice(kNoNetwork, kCryFace);
      result.handled = true;
      break;
    }
    // An entry without a name or id ends the pass without a word: what was
    // queued before it stays queued.
    if (!steps.isNamed(i)) {
      cutShort = true;
      break;
    }

    std::optional<std::int64_t> allowed = steps.permission(i);
    ++counter;
    ++result.permissionRequests;
    // The request has told the user why it failed; the end must not say
    // that everything was downloaded already.
    if (!allowed) {
      result.handled = true;
      continue;
    }
    if (*allowed != 0) {
      result.handled = true;
      if (askAgain && steps.askRefused(i)) askAgain = false;
      continue;
    }
    std::optional<ns::Dictionary> metadata = steps.metadata(i);
    if (!metadata) {
      result.handled = true;
      continue;
    }
    switch (steps.refresh(i, *metadata)) {
      case EntryState::Current:
        break;
      case EntryState::NeedsRecord:
        steps.queueRecord(i, *metadata);
        ++result.recordsAdded;
        if (!toastShown) steps.notice(kAddedToDownloadList, kSmileFace);
        result.handled = toastShown = true;
        break;
      case EntryState::AlreadyQueued:
        if (!toastShown) steps.notice(kAddedToDownloadList, kSmileFace);
        steps.keepQueued(i);
        result.handled = toastShown = true;
        break;
    }
    if (counter == kKickEvery) {
      if (kicked) {
        steps.refreshList();
      } else {
        steps.badge();
      }
      steps.startEngine();
      ++result.kicks;
      counter = 0;
      kicked = true;
    }
  }

  steps.setMulti(false);
  steps.clearSilencedPrompts();
  if (!result.handled && !cutShort) steps.alert(kAlreadyDownloaded);
  if (result.handled && result.recordsAdded > 0) steps.badge();
  steps.startEngine();
  return result;
}

}  // namespace browser
