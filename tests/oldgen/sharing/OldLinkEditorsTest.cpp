// The old external link's two editors: the open-count input with its
// binding maximum and leading-zero rule, and the permission chooser's
// rows, ticks, limit notice and save.
#include <gtest/gtest.h>

#include "oldgen/screens/sharing/MyDefineInputAlertView.h"
#include "oldgen/screens/sharing/yvshareAuthorizationViewController.h"
#include "tests/oldgen/sharing/OldExternalLinkFixture.h"

namespace {

class Told : public MyDefineInputAlertDelegate, public yvshareAuthorizationViewControllerDelegate {
 public:
  std::vector<std::string> texts;
  std::vector<std::int64_t> perms;
  bool panelShownWhenTold = false;
  void tappedOkMyDefineInputAlert(const std::string& text) override {
    panelShownWhenTold =
        ui::Automation::findOrNull(ui::ViewQuery::withTag(MyDefineInputAlertView::kBoxTag)) != nullptr;
    texts.push_back(text);
  }
  void setPerm(const ns::Value& perm) override { perms.push_back(perm.integerValue()); }
};

class OldLinkEditors : public OldExternalLinkFixture {
 protected:
  void SetUp() override {
    OldExternalLinkFixture::SetUp();
    told = std::make_shared<Told>();
  }
  // A new input over a host of that height on a fresh window.
  std::shared_ptr<MyDefineInputAlertView> input(const std::string& start, const std::string& max, bool force,
                                                bool pad = false, double width = 320, double height = 568) {
    if (pad)
      viewtest::usePad();
    else
      viewtest::usePhone(width, height);
    if (window) window->setHidden(true);
    window = ui::Window::create();
    window->setRootViewController(std::make_shared<ui::ViewController>());
    window->makeKeyAndVisible();
    services->window = window;
    auto host = window->rootViewController()->view();
    auto alert = MyDefineInputAlertView::init();
    alert->createInputAlertView_placeholder_maxTimes_isForce(host, start, max, force);
    alert->setInputAlertDelegate(told);
    A::settle();
    kept.push_back(alert);
    return alert;
  }
  std::shared_ptr<ui::TextField> field() {
    return A::findAs<ui::TextField>(ui::ViewQuery::withTag(MyDefineInputAlertView::kFieldTag));
  }
  bool panelShown() { return A::findOrNull(ui::ViewQuery::withTag(MyDefineInputAlertView::kBoxTag)) != nullptr; }
  void ok() { A::tap(ui::ViewQuery::text(text("确定"))); }

  // The chooser pushed for a link's permission.
  std::shared_ptr<yvshareAuthorizationViewController> chooser(std::int64_t perm, std::int64_t max, bool isFile) {
    auto screen = yvshareAuthorizationViewController::initWithPermValue_maxPerm_fileType(ns::Value(perm),
                                                                                        ns::Value(max), isFile);
    screen->setShareAuthorizationDelegate(told);
    // The link settings it is pushed from hide their stack's bar: the
    // chooser draws its own.
    stack->setNavigationBarHidden(true);
    stack->pushViewController_animated(screen, true);
    settle();
    return screen;
  }
  void tapRow(const std::shared_ptr<yvshareAuthorizationViewController>& screen, std::int64_t row) {
    L::selectRow(screen->tableView(), ui::IndexPath::indexPathForRow_inSection(row, 0));
    settle();
  }
  // Which rows show, and which of them are ticked.
  static std::string rows(const std::shared_ptr<yvshareAuthorizationViewController>& screen) {
    std::string out;
    auto& table = *screen->tableView();
    for (std::int64_t r = 0; r < table.numberOfRowsInSection(0); ++r) {
      const auto path = ui::IndexPath::indexPathForRow_inSection(r, 0);
      if (screen->tableView_heightForRowAtIndexPath(table, path) == 0) {
        out += "-";
        continue;
      }
      auto cell = screen->tableView_cellForRowAtIndexPath(table, path);
      out += cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark ? "x" : "o";
    }
    return out;
  }
  std::string limitNotice(const std::string& names) {
    std::string format = text("管理员已限制您可设定的访问权限为\"%@\"");
    return format.replace(format.find("%@"), 2, names);
  }

