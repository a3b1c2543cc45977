// The personal information screen against the local Corvane: the rows of the
// user's record as the server answers it, the record kept for the me tab,
// and what a failed fetch leaves.
#include "tests/PXDController/settingpages/SettingPagesFixture.h"

#include "PXDController/PXD_PersonalModule/PXDuserMessageController.h"
#include "platform/uikit/TableViewCell.h"

namespace settingpages {
namespace {

class PersonalInformation : public SettingPagesFixture {
 protected:
  std::shared_ptr<PXDuserMessageController> open() { return push(PXDuserMessageController::init()); }
  // The value each row's cell shows, section by section.
  static std::vector<std::vector<std::string>> shownValues(const std::shared_ptr<PXDuserMessageController>& screen) {
    std::vector<std::vector<std::string>> out;
    auto table = screen->tableView();
    for (std::int64_t s = 0; s < screen->numberOfSectionsInTableView(*table); ++s) {
      out.emplace_back();
      for (std::int64_t r = 0; r < screen->tableView_numberOfRowsInSection(*table, s); ++r) {
        auto cell = screen->tableView_cellForRowAtIndexPath(*table, {s, r});
        out.back().push_back(cell->detailTextLabel()->text());
      }
    }
    return out;
  }
  std::string department(const std::string& name) { return org().addDepartment(name).id; }
};

TEST_F(PersonalInformation, ShowsTheServersRecordRowByRow) {
  struct Case {
    int usertype;
    std::vector<std::string> departments;
    std::string typeKey;     // "" for none
    std::string department;  // what the department row shows
  };
  const std::vector<Case> cases = {
      {1, {"Support"}, "本地用户", "Support"},
      {2, {}, "域用户", " "},
      {3, {"Design", "Legal"}, "第三方认证用户", "Design"},
      {7, {"Support"}, "", "Support"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.usertype);
    store->setUserMessage(std::nullopt);
    std::vector<std::string> ids;
    for (const auto& name : c.departments) ids.push_back(department(name));
    ASSERT_TRUE(org().updateUser(userId("alice"), [&](corvane::test::OrgUser& u) {
      u.userType = c.usertype;
      u.departmentIds = ids;
    }));
    const std::size_t asked = sentToKorp("/user", "get");
    auto screen = open();
    EXPECT_EQ(sentToKorp("/user", "get"), asked + 1);
    const auto user = *org().userByAccount("alice");
    const std::string type = c.typeKey.empty() ? std::string() : text(c.typeKey);
    EXPECT_EQ(shownValues(screen), (std::vector<std::vector<std::string>>{
                                       {"", user.account, user.name, type}, {c.department}, {user.email}}));
    // The labels, and the record kept for the me tab.
    ASSERT_EQ(screen->messageArr().size(), 3u);
    EXPECT_EQ(screen->messageArr()[0][3][0], text("用户类型"));
    EXPECT_EQ(screen->messageArr()[1][0][0], text("直属部门"));
    ASSERT_TRUE(store->userMessage());
    EXPECT_EQ(store->userMessage()->get("usertype").integerValue(), c.usertype);
  }
}

TEST_F(PersonalInformation, TheAvatarRowShowsThePictureAndTheTableIsGreyUnderTheBar) {
  auto screen = open();
  auto table = screen->tableView();
  auto avatar = screen->tableView_cellForRowAtIndexPath(*table, {0, 0});
  ASSERT_TRUE(avatar->accessoryView());
  EXPECT_EQ(avatar->accessoryView()->frame(), ui::RectMake(375 - 40, 7, 36, 36));
  EXPECT_EQ(screen->tableView_heightForHeaderInSection(*table, 0), 0);
  EXPECT_EQ(screen->tableView_heightForHeaderInSection(*table, 1), 15);
  EXPECT_EQ(table->frame(), ui::RectMake(0, 64, 375, 667 - 64));
  EXPECT_TRUE(shows(text("个人信息")));
  screen->backOriginalController();
  idle();
  EXPECT_EQ(stack->topViewController(), stack->viewControllers().front());
}

TEST_F(PersonalInformation, AFailedFetchShowsTheHeldRecordWithoutAToastOrNothingWithOne) {
  // Held from before: shown, and the failure is not told.
  store->setUserMessage(ns::Dictionary{{"account", "held"}, {"name", "Held"}, {"usertype", 2}, {"mail", "h@x"}});
  server_.reset();
  auto held = open();
  EXPECT_EQ(shownValues(held), (std::vector<std::vector<std::string>>{
                                   {"", "held", "Held", text("域用户")}, {" "}, {"h@x"}}));
  EXPECT_TRUE(notices().empty());

  // None held: the failure toast and an empty table under the bar.
  store->setUserMessage(std::nullopt);
  store->setSIsAvailableNetwork(true);
  auto none = open();
  EXPECT_TRUE(none->messageArr().empty());
  EXPECT_EQ(none->numberOfSectionsInTableView(*none->tableView()), 0);
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_TRUE(shows(text("个人信息")));
}

}  // namespace
}  // namespace settingpages
