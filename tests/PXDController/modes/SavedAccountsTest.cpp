// The accounts that signed in on the server before: the list under the
// account field, newest first, at most five; picking and deleting a name; the
// account field filled with the newest.
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/TableView.h"
#include "tests/PXDController/modes/ModesFixture.h"
#include "tests/support/BareSpot.h"

// Checks the list of earlier sign-ins by seeding the store, showing the screen and working its
// controls. Names are recorded before show(), because applying the configuration is what puts a
// name in the account field. The tests then open the list with its button and read the result from
// the table's cells, the text fields and, after deletions, the store as well. Comparing
// listedNames() with storedNames() tells a row that merely vanished from a name that was really
// deleted.
class SavedAccountsTest : public ModesFixture {
 protected:
  // The names the open list shows, top to bottom.
  std::vector<std::string> listedNames() {
    std::vector<std::string> names;
    auto table = screen_->tableView();
    for (std::int64_t row = 0; row < table->numberOfRowsInSection(0); ++row) {
      auto cell = table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(row, 0));
      if (!cell) continue;
      // Collects the labels directly under the content view, so the result follows the table's row
      // order and a comparison checks order and number of names together.
      for (const auto& v : cell->contentView()->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) names.push_back(label->text());
    }
    return names;
  }
  // The delete button of a row as the list shows it.
  std::shared_ptr<ui::Button> deleteButton(std::int64_t row) {
    auto table = screen_->tableView();
    auto cell = table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(row, 0));
    // The tag carries the row number: row 1 is looked up as 5101. A cell that moved up from row 2
    // but kept tag 5102 would give null here, which is how the deletion test notices rows that
    // were not renumbered.
    return cell ? std::dynamic_pointer_cast<ui::Button>(cell->viewWithTag(5100 + row)) : nullptr;
  }
  // The button toggles, so a second call closes the list; several tests use it that way.
  void openList() {
    ui::Automation::tap(screen_->showAccountButton());
    ui::Automation::settle();
  }
};

TEST_F(SavedAccountsTest, TheListShowsAtMostFiveNamesNewestFirstAndTheFieldTheNewest) {
  // The times, not the order of these calls, must decide the order in the list: carol is recorded
  // first but belongs fourth.
  recordSignIn("carol", 300);
  recordSignIn("alice", 100);
  recordSignIn("erin", 500);
  recordSignIn("bob", 200);
  recordSignIn("dave", 400);
  // A sixth pushes out the oldest; another server's names stay apart.
  recordSignIn("frank", 600);
  // With 900 this is the latest sign-in of them all, so a lookup that ignored the server address
  // would put mallory in the field and at the top of the list.
  recordSignIn("mallory", 900, "127.0.0.9");
  auto screen = show();

  EXPECT_EQ(screen->textFieldAccount()->text(), "frank");
  EXPECT_FALSE(shown(screen->tableView()));
  EXPECT_DOUBLE_EQ(screen->showAccountButton()->frame().width(), 30);
  openList();
  EXPECT_TRUE(shown(screen->tableView()));
  EXPECT_TRUE(screen->showAccountButton()->isSelected());
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"frank", "erin", "dave", "carol", "bob"}));
  // Five rows of 44 points and 10 more make 230; a sixth row would make it 274.
  EXPECT_DOUBLE_EQ(screen->tableView()->frame().height(), 5 * 44 + 10);
  // The list lies over the rows below the account field.
  EXPECT_FALSE(shown(screen->textFieldPassword()));
  EXPECT_FALSE(shown(screen->buttonLogin()));

  openList();
  EXPECT_FALSE(shown(screen->tableView()));
  EXPECT_TRUE(shown(screen->textFieldPassword()));
  EXPECT_TRUE(shown(screen->buttonLogin()));
}

TEST_F(SavedAccountsTest, AConfigurationReplacesTypedTextWithTheNewestName) {
  recordSignIn("alice", 100);
  recordSignIn("bob", 200);
  auto screen = show();
  ASSERT_EQ(screen->textFieldAccount()->text(), "bob");
  screen->textFieldAccount()->setText("someone");
  // Counted before the call, so that the wait below cannot end on the request show() has already
  // made.
  const std::size_t asked = callsOf("getconfig");
  screen->initLoginView();
  waitFor([&] { return callsOf("getconfig") > asked && screen->canChangeLogin(); });
  EXPECT_EQ(screen->textFieldAccount()->text(), "bob");
}

