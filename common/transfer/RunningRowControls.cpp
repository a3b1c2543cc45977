#include "common/transfer/RunningRowControls.h"

#include <algorithm>
#include <array>

namespace RunningRowControls {
namespace {

using enum RowProgress;
using enum RowTextColour;

// A finished upload still listed keeps its state: setting it back to
// waiting would upload the file a second time at the next save.
constexpr std::array kUploadRowLooks{
    RowLook{3, "正在上传...", Grey, Drawn, true, false, 3},
    RowLook{2, "已暂停", Grey, Drawn, false, false, 2},
    RowLook{0, "正在等待...", Grey, Drawn, false, false, 0},
    RowLook{10, "等待Wi-Fi...", Grey, Drawn, false, false, 10},
    RowLook{11, "等待网络...", Grey, Drawn, true, false, 11},
    RowLook{1, nullptr, Grey, Drawn, false, false, 1},
    RowLook{-1, "上传失败", FailureRed, Hidden, false, true, -1},
};

constexpr std::array kDownloadRowLooks{
    RowLook{0, "正在等待...", Grey, Drawn, false, false, 0},
    RowLook{1, "正在下载...", Grey, Drawn, true, false, 1},
    RowLook{2, "已暂停", Grey, Drawn, false, false, 2},
    RowLook{3, "等待Wi-Fi...", Grey, Drawn, false, false, 3},
    RowLook{4, "等待网络...", Grey, Drawn, false, false, 4},
    RowLook{5, nullptr, Grey, Untouched, false, false, 5},
    RowLook{6, "下载失败", MainColour, Hidden, false, true, 6},
};

template <std::size_t N>
std::optional<RowLook> lookOf(const std::array<RowLook, N>& looks, std::int64_t status) {
  const auto it = std::find_if(looks.begin(), looks.end(), [&](const RowLook& l) { return l.status == status; });
  if (it == looks.end()) return std::nullopt;
  return *it;
}

// One row per state; one action per column.
struct UploadControlRow {
  std::int64_t status;
  std::array<UploadAction, 4> byColumn;  // UploadColumn order
};
struct DownloadControlRow {
  std::int64_t status;
  std::array<DownloadAction, 5> byColumn;  // DownloadColumn order
};

using UA = UploadAction;
constexpr std::array kUploadControls{
    UploadControlRow{0, {UA::WaitThenStart, UA::WaitThenStart, UA::WaitForWiFi, UA::WaitForNetwork}},
    UploadControlRow{2, {UA::ResumeThenStart, UA::ResumeThenStart, UA::WaitForWiFi, UA::WaitForNetwork}},
    UploadControlRow{3, {UA::Pause, UA::Pause, UA::Pause, UA::Pause}},
    UploadControlRow{10, {UA::MarkPaused, UA::MarkPaused, UA::MarkPaused, UA::MarkPaused}},
    UploadControlRow{11, {UA::MarkPaused, UA::MarkPaused, UA::MarkPaused, UA::MarkPaused}},
};

using DA = DownloadAction;
constexpr std::array kDownloadControls{
    DownloadControlRow{0, {DA::SwitchTo, DA::WaitForNetworkRequeue, DA::SwitchTo, DA::WaitForWiFiRequeue,
                           DA::WaitForNetworkRequeue}},
    DownloadControlRow{1, {DA::PauseCurrent, DA::PauseCurrent, DA::PauseCurrent, DA::PauseCurrent, DA::PauseCurrent}},
    DownloadControlRow{2, {DA::SwitchTo, DA::WaitForNetworkRequeue, DA::SwitchTo, DA::WaitForWiFiRequeue,
                           DA::WaitForNetworkRequeue}},
    DownloadControlRow{3, {DA::Nothing, DA::Nothing, DA::MarkPausedGoOn, DA::MarkPausedGoOn, DA::MarkPausedGoOn}},
    DownloadControlRow{4, {DA::MarkPausedGoOn, DA::MarkPausedGoOn, DA::MarkPausedGoOn, DA::MarkPausedGoOn,
                           DA::MarkPausedGoOn}},
};

}  // namespace

std::optional<RowLook> uploadRowLook(std::int64_t status) { return lookOf(kUploadRowLooks, status); }
std::optional<RowLook> downloadRowLook(std::int64_t status) { return lookOf(kDownloadRowLooks, status); }

UploadColumn uploadColumn(TransferNetState net, bool inNoWifiLimitList) {
  switch (net) {
    case TransferNetStateAllowed: return UploadColumn::Allowed;
    case TransferNetStateCellularLimited:
      return inNoWifiLimitList ? UploadColumn::CellularListed : UploadColumn::CellularNotListed;
    default: return UploadColumn::Offline;
  }
}

UploadAction uploadAction(std::int64_t status, UploadColumn column) {
  for (const auto& row : kUploadControls)
    if (row.status == status) return row.byColumn[static_cast<std::size_t>(column)];
  return UploadAction::Nothing;
}

bool uploadActionTakesProgress(UploadAction action) {
  return action == UploadAction::WaitThenStart || action == UploadAction::ResumeThenStart ||
         action == UploadAction::WaitForWiFi || action == UploadAction::WaitForNetwork;
}

DownloadColumn downloadColumn(TransferNetState net, bool cellularAllowed) {
  if (cellularAllowed)
    return net == TransferNetStateNone ? DownloadColumn::CellularAllowedOffline : DownloadColumn::CellularAllowedOnline;
  switch (net) {
    case TransferNetStateAllowed: return DownloadColumn::Allowed;
    case TransferNetStateCellularLimited: return DownloadColumn::Cellular;
    default: return DownloadColumn::Offline;
  }
}

DownloadAction downloadAction(std::int64_t status, DownloadColumn column) {
  for (const auto& row : kDownloadControls)
    if (row.status == status) return row.byColumn[static_cast<std::size_t>(column)];
  return DownloadAction::Nothing;
}

}  // namespace RunningRowControls
