// The links of an entry for the fault matrix, both generations. The
// external link of "readme.txt", as a person takes it from the file's panel
// in alice's "Documents": the share screen opens on the link's detail and
// the administrator's template, its settings are opened, the link switched
// on and saved (the save reads the template again, asks to change a link
// there is none of, and opens one), then the settings opened again, the
// link switched off and saved. The internal link of "Documents" with a
// visitor chosen from the department tree.
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareLinkSettingViewController.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareViewController.h"
#include "oldgen/screens/sharing/KMShareLinkSettingViewController.h"
#include "oldgen/screens/sharing/yvShareViewController.h"
#include "oldgen/screens/sharing/KMAddVisitorController.h"
#include "oldgen/screens/sharing/KMAddVisitorTool.h"
#include "oldgen/screens/sharing/KMShareInternalLinkController.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDAddVisitorController.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDShareInternalLinkController.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "shell/Target_ExternalLinkModule.h"
#include "tests/matrix/FeatureRoad.h"
#include "tests/matrix/InternalLinkWorld.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/oldgen/sharing/OldInternalLinkScreenTest.h"

namespace corvane::test {

namespace linkroads {

using namespace vlspfeatures;

struct NewLinkScreens {
  using World = NewWorld;
  using Share = PXDShareViewController;
  using Settings = PXDShareLinkSettingViewController;
  static constexpr auto kNewRow = browser::PanelRow::ExternalLink;
  static constexpr auto kOldItem = 0;
  static void prepare() { Target_ExternalLinkModule::registerWithRouter(); }
};

struct OldLinkScreens {
  using World = OldWorld;
  using Share = yvShareViewController;
  using Settings = KMShareLinkSettingViewController;
  static constexpr auto kNewRow = browser::PanelRow::ExternalLink;
  static constexpr auto kOldItem = static_cast<std::int64_t>(browser::OldPanelRow::ExternalLink);
  static void prepare() {}
};

template <class Screens>
class ExternalLinkRoad : public FeatureRoad<typename Screens::World> {
  using Base = FeatureRoad<typename Screens::World>;
  using Base::w_;

 public:
  ExternalLinkRoad() {
    w_.server().addSharingResources();
    w_.server().setLinkHost("127.0.0.1", 8080, 8443);
    const std::string alice = w_.org().userByAccount("alice")->id;
    w_.org().setOwners(docid(), {{alice, ""}});
    w_.store->setEnable_user_doc_out_link_share(true);
    // The title names the user the store knows.
    w_.store->setSPName(std::string("Alice"));
    Screens::prepare();
  }

 protected:
  std::vector<Step> steps() override {
    auto out = Base::panelSteps(kName, Screens::kNewRow, Screens::kOldItem);
    out.push_back({"the share screen",
                   [this] { return share() && share()->sharedTitle().has_value() && free(share()->tableView()); },
                   [this] { openSettings(); }});
    out.push_back({"the settings", [this] { return settings() && free(settings()->saveBtn()); },
                   [this] { switchAndSave(true); }});
    out.push_back({"the link opened",
                   [this] { return share() && hasLink(share()->linkInfo()) && free(share()->tableView()); },
                   [this] {
                     const auto held = w_.org().link(docid());
                     openedOnServer_ = held && held->link == share()->linkInfo()["link"].stringValue();
                     openSettings();
                   }});
    out.push_back({"the settings again", [this] { return settings() && free(settings()->saveBtn()); },
                   [this] { switchAndSave(false); }});
    return out;
  }
  bool ended() override { return share() && !hasLink(share()->linkInfo()) && closeSent_; }
  bool toldDone(const std::vector<std::string>& told) override { return ended() && told.empty(); }
  bool held() override { return openedOnServer_ && !w_.org().link(docid()); }
  std::string state() override {
    return std::string(share() ? ", share screen" : "") + (settings() ? ", settings" : "") +
           (openedOnServer_ ? ", opened on the server" : "");
  }

