// The client-update check and its version-too-old alert, driven through the
// screen: forced and optional prompts, the shown-flag, and the download step.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/helpers/ServerURLOpening.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/account/PXDCheckVersionUpdateRequest.h"
#include "tests/newgen/signout/SignOutFixture.h"

namespace {

constexpr const char* kPackageURL = "https://pkg.corvane.test/client-7.1.0.ipa";

class VersionUpdateTest : public SignOutFixture {
 protected:
  void SetUp() override {
    SignOutFixture::SetUp();
    store().setIsShowedVersionUpdateMessage(false);
    korp().answerJSON("/update", "download", ns::Value(ns::Dictionary{{"URL", kPackageURL}}));
  }

  static bool checkLive() {
    for (const auto& r : PXDRequestManager::sharedManager()->requests())
      if (std::dynamic_pointer_cast<PXDCheckVersionUpdateRequest>(r)) return true;
    return false;
  }
  // The check, up to the alert (if any) on screen.
  void runCheck(const ns::Value& answer) {
    korp().answerJSON("/update", "check", answer);
    PXDData::checkVersionUpdateNew();
    waitFor([] { return !checkLive(); });
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }
  static bool shows(const std::string& text) { return ui::Automation::findOrNull(ui::ViewQuery::text(text)) != nullptr; }
  // Taps a button of the alert and waits until the overlay it puts up goes.
  void download(const std::string& button) {
    auto hold = korp().hold("/update", "download");
    ui::Automation::tap(ui::ViewQuery::text(button));
    ASSERT_TRUE(hold.waitUntilHeld(1));
    EXPECT_TRUE(shows("正在加载"));
    hold.release();
    waitFor([] { return !shows("正在加载"); });
    ns::RunLoop::main().drain();
  }
  const std::vector<std::string>& opened() { return ui::Application::sharedApplication().openedURLs(); }
};

TEST_F(VersionUpdateTest, TheAnswerChoosesThePromptAndOnlyTheOptionalOneIsRemembered) {
  struct Case {
    const char* name;
    ns::Value answer;
    std::vector<std::string> buttons;
    const char* message;
    bool remembered;
  } cases[] = {
      {"Forced", ns::Value(ns::Dictionary{{"result", "forced"}, {"downloadurl", "https://elsewhere.test/x"}}),
       {"立即下载"}, "当前客户端版本过低，请下载最新版本。", false},
      {"Optional", ns::Value(ns::Dictionary{{"result", "optional"}}), {"否", "更新"},
       "当前客户端版本过低，是否下载最新版本。", true},
      {"OtherResult", ns::Value(ns::Dictionary{{"result", "later"}}), {"否", "更新"}, "当前客户端版本过低，是否下载最新版本。",
       true},
      // No verdict at all: the server said nothing of this client.
      {"ErrorObject", ns::Value(ns::Dictionary{{"errcode", 401001}}), {}, nullptr, false},
      {"EmptyObject", ns::Value(ns::Dictionary{}), {}, nullptr, false},
      {"UpToDate", ns::Value(ns::Dictionary{{"result", "ok"}}), {}, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store().setIsShowedVersionUpdateMessage(false);
    runCheck(c.answer);
    ASSERT_FALSE(korp().requestsFor("/update", "check").empty());
    const auto check = korp().requestsFor("/update", "check").back();
    EXPECT_EQ(check.json, ns::Value(ns::Dictionary{{"platform", "iOS"}, {"version", "7.0.0"}}));
    if (c.message) {
      EXPECT_TRUE(shows(c.message));
      EXPECT_TRUE(shows("提示"));
    }
    for (const char* other : {"立即下载", "否", "更新"}) {
      const bool expected = std::find(c.buttons.begin(), c.buttons.end(), other) != c.buttons.end();
      EXPECT_EQ(shows(other), expected) << other;
    }
    EXPECT_EQ(store().isShowedVersionUpdateMessage(), c.remembered);
    PXDRetainAlertView::sharedAlertView()->dismissAlertView();
  }
  // Nothing was opened by the check itself, not even its "downloadurl".
  EXPECT_TRUE(opened().empty());
}

TEST_F(VersionUpdateTest, NoCheckForOlderServersOrOnceTheOptionalPromptWasShown) {
  korp().answerJSON("/auth1", "getconfig", ns::Value(ns::Dictionary{{"server_version", "6.0.6-20190101-1"}}));
  runCheck(ns::Value(ns::Dictionary{{"result", "forced"}}));
  EXPECT_TRUE(korp().requestsFor("/update", "check").empty());
  EXPECT_FALSE(shows("立即下载"));

  korp().answerJSON("/auth1", "getconfig", ns::Value(ns::Dictionary{{"server_version", "6.0.7"}}));
  store().setIsShowedVersionUpdateMessage(true);
  runCheck(ns::Value(ns::Dictionary{{"result", "forced"}}));
  EXPECT_TRUE(korp().requestsFor("/update", "check").empty());
  EXPECT_FALSE(shows("立即下载"));
}

// A package that names no client version is still judged by the server: the
// check goes out with an empty version and its answer is told as any other.
TEST_F(VersionUpdateTest, APackageWithoutItsVersionAsksWithAnEmptyOne) {
  const std::string oemPath = package_.path() + "/CorvaneOEMConfig.plist";
  ns::Dictionary oem = ns::dictionaryWithContentsOfFile(oemPath).value_or(ns::Dictionary{});
  for (const ns::Value& entry : {ns::Value(ns::Dictionary{}), ns::Value()}) {
    SCOPED_TRACE(entry.isNil() ? "no UnmovableVersion" : "no RealVersion");
    oem.set("UnmovableVersion", entry);
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(oem), oemPath));
    korp().clearRequests();
    store().setIsShowedVersionUpdateMessage(false);
    runCheck(ns::Value(ns::Dictionary{{"result", "forced"}}));
    const auto checks = korp().requestsFor("/update", "check");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].json, ns::Value(ns::Dictionary{{"platform", "iOS"}, {"version", ""}}));
    EXPECT_TRUE(shows("当前客户端版本过低，请下载最新版本。"));
    PXDRetainAlertView::sharedAlertView()->dismissAlertView();
  }
}

