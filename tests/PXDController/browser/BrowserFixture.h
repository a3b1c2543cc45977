// What the document browser's suites stand on: a package of the test's own
// and the signed-in store, the local Corvane with the entry, browsing, media,
// metadata and permission calls, Wi-Fi, the guide over, and module targets
// that stand for the screens a file opens in (the preview module's screens
// are not built yet): each records the actions it was asked and the values
// set on the screens it made. A folder screen is made through the document
// target and shown in a documents tab of its own.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"
#include "PXDController/PXD_DocumentModule/PXDfileFunctionView.h"
#include "PXDController/PXD_MainModule/PXDMainNavigationController.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/router/RouterKeyValues.h"
#include "common/router/RouterObjects.h"
#include "common/store/VirtualRoot.h"
#include "platform/coredata/FetchRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/kits/router/Router.h"
#include "shell/Target_PXDDocumentModule.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/PropertyList.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Image.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/support/TempDir.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TestCorvane.h"

namespace browsertest {

// One screen a module target made: its class name and the values set on it.
class RecordedScreen : public ui::ViewController, public RouterKeyValues {
 public:
  explicit RecordedScreen(std::string name) : name_(std::move(name)) {}
  void setValue_forKey(const ns::Value& value, std::string_view key) override { values.set(std::string(key), value); }
  ns::Value valueForKey(std::string_view key) const override { return values.get(std::string(key)); }
  std::string className() const override { return name_; }
  ns::Dictionary values;

 private:
  std::string name_;
};
// One C++ class per screen, so that class queries tell them apart.
template <int Kind>
class RecordedScreenOf : public RecordedScreen {
 public:
  using RecordedScreen::RecordedScreen;
};

struct RouterCall {
  std::string target;
  std::string action;
  ns::Value params;
  std::shared_ptr<RecordedScreen> screen;  // the screen made, when one was
};

// The transfer screen the list screens keep the open screen in.
class HeldOpenScreen : public ui::ViewController, public PXDTransferScreen {
 public:
  std::shared_ptr<ui::ViewController> held;
  std::size_t uploadArrCount() const override { return 0; }
  std::shared_ptr<ui::ViewController> viewControllerIPhone() const override { return held; }
  void setViewControllerIPhone(std::shared_ptr<ui::ViewController> screen) override { held = std::move(screen); }
  std::shared_ptr<ns::Object> downloader() const override { return nullptr; }
  void setDownloader(std::shared_ptr<ns::Object>) override {}
};

class ScreenTargets {
 public:
  std::vector<RouterCall> calls;
  std::shared_ptr<HeldOpenScreen> transfer = std::make_shared<HeldOpenScreen>();

  // The calls other than the tab-bar and transfer-screen queries.
  std::vector<RouterCall> shown() const {
    std::vector<RouterCall> out;
    for (const auto& c : calls)
      if (c.target != "PXDTransfer") out.push_back(c);
    return out;
  }
  std::vector<std::string> actions() const {
    std::vector<std::string> out;
    for (const auto& c : shown()) out.push_back(c.action);
    return out;
  }
  const RouterCall* last(const std::string& action) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->action == action) return &*it;
    return nullptr;
  }

  void install();
  void uninstall();
};

class Recorder : public kit::RouterTarget {
 public:
  using Maker = std::function<std::shared_ptr<RecordedScreen>()>;
  Recorder(ScreenTargets& log, std::string target) : log_(log), target_(std::move(target)) {}
  std::string className() const override { return "Target_" + target_; }
  void screen(const std::string& action, Maker make) {
    addAction("Action_" + action, [this, action, make](const ns::Value& params) {
      auto made = make();
      log_.calls.push_back({target_, action, params, made});
      return ns::Value(std::static_pointer_cast<ns::Object>(made));
    });
  }
  template <class Screen>
  void type(const std::string& action, const std::string& name) {
    addAction("Action_" + action, [name](const ns::Value&) { return ns::Value(kit::ClassToken::of<Screen>(name)); });
  }
  void command(const std::string& action, std::function<ns::Value()> answer = nullptr) {
    addAction("Action_" + action, [this, action, answer](const ns::Value& params) {
      log_.calls.push_back({target_, action, params, nullptr});
      return answer ? answer() : ns::Value();
    });
  }

