// The servers used before: at most five after a successful probe, newest
// first, renewed rather than repeated; the list under the address field
// that fills the address, deletes entries and hides the port fields while
// it shows; and where the screen puts its parts on a phone and on a pad.
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/uikit/TableViewCell.h"
#include "tests/PXDController/server/ServerSettingsFixture.h"

namespace {

class SavedServers : public ServerSettingsFixture {
 protected:
  // Servers saved at the times 100, 200, ... (the last one newest).
  static void seed(const std::vector<std::string>& addresses) {
    std::int64_t time = 100;
    for (const auto& address : addresses) {
      insertSavedServer(address, time);
      time += 100;
    }
  }
  void probeSuccessfully(const std::string& address = "127.0.0.1") {
    server().setServerConfigChanges({{"server_version", "6.0.7"}});
    openScreen();
    fillWithServer(address);
    submitAndWait();
    ASSERT_EQ(RecordingSignInTarget::calls().size(), 1u) << "the probe did not succeed";
  }
  // The addresses the list's rows show, top first.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    auto table = screen().tableView();
    for (std::int64_t row = 0; row < screen().tableView_numberOfRowsInSection(*table, 0); ++row) {
      auto cell = screen().tableView_cellForRowAtIndexPath(*table, ui::IndexPath(0, row));
      for (const auto& v : cell->contentView()->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) out.push_back(label->text());
    }
    return out;
  }
  bool portsShown() {
    return ui::Automation::isShown(*screen().korp()) && ui::Automation::isShown(*screen().vlspformat()) &&
           ui::Automation::isShown(*screen().OkButton());
  }
};

TEST_F(SavedServers, ASixthServerPushesOutTheOldest) {
  seed({"s1.localhost", "s2.localhost", "s3.localhost", "s4.localhost", "s5.localhost"});
  ns::Clock::advance(1000);
  probeSuccessfully();
  EXPECT_EQ(savedServers(), (std::vector<std::string>{"127.0.0.1", "s5.localhost", "s4.localhost", "s3.localhost",
                                                      "s2.localhost"}));
}

TEST_F(SavedServers, MoreThanFiveLeftFromBeforeAreCutToFive) {
  seed({"s1.localhost", "s2.localhost", "s3.localhost", "s4.localhost", "s5.localhost", "s6.localhost",
        "s7.localhost"});
  ns::Clock::advance(1000);
  probeSuccessfully();
  EXPECT_EQ(savedServers(), (std::vector<std::string>{"127.0.0.1", "s7.localhost", "s6.localhost", "s5.localhost",
                                                      "s4.localhost"}));
}

TEST_F(SavedServers, ASavedServerIsRenewedNotRepeated) {
  seed({"127.0.0.1", "s2.localhost", "s3.localhost", "s4.localhost", "s5.localhost"});
  ns::Clock::advance(1000);
  const auto before = static_cast<std::int64_t>(ns::Date::date().timeIntervalSince1970());
  probeSuccessfully();
  EXPECT_EQ(savedServers(), (std::vector<std::string>{"127.0.0.1", "s5.localhost", "s4.localhost", "s3.localhost",
                                                      "s2.localhost"}));
  // Renewed with the time of the probe, in whole seconds.
  for (const auto& record :
       PXDData::getUnivsersalFetchResultWithFetchName_withFetchVariables("FETCH_SERVERMESSAGE_ALL", std::nullopt)) {
    auto saved = std::dynamic_pointer_cast<ServerMessage>(record);
    if (saved->serverIP() == std::optional<std::string>("127.0.0.1")) {
      EXPECT_GE(saved->saveIPTime().value_or(0), before);
    }
  }
}

TEST_F(SavedServers, TheListFillsTheAddressAndHidesThePortsWhileItShows) {
  seed({"old.localhost", "newer.localhost", "newest.localhost"});
  openScreen();
  ASSERT_TRUE(ui::Automation::isShown(*screen().showIPButton()));
  EXPECT_EQ(screen().showIPButton()->frame().width(), 30);
  EXPECT_FALSE(ui::Automation::isShown(*screen().tableView()));

  ui::Automation::tap(screen().showIPButton());
  EXPECT_TRUE(screen().showIPButton()->isSelected());
  EXPECT_TRUE(ui::Automation::isShown(*screen().tableView()));
  EXPECT_FALSE(portsShown());
  EXPECT_EQ(rows(), (std::vector<std::string>{"newest.localhost", "newer.localhost", "old.localhost"}));
  EXPECT_EQ(screen().tableView()->frame().height(), 3 * 44 + 10);

  // Choosing a row takes its address (not ports) and closes the list.
  ui::Automation::tap(screen().showIPButton());
  EXPECT_TRUE(portsShown());
  retype(screen().korp(), "8080");
  ui::Automation::tap(screen().showIPButton());
  ui::ListAutomation::selectCellShowing("newer.localhost");
  EXPECT_EQ(screen().ipAddress()->text(), "newer.localhost");
  EXPECT_EQ(screen().korp()->text(), "8080");
  EXPECT_TRUE(screen().OkButton()->isEnabled());
  EXPECT_FALSE(screen().showIPButton()->isSelected());
  EXPECT_TRUE(portsShown());

  // Beginning to edit the address closes it, and so does a tap outside.
  ui::Automation::tap(screen().showIPButton());
  EXPECT_FALSE(portsShown());
  ui::Automation::typeText(screen().ipAddress(), "x");
  EXPECT_TRUE(portsShown());
  ui::Automation::tap(screen().showIPButton());
  EXPECT_FALSE(portsShown());
  ui::Automation::tap(screen().view());
  EXPECT_TRUE(portsShown());
  EXPECT_FALSE(screen().showIPButton()->isSelected());
}

