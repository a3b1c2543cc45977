// What the visitor picker and search suites stand on: the sharing screens'
// fixture with a package of the test's own (the package's texts and the
// pictures the rows name), the store on the local Corvane with alice signed
// in, a performer that records what the requests' checks show, and a
// receiving screen on the navigation stack that opens the root picker as
// the internal-link screen does.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDAddVisitorController.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/Controller/PXDSearchVisitorController.h"
#include "PXDController/PXD_ShareModule/PXD_InternalLinkModule/View/PXDAddVisitorTool.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/hud/ProgressHUD.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "tests/PXDController/sharing/SharingScreenTest.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"

namespace visitorflow {

// The internal-link screen's part: it receives the chosen records.
class Receiver : public ui::ViewController, public PXDVisitorReceiver {
 public:
  std::vector<ns::Array> received;
  void setPermWithSelected(const ns::Array& chosen) override { received.push_back(chosen); }
};

class VisitorFlowTest : public SharingScreenTest {
 protected:
  void SetUp() override {
    SharingScreenTest::SetUp();
    for (const char* language : {"en", "zh-Hans", "zh-Hant"})
      std::filesystem::copy(std::string(CORVANE_RESOURCES_DIR) + "/" + language + ".lproj",
                            package_.file(std::string(language) + ".lproj"), std::filesystem::copy_options::recursive);
    for (const char* file : {"config.plist", "CorvaneOEMConfig.plist"})
      std::filesystem::copy_file(std::string(CORVANE_RESOURCES_DIR) + "/" + file, package_.file(file));
    for (const char* name : {"back", "搜索", "没有选中", "选中", "个人图片", "公司图片", "部门图片", "no-searchResult"}) {
      auto image = ui::Image::imageWithColor(ui::Color::whiteColor(), {10, 10}, 2);
      ASSERT_TRUE(image->writePNGToFile(package_.file(std::string(name) + "@2x.png")));
    }
    ns::Bundle::setMainBundlePath(package_.path());

    server_ = std::make_unique<corvane::test::TestCorvane>();
    server_->addSharingResources();
    // Corvane > Engineering (alice), Sales (bob; not to be chosen), Support;
    // carol and sam directly in Corvane.
    org().setDepartmentConfigable(department("Sales").id, false);
    org().addDepartment("Support", department("Corvane").id);
    org().addUser("carol", "Carol", "x", {department("Corvane").id});
    org().addUser("sam", "Sam", "x", {department("Corvane").id});
    corvane::test::pointStoreAtServerSignedInAsAlice(*server_, *PXDData::sharedInstance(),
                                                     [this](const std::string& t, const std::string& i) {
                                                       std::lock_guard lock(noticeMutex_);
                                                       notices_.push_back(t + "|" + i);
                                                     });
    PXDRequestTableCheck::setPerformer(performer);
    showStack();
    receiver = std::make_shared<Receiver>();
    stack->pushViewController_animated(receiver, false);
    settle();
  }
  void TearDown() override {
    auto bar = PXDAddVisitorTool::shareManger();
    bar->removeToolBar();
    bar->setRootVC(nullptr);
    PXDRequestManager::sharedManager()->cancelAllRequests();
    quiet();
    PXDRequestTableCheck::setPerformer(nullptr);
    PXDData::sharedInstance()->setNoticePresenter(nullptr);
    server_.reset();
    SharingScreenTest::TearDown();
  }

  corvane::test::TestCorvane& server() { return *server_; }
  corvane::test::Organisation& org() { return server_->organisation(); }
  corvane::test::TestServer& korp() { return server_->korp(); }
  corvane::test::OrgDepartment department(const std::string& name) {
    for (const auto& d : org().departments())
      if (d.name == name) return d;
    ADD_FAILURE() << "no department " << name;
    return {};
  }
  std::string userId(const std::string& account) { return org().userByAccount(account)->id; }