  std::shared_ptr<Told> told;
  std::vector<std::shared_ptr<MyDefineInputAlertView>> kept;
};

// ---------------------------------------------------------------- open-count input

TEST_F(OldLinkEditors, ThePanelLiesOneFifthDownOnAPhoneAndFixedOnAPad) {
  struct Case {
    bool pad;
    double height;
    double top;
    double width;
  };
  for (const Case& c : {Case{false, 568, 130, 270}, Case{false, 667, 130 * 667 / 568.0, 270},
                        Case{true, 768, 130, 280}}) {
    SCOPED_TRACE(c.height);
    input("5", "10", false, c.pad, c.pad ? 1024 : 375, c.height);
    auto box = A::find(ui::ViewQuery::withTag(MyDefineInputAlertView::kBoxTag));
    EXPECT_NEAR(box->frame().minY(), c.top, 1e-9);
    EXPECT_EQ(box->frame().width(), c.width);
    EXPECT_EQ(field()->text(), "5");
    EXPECT_TRUE(field()->isFirstResponder());
  }
}

TEST_F(OldLinkEditors, ABindingMaximumRefusesAboveItWithATimedToastAndPassesEmptyText) {
  input("", "10", true);
  A::typeText(field(), "11");
  ok();
  EXPECT_TRUE(told->texts.empty());
  EXPECT_TRUE(panelShown());
  EXPECT_FALSE(field()->isFirstResponder());
  std::string refusal = text("管理员已限制您设置的外链打开次数，不允许超过%@次");
  refusal.replace(refusal.find("%@"), 2, "10");
  ns::Clock::advance(0.5);
  EXPECT_TRUE(notices().empty());
  ns::Clock::advance(0.2);
  EXPECT_EQ(notices(), (std::vector<std::string>{refusal + "|哭脸"}));

  A::deleteBackward(field(), 1);
  A::typeText(field(), "0");
  ok();
  EXPECT_EQ(told->texts, (std::vector<std::string>{"10"}));
  EXPECT_FALSE(told->panelShownWhenTold);
  EXPECT_EQ(A::findOrNull(ui::ViewQuery::withTag(MyDefineInputAlertView::kCoverTag)), nullptr);

  // An empty field reads as 0 and is handed on as it is.
  input("", "10", true);
  ok();
  EXPECT_EQ(told->texts, (std::vector<std::string>{"10", ""}));

  // Without enforcement nothing is compared.
  input("", "10", false);
  A::typeText(field(), "999999");
  ok();
  EXPECT_EQ(told->texts.back(), "999999");

  // Cancel tells nothing.
  input("3", "10", true);
  A::tap(ui::ViewQuery::text(text("取消")));
  EXPECT_EQ(told->texts.size(), 3u);
  EXPECT_FALSE(panelShown());
}

TEST_F(OldLinkEditors, ALeadingZeroGoesOnePerChange) {
  input("", "10", false);
  A::typeText(field(), "0");
  EXPECT_EQ(field()->text(), "");
  EXPECT_TRUE(field()->replaceRange_withText({0, 0}, "007"));
  EXPECT_EQ(field()->text(), "07");
  A::deleteBackward(field(), 2);
  A::typeText(field(), "50");
  EXPECT_EQ(field()->text(), "50");
}

// ---------------------------------------------------------------- permission chooser

TEST_F(OldLinkEditors, AFolderTicksUploadWithinItsMaximumAndSavesIt) {
  auto screen = chooser(3, 7, false);
  EXPECT_EQ(rows(screen), "xxo");
  EXPECT_FALSE(screen->okButton()->isEnabled());
  tapRow(screen, 2);
  EXPECT_EQ(screen->perm(), 7);
  A::tap(screen->okButton());
  settle();
  EXPECT_EQ(told->perms, (std::vector<std::int64_t>{7}));
  EXPECT_FALSE(onStack(screen));
}

TEST_F(OldLinkEditors, AFileNeverGetsUploadAndItsNoticeNamesWhatRemains) {
  auto screen = chooser(3, 7, true);
  EXPECT_EQ(screen->maxPerm(), 3);
  EXPECT_EQ(rows(screen), "xx");
  EXPECT_EQ(screen->outMaxPermNoticeString(), KMData::getAccessAuthorityNoticeString_isFile(ns::Value(3), true));
  screen->showNoticeOutAuthority();
  EXPECT_EQ(alertMessage(), limitNotice(screen->outMaxPermNoticeString()));

  // A file whose maximum allowed upload alone may be given nothing.
  auto none = chooser(0, 4, true);
  tapRow(none, 0);
  EXPECT_EQ(alertMessage(), text("您没有可配置的文件权限，请联系管理员"));
}

TEST_F(OldLinkEditors, AValueBeyondTheMaximumShowsAndOnlyComesDown) {
  auto screen = chooser(7, 3, false);
  EXPECT_EQ(rows(screen), "xxx");
  EXPECT_FALSE(screen->okButton()->isEnabled());
  tapRow(screen, 2);
  EXPECT_EQ(screen->perm(), 3);
  EXPECT_TRUE(screen->okButton()->isEnabled());
  tapRow(screen, 2);
  EXPECT_EQ(screen->perm(), 3);
  EXPECT_EQ(alertMessage(), limitNotice(screen->outMaxPermNoticeString()));
  // The notice is answered before anything under it can be touched.
  L::pickAlertButton(text("好"));
  SingleAlertView::sharedAlertView()->setAlert(nullptr);
  A::tap(screen->okButton());
  settle();
  EXPECT_EQ(told->perms, (std::vector<std::int64_t>{3}));
}

TEST_F(OldLinkEditors, PreviewAndDownloadGoTogetherAndNothingIsNeverSaved) {
  auto screen = chooser(3, 7, false);
  tapRow(screen, 0);  // preview off takes download with it
  EXPECT_EQ(screen->perm(), 0);
  EXPECT_FALSE(screen->okButton()->isEnabled());
  tapRow(screen, 1);  // download on brings preview
  EXPECT_EQ(screen->perm(), 3);
  tapRow(screen, 1);  // download off leaves preview
  EXPECT_EQ(screen->perm(), 1);
  tapRow(screen, 0);
  EXPECT_EQ(screen->perm(), 0);
  EXPECT_FALSE(screen->okButton()->isEnabled());

  // Back to where it started: saving closes without telling.
  auto same = chooser(3, 7, false);
  tapRow(same, 2);
  tapRow(same, 2);
  EXPECT_TRUE(same->okButton()->isEnabled());
  A::tap(same->okButton());
  settle();
  EXPECT_TRUE(told->perms.empty());
  EXPECT_FALSE(onStack(same));
}

TEST_F(OldLinkEditors, ADownloadOnlyMaximumRefusesThePreviewThatComesWithIt) {
  auto screen = chooser(0, 2, false);
  EXPECT_EQ(rows(screen), "-o");
  tapRow(screen, 1);
  EXPECT_EQ(screen->perm(), 3);
  A::tap(screen->okButton());
  settle();
  EXPECT_EQ(alertMessage(), limitNotice(screen->outMaxPermNoticeString()));
  EXPECT_TRUE(told->perms.empty());
  EXPECT_TRUE(onStack(screen));
}

}  // namespace
