// The old "我的" tab against the old local server: who is signed in, the
// quota sums, the cache size, the lock row, the unread badge, the Wi-Fi-only
// switch and the version texts.
#include <filesystem>

#include "common/views/PXDRedNumberView.h"
#include "oldgen/store/KMUserPathManager.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Switch.h"
#include "tests/oldgen/settings/OldSettingsFixture.h"

namespace {

// Drives the old settings screen through its table and checks the text each row shows for a given
// store, server answer or cache folder. The usual order is to set the state, call showSettings()
// and fetch a row with cell(section, row). Several tests then change the state and fetch the row
// again with no refresh between, so a row's text has to be worked out when its cell is asked for.
// Alerts are answered by button title and the main run loop is drained before the outcome is read.
// The version tests need no fixture, because they call static functions alone.
class SettingsScreenTest : public OldSettingsFixture {};

TEST_F(SettingsScreenTest, TheUserRowFallsBackToUserWithoutInformationOrAccount) {
  // With all three sources empty, both the name and the account label must show the fallback word
  // instead of staying blank.
  store().setSAccount(std::nullopt);
  store().setSPName(std::nullopt);
  store().setSPAccount(std::nullopt);
  showSettings();
  EXPECT_EQ(labelTexts(cell(0, 0)), (std::vector<std::string>{"用户", "用户"}));

  store().setUserMessage(ns::Dictionary{{"name", "Alice Wong"}, {"account", "alice"}});
  // fillData() by itself has to carry the new record into the row; the refresh is waited for after
  // the check.
  settings_->fillData();
  EXPECT_EQ(labelTexts(cell(0, 0)), (std::vector<std::string>{"Alice Wong", "alice"}));
  waitForRefresh();
}

TEST_F(SettingsScreenTest, TheQuotaLineSumsEveryEntryOfASuccessfulAnswer) {
  struct Case {
    int status;
    bool counted;
  } cases[] = {{200, true}, {201, true}, {500, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // Entries are summed column by column: quota 2048 + 1024 = 3072, used 1024 + 1 = 1025. The 500
    // brings an error object in place of entries, so both sums stay 0.
    answerQuota(c.status, c.status >= 500 ? ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "x"}})
                                          : quotaInfos({{2048, 1024}, {1024, 1}}));
    korp().clearRequests();
    showSettings();
    EXPECT_EQ(settings_->quota(), c.counted ? 3072 : 0);
    EXPECT_EQ(settings_->used(), c.counted ? 1025 : 0);
    auto quotaRow = cell(0, 1);
    // Used comes before quota. When nothing was counted the line is a bare 0/0 without units.
    const std::string expected = c.counted ? "配额空间：" + ns::formatByteCount(1025) + "/" + ns::formatByteCount(3072)
                                           : std::string("配额空间：0/0");
    EXPECT_EQ(quotaRow->detailTextLabel()->text(), expected);
  }
}

TEST_F(SettingsScreenTest, TheCacheSizeReadsZeroBytesThenBytesThenBinaryUnits) {
  struct Case {
    std::uint64_t bytes;
    // Zero is written without a space, any other count with one, and 1023 is the last value before
    // binary units begin.
    std::string shown;
  } cases[] = {{0, "0B"}, {1, "1 B"}, {1023, "1023 B"}, {2048, ns::formatByteCount(2048)}};
  for (const auto& c : cases) EXPECT_EQ(yvSettingController::cacheSizeText(c.bytes), c.shown) << c.bytes;

  showSettings();
  const std::string folder = KMUserPathManager::getFileCacheURLWithForceCreate(true).path();
  // A missing folder has to read as zero bytes.
  std::filesystem::remove_all(folder);
  EXPECT_EQ(cell(1, 0)->detailTextLabel()->text(), "当前缓存0B");
  std::filesystem::create_directories(folder + "/A");
  // The file lies one level down, in A, so the size must take in subfolders.
  ASSERT_TRUE(ns::File::writeAtomically(folder + "/A/f.bin", std::string(1023, 'x')));
  EXPECT_EQ(cell(1, 0)->detailTextLabel()->text(), "当前缓存1023 B");
}

TEST_F(SettingsScreenTest, TheLockRowSaysOnExactlyWhileAPatternIsStored) {
  showSettings();
  EXPECT_EQ(cell(2, 0)->detailTextLabel()->text(), "未开启");
  GXLockPassword::saveLockPassword(std::string("1478"));
  EXPECT_EQ(cell(2, 0)->detailTextLabel()->text(), "已开启");
  // The literal text "(null)" counts as no pattern, so storing it turns the row off again.
  GXLockPassword::saveLockPassword(std::string("(null)"));
  EXPECT_EQ(cell(2, 0)->detailTextLabel()->text(), "未开启");
}