TEST_F(VersionUpdateTest, ForcedPromptOpensThePackageEveryTimeAndStays) {
  runCheck(ns::Value(ns::Dictionary{{"result", "forced"}}));
  download("立即下载");
  download("立即下载");
  EXPECT_EQ(opened(), (std::vector<std::string>{kPackageURL, kPackageURL}));
  EXPECT_EQ(korp().requestsFor("/update", "download").size(), 2u);
  EXPECT_TRUE(shows("立即下载"));
  EXPECT_FALSE(store().isShowedVersionUpdateMessage());
}

TEST_F(VersionUpdateTest, OptionalPromptClosesOnNoOrOnceThePackageOpens) {
  runCheck(ns::Value(ns::Dictionary{{"result", "optional"}}));
  ui::Automation::tap(ui::ViewQuery::text("否"));
  EXPECT_FALSE(shows("更新"));
  EXPECT_TRUE(korp().requestsFor("/update", "download").empty());

  store().setIsShowedVersionUpdateMessage(false);
  runCheck(ns::Value(ns::Dictionary{{"result", "optional"}}));
  download("更新");
  EXPECT_EQ(opened(), (std::vector<std::string>{kPackageURL}));
  EXPECT_FALSE(shows("更新"));
}

TEST_F(VersionUpdateTest, DownloadStepFailuresKeepThePromptAndTellTheUser) {
  struct Case {
    const char* name;
    std::function<void(corvane::test::TestServer&)> answer;
    bool promptStays;
    std::vector<std::string> notices;
  } cases[] = {
      {"NoPackageUploaded", [](auto& s) { s.answerError("/update", "download", 404, 404016, "none"); }, true,
       {"客户端未上传升级包|哭脸"}},
      {"NotAWebAddress", [](auto& s) { s.answerJSON("/update", "download", ns::Value(ns::Dictionary{{"URL", "file:///etc/passwd"}})); },
       false, {std::string(kServerURLNotOpenedText) + "|哭脸"}},
      {"NoAddress", [](auto& s) { s.answerJSON("/update", "download", ns::Value(ns::Dictionary{{"url", kPackageURL}})); },
       false, {}},
      {"EmptyAnswer", [](auto& s) { s.on("/update", "download", [](auto&, auto& out) { out.text(""); }); }, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store().setIsShowedVersionUpdateMessage(false);
    c.answer(korp());
    runCheck(ns::Value(ns::Dictionary{{"result", "optional"}}));
    const std::size_t told = notices().size();
    download("更新");
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(shows("更新"), c.promptStays);
    const auto all = notices();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(told), all.end()), c.notices);
    PXDRetainAlertView::sharedAlertView()->dismissAlertView();
  }
}

}  // namespace
