#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/views/DetailNavigationController.h"
#include "common/views/PXDAutoCatchLinkAlertControl.h"
#include "common/views/openSplitViewController.h"
#include "newgen/store/PXDDataErrorPerformer.h"
#include "newgen/store/PXDGXLockPassword.h"
#include "platform/foundation/PropertyList.h"
#include "tests/newgen/session/SessionStateFixture.h"

namespace {

class RecordingLinkAlert : public PXDAutoCatchLinkAlertControl {
 public:
  explicit RecordingLinkAlert(RecordedCalls& recorded) : recorded_(recorded) {}
  void dismissAlert(bool animated) override { recorded_.add(animated ? "linkAlert.dismissAlert YES" : "linkAlert.dismissAlert NO"); }
  void dismissWindow() override { recorded_.add("linkAlert.dismissWindow"); }

 private:
  RecordedCalls& recorded_;
};

// What is left of the user's data after a road.
enum class Left { Everything, AllButBackup, RecycleOnly };

struct Road {
  const char* name;
  bool signedIn;
  std::function<void(PXDData&)> run;
  // Server calls, in order.
  std::vector<std::string> sent;
  Left tables;
  bool cacheKept;
  // The settings file once the road is over; its sign-in flag when kept.
  bool settingsKept;
  bool lockKept;
  // Calls that come in this order, and calls that never come.
  std::vector<std::string> inOrder;
  std::vector<std::string> never;
  // The running download's state afterwards.
  std::int64_t downloadStatus;
};

void PrintTo(const Road& road, std::ostream* os) { *os << road.name; }

const std::vector<Road>& roads() {
  static const std::vector<Road> all = {
      {"InvalidDevice", true, [](PXDData&) { PXDData::invalidDeviceAndLogout(std::nullopt); },
       {"/device onerasesuc", "/auth1 revoketoken"}, Left::RecycleOnly, false, true, false,
       {"linkAlert.dismissAlert NO", "linkAlert.dismissWindow", "PXDAutoSave.PXDAutoSaveAutoSavePause",
        "PXDAutoSave.PXDAutoSaveSetIsCanceled NO", "PXDTransfer.PXDUploadChangeAutoSaveNumberLeft",
        "PXDAutoSave.PXDAutoSaveChangeFinishTimeWhenLogout", "PXDTransfer.PXDTransferSetInitMode NO",
        "app.presentLogin YES YES"},
       {}, -1},
      {"RemoteWipe", true, [](PXDData&) { PXDData::invalidDeviceAndLogout(std::string("erase")); },
       {"/device onerasesuc", "/auth1 revoketoken"}, Left::RecycleOnly, false, true, false,
       {"linkAlert.dismissAlert NO", "PXDAutoSave.PXDAutoSaveAutoSavePause", "app.presentLogin YES YES"}, {}, -1},
      {"InvalidDeviceSignedOut", false, [](PXDData&) { PXDData::invalidDeviceAndLogout(std::nullopt); }, {},
       Left::Everything, true, true, true, {}, {"app.presentLogin YES YES", "PXDAutoSave.PXDAutoSaveAutoSavePause"}, 1},
      {"RefusedSession", true, [](PXDData& s) { s.handleWithIPDisabled(); }, {}, Left::RecycleOnly, false, false,
       false,
       {"linkAlert.dismissAlert NO", "PXDAutoSave.PXDAutoSaveAutoSavePause", "PXDTransfer.PXDUploadChangeAutoSaveNumberLeft",
        "PXDAutoSave.PXDAutoSaveChangeFinishTimeWhenLogout", "PXDTransfer.PXDTransferSetInitMode NO",
        "app.presentLogin NO YES"},
       {}, -1},
      {"RefusedSessionSignedOut", false, [](PXDData& s) { s.handleWithIPDisabled(); }, {}, Left::RecycleOnly, false,
       false, false, {"PXDAutoSave.PXDAutoSaveAutoSavePause", "app.presentLogin NO YES"},
       {"linkAlert.dismissAlert NO"}, -1},
      {"ServerRule", true, [](PXDData& s) { s.handleWithLogoutWithoutClearCache(); }, {}, Left::AllButBackup, true,
       true, true,
       {"linkAlert.dismissAlert NO", "PXDAutoSave.PXDAutoSaveAutoSavePause", "PXDTransfer.PXDTransferSetInitMode NO",
        "app.presentLogin NO YES", "PXDAutoSave.PXDAutoSaveChangeFinishTimeWhenLogout"},
       {"PXDTransfer.PXDUploadChangeAutoSaveNumberLeft", "PXDTransfer.PXDDownloadRemoveAllObjects"}, 7},
  };
  return all;
}

class SignOutTest : public SessionStateFixture, public testing::WithParamInterface<Road> {
 protected:
  void SetUp() override {
    SessionStateFixture::SetUp();
    addSessionResources(server());
    token_ = server().signIn("alice");
    store().setSTokenId(token_);
    PXDRequestManager::sharedManager()->setTokenID(token_);
    PXDRequestManager::sharedManager()->setUserID(server().organisation().userByAccount("alice")->id);
    linkAlert_ = std::make_shared<RecordingLinkAlert>(world_.recorded);
    PXDAutoCatchLinkAlertControl::setShared(linkAlert_);
    PXDGXLockPassword::saveLockPassword(std::string("1234"));
    store().setSPassCode(std::string("4321"));
    world_.downloadInFlight = download_;
    korp().clearRequests();
    world_.recorded.clear();
  }
  void TearDown() override {
    PXDAutoCatchLinkAlertControl::setShared(nullptr);
    PXDGXLockPassword::saveLockPassword(std::nullopt);
    SessionStateFixture::TearDown();
  }
  std::vector<std::string> sent() {
    std::vector<std::string> calls;
    for (const auto& r : korp().requests())
      if (r.resource != "/ping") calls.push_back(r.resource + " " + r.apiMethod());
    return calls;
  }