TEST_F(SettingsScreenTest, TheMessageRowCarriesTheUnreadBadgeCappedAt99) {
  showSettings();
  struct Case {
    std::uint64_t unread;
    // nullopt means the badge view is absent altogether, not present with an empty text. 99 is the
    // last number shown as it is; 100 turns into "99+".
    std::optional<std::string> badge;
  } cases[] = {{0, std::nullopt}, {7, "7"}, {99, "99"}, {100, "99+"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unread);
    store().setMsgNotReadNumber(c.unread);
    auto row = cell(3, 0);
    auto badge = row->viewWithTag(yvSettingController::kBadgeTag);
    if (!c.badge) {
      EXPECT_FALSE(badge);
      continue;
    }
    ASSERT_TRUE(badge);
    EXPECT_EQ(labelTexts(badge), std::vector<std::string>{*c.badge});
  }
}

TEST_F(SettingsScreenTest, RowsListTheOldSectionsAndTheMessageRowOpensTheOldCentre) {
  showSettings();
  auto& table = *settings_->tableView();
  ASSERT_EQ(settings_->numberOfSectionsInTableView(table), 6);
  const std::vector<std::int64_t> rows = {2, 2, 3, 1, 1, 1};
  for (std::int64_t s = 0; s < 6; ++s) EXPECT_EQ(settings_->tableView_numberOfRowsInSection(table, s), rows[s]) << s;
  auto version = cell(4, 0);
  EXPECT_EQ(labelTexts(version), std::vector<std::string>{"版本信息"});
  // The version number sits in the accessory view, apart from the cell's own labels.
  EXPECT_EQ(labelTexts(version->accessoryView()), std::vector<std::string>{yvSettingController::kShownVersion});

  // The index path takes the row first and the section second, the reverse of cell(section, row):
  // this is section 3, row 0.
  ui::ListAutomation::selectRow(settings_->tableView(), ui::IndexPath::indexPathForRow_inSection(0, 3));
  ui::Automation::settle();
  auto stack = settings_->navigationController();
  ASSERT_EQ(stack->viewControllers().size(), 2u);
  EXPECT_EQ(stack->topViewController()->className(), "KMMessageNotificationController");
  EXPECT_TRUE(stack->topViewController()->hidesBottomBarWhenPushed());
}

TEST_F(SettingsScreenTest, WifiOnlyTurnedOffAsksAndACancelKeepsItOn) {
  // Stored before the screen is shown, so that the switch and the last accepted value both start
  // as on.
  store().setSWifiOnly(true);
  showSettings();
  auto wifi = settings_->isWifiOnlySwitch();
  ASSERT_TRUE(wifi->isOn());
  ASSERT_TRUE(settings_->lastWifiIsOn());

  // Already accepted as on: nothing is asked.
  wifi->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
  EXPECT_TRUE(alertTitles().empty());

  wifi->setOn(false);
  wifi->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
  ASSERT_EQ(alertTitles(), (std::vector<std::string>{"取消", "确认"}));
  ui::ListAutomation::pickAlertButton("取消");
  ns::RunLoop::main().drain();
  EXPECT_TRUE(store().sWifiOnly());
  EXPECT_TRUE(settings_->lastWifiIsOn());
  // The row is rebuilt before the switch is read, so the check is that a cancelled change is gone
  // once the row comes back.
  settings_->tableView()->reloadData();
  cell(1, 1);
  EXPECT_TRUE(wifi->isOn());

  // The same change again, this time confirmed: the store, the last accepted value and the switch
  // must all end as off.
  wifi->setOn(false);
  wifi->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
  ui::ListAutomation::pickAlertButton("确认");
  ns::RunLoop::main().drain();
  EXPECT_FALSE(store().sWifiOnly());
  EXPECT_FALSE(settings_->lastWifiIsOn());
  EXPECT_FALSE(wifi->isOn());
}

TEST(OldVersionTextsTest, TrimmingAndComparingGoPartByPart) {
  struct Trim {
    std::string in, out;
  } trims[] = {{"5.0.32.1", "5.0.32.1"}, {"5.0.0", "5"}, {"0.0", ""}, {"5.10", "5.10"}, {"6.0", "6"}};
  for (const auto& t : trims) EXPECT_EQ(yvSettingController::trimVersionString(t.in), t.out) << t.in;
  // Parts compare as numbers, so 5.10 is above 5.9. When one text runs out first the longer one is
  // greater, even if what it adds is zero: 5.0 is below 5.0.0. "2b" counts as 2 and "x" as 0.
  struct Compare {
    std::string a, b;
    std::int64_t result;
  } compares[] = {{"5.10", "5.9", 1}, {"5.9", "5.10", -1}, {"5.0", "5.0.0", -1}, {"5.0.0", "5.0", 1},
                  {"5.2", "5.2", 0},  {"5.2b", "5.2", 0},  {"x.1", "0.1", 0}};
  for (const auto& c : compares)
    EXPECT_EQ(yvSettingController::compareVersion_withVersion(c.a, c.b), c.result) << c.a << " vs " << c.b;
}

}  // namespace
