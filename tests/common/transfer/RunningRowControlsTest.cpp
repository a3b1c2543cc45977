// The running lists' rules: what a row's control does for every state,
// network state and cellular permission, and what a row shows per state.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/transfer/RunningRowControls.h"

namespace {

using namespace RunningRowControls;

struct UploadControlCase {
  std::int64_t status;
  TransferNetState net;
  bool listed;
  UploadAction expected;
};

class UploadRowControlTest : public ::testing::TestWithParam<UploadControlCase> {};

TEST_P(UploadRowControlTest, ActionForStateAndNetwork) {
  const auto& c = GetParam();
  const UploadAction got = uploadAction(c.status, uploadColumn(c.net, c.listed));
  EXPECT_EQ(got, c.expected) << "status " << c.status << " net " << c.net << " listed " << c.listed;
}

constexpr auto kNone = TransferNetStateNone;
constexpr auto kCell = TransferNetStateCellularLimited;
constexpr auto kWifi = TransferNetStateAllowed;

std::vector<UploadControlCase> uploadControlCases() {
  std::vector<UploadControlCase> cases;
  for (bool listed : {false, true}) {
    // Waiting and paused rows start where transfers may run, else wait.
    cases.push_back({0, kWifi, listed, UploadAction::WaitThenStart});
    cases.push_back({2, kWifi, listed, UploadAction::ResumeThenStart});
    cases.push_back({0, kNone, listed, UploadAction::WaitForNetwork});
    cases.push_back({2, kNone, listed, UploadAction::WaitForNetwork});
    for (auto net : {kNone, kCell, kWifi}) {
      cases.push_back({3, net, listed, UploadAction::Pause});
      cases.push_back({10, net, listed, UploadAction::MarkPaused});
      cases.push_back({11, net, listed, UploadAction::MarkPaused});
      cases.push_back({-1, net, listed, UploadAction::Nothing});
      cases.push_back({1, net, listed, UploadAction::Nothing});
      cases.push_back({7, net, listed, UploadAction::Nothing});
    }
  }
  cases.push_back({0, kCell, true, UploadAction::WaitThenStart});
  cases.push_back({2, kCell, true, UploadAction::ResumeThenStart});
  cases.push_back({0, kCell, false, UploadAction::WaitForWiFi});
  cases.push_back({2, kCell, false, UploadAction::WaitForWiFi});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryCell, UploadRowControlTest, ::testing::ValuesIn(uploadControlCases()));

struct DownloadControlCase {
  std::int64_t status;
  TransferNetState net;
  bool cellularAllowed;
  DownloadAction expected;
};

class DownloadRowControlTest : public ::testing::TestWithParam<DownloadControlCase> {};

TEST_P(DownloadRowControlTest, ActionForStateAndNetwork) {
  const auto& c = GetParam();
  const DownloadAction got = downloadAction(c.status, downloadColumn(c.net, c.cellularAllowed));
  EXPECT_EQ(got, c.expected) << "status " << c.status << " net " << c.net << " allowed " << c.cellularAllowed;
}

std::vector<DownloadControlCase> downloadControlCases() {
  using DA = DownloadAction;
  std::vector<DownloadControlCase> cases;
  for (std::int64_t waiting : {0, 2}) {
    cases.push_back({waiting, kWifi, true, DA::SwitchTo});
    cases.push_back({waiting, kCell, true, DA::SwitchTo});
    cases.push_back({waiting, kNone, true, DA::WaitForNetworkRequeue});
    cases.push_back({waiting, kWifi, false, DA::SwitchTo});
    cases.push_back({waiting, kCell, false, DA::WaitForWiFiRequeue});
    cases.push_back({waiting, kNone, false, DA::WaitForNetworkRequeue});
  }
  for (bool allowed : {false, true}) {
    for (auto net : {kNone, kCell, kWifi}) {
      cases.push_back({1, net, allowed, DA::PauseCurrent});
      cases.push_back({3, net, allowed, allowed ? DA::Nothing : DA::MarkPausedGoOn});
      cases.push_back({4, net, allowed, DA::MarkPausedGoOn});
      cases.push_back({5, net, allowed, DA::Nothing});
      cases.push_back({6, net, allowed, DA::Nothing});
      cases.push_back({7, net, allowed, DA::Nothing});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryCell, DownloadRowControlTest, ::testing::ValuesIn(downloadControlCases()));

TEST(RunningRowControlsTest, OnlyStartsAndWaitsTakeLiveProgress) {
  const std::vector<std::pair<UploadAction, bool>> cases = {
      {UploadAction::WaitThenStart, true}, {UploadAction::ResumeThenStart, true}, {UploadAction::WaitForWiFi, true},
      {UploadAction::WaitForNetwork, true}, {UploadAction::Pause, false},         {UploadAction::MarkPaused, false},
      {UploadAction::Nothing, false},
  };
  for (const auto& [action, takes] : cases)
    EXPECT_EQ(uploadActionTakesProgress(action), takes) << static_cast<int>(action);
}

struct RowLookCase {
  std::int64_t status;
  const char* text;  // null: the line is left as it is
  RowTextColour colour;
  RowProgress progress;
  bool current;
};

TEST(RunningRowControlsTest, UploadRowsByState) {
  const std::vector<RowLookCase> cases = {
      {3, "正在上传...", RowTextColour::Grey, RowProgress::Drawn, true},
      {2, "已暂停", RowTextColour::Grey, RowProgress::Drawn, false},
      {0, "正在等待...", RowTextColour::Grey, RowProgress::Drawn, false},
      {10, "等待Wi-Fi...", RowTextColour::Grey, RowProgress::Drawn, false},
      {11, "等待网络...", RowTextColour::Grey, RowProgress::Drawn, true},
      // Finished stays finished: no waiting text that would invite a second upload.
      {1, nullptr, RowTextColour::Grey, RowProgress::Drawn, false},
      {-1, "上传失败", RowTextColour::FailureRed, RowProgress::Hidden, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    const auto look = uploadRowLook(c.status);
    ASSERT_TRUE(look);
    EXPECT_EQ(look->textKey ? std::string(look->textKey) : "(none)", c.text ? std::string(c.text) : "(none)");
    EXPECT_EQ(look->colour, c.colour);
    EXPECT_EQ(look->progress, c.progress);
    EXPECT_EQ(look->becomesCurrent, c.current);
    EXPECT_EQ(look->picture, c.status);
    EXPECT_EQ(look->clearsSizeText, c.status == -1);
  }
  EXPECT_FALSE(uploadRowLook(7));
  EXPECT_FALSE(uploadRowLook(5));
}

TEST(RunningRowControlsTest, DownloadRowsByState) {
  const std::vector<RowLookCase> cases = {
      {0, "正在等待...", RowTextColour::Grey, RowProgress::Drawn, false},
      {1, "正在下载...", RowTextColour::Grey, RowProgress::Drawn, true},
      {2, "已暂停", RowTextColour::Grey, RowProgress::Drawn, false},
      {3, "等待Wi-Fi...", RowTextColour::Grey, RowProgress::Drawn, false},
      {4, "等待网络...", RowTextColour::Grey, RowProgress::Drawn, false},
      {5, nullptr, RowTextColour::Grey, RowProgress::Untouched, false},
      {6, "下载失败", RowTextColour::MainColour, RowProgress::Hidden, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    const auto look = downloadRowLook(c.status);
    ASSERT_TRUE(look);
    EXPECT_EQ(look->textKey ? std::string(look->textKey) : "(none)", c.text ? std::string(c.text) : "(none)");
    EXPECT_EQ(look->colour, c.colour);
    EXPECT_EQ(look->progress, c.progress);
    EXPECT_EQ(look->becomesCurrent, c.current);
    EXPECT_EQ(look->picture, c.status);
    EXPECT_EQ(look->clearsSizeText, c.status == 6);
  }
  EXPECT_FALSE(downloadRowLook(-1));
  EXPECT_FALSE(downloadRowLook(7));
}

}  // namespace
