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

DownloadBatchResult runDownloadBatch(std::size_t count, const DownloadBatchSteps& steps, DownloadBatchOrder order) {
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
  const auto kickCheck = [&] {
    if (counter != kKickEvery) return;
    if (kicked) {
      steps.refreshList();
    } else {
      steps.badge();
    }
    steps.startEngine();
    ++result.kicks;
    counter = 0;
    kicked = true;
  };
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

    std::optional<ns::Dictionary> metadata;
    std::optional<EntryState> state;
    if (order.metadataFirst) {
      metadata = steps.metadata(i);
      ++counter;
      ++result.metadataFetches;
      if (!metadata) {
        result.handled = true;
        continue;
      }
      state = steps.refresh(i, *metadata);
    }
    std::optional<std::int64_t> allowed = steps.permission(i);
    if (!order.metadataFirst) ++counter;
    ++result.permissionRequests;
    // The request has told the user why it failed; the end must not say
    // that everything was downloaded already.
    if (!allowed || *allowed != 0) {
      result.handled = true;
      if (allowed && askAgain && steps.askRefused(i)) askAgain = false;
      if (order.metadataFirst) kickCheck();
      continue;
    }
    if (!order.metadataFirst) {
      metadata = steps.metadata(i);
      if (!metadata) {
        result.handled = true;
        continue;
      }
      state = steps.refresh(i, *metadata);
    }
    switch (*state) {
      case EntryState::Current:
        break;
      case EntryState::NeedsRecord:
        ++result.queued;
        if (order.metadataFirst && steps.isClearingCache()) {
          result.handled = cutShort = true;
          break;
        }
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
    if (cutShort) break;
    kickCheck();
  }

  steps.setMulti(false);
  steps.clearSilencedPrompts();
  if (!result.handled && !cutShort) steps.alert(kAlreadyDownloaded);
  if (result.handled && result.queued > 0) steps.badge();
  steps.startEngine();
  return result;
}

CellularPrompt cellularPromptFor(const CellularPromptState& state, const std::function<std::int64_t()>& unfinished) {
  if (state.reachability != 1 || (state.answeredOnce && state.appearedThisStretch)) return CellularPrompt::None;
  if (unfinished() > 0) return CellularPrompt::None;
  return state.wifiOnly ? CellularPrompt::WifiOnly : CellularPrompt::MobileData;
}

const char* cellularPromptMessage(CellularPrompt prompt) {
  switch (prompt) {
    case CellularPrompt::WifiOnly:
      return kWaitForWifiPrompt;
    case CellularPrompt::MobileData:
      return kMobileDataPrompt;
    case CellularPrompt::None:
      break;
  }
  return nullptr;
}

SingleDownloadEnd runSingleDownload(const SingleDownloadSteps& steps, SingleDownloadOrder order) {
  const int reachability = steps.reachability();
  if (reachability == 0) {
    steps.notice(kNoNetwork, kCryFace);
    return SingleDownloadEnd::NoNetwork;
  }
  std::optional<ns::Dictionary> metadata = steps.metadata();
  if (!metadata) return SingleDownloadEnd::NoMetadata;
  steps.refresh(*metadata);
  const auto permitted = [&]() -> std::optional<SingleDownloadEnd> {
    std::optional<std::int64_t> allowed = steps.permission();
    if (!allowed) return SingleDownloadEnd::NoPermissionAnswer;
    if (*allowed != 0) {
      steps.refused();
      return SingleDownloadEnd::Refused;
    }
    return std::nullopt;
  };
  if (!order.copyChecksFirst)
    if (auto end = permitted()) return *end;
  const DownloadCopy copy = steps.copy();
  if (isCopyCurrent(copy, steps.revOf(*metadata), !order.copyChecksFirst)) {
    steps.alert(kAlreadyDownloaded);
    return SingleDownloadEnd::Current;
  }
  if (isQueuedOrRunning(copy)) {
    steps.notice(kAlreadyInDownloadList, kSmileFace);
    return SingleDownloadEnd::AlreadyQueued;
  }
  if (order.copyChecksFirst)
    if (auto end = permitted()) return *end;
  CellularPromptState state = steps.promptState();
  // The network read at the start decides, as the first step saw it.
  state.reachability = reachability;
  const CellularPrompt prompt = cellularPromptFor(state, steps.unfinishedTransfers);
  if (prompt == CellularPrompt::None) {
    steps.record(kNoPromptIndex, *metadata, false);
    return SingleDownloadEnd::Recorded;
  }
  auto record = steps.record;
  steps.ask(prompt, [record, answer = *metadata](std::int64_t index) { record(index, answer, true); });
  return SingleDownloadEnd::Asked;
}

}  // namespace browser
