// What the application delegate does when the feature guide ends: the deep
// link kept meanwhile opens the message centre, and the files handed over
// meanwhile go to the share-in screen when someone is signed in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "newgen/store/PXDData.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TabBarController.h"
#include "shell/AppDelegate.h"

namespace {

class RecordingTarget : public kit::RouterTarget {
 public:
  RecordingTarget(const std::string& member, std::vector<std::string>* calls) {
    addAction(member, [calls, member](const ns::Value& params) {
      calls->push_back(member + " " + params["messageid"].stringValue());
      return ns::Value();
    });
  }
};

class GuideEndTest : public testing::Test {
 protected:
  void SetUp() override {
    delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
    ASSERT_TRUE(delegate);
    for (const auto& [target, member] : std::vector<std::pair<std::string, std::string>>{
             {"Target_PersonalModule", "Action_PXDMessageNotificationController"},
             {"Target_ThirdUploadModule", "Action_PXDshareFileUploadViewController"}}) {
      kit::Router::sharedInstance().registerTargetClass(target, [this, member = member] {
        return std::make_shared<RecordingTarget>(member, &calls);
      });
    }
    tabs = std::make_shared<ui::TabBarController>();
    std::vector<ui::ViewControllerPtr> stacks;
    for (int i = 0; i < 4; ++i) stacks.push_back(std::make_shared<ui::NavigationController>());
    tabs->setViewControllers(stacks);
    PXDData::sharedInstance()->setTabBarController(tabs);
    // The guide has shown its last step at the root.
    ns::UserDefaults::standardUserDefaults()->setObject_forKey("5", "GuideFunction");
  }
  void TearDown() override {
    kit::Router::sharedInstance().unregisterTargetClass("Target_PersonalModule");
    kit::Router::sharedInstance().unregisterTargetClass("Target_ThirdUploadModule");
  }

  static std::string inboxFile() {
    const std::string folder = ns::Sandbox::documentsDirectory() + "/Inbox";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/report.txt") << "report";
    return "file://" + folder + "/report.txt";
  }

  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<ui::TabBarController> tabs;
  std::vector<std::string> calls;
};

TEST_F(GuideEndTest, TheKeptDeepLinkAndTheKeptFilesAreActedOnForASignedInUser) {
  struct Case {
    const char* name;
    bool signedIn;
    std::vector<std::string> calls;
    bool filesStillWaiting;
  } cases[] = {
      {"signed in", true,
       {"Action_PXDMessageNotificationController 7", "Action_PXDshareFileUploadViewController "}, false},
      {"signed out", false, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    PXDData::sharedInstance()->setSFlagIsLogin(c.signedIn);
    delegate->setNotificationURL(std::string("corvane://deeplinking?messagetype=1&messageid=7"));
    delegate->setOpenShareFileView(true);
    delegate->sharedUrlAry() = {inboxFile()};
    delegate->newVersionFeatureGuideDidEnd();
    // The message centre first; the share-in screen is asked for last.
    if (c.signedIn) {
      ASSERT_GE(calls.size(), 2u);
      EXPECT_NE(std::find(calls.begin(), calls.end(), c.calls[0]), calls.end());
      EXPECT_EQ(calls.back(), c.calls[1]);
    } else {
      EXPECT_EQ(calls, c.calls);
    }
    EXPECT_FALSE(delegate->notificationURL());
    EXPECT_EQ(delegate->openShareFileView(), c.filesStillWaiting);
    if (c.signedIn) {
      EXPECT_EQ(tabs->selectedIndex(), 3);
    }
  }
  // Nothing kept: nothing happens.
  calls.clear();
  delegate->setOpenShareFileView(false);
  delegate->newVersionFeatureGuideDidEnd();
  EXPECT_TRUE(calls.empty());
}

}  // namespace