  // The root picker, opened as the internal-link screen opens it, once its
  // level has loaded.
  std::shared_ptr<PXDAddVisitorController> openPicker() {
    auto picker = PXDAddVisitorController::initWithDepId("");
    picker->setTitleString("Add visitors");
    stack->pushViewController_animated(picker, true);
    auto bar = PXDAddVisitorTool::shareManger();
    bar->creatToolBar();
    bar->setRootVC(receiver);
    loaded(picker);
    return picker;
  }
  // Until the picker's overlay is gone and the main queue is empty.
  void loaded(const std::shared_ptr<PXDAddVisitorController>& picker) {
    settle();
    ns::RunLoop::main().runUntil([&] {
      ui::Automation::finishAnimations();
      return !picker->hud() && ns::ActivityToken::liveCount() == 0;
    });
    settle();
  }
  // Until no request is in flight; the main queue emptied and animations
  // ended, without time passing.
  static void quiet() {
    ns::RunLoop::main().runUntilIdle();
    settle();
  }
  std::shared_ptr<PXDAddVisitorController> topPicker() {
    return std::dynamic_pointer_cast<PXDAddVisitorController>(stack->topViewController());
  }
  // The picker of the department, opened by a tap on its row.
  std::shared_ptr<PXDAddVisitorController> enter(const std::string& name) {
    ui::ListAutomation::selectCellShowing(name);
    settle();
    auto level = topPicker();
    EXPECT_TRUE(level && level->titleString() == name);
    if (level) loaded(level);
    return level;
  }

  // The choose button, icon and name of the picker's row.
  struct Row {
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::ImageView> icon;
    std::string name;
    std::shared_ptr<ui::TableViewCell> cell;
  };
  static Row row(const std::shared_ptr<ui::TableView>& table, std::int64_t index) {
    Row r;
    r.cell = table->cellForRowAtIndexPath({0, index});
    if (!r.cell) return r;
    for (const auto& v : r.cell->contentView()->subviews()) {
      if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) r.button = b;
      if (auto i = std::dynamic_pointer_cast<ui::ImageView>(v)) r.icon = i;
      if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) r.name = l->text();
    }
    return r;
  }
  static std::vector<std::string> names(const std::shared_ptr<ui::TableView>& table) {
    std::vector<std::string> out;
    for (std::int64_t i = 0; i < table->numberOfRowsInSection(0); ++i) out.push_back(row(table, i).name);
    return out;
  }
  static std::string iconName(const Row& r) {
    return r.icon && r.icon->image() ? r.icon->image()->name() : std::string("<none>");
  }
  static void tap(const std::shared_ptr<ui::View>& view) {
    ASSERT_TRUE(view);
    ui::Automation::tap(view);
    settle();
  }

  // The bar's records as "type:name".
  static std::vector<std::string> chosen() {
    std::vector<std::string> out;
    const auto& list = PXDAddVisitorTool::shareManger()->addedVisitors();
    if (list)
      for (const auto& v : *list) out.push_back(v["type"].stringValue() + ":" + v["name"].stringValue());
    return out;
  }
  static std::string okTitle() {
    return PXDAddVisitorTool::shareManger()->okBtn()->titleForState(ui::ControlState::Normal).value_or("");
  }
  static bool barOnWindow() {
    auto bar = PXDAddVisitorTool::shareManger()->toolbarView();
    return bar && bar->superview();
  }
  static ns::Dictionary record(const std::string& depid, const std::string& name, const std::string& type) {
    return ns::Dictionary{{"depid", depid}, {"name", name}, {"type", type}};
  }

  std::vector<std::string> notices() {
    ns::RunLoop::main().drain();
    std::lock_guard lock(noticeMutex_);
    return notices_;
  }
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (const auto& call : performer->calls)
      if (call.rfind("network:", 0) != 0) out.push_back(call);
    return out;
  }

  corvane::test::TempDir package_;
  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::shared_ptr<RecordingPerformer> performer = std::make_shared<RecordingPerformer>();
  std::shared_ptr<Receiver> receiver;
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
};

}  // namespace visitorflow