TEST_F(SavedAccountsTest, PickingANameKeepsThePasswordOnlyForTheSameName) {
  struct PickCase {
    const char* name;
    std::int64_t row;
    std::string account;
    std::string password;
    bool enabled;
  };
  // bob has the later time, so he is in the field and on row 0, with alice on row 1. Picking bob
  // leaves both fields filled and the button enabled; picking alice leaves no password, which
  // disables it.
  const std::vector<PickCase> cases = {
      {"the name already in the field", 0, "bob", "pw", true},
      {"another name empties the password", 1, "alice", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // closeScreen() does not clear the store, so the second turn records the same sign-ins again.
    // Its row 1 is alice only if a repeated sign-in adds no second row for bob.
    recordSignIn("alice", 100);
    recordSignIn("bob", 200);
    auto screen = show();
    ui::Automation::typeText(screen->textFieldPassword(), "pw");
    openList();
    ui::ListAutomation::selectRow(screen->tableView(), ui::IndexPath::indexPathForRow_inSection(c.row, 0));
    ui::Automation::settle();
    EXPECT_EQ(screen->textFieldAccount()->text(), c.account);
    EXPECT_EQ(screen->textFieldPassword()->text(), c.password);
    EXPECT_EQ(screen->buttonLogin()->isEnabled(), c.enabled);
    EXPECT_FALSE(shown(screen->tableView()));
    EXPECT_FALSE(screen->showAccountButton()->isSelected());
    closeScreen();
  }
}

TEST_F(SavedAccountsTest, DeletingNamesRenumbersTheRowsAndTheLastClosesTheList) {
  recordSignIn("alice", 100);
  recordSignIn("bob", 200);
  recordSignIn("carol", 300);
  auto screen = show();
  ASSERT_EQ(screen->textFieldAccount()->text(), "carol");
  openList();

  // The rows are carol, bob, alice, so this deletes bob and moves alice from row 2 to row 1.
  ui::Automation::tap(deleteButton(1));
  ui::Automation::settle();
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"carol", "alice"}));
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"alice", "carol"}));
  // The row that moved up answers to its new number.
  ASSERT_TRUE(deleteButton(1));
  ui::Automation::tap(deleteButton(1));
  ui::Automation::settle();
  EXPECT_EQ(listedNames(), (std::vector<std::string>{"carol"}));
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"carol"}));
  EXPECT_TRUE(shown(screen->tableView()));

  ui::Automation::tap(deleteButton(0));
  ui::Automation::settle();
  EXPECT_TRUE(storedNames().empty());
  EXPECT_FALSE(shown(screen->tableView()));
  EXPECT_FALSE(screen->showAccountButton()->isSelected());
  // With no name left the button shrinks from 30 points to nothing, so there is no empty list to
  // open.
  EXPECT_DOUBLE_EQ(screen->showAccountButton()->frame().width(), 0);
  EXPECT_TRUE(shown(screen->textFieldPassword()));
  // The field keeps the deleted name.
  EXPECT_EQ(screen->textFieldAccount()->text(), "carol");
}

TEST_F(SavedAccountsTest, TheOpenListAlsoCoversTheImageCodeRow) {
  recordSignIn("alice", 100);
  auto screen = show({{"vcode_login_config", ns::Dictionary{{"isenable", true}, {"passwderrcnt", 0}}}});
  // The code comes with a getvcode request of its own, which show() does not wait for.
  waitForImageCode(1);
  const std::vector<std::shared_ptr<ui::View>> row = {screen->textFieldVcode(), screen->vcodeLine(),
                                                      screen->showVcodeButton()};
  openList();
  for (const auto& v : row) EXPECT_FALSE(shown(v));
  openList();
  for (const auto& v : row) EXPECT_TRUE(shown(v));
}

TEST_F(SavedAccountsTest, EditingTheAccountOrTappingOutsideClosesTheList) {
  recordSignIn("alice", 100);
  auto screen = show();
  for (const char* how : {"editing the account", "a tap outside"}) {
    SCOPED_TRACE(how);
    openList();
    ASSERT_TRUE(shown(screen->tableView()));
    if (std::string(how) == "a tap outside") {
      ui::Automation::tapAt(screen->view(), corvane::test::bareSpotOf(screen->view()));
    } else {
      ASSERT_TRUE(screen->textFieldAccount()->becomeFirstResponder());
    }
    EXPECT_FALSE(shown(screen->tableView()));
    EXPECT_FALSE(screen->showAccountButton()->isSelected());
    // Ends the editing begun in the first turn, so that in the second turn the tap alone can
    // account for the list closing.
    screen->textFieldAccount()->resignFirstResponder();
  }
}

TEST_F(SavedAccountsTest, AnotherServerWithoutNamesEmptiesTheField) {
  recordSignIn("alice", 100);
  auto screen = show();
  ASSERT_EQ(screen->textFieldAccount()->text(), "alice");
  // No configuration is fetched here. The address changes in the store and the setter is called
  // directly, which must look up the names again for the new address and remember it in
  // currentMatchIP.
  store().setSIpAddress(std::string("127.0.0.9"));
  screen->setIsOAuthEnabled_vcodeConfigDic_dualFactorAuthDic_forgetPasswordDic(false, std::nullopt, std::nullopt,
                                                                              std::nullopt);
  EXPECT_EQ(screen->textFieldAccount()->text(), "");
  EXPECT_EQ(screen->currentMatchIP(), std::optional<std::string>("127.0.0.9"));
  EXPECT_DOUBLE_EQ(screen->showAccountButton()->frame().width(), 0);
}

TEST_F(SavedAccountsTest, OutsidePartySignInNeverFillsTheFieldFromTheList) {
  recordSignIn("alice", 100);
  // A hideThirdLogin of false brings up the outside-party page. alice is stored for this very
  // server and would fill the field on the account page.
  auto screen = show(withThirdAuth({{"hideThirdLogin", false}}));
  EXPECT_EQ(screen->textFieldAccount()->text(), "");
  EXPECT_FALSE(shown(screen->showAccountButton()));
}