 private:
  static constexpr const char* kName = "readme.txt";
  std::string docid() { return w_.docid(std::string("Alice/Documents/") + kName); }
  static bool hasLink(const ns::Dictionary& info) {
    return info["link"].isString() && !info["link"].string().empty();
  }
  template <class Screen>
  std::shared_ptr<Screen> front() {
    auto top = std::dynamic_pointer_cast<Screen>(w_.tab ? w_.tab->topViewController() : nullptr);
    return top && top->isViewLoaded() ? top : nullptr;
  }
  std::shared_ptr<typename Screens::Share> share() { return front<typename Screens::Share>(); }
  std::shared_ptr<typename Screens::Settings> settings() { return front<typename Screens::Settings>(); }
  void openSettings() {
    ui::ListAutomation::selectRow(share()->tableView(), ui::IndexPath::indexPathForRow_inSection(0, 0));
  }
  void switchAndSave(bool on) {
    auto screen = settings();
    if (screen->externalLinkSharedSwitch()->isOn() != on) ui::Automation::toggle(screen->externalLinkSharedSwitch());
    ui::Automation::finishAnimations();
    if (Base::tap(screen->saveBtn())) closeSent_ = !on;
  }
  bool openedOnServer_ = false, closeSent_ = false;
};

// ---------------------------------------------------------------- internal link

class OldInternalLinkWorld : public OldInternalLinkScreenTest {
 public:
  OldInternalLinkWorld() { SetUp(); }
  ~OldInternalLinkWorld() override {
    auto bar = KMAddVisitorTool::shareManger();
    bar->removeToolBar();
    bar->setRootVC(nullptr);
    KMRequestManager::sharedManager()->cancelAllRequests();
    ns::RunLoop::main().drain();
    TearDown();
  }
  void TestBody() override {}
  using OldInternalLinkScreenTest::settle;
  using OldInternalLinkScreenTest::fixture;
  using OldInternalLinkScreenTest::stack;
  corvane::test::Organisation& org() { return fixture.corvane().organisation(); }
  TestServer& korp() { return fixture.korp(); }
  TestServer& vlsp() { return fixture.corvane().vlsp(); }
  std::vector<std::string> told() {
    std::vector<std::string> out;
    for (const auto& n : fixture.notices()) out.push_back("notice:" + n);
    for (const auto& c : fixture.recorder().recorded())
      if (c.rfind("alert:", 0) == 0 || c.rfind("notice:", 0) == 0 || c.rfind("box:", 0) == 0) out.push_back(c);
    return out;
  }
  // The screen as the old browser makes it for the folder.
  std::shared_ptr<KMShareInternalLinkController> open(const std::string& folder) {
    auto context = fixture.store().coreDataOperator()->managedObjectContext();
    auto top = treerecords::node(context, "/", "", -1, nullptr);
    auto library = treerecords::node(context, "gns://lib", "Alice", -1, top);
    auto screen = KMShareInternalLinkController::initWithDocRelation(
        treerecords::node(context, folder, "Documents", -1, library));
    screen->setIsOwner(true);
    return screen;
  }
  using Screen = KMShareInternalLinkController;
  using Level = KMAddVisitorController;
  static std::shared_ptr<ui::Button> okButton() { return KMAddVisitorTool::shareManger()->okBtn(); }
  static bool requestsInFlight() { return OldWorld::requestsInFlight(); }
};

// The new screen's world on a server older than the second permission
// interface, so that the screen's entries are asked and saved through the
// first.
class NewOlderInternalLinkWorld : public NewInternalLinkWorld {
 public:
  NewOlderInternalLinkWorld() {
    server().setServerVersion(kOlderServer);
    PXDData::sharedInstance()->setServerVersion(std::string(kOlderServer));
  }
  TestServer& korp() { return server().korp(); }
  TestServer& vlsp() { return server().vlsp(); }
  std::vector<std::string> told() {
    std::vector<std::string> out;
    for (const auto& n : notices()) out.push_back("notice:" + n);
    for (const auto& c : performer->calls)
      if (c.rfind("alert:", 0) == 0 || c.rfind("notice:", 0) == 0) out.push_back(c);
    return out;
  }
  // The screen as the browser's share row opens it for the folder.
  std::shared_ptr<PXDShareInternalLinkController> open(const std::string& folder) {
    auto top = fixture.node("gns://", "records", -1);
    auto record = fixture.node(folder, "Documents", -1, fixture.node(folder.substr(0, folder.rfind('/')), "Alice", -1, top));
    return std::dynamic_pointer_cast<PXDShareInternalLinkController>(
        ModuleRouter::sharedInstance().Action_PXDShareInternalLinkController(
            ns::Dictionary{{"docRelation", ns::Value(std::make_shared<RouterRecord>(record))},
                           {"rootFolderType", 1},
                           {"isOwner", true},
                           {"isMyDocument", 0}}));
  }
  using Screen = PXDShareInternalLinkController;
  using Level = PXDAddVisitorController;
  static std::shared_ptr<ui::Button> okButton() { return PXDAddVisitorTool::shareManger()->okBtn(); }
  static bool requestsInFlight() { return NewWorld::requestsInFlight(); }