 private:
  ScreenTargets& log_;
  std::string target_;
};

inline void ScreenTargets::install() {
  auto& router = kit::Router::sharedInstance();
  auto add = [&](const std::string& name, std::function<void(Recorder&)> fill) {
    router.registerTargetClass("Target_" + name, [this, name, fill] {
      auto t = std::make_shared<Recorder>(*this, name);
      fill(*t);
      return t;
    });
  };
  using Open = RecordedScreenOf<1>;
  using Picture = RecordedScreenOf<2>;
  using Web = RecordedScreenOf<3>;
  using Native = RecordedScreenOf<4>;
  using Online = RecordedScreenOf<5>;
  add("DocumentOpenModule", [](Recorder& r) {
    r.screen("PXDPhoneNewDetailViewController", [] { return std::make_shared<Open>("PXDPhoneNewDetailViewController"); });
    r.type<Open>("PXDPhoneNewDetailViewControllerType", "PXDPhoneNewDetailViewController");
    r.command("DismissDownloadFileIndicator_PXDPhoneNewDetailViewController");
    r.command("PreviewItem_PXDPhoneNewDetailViewController");
  });
  add("ImagePreviewModule", [](Recorder& r) {
    r.screen("PXDPreviewViewController", [] { return std::make_shared<Picture>("PXDPreviewViewController"); });
  });
  add("WebPreviewModule", [](Recorder& r) {
    r.screen("PXDPreviewWebViewController", [] { return std::make_shared<Web>("PXDPreviewWebViewController"); });
  });
  add("NativePlayerModule", [](Recorder& r) {
    r.screen("PXDVLCPlayController", [] { return std::make_shared<Native>("PXDVLCPlayController"); });
    r.type<Native>("PXDVLCPlayControllerType", "PXDVLCPlayController");
    r.command("Stop_PXDVLCPlayController");
  });
  add("OnlinePlayerModule", [](Recorder& r) {
    r.screen("PXDAVPlayerController", [] { return std::make_shared<Online>("PXDAVPlayerController"); });
    r.type<Online>("PXDAVPlayerControllerType", "PXDAVPlayerController");
    r.command("Stop_PXDAVPlayerController");
  });
  add("PXDTransfer", [this](Recorder& r) {
    r.command("PXDTransferSharedManager", [this] { return ns::Value(std::static_pointer_cast<ns::Object>(transfer)); });
    r.command("PXDTransferGetTabbarSelectedIndex", [] { return ns::Value(0); });
    r.command("PXDTransferRefreshSubControllerThumbnailOfCell");
  });
}

inline void ScreenTargets::uninstall() {
  for (const char* name : {"DocumentOpenModule", "ImagePreviewModule", "WebPreviewModule", "NativePlayerModule",
                           "OnlinePlayerModule", "PXDTransfer"})
    kit::Router::sharedInstance().unregisterTargetClass(std::string("Target_") + name);
}

