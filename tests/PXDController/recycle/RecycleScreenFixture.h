// What the recycle-bin screens' suites stand on: a package of the test's own,
// the signed-in store on the local Corvane with the entry and recycle-bin
// calls (its clock fixed), a performer that records what the checks show and
// the store's notices, and the bin's top level shown in a navigation stack
// inside a tab bar, as the me tab pushes it.
#pragma once

#include <gtest/gtest.h>

#include <mutex>

#include "PXDController/PXD_DocumentModule/PXDMyHaveSameNameAlertView.h"
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecyclePlatformController.h"
#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecycleSearchController.h"
#include "common/views/PXDNavigationBar.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/kits/refresh/RefreshAutoStateFooter.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"

namespace recycletest {

using Records = std::vector<std::shared_ptr<DocRecycle>>;

// Runs the bin's screens on real requests against a local server, with time and waiting under the
// test's control. SetUp leaves a signed-in store cleared of entry and bin records and a server
// with a fixed clock; a test then fills the bin through recycle or binOfFiles, opens a level, acts
// on it and calls idle before it checks the outcome. What was sent is read from the server's
// request log, what was told from the performer and the notices. The store, the dialogs, the
// bundle path and the device's network are shared by the whole process, so TearDown has to put
// them back.
class RecycleScreenFixture : public viewtest::ScreenTest {
 protected:
  // The server's clock: 2025-12-17.
  static constexpr std::int64_t kServerTime = 1766000000000000;
  // In microseconds, like the clock above: 3600 s times 1,000,000 is 3,600,000,000, more than a
  // 32-bit int holds, hence the LL on the first factor.
  static constexpr std::int64_t kHour = 3600LL * 1000000;

