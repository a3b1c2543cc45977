// What the comment and message screens' suites stand on: a package of the
// test's own, the signed-in store on the local Corvane with the entry,
// message and comment calls, a performer that records what the checks show,
// the store's notices, and a navigation stack the screens are pushed on.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "PXDController/PXD_CommentModule/PXDCommentViewController.h"
#include "PXDController/PXD_PersonalModule/PXDMessage/PXDMessageNotificationController.h"
#include "common/views/PXDSingleAlertView.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/NavigationController.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/common/views/ViewFixture.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"

namespace metadatascreens {

class MetadataScreenFixture : public viewtest::ScreenTest {
 protected:
  void SetUp() override {
    ns::Dictionary types{{"folder", "file_folder"}, {"png", "img_normal"}, {"mp4", "video_normal"},
                         {"txt", "web_normal"}, {"other", "file_other"}};
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(types), package_.file("fileTypeImg.plist")));
    for (const char* name : {"file_folder", "img_normal", "video_normal", "web_normal", "file_other", "back",
                             "评论头像", "评论空白背景", "没有消息", "网络异常", "标为已读", "default"})
      picture(name);
    std::filesystem::copy_file(std::string(CORVANE_RESOURCES_DIR) + "/config.plist", package_.file("config.plist"));
    ns::Bundle::setMainBundlePath(package_.path());
    store = PXDData::sharedInstance();
    store->setSFlagIsLogin(true);
    store->setIsAlertAppeared(false);
    store->setMsgNotReadNumber(0);
    store->setUserMessage(ns::Dictionary{{"name", "Alice"}, {"account", "alice"}});
    viewtest::ScreenTest::SetUp();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    startServer({});
    PXDRequestTableCheck::setPerformer(performer);
  }
  void TearDown() override {
    ui::Automation::finishAnimations();
    PXDSingleAlertView::sharedAlertView()->dismiss();
    PXDRequestTableCheck::setPerformer(nullptr);
    PXDRequestManager::sharedManager()->cancelAllRequests();
    idle();
    stack.reset();
    store->setNoticePresenter(nullptr);
    server_.reset();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    store->setSIsAvailableNetwork(true);
    viewtest::ScreenTest::TearDown();
    ns::Bundle::setMainBundlePath("");
  }

  void startServer(corvane::test::TestCorvane::MetadataSettings settings) {
    server_.reset();
    server_ = std::make_unique<corvane::test::TestCorvane>();
    server_->addEntryResources();
    server_->addPermissionAndMessageResources();
    server_->addMetadataResources(settings);
    corvane::test::pointStoreAtServerSignedInAsAlice(*server_, *store, [this](const std::string& t, const std::string& i) {
      std::lock_guard lock(noticeMutex_);
      notices_.push_back(t + "|" + i);
    });
  }

  void picture(const std::string& name) {
    auto image = ui::Image::imageWithColor(ui::Color::whiteColor(), {10, 10}, 2);
    ASSERT_TRUE(image->writePNGToFile(package_.file(name + "@2x.png")));
  }

  corvane::test::TestCorvane& server() { return *server_; }
  corvane::test::Organisation& org() { return server_->organisation(); }
  std::string userId(const std::string& account) { return org().userByAccount(account)->id; }
  std::string library() {
    for (const auto& lib : org().librariesOf(userId("alice")))
      if (lib.name == "Alice") return lib.docid;
    ADD_FAILURE() << "no library Alice";
    return {};
  }
  std::vector<corvane::test::ServerRequest> sentToFiles(const std::string& resource, const std::string& method) {
    return server().vlsp().requestsFor(resource, method);
  }
  std::vector<corvane::test::ServerRequest> sentToKorp(const std::string& resource, const std::string& method) {
    return server().korp().requestsFor(resource, method);
  }

  std::vector<std::string> notices() {
    ns::RunLoop::main().drain();
    std::lock_guard lock(noticeMutex_);
    return notices_;
  }
  bool noticed(const std::string& text) {
    for (const auto& n : notices())
      if (n.rfind(text + "|", 0) == 0) return true;
    return false;
  }

  // Until no request is in flight and the main queue is empty, the virtual
  // clock a second further each round.
  static void idle() {
    int quiet = 0;
    for (int pass = 0; pass < 40 && quiet < 2; ++pass) {
      const std::size_t ran = ns::RunLoop::main().runUntilIdle();
      ns::Clock::advance(1);
      ui::Automation::settle();
      ui::Automation::finishAnimations();
      const bool still = ran == 0 && ns::RunLoop::main().runUntilIdle() == 0;
      quiet = still ? quiet + 1 : 0;
    }
  }

  // Pushed onto a navigation stack, as the browser and the settings do.
  template <class Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    stack = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
    window->setRootViewController(stack);
    ui::Automation::settle();
    stack->pushViewController_animated(screen, false);
    idle();
    return screen;
  }

  static bool shows(const std::string& text) { return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr; }

  corvane::test::TempDir package_;
  std::shared_ptr<PXDData> store;
  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::shared_ptr<RecordingPerformer> performer = std::make_shared<RecordingPerformer>();
  std::shared_ptr<ui::NavigationController> stack;
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
};

}  // namespace metadatascreens