// The store reads its file-type table once: the first test's package sets
// it for the program. Extensions map to the type names the browser decides
// by, which are also the rows' icon names.
class BrowserFixture : public viewtest::ScreenTest {
 protected:
  // The file-type table of the test's package.
  virtual void writeFileTypeTable() {
    ns::Dictionary types{{"folder", "file_folder"}, {"docx", "web_normal"}, {"txt", "web_normal"},
                         {"jpg", "img_normal"},     {"png", "img_normal"},  {"mp4", "video_normal"},
                         {"mp3", "music_normal"},   {"zip", "file_zip"},    {"other", "file_other"}};
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(types), package_.file("fileTypeImg.plist")));
  }
  void SetUp() override {
    writeFileTypeTable();
    for (const char* name : {"file_folder", "web_normal", "img_normal", "video_normal", "music_normal", "file_zip",
                             "file_other", "下拉箭头", "上拉箭头", "更多", "网络异常", "个人文档", "群组文档",
                             "文档库", "共享文档", "归档库", "个人文档_big", "群组文档_big", "收缩", "伸展", "多选",
                             "back", "nav_more_open", "搜索", "defaultWhite"})
      picture(name);
    std::filesystem::copy_file(std::string(CORVANE_RESOURCES_DIR) + "/config.plist", package_.file("config.plist"));
    ns::Bundle::setMainBundlePath(package_.path());
    store = PXDData::sharedInstance();
    store->setSFlagIsLogin(true);
    context = store->coreDataOperator()->managedObjectContext();
    // The lists' thumbnails are not what these screens are tested for: the
    // program's download module stays out, so rows never ask the server for
    // pictures (the thumbnail suites register a downloader of their own).
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDDownload");
    viewtest::ScreenTest::SetUp();
    ns::DeviceSettings settings = ns::DeviceSettings::current();
    settings.timeZone = "Asia/Shanghai";
    ns::DeviceSettings::set(settings);
    // Each test starts from an empty document tree.
    treerecords::clearTree(context);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("sortMethod");
    ns::UserDefaults::standardUserDefaults()->setInteger_forKey(5, "GuideFunction");
    store->setCurrentGuideIndex(std::string("6"));
    startServer({});
    PXDRequestTableCheck::setPerformer(performer);
    Target_PXDDocumentModule::registerWithRouter();
    targets.install();
  }
  void TearDown() override {
    ui::Automation::finishAnimations();
    targets.uninstall();
    kit::Router::sharedInstance().unregisterTargetClass("Target_PXDDocumentModule");
    PXDRequestTableCheck::setPerformer(nullptr);
    PXDRequestManager::sharedManager()->cancelAllRequests();
    ns::RunLoop::main().drain();
    store->setNoticePresenter(nullptr);
    server_.reset();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    store->setSIsAvailableNetwork(true);
    viewtest::ScreenTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }

  void picture(const std::string& name) {
    auto image = ui::Image::imageWithColor(ui::Color::whiteColor(), {10, 10}, 2);
    ASSERT_TRUE(image->writePNGToFile(package_.file(name + "@2x.png")));
  }
  static std::string pictureName(const ui::ImagePtr& image) { return image ? image->name() : std::string(); }
  std::shared_ptr<DocRelation> entry(const std::string& docID, const std::string& name, std::int64_t size,
                                     const std::shared_ptr<DocRelation>& parent = nullptr) {
    return treerecords::node(context, docID, name, size, parent);
  }
  template <class T>
  std::shared_ptr<T> insert() {
    return treerecords::insert<T>(context);
  }

  void startServer(corvane::test::TestCorvaneOptions options) {
    server_.reset();
    server_ = std::make_unique<corvane::test::TestCorvane>(options);
    server_->addConfigResources();
    server_->addEntryResources();
    server_->addPermissionAndMessageResources();
    server_->addMediaResources();
    server_->addMetadataResources();
    server_->addBrowsingResources();
    server_->addLockAndTagResources();
    corvane::test::pointStoreAtServerSignedInAsAlice(*server_, *store, [this](const std::string& t, const std::string& i) {
      std::lock_guard lock(noticeMutex_);
      notices_.push_back(t + "|" + i);
    });
  }

  corvane::test::TestCorvane& server() { return *server_; }
  corvane::test::Organisation& org() { return server_->organisation(); }
  std::string docid(const std::string& namePath) {
    auto e = org().entryAtNamePath(namePath);
    EXPECT_TRUE(e) << namePath;
    return e ? e->docid : std::string();
  }
  std::vector<std::string> notices() {
    ns::RunLoop::main().drain();
    std::lock_guard lock(noticeMutex_);
    return notices_;
  }
  void clearNotices() {
    std::lock_guard lock(noticeMutex_);
    notices_.clear();
  }
  // What the request checks told the user (network flags left out).
  std::vector<std::string> reports() {
    std::vector<std::string> shown;
    for (const auto& call : performer->calls)
      if (call.rfind("network:", 0) != 0) shown.push_back(call);
    return shown;
  }

  // The top level of the documents tab, made through the router as the tab
  // set-up makes it, shown in a tab stack of its own.
  std::shared_ptr<PXDCategoryTableViewController> openTopLevel() {
    return open(virtualRootOfType(context, 1), 1, "normalDocument", "");
  }
  std::shared_ptr<PXDCategoryTableViewController> open(const std::shared_ptr<DocRelation>& folder, std::int64_t type,
                                                       const std::string& handleType, const std::string& internalFile) {
    auto made = ModuleRouter::sharedInstance().Action_PXDCategoryTableViewController(ns::Value(ns::Dictionary{
        {"DocRelation", folder ? routerRecordValue(folder) : ns::Value::null()},
        {"rootFolderType", static_cast<long long>(type)},
        {"handleType", handleType},
        {"InternalFile", internalFile}}));
    auto screen = std::dynamic_pointer_cast<PXDCategoryTableViewController>(made);
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    tab = PXDMainNavigationController::initWithHandleType(handleType);
    tab->pushViewController_animated(screen, false);
    showWindow(tab);
    return screen;
  }
  // The top level listed, then each named row tapped as a person does; the
  // last folder's screen, listed.
  std::shared_ptr<PXDCategoryTableViewController> openByTaps(const std::vector<std::string>& names) {
    auto screen = openTopLevel();
    waitForListing(screen);
    for (const std::string& name : names) {
      ui::Automation::tap(ui::ViewQuery::text(name));
      ui::Automation::finishAnimations();
      screen = top();
      waitForListing(screen);
    }
    targets.calls.clear();
    return screen;
  }
  // Until no request is in flight and the main queue is empty.
  static void idle() { ui::Automation::settleTransfers(); }
  std::shared_ptr<PXDCategoryTableViewController> top() {
    return tab ? std::dynamic_pointer_cast<PXDCategoryTableViewController>(tab->topViewController()) : nullptr;
  }
  // Until the screen's listing has ended (its reload ran).
  static void waitForListing(const std::shared_ptr<PXDCategoryTableViewController>& screen) {
    ns::RunLoop::main().runUntil([&] { return screen->isViewLoaded() && screen->isNotRefresh(); });
    ui::Automation::settle();
  }
  static bool overlayShows(const std::shared_ptr<PXDCategoryTableViewController>& screen) {
    for (const auto& v : screen->view()->subviews())
      if (auto hud = std::dynamic_pointer_cast<kit::ProgressHUD>(v); hud && !hud->isHidden() && hud->alpha() > 0)
        return true;
    return false;
  }
  // A tap on the open action panel's item, as a person picks it.
  static void tapPanelItem(std::int64_t index) {
    auto panel = PXDfileFunctionView::shareManger();
    ASSERT_TRUE(panel->isExist());
    auto cell = panel->collectionView()->cellForItemAtIndexPath({0, index});
    ASSERT_TRUE(cell) << "item " << index;
    std::shared_ptr<ui::Button> icon;
    for (const auto& sub : cell->contentView()->subviews())
      if ((icon = std::dynamic_pointer_cast<ui::Button>(sub))) break;
    ASSERT_TRUE(icon);
    ui::Automation::tap(icon);
    ui::Automation::finishAnimations();
    ui::Automation::settle();
  }
  // The names the screen's list shows, in order (folder list).
  static std::vector<std::string> names(const std::shared_ptr<PXDCategoryTableViewController>& screen) {
    std::vector<std::string> out;
    for (const auto& e : screen->fetchedResultsArray()) out.push_back(e->docDetail()->docName().value_or(""));
    return out;
  }
  // The folder record of a path the store has merged ("Alice/Documents").
  static std::shared_ptr<DocRelation> cached(const std::string& docID) {
    auto found = PXDData::getFetchResultWithFetchName_withFetchVariables("FETCH_BY_DOCID", ns::Dictionary{{"DOCID", docID}});
    return found.empty() ? nullptr : std::dynamic_pointer_cast<DocRelation>(found.front());
  }

  // 2020-01-02 03:04 UTC: "2020/01/02 11:04" in the fixture's zone.
  static constexpr double kSomeTime = 1577934240;
  static constexpr const char* kSomeTimeText = "2020/01/02 11:04";

  corvane::test::TempDir package_;
  std::shared_ptr<PXDData> store;
  std::shared_ptr<cd::ManagedObjectContext> context;
  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::shared_ptr<RecordingPerformer> performer = std::make_shared<RecordingPerformer>();
  ScreenTargets targets;
  std::shared_ptr<PXDMainNavigationController> tab;
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
};

}  // namespace browsertest