  std::string token_;
  std::shared_ptr<RecordingLinkAlert> linkAlert_;
};

TEST_P(SignOutTest, ClearsKeepsAndSendsWhatTheRoadSays) {
  const Road& road = GetParam();
  store().setSFlagIsLogin(road.signedIn);
  road.run(store());
  ns::RunLoop::main().drain();
  ns::Clock::advance(1.5);
  ns::RunLoop::main().drain();
  // The server records a request before its route runs: the revocation is
  // over only once the token is gone.
  if (road.sent.size() > 0)
    waitFor([&] {
      return sent().size() >= road.sent.size() && !store().sFlagIsLogin() &&
             !server().organisation().userForToken(token_);
    });
  ns::RunLoop::main().drain();

  EXPECT_EQ(sent(), road.sent);
  if (!road.sent.empty()) {
    EXPECT_FALSE(server().organisation().userForToken(token_));
  }
  for (const auto& [table, count] : tableCounts()) {
    std::size_t expected = 1;
    if (road.tables == Left::RecycleOnly) expected = table == "DocRecycle" ? 1 : 0;
    if (road.tables == Left::AllButBackup) expected = table == "DocPhotoAutoUpload" ? 0 : 1;
    EXPECT_EQ(count, expected) << table;
  }
  EXPECT_EQ(exists(cacheFile_), road.cacheKept);
  EXPECT_EQ(exists(settingsPath()), road.settingsKept);
  // A road that signed out saved the flag.
  if (road.settingsKept && !road.inOrder.empty()) {
    auto file = ns::dictionaryWithContentsOfFile(settingsPath());
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->get("bIsLogin").boolValue());
  }
  EXPECT_EQ(PXDGXLockPassword::loadLockPassword().has_value(), road.lockKept);
  if (!road.inOrder.empty()) {
    EXPECT_FALSE(store().sFlagIsLogin());
    EXPECT_EQ(store().sPassCode(), std::string());
  }
  expectCalls(road.inOrder, road.never);
  if (road.downloadStatus >= 0) {
    EXPECT_EQ(download_->status(), road.downloadStatus);
    if (road.downloadStatus == 7) {
      EXPECT_EQ(download_->docRelation()->docDetail()->downloadStatus(), 7);
      EXPECT_TRUE(store().accountInvalidFlag());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, SignOutTest, testing::ValuesIn(roads()),
                         [](const testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

class SignOutTimingTest : public SignOutTest {};

TEST_F(SignOutTimingTest, WipeIsAcknowledgedAfterTheSignInScreenAndTheFlagGoesLast) {
  store().setSFlagIsLogin(true);
  PXDData::invalidDeviceAndLogout(std::string("erase"));
  ns::RunLoop::main().drain();
  EXPECT_GE(world_.recorded.indexOf("app.presentLogin YES YES"), 0);
  EXPECT_TRUE(store().sFlagIsLogin());
  ns::Clock::advance(0.55);
  EXPECT_TRUE(sent().empty());
  ns::Clock::advance(0.1);
  waitFor([&] { return !store().sFlagIsLogin(); });
  EXPECT_EQ(sent().front(), "/device onerasesuc");
  const auto ack = korp().requestsFor("/device", "onerasesuc").front();
  EXPECT_FALSE(ack.json["udid"].stringValue().empty());
  waitFor([&] { return sent().size() == 2; });
  EXPECT_EQ(korp().requestsFor("/auth1", "revoketoken").front().json["tokenid"].stringValue(), token_);
}

TEST_F(SignOutTimingTest, FailedAcknowledgementStillSignsOutAndRevokesNothing) {
  korp().answerError("/device", "onerasesuc", 500, 500001, "internal");
  store().setSFlagIsLogin(true);
  PXDData::invalidDeviceAndLogout(std::nullopt);
  ns::Clock::advance(0.7);
  waitFor([&] { return !store().sFlagIsLogin(); });
  ns::RunLoop::main().drain();
  EXPECT_EQ(sent(), (std::vector<std::string>{"/device onerasesuc"}));
  EXPECT_EQ(store().sPassCode(), std::string());
  EXPECT_TRUE(server().organisation().userForToken(token_));
}

TEST_F(SignOutTimingTest, RefusedSessionRemovesTheSettingsFileOneSecondLater) {
  store().setSFlagIsLogin(true);
  store().handleWithIPDisabled();
  ns::RunLoop::main().drain();
  EXPECT_FALSE(store().sFlagIsLogin());
  EXPECT_TRUE(store().isIPDisabled());
  EXPECT_TRUE(exists(settingsPath()));
  ns::Clock::advance(0.9);
  EXPECT_TRUE(exists(settingsPath()));
  ns::Clock::advance(0.2);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(exists(settingsPath()));
}

TEST_F(SignOutTimingTest, ConformLogoutKeepsTheUploadProgressAndStopsThePadsPlayers) {
  auto split = std::make_shared<openSplitViewController>();
  auto detail = std::make_shared<DetailNavigationControllerCore>();
  detail->setPlayerViewController(std::make_shared<ui::ViewController>());
  detail->setVlcPlayerViewController(std::make_shared<ui::ViewController>());
  split->setViewControllers({std::make_shared<ui::ViewController>(), detail});
  targets_->services().split = split;
  world_.uploadInFlight = upload_;
  store().setUploadProgress(0.25f);
  store().setUploadedLength(4096);
  for (bool pad : {false, true}) {
    SCOPED_TRACE(pad ? "pad" : "phone");
    setPad(pad);
    world_.recorded.clear();
    PXDData::conformLogout();
    EXPECT_EQ(upload_->progress(), 0.25);
    EXPECT_EQ(upload_->uploadedSize(), 4096);
    EXPECT_EQ(callsStartingWith({"OnlinePlayerModule.", "NativePlayerModule."}),
              pad ? (std::vector<std::string>{"OnlinePlayerModule.Dismiss_PXDAVPlayerController",
                                              "NativePlayerModule.Stop_PXDVLCPlayController"})
                  : std::vector<std::string>{});
    EXPECT_EQ(detail->playerViewController() == nullptr, pad);
  }
  EXPECT_TRUE(store().isUploadCancelled());
}

}  // namespace

namespace {

TEST_F(SignOutTimingTest, ResponseCheckersEndTheSessionThroughTheRealRoads) {
  struct Case {
    SignOutKind kind;
    std::function<void(PXDDataErrorPerformer&)> ask;
    const char* signInScreen;
  };
  const std::vector<Case> cases = {
      {SignOutKind::IPDisabled, [](PXDDataErrorPerformer& p) { p.handleWithIPDisabled(); }, "app.presentLogin NO YES"},
      {SignOutKind::LogoutWithoutClearCache, [](PXDDataErrorPerformer& p) { p.handleWithLogoutWithoutClearCache(); },
       "app.presentLogin NO YES"},
      {SignOutKind::InvalidDevice, [](PXDDataErrorPerformer& p) { p.invalidDeviceAndLogout(std::nullopt); },
       "app.presentLogin YES YES"},
  };
  auto performer = PXDDataErrorPerformer::sharedPerformer();
  for (const auto& c : cases) {
    store().setSFlagIsLogin(true);
    world_.recorded.clear();
    performer->clearRecordedSignOuts();
    c.ask(*performer);
    ns::RunLoop::main().drain();
    EXPECT_EQ(performer->recordedSignOuts(), std::vector<SignOutKind>{c.kind});
    EXPECT_GE(world_.recorded.indexOf(c.signInScreen), 0) << c.signInScreen;
    ns::Clock::advance(1.5);
    waitFor([&] { return !store().sFlagIsLogin(); });
  }
}

}  // namespace