  void SetUp() override {
    ns::Dictionary types{{"folder", "file_folder"}, {"txt", "web_normal"}, {"other", "file_other"}};
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(types), package_.file("fileTypeImg.plist")));
    for (const char* name : {"file_folder", "web_normal", "file_other", "网络异常", "搜索", "back", "多选", "清空回收站",
                             "下拉箭头", "上拉箭头", "no-searchResult", "还原", "永久删除", "属性", "清空"})
      picture(name);
    std::filesystem::copy_file(std::string(CORVANE_RESOURCES_DIR) + "/config.plist", package_.file("config.plist"));
    // The bundle path turns to the package once its files are written, so no lookup through it
    // meets a half-filled directory.
    ns::Bundle::setMainBundlePath(package_.path());
    store = PXDData::sharedInstance();
    store->setSFlagIsLogin(true);
    store->setIsAlertAppeared(false);
    store->setIsIPDisabled(false);
    context = store->coreDataOperator()->managedObjectContext();
    viewtest::ScreenTest::SetUp();
    context->save();
    // Records in the shared store can outlive a test, and a level's view mode is kept in one of
    // them, so leftovers would change how the next test's screens open. The save after the loop
    // commits the deletions.
    for (const char* entity : {"DocRelation", "DocDetail", "DocRecycle"})
      for (const auto& record :
           context->executeFetchRequest_error(cd::FetchRequest::fetchRequestWithEntityName(entity), nullptr))
        context->deleteObject(record);
    context->save();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    // User defaults outlive a test too; a value left under this key would reach the next one.
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("recycleSortMethod");
    startServer({});
    PXDRequestTableCheck::setPerformer(performer);
  }
  void TearDown() override {
    ui::Automation::finishAnimations();
    auto alerts = PXDSingleAlertView::sharedAlertView();
    alerts->dismiss();
    // The shared dialogs let go of this test's window.
    alerts->setParentView(nullptr);
    alerts->setGrayView(nullptr);
    alerts->setWhiteView(nullptr);
    auto dialog = PXDMyHaveSameNameAlertView::sharedAlertView();
    // Built once more over a throwaway view and removed at once, so the last view handed to the
    // shared dialog is not one of this test's.
    dialog->createMyHaveSameNameAlertView_withDocName(ui::View::create(ui::RectMake(0, 0, 10, 10)), "");
    dialog->removeMyDefineView();
    dialog->setDelegate(nullptr);
    PXDfileFunctionView::shareManger()->removeFunctionView();
    ui::Automation::finishAnimations();
    PXDRequestTableCheck::setPerformer(nullptr);
    // Requests are cancelled and the main queue is run dry while the server still stands; the
    // presenter and the server go after that.
    PXDRequestManager::sharedManager()->cancelAllRequests();
    idle();
    // The presenter captures this fixture, so the store has to drop it before the fixture is
    // destroyed.
    store->setNoticePresenter(nullptr);
    server_.reset();
    // Tests that go offline change both the device's network and the store's flag; both go back,
    // or the next test could start offline.
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    store->setSIsAvailableNetwork(true);
    store->setIsAlertAppeared(false);
    viewtest::ScreenTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }

  // SetUp calls it with default settings; a test may call it again with its own, which replaces
  // the server and signs the store in anew. A serverTime left unset becomes kServerTime, so the
  // ages given to recycle stay right.
  void startServer(corvane::test::TestCorvane::RecycleSettings settings) {
    server_.reset();
    server_ = std::make_unique<corvane::test::TestCorvane>();
    server_->addEntryResources();
    if (!settings.serverTime) settings.serverTime = kServerTime;
    server_->addRecycleResources(settings);
    corvane::test::pointStoreAtServerSignedInAsAlice(*server_, *store, [this](const std::string& t, const std::string& i) {
      std::lock_guard lock(noticeMutex_);
      notices_.push_back(t + "|" + i);
    });
  }

  // A failed ASSERT here returns from this helper alone, so the loop in SetUp goes on to the next
  // name.
  void picture(const std::string& name) {
    auto image = ui::Image::imageWithColor(ui::Color::whiteColor(), {10, 10}, 2);
    ASSERT_TRUE(image->writePNGToFile(package_.file(name + "@2x.png")));
  }

  corvane::test::TestCorvane& server() { return *server_; }
  corvane::test::Organisation& org() { return server_->organisation(); }
  // Alice's personal library.
  std::string library() {
    for (const auto& lib : org().librariesOf(org().userByAccount("alice")->id))
      if (lib.name == "Alice") return lib.docid;
    // ASSERT cannot be used in a function that returns a value; the failure is recorded and an
    // empty id goes back.
    ADD_FAILURE() << "no library Alice";
    return {};
  }
  std::string docid(const std::string& namePath) {
    auto e = org().entryAtNamePath(namePath);
    EXPECT_TRUE(e) << namePath;
    return e ? e->docid : std::string();
  }
  // Into the bin, deleted `age` before the server's clock.
  std::string recycle(const std::string& namePath, std::int64_t age = kHour) {
    // The id is taken before the entry leaves the library, so the caller can still name it once it
    // is in the bin.
    const std::string id = docid(namePath);
    EXPECT_TRUE(org().recycle(id, kServerTime - age, "Alice"));
    return id;
  }
  // `n` files "f00.txt"... in alice's library, all in the bin, the first the
  // most recently deleted.
  void binOfFiles(int n) {
    // With n = 3, f00.txt was deleted one hour before the server's clock, f01.txt two and f02.txt
    // three. Newest first and name ascending therefore give the same order, up to f99.txt.
    for (int i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "f%02d.txt", i);
      org().addFile(library(), name, "x");
      recycle(std::string("Alice/") + name, kHour * (i + 1));
    }
  }
  std::vector<corvane::test::ServerRequest> sent(const std::string& resource, const std::string& method) {
    return server().vlsp().requestsFor(resource, method);
  }
  // The "start" of each listing sent.
  std::vector<std::int64_t> starts() {
    std::vector<std::int64_t> out;
    for (const auto& r : sent("/recycle", "list")) out.push_back(r.json["start"].integerValue());
    return out;
  }

  std::vector<std::string> notices() {
    // Drained before the lock is taken: a notice presented during the drain locks the same mutex,
    // which is not recursive, and would deadlock.
    ns::RunLoop::main().drain();
    std::lock_guard lock(noticeMutex_);
    return notices_;
  }
  std::vector<std::string> reports() {
    std::vector<std::string> shown;
    // rfind with position 0 matches at the very start, so it works as a prefix test: calls
    // beginning with "network:" are left out.
    for (const auto& call : performer->calls)
      if (call.rfind("network:", 0) != 0) shown.push_back(call);
    return shown;
  }

  // Until no request is in flight and the main queue is empty; the
  // overlay's 0.3 s and the deletion's 0.6 s pass on the virtual clock.
  static void idle() {
    // Two still passes in a row end the loop. A pass that ran a block sets the count back to 0,
    // and a queue that never empties is given up after 40 passes without a failure.
    int quiet = 0;
    for (int pass = 0; pass < 40 && quiet < 2; ++pass) {
      const std::size_t ran = ns::RunLoop::main().runUntilIdle();
      ns::Clock::advance(1);
      ui::Automation::settle();
      ui::Automation::finishAnimations();
      // The queue is run a second time because advancing the clock and finishing animations can
      // post new blocks.
      const bool still = ran == 0 && ns::RunLoop::main().runUntilIdle() == 0;
      quiet = still ? quiet + 1 : 0;
    }
  }

  // The top level, pushed as the me tab pushes it.
  std::shared_ptr<PXDRecyclePlatformController> openTopLevel() {
    auto screen = PXDRecyclePlatformController::initWithDocRecycleParent(nullptr);
    // A blank controller lies beneath, so the bin is a pushed screen that can be popped.
    auto root = std::make_shared<ui::ViewController>();
    stack = ui::NavigationController::initWithRootViewController(root);
    tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({stack});
    // The one window: the dialogs go to the application's first one.
    window->setRootViewController(tabs);
    ui::Automation::settle();
    // The me tab's screens hide the tab bar while they show.
    screen->setHidesBottomBarWhenPushed(true);
    stack->pushViewController_animated(screen, false);
    idle();
    return screen;
  }
  // The library's level, opened by a tap on its row.
  std::shared_ptr<PXDRecyclePlatformController> openLibrary(const std::string& name = "Alice") {
    openTopLevel();
    ui::Automation::tap(ui::ViewQuery::text(name));
    ui::Automation::finishAnimations();
    idle();
    // Had the tap opened nothing, the top level would still be on top; it has no parent record,
    // which is why the parent is checked as well.
    auto level = top();
    EXPECT_TRUE(level && level->docRecycleParent());
    return level;
  }
  std::shared_ptr<PXDRecyclePlatformController> top() {
    // Null before a stack exists and also while another kind of screen, such as the search, is on
    // top.
    return stack ? std::dynamic_pointer_cast<PXDRecyclePlatformController>(stack->topViewController()) : nullptr;
  }

  static std::vector<std::string> names(const Records& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r->docName().value_or(""));
    return out;
  }
  // Looks at direct subviews only; a HUD that is still attached but hidden or faded to alpha 0
  // does not count.
  static bool overlayShows(const std::shared_ptr<ui::View>& view) {
    for (const auto& v : view->subviews())
      if (auto hud = std::dynamic_pointer_cast<kit::ProgressHUD>(v); hud && !hud->isHidden() && hud->alpha() > 0)
        return true;
    return false;
  }
  static bool shows(const std::string& text) { return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr; }
  // The text of the bar's title label.
  static std::string barTitle(const std::shared_ptr<PXDRecyclePlatformController>& screen) {
    auto label = std::dynamic_pointer_cast<ui::Label>(screen->navigationBar()->navTitleView());
    return label ? label->text() : std::string();
  }

  corvane::test::TempDir package_;
  std::shared_ptr<PXDData> store;
  std::shared_ptr<cd::ManagedObjectContext> context;
  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::shared_ptr<RecordingPerformer> performer = std::make_shared<RecordingPerformer>();
  std::shared_ptr<ui::NavigationController> stack;
  std::shared_ptr<ui::TabBarController> tabs;
  // Guards notices_, which the store's presenter appends to and notices() copies.
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
};

}  // namespace recycletest
