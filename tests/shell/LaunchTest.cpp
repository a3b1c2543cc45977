// The program entry and the launch against the local test server: which
// generation starts, what the settings file holds afterwards, and whether
// the getconfig probe went out, for each way the probe can end. Each case
// runs in a process of its own, as each launch does.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "common/AppServices.h"
#include "common/helpers/PXUtility.h"
#include "newgen/store/PXDData.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/router/Router.h"
#include "platform/uikit/Application.h"
#include "shell/AppDelegate.h"
#include "shell/LaunchPlaceholder.h"
#include "shell/ProgramEntry.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/TestCorvane.h"

namespace {

using Generation = AppDelegate::Generation;

enum class Answer { Version, Status500, NotJSON };

struct LaunchCase {
  const char* name;
  Answer answer;
  const char* serverVersion;
  // Where the settings file says the server is: the test server, an
  // address where nothing listens, or no server at all.
  enum class Stored { TestServer, Nobody, None } stored;
  bool remembered;  // "isNewBigVersion" of the previous run
  bool cloudEdition;
  Generation launched;
  std::optional<bool> savedFlag;  // nothing: the file is not written
  std::size_t probes;             // getconfig requests the server saw
  std::int64_t serverVersionNumber;
};

void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

const LaunchCase kCases[] = {
    {"new server", Answer::Version, "6.0.10-20200101-1000", LaunchCase::Stored::TestServer, false, false,
     Generation::New, true, 1, 6010202001011000},
    {"old server", Answer::Version, "5.0.27-20180823-8114", LaunchCase::Stored::TestServer, true, false,
     Generation::Old, false, 1, 5027201808238114},
    {"server error keeps the remembered generation", Answer::Status500, "", LaunchCase::Stored::TestServer, true,
     false, Generation::New, std::nullopt, 1, 0},
    {"an answer that is not JSON", Answer::NotJSON, "", LaunchCase::Stored::TestServer, true, false, Generation::Old,
     false, 1, 0},
    {"no server at the address", Answer::Version, "6.0.10", LaunchCase::Stored::Nobody, true, false, Generation::New,
     std::nullopt, 0, 0},
    {"no stored server starts the remembered new generation", Answer::Version, "6.0.10", LaunchCase::Stored::None,
     true, false, Generation::New, std::nullopt, 0, 0},
    {"no stored server starts the remembered old generation", Answer::Version, "6.0.10", LaunchCase::Stored::None,
     false, false, Generation::Old, std::nullopt, 0, 0},
    {"cloud edition asks its own server", Answer::Version, "6.1.0", LaunchCase::Stored::Nobody, false, true,
     Generation::New, true, 1, 610},
    {"cloud edition without a stored server", Answer::Version, "7.0.0", LaunchCase::Stored::None, false, true,
     Generation::New, true, 1, 700},
};

class LaunchTest : public ShellFixture, public testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchTest, TheProbeChoosesTheGeneration) {
  const LaunchCase& c = GetParam();
  // The launch alone: the sign-in screen, which asks the server for its
  // configuration once it appears, is left out.
  kit::Router::sharedInstance().unregisterTargetClass("Target_PXDLogin");
  writeConfig(c.cloudEdition);
  writePackagePlist("CorvaneOEMConfig", ns::Dictionary{{"KAppMainColor", "221-51-51-1"}});
  corvane::test::TestCorvaneOptions options;
  options.serverVersion = c.serverVersion;
  corvane::test::TestCorvane server(options);
  if (c.answer == Answer::Status500) server.korp().failWith("/auth1", "getconfig", 500);
  if (c.answer == Answer::NotJSON) {
    server.korp().on("/auth1", "getconfig", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& r) {
      r.text("<html>maintenance</html>", "text/html");
    });
  }
  ns::Dictionary settings{{"korp", server.korp().port()},
                          {"vlspformat", server.vlsp().port()},
                          {"UseHttps", false},
                          {"isNewBigVersion", c.remembered},
                          {"userid", "u-7"}};
  if (c.stored == LaunchCase::Stored::TestServer) settings.set("ip", "127.0.0.1");
  // Nothing listens there: the test server has only 127.0.0.1.
  if (c.stored == LaunchCase::Stored::Nobody) settings.set("ip", "127.0.0.2");
  writeSettings(settings);
  const ns::Dictionary before = readSettings();

  // The program entry: the remembered generation's store stops what the
  // previous process left running.
  corvaneProgramEntry();
  EXPECT_EQ(PXDData::sharedInstance()->pauseUpload_PreviewCount(), c.remembered ? 1u : 0u);
  EXPECT_EQ(KMData::sharedInstance()->pauseUpload_PreviewCount(), c.remembered ? 0u : 1u);

  auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
  ASSERT_TRUE(delegate);
  ui::Application& app = ui::Application::sharedApplication();
  app.setDelegate(delegate);
  EXPECT_TRUE(app.launch());
  // The placeholder holds the window while the probe is out; without a
  // probe the launch has already run, and the old generation's has shown
  // its first screen (the new one's sign-in target is left out here).
  ASSERT_TRUE(delegate->window());
  EXPECT_TRUE(delegate->window()->isKeyWindow());
  const bool probing = c.stored != LaunchCase::Stored::None || c.cloudEdition;
  EXPECT_EQ(delegate->launchedGenerations().empty(), probing);
  if (probing || c.launched == Generation::Old) {
    EXPECT_EQ(std::dynamic_pointer_cast<PXDTempMainViewController>(delegate->window()->rootViewController()) != nullptr,
              probing);
  }
  EXPECT_EQ(delegate->isLaunching(), probing);
  EXPECT_EQ(delegate->launchFlag(), "1");
  EXPECT_EQ(AppServices::current(), delegate);
  EXPECT_EQ(AppServices::current()->rootViewController(), delegate->window()->rootViewController());

  ns::RunLoop::main().runUntil([&] { return !delegate->launchedGenerations().empty(); });
  ns::RunLoop::main().drain();
  ASSERT_EQ(delegate->launchedGenerations().size(), 1u);
  EXPECT_EQ(delegate->launchedGenerations()[0], c.launched);

  bool isNew = c.launched == Generation::New;
  auto utility = PXUtility::sharedInstance();
  EXPECT_EQ(utility->isNewBigVersion(), isNew);
  EXPECT_EQ(PXDData::sharedInstance()->isNewBigVersion(), isNew);
  EXPECT_EQ(KMData::sharedInstance()->isNewBigVersion(), isNew);
  EXPECT_EQ(utility->serverVersion(), c.serverVersionNumber);
  // The probe does not hand the version text to the stores.
  EXPECT_EQ(PXDData::sharedInstance()->serverVersion(), std::nullopt);

  // The old generation's sign-in screen, which the shell makes itself, asks
  // for the configuration once more when it appears at a stored server.
  const std::size_t signInAsks = c.launched == Generation::Old && c.stored == LaunchCase::Stored::TestServer ? 1 : 0;
  ns::RunLoop::main().runUntil(
      [&] { return server.korp().requestsFor("/auth1", "getconfig").size() >= c.probes + signInAsks; });
  ns::RunLoop::main().drain();
  auto probes = server.korp().requestsFor("/auth1", "getconfig");
  ASSERT_EQ(probes.size(), c.probes + signInAsks);
  if (!probes.empty()) {
    EXPECT_EQ(probes[0].httpMethod, "POST");
    EXPECT_EQ(probes[0].target, "/v1/auth1?method=getconfig");
  }

  ns::Dictionary after = readSettings();
  if (!c.savedFlag) {
    EXPECT_EQ(after, before) << "nothing is written";
  } else {
    EXPECT_EQ(after.get("isNewBigVersion"), ns::Value(*c.savedFlag));
    if (c.cloudEdition) {
      // Signed out, the cloud edition keeps its own server's ports.
      EXPECT_EQ(after.get("korp").integerValue(), 9999);
      EXPECT_EQ(after.get("vlspformat").integerValue(), 9124);
      EXPECT_EQ(after.get("UseHttps"), ns::Value(true));
    } else {
      // The rest of the file survives the save.
      EXPECT_EQ(after.get("korp"), before.get("korp"));
      EXPECT_EQ(after.get("vlspformat"), before.get("vlspformat"));
      EXPECT_EQ(after.get("UseHttps"), ns::Value(false));
    }
    // The server's address moved from the file into the server store.
    EXPECT_FALSE(after.contains("ip"));
    if (before.contains("ip")) {
      EXPECT_EQ(PXDData::getUnivsersalFetchResultWithFetchName_withFetchVariables(
                    "FETCH_SERVERMESSAGE_BY_SERVERIP", ns::Dictionary{{"SERVERIP", before.get("ip")}})
                    .size(),
                1u);
    }
    EXPECT_EQ(after.get("userid"), ns::Value("u-7"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchTest, testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

}  // namespace
