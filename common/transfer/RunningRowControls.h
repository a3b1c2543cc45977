// The rules of the running-transfer lists as data: what a row shows for a
// record's state, and what tapping the row's control does for a state, the
// network state and whether the transfer may use the cellular network.
// The screens carry the decisions out on their own store.
#pragma once

#include <cstdint>
#include <optional>

#include "common/store/TransferSchedule.h"

namespace RunningRowControls {

// ---- the row of a record

enum class RowProgress {
  Untouched,  // the row's progress is left as it is
  Drawn,      // the record's stored progress and size text are drawn
  Hidden,     // the ring is hidden and the size text emptied
};
enum class RowTextColour { Grey, FailureRed, MainColour };

struct RowLook {
  std::int64_t status = 0;
  // The second line's text key; null leaves the line as the row has it.
  const char* textKey = nullptr;
  RowTextColour colour = RowTextColour::Grey;
  RowProgress progress = RowProgress::Untouched;
  // Live progress goes to the last row built with this set.
  bool becomesCurrent = false;
  // The size text is emptied after the progress is drawn.
  bool clearsSizeText = false;
  // The state the ring's centre picture shows; none leaves it.
  std::optional<std::int64_t> picture;
};

// Nothing for a state the table does not name.
std::optional<RowLook> uploadRowLook(std::int64_t status);
std::optional<RowLook> downloadRowLook(std::int64_t status);

// ---- the row's control

// The network column of the control tables.
enum class UploadColumn { Allowed, CellularListed, CellularNotListed, Offline };
UploadColumn uploadColumn(TransferNetState net, bool inNoWifiLimitList);

enum class UploadAction {
  Nothing,
  WaitThenStart,    // set uploading (3) now, start it 0.2 s later
  ResumeThenStart,  // 0.2 s later set uploading (3) and start it
  WaitForWiFi,      // set waiting for Wi-Fi (10), refresh
  WaitForNetwork,   // set waiting for a network (11), refresh
  Pause,            // pause the upload in flight, refresh, next upload 0.2 s later
  MarkPaused,       // set paused (2) and save, refresh, next upload 0.2 s later
};
UploadAction uploadAction(std::int64_t status, UploadColumn column);
// The row then receives live progress.
bool uploadActionTakesProgress(UploadAction action);

enum class DownloadColumn { CellularAllowedOnline, CellularAllowedOffline, Allowed, Cellular, Offline };
DownloadColumn downloadColumn(TransferNetState net, bool cellularAllowed);

enum class DownloadAction {
  Nothing,
  SwitchTo,             // the current download back to waiting, this one starts
  PauseCurrent,         // the current download paused
  WaitForWiFiRequeue,   // set waiting for Wi-Fi (3), the current download back to waiting
  WaitForNetworkRequeue,  // set waiting for a network (4), the current download back to waiting
  MarkPausedGoOn,       // set paused (2), the scheduler takes the next step
};
DownloadAction downloadAction(std::int64_t status, DownloadColumn column);

}  // namespace RunningRowControls