TEST_F(SavedServers, DeletingEntriesAndTheLastOne) {
  seed({"other.localhost", kPreviousAddress});
  openScreen();
  ui::Automation::tap(screen().showIPButton());
  ASSERT_EQ(rows(), (std::vector<std::string>{kPreviousAddress, "other.localhost"}));

  // The server in force: its address goes from the store (the field keeps it).
  ui::Automation::tap(ui::ViewQuery::withTag(PXDServerSettingsViewController::kDeleteButtonTagBase + 0));
  EXPECT_EQ(store().sIpAddress(), std::nullopt);
  EXPECT_EQ(screen().ipAddress()->text(), kPreviousAddress);
  EXPECT_EQ(savedServers(), std::vector<std::string>{"other.localhost"});
  EXPECT_EQ(rows(), std::vector<std::string>{"other.localhost"});
  EXPECT_FALSE(portsShown());

  // The last one: the list and its button go, the ports come back.
  ui::Automation::tap(ui::ViewQuery::withTag(PXDServerSettingsViewController::kDeleteButtonTagBase + 0));
  EXPECT_TRUE(savedServers().empty());
  EXPECT_FALSE(ui::Automation::isShown(*screen().showIPButton()));
  EXPECT_EQ(screen().showIPButton()->frame().width(), 0);
  EXPECT_FALSE(ui::Automation::isShown(*screen().tableView()));
  EXPECT_TRUE(portsShown());
}

TEST_F(SavedServers, DeletingAnotherServerKeepsTheOneInForce) {
  seed({"other.localhost", kPreviousAddress});
  openScreen();
  ui::Automation::tap(screen().showIPButton());
  ui::Automation::tap(ui::ViewQuery::withTag(PXDServerSettingsViewController::kDeleteButtonTagBase + 1));
  EXPECT_EQ(store().sIpAddress(), std::optional<std::string>(kPreviousAddress));
  EXPECT_EQ(savedServers(), std::vector<std::string>{kPreviousAddress});
}

// ---- layout
struct LayoutCase {
  const char* name;
  ns::Idiom idiom;
  double width, height;
  bool withServers;
  ui::Rect address, list, addressLine, table, korpField, vlspField, vlspLine, ok;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

const std::vector<LayoutCase>& layoutCases() {
  static const std::vector<LayoutCase> all = {
      {"PhoneWithServers", ns::Idiom::Phone, 375, 667, true,
       {{32, 104}, {281, 40}}, {{313, 104}, {30, 40}}, {{30, 144}, {315, 1}}, {{30, 145}, {315, 98}},
       {{32, 175}, {311, 40}}, {{32, 246}, {311, 40}}, {{30, 286}, {315, 1}}, {{30, 337}, {315, 44}}},
      {"PhoneWithout", ns::Idiom::Phone, 414, 896, false,
       {{32, 104}, {350, 40}}, {{382, 104}, {0, 40}}, {{30, 144}, {354, 1}}, {{30, 145}, {354, 10}},
       {{32, 175}, {350, 40}}, {{32, 246}, {350, 40}}, {{30, 286}, {354, 1}}, {{30, 337}, {354, 44}}},
      {"PadWithServers", ns::Idiom::Pad, 768, 1024, true,
       {{214, 104}, {310, 40}}, {{524, 104}, {30, 40}}, {{209, 144}, {350, 1}}, {{209, 145}, {350, 98}},
       {{214, 175}, {340, 40}}, {{214, 246}, {340, 40}}, {{209, 286}, {350, 1}}, {{209, 337}, {350, 44}}},
  };
  return all;
}

class Layout : public ServerSettingsFixture, public testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, FramesOfTheParts) {
  const LayoutCase& c = GetParam();
  ns::DeviceSettings settings = ns::DeviceSettings::current();
  settings.idiom = c.idiom;
  settings.screenWidth = c.width;
  settings.screenHeight = c.height;
  ns::DeviceSettings::set(settings);
  if (c.withServers) {
    insertSavedServer("a.localhost", 1);
    insertSavedServer("b.localhost", 2);
  }
  openScreen();
  EXPECT_EQ(screen().ipAddress()->frame(), c.address);
  EXPECT_EQ(screen().showIPButton()->frame(), c.list);
  EXPECT_EQ(screen().ipAddressLine()->frame(), c.addressLine);
  EXPECT_EQ(screen().tableView()->frame(), c.table);
  EXPECT_EQ(screen().korp()->frame(), c.korpField);
  EXPECT_EQ(screen().vlspformat()->frame(), c.vlspField);
  EXPECT_EQ(screen().vlspformatLine()->frame(), c.vlspLine);
  EXPECT_EQ(screen().OkButton()->frame(), c.ok);
}

INSTANTIATE_TEST_SUITE_P(Devices, Layout, testing::ValuesIn(layoutCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