 private:
  static constexpr const char* kOlderServer = "6.0.4-20181201-1000";
};

// Alice's "Documents", hers alone, on the internal-link screen (its owners,
// entries and template loaded); Bob chosen from the department tree
// (Corvane, then Sales), then saved: done once the screen has closed on its
// save and the server holds Bob's entry.
template <class World>
class InternalLinkByDepartment : public MatrixRoad {
 public:
  InternalLinkByDepartment() {
    folder_ = w_.org().entryAtNamePath("Alice/Documents")->docid;
    w_.org().setOwners(folder_, {{w_.org().userByAccount("alice")->id, ""}});
    bob_ = w_.org().userByAccount("bob")->id;
  }
  std::vector<MatrixService> services() override { return {{"korp", &w_.korp()}, {"vlsp", &w_.vlsp()}}; }
  void start() override {
    screen_ = w_.open(folder_);
    if (screen_) w_.stack->pushViewController_animated(screen_, true);
    steps_.set({
        {"the screen loaded", [this] { return onTop() && free(screen_->addVisitorBtn()) && !busy(screen_->hud()); },
         [this] { ui::Automation::tap(screen_->addVisitorBtn()); }},
        {"the tree's top", [this] { return levelShowing("Corvane") != nullptr; },
         [] { ui::ListAutomation::selectCellShowing("Corvane"); }},
        {"Corvane", [this] { return levelShowing("Sales") != nullptr; },
         [] { ui::ListAutomation::selectCellShowing("Sales"); }},
        {"Sales", [this] { return tick(levelShowing("Bob"), "Bob") != nullptr; },
         [this] {
           ui::Automation::tap(tick(levelShowing("Bob"), "Bob"));
           ui::Automation::tap(World::okButton());
         }},
        {"the screen with Bob", [this] { return onTop() && screen_->saveBtn()->isEnabled() && !busy(screen_->hud()); },
         [this] { ui::Automation::tap(screen_->saveBtn()); }},
    });
  }
  bool settled() override {
    w_.settle();
    return steps_.settle(quiet<World>, [this] { return steps_.allTaken() && !onStack(); });
  }
  RoadOutcome outcome() override {
    w_.settle();
    RoadOutcome out;
    out.texts = w_.told();
    std::vector<std::string> shown;
    collectTexts(ui::Automation::findOrNull(ui::ViewQuery::className("AlertView")), shown);
    for (const auto& t : shown) out.texts.push_back("alert:" + t);
    bool bobHeld = false;
    for (const auto& p : w_.org().permissions(folder_)) bobHeld = bobHeld || p.accessorid == bob_;
    out.toldDone = steps_.allTaken() && !onStack();
    out.identical = out.toldDone && bobHeld;
    out.state = steps_.state() + (onStack() ? ", screen shown" : ", screen closed") + (bobHeld ? ", bob's entry held" : "");
    return out;
  }

 private:
  static bool busy(const std::shared_ptr<kit::ProgressHUD>& hud) { return hud && hud->superview(); }
  bool onStack() const {
    if (!screen_) return false;
    auto shown = w_.stack->viewControllers();
    return std::find(shown.begin(), shown.end(), screen_) != shown.end();
  }
  bool onTop() const { return screen_ && w_.stack->topViewController() == screen_ && screen_->isViewLoaded(); }
  // The tree's front level, loaded, once it lists the name.
  std::shared_ptr<typename World::Level> levelShowing(const std::string& name) const {
    auto level = std::dynamic_pointer_cast<typename World::Level>(w_.stack->topViewController());
    if (!level || !level->isViewLoaded() || level->hud() || !level->tableView()) return nullptr;
    return ui::Automation::findOrNull(ui::ViewQuery::text(name)) ? level : nullptr;
  }
  // The check button of the level's row showing the name.
  static std::shared_ptr<ui::Button> tick(const std::shared_ptr<typename World::Level>& level, const std::string& name) {
    if (!level) return nullptr;
    for (std::int64_t r = 0; r < level->tableView()->numberOfRowsInSection(0); ++r) {
      auto cell = level->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, r));
      if (!cell) continue;
      bool named = false;
      for (const auto& v : cell->contentView()->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(v); label && label->text() == name) named = true;
      if (named)
        for (const auto& v : cell->contentView()->subviews())
          if (auto button = std::dynamic_pointer_cast<ui::Button>(v)) return button;
    }
    return nullptr;
  }
  mutable World w_;
  std::string folder_, bob_;
  std::shared_ptr<typename World::Screen> screen_;
  Steps steps_;
};

}  // namespace linkroads

std::vector<RoadKind> linkRoads() {
  using namespace linkroads;
  return {
      {"new-external-link", [] { return std::make_unique<ExternalLinkRoad<NewLinkScreens>>(); }},
      {"old-external-link", [] { return std::make_unique<ExternalLinkRoad<OldLinkScreens>>(); }},
      {"new-internal-link-by-department", [] { return std::make_unique<InternalLinkByDepartment<NewOlderInternalLinkWorld>>(); }},
      {"old-internal-link-by-department", [] { return std::make_unique<InternalLinkByDepartment<OldInternalLinkWorld>>(); }},
  };
}

}  // namespace corvane::test
