// The external link's share screen, permission picker and settings against
// the local server: a new link's settings from the template, the address and
// title the channels send, the panel's buttons, the picker's tick rules and
// the save decision with the server's answers.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDQRcodeShareViewController.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareLinkSettingViewController.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareViewController.h"
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDshareAuthorizationViewController.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/views/SingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/sharing/PXDGetShareLinkTemplateRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/ListAutomation.h"
#include "platform/uikit/Pasteboard.h"
#include "shell/Target_ExternalLinkModule.h"
#include "tests/PXDController/sharing/SharingScreenTest.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/AnswerFaults.h"
#include "tests/support/LinkSaveAnswers.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestCorvane.h"

namespace {

using A = ui::Automation;
using L = ui::ListAutomation;
using Share = std::shared_ptr<PXDShareViewController>;
using Settings = std::shared_ptr<PXDShareLinkSettingViewController>;
using Picker = std::shared_ptr<PXDshareAuthorizationViewController>;

// End times travel in microseconds while the clock counts seconds; this factor converts between
// the two.
constexpr std::int64_t kMicro = 1000000;

// Microseconds of a wall-clock time in Shanghai (UTC+8, the fixture's zone).
std::int64_t shanghai(int year, int month, int day, int hour, int minute) {
  // Value-initialised, so the seconds are zero and each result falls on a full minute. tm counts
  // years from 1900 and months from 0.
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  // timegm reads the fields as UTC, so eight hours come off: 2026-01-20 23:59 in Shanghai is 15:59
  // UTC on the same day.
  return (static_cast<std::int64_t>(timegm(&tm)) - 8 * 3600) * kMicro;
}

// Runs the real screens and requests against a local server with its own organisation. Each test
// starts signed in as Alice, who owns a folder "Plans" and a file "plan.docx" without links. A
// test changes the server's state or its answers, drives the screens by taps, then compares the
// requests seen, the server's link and the settings held by the two screens.
class ExternalLinkScreens : public SharingScreenTest {
 protected:
  void SetUp() override {
    SharingScreenTest::SetUp();
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    server_ = std::make_unique<corvane::test::TestCorvane>();
    server_->addEntryResources();
    server_->addSharingResources();
    server_->addPermissionAndMessageResources();
    // The address tests count on these ports: 8080 goes with http and 8443 with https.
    server_->setLinkHost("127.0.0.1", 8080, 8443);
    // The watermark section shows (its switches make a change to save).
    server_->setServerConfigChanges(ns::Dictionary{{"enable_outlink_watermark", true}});
    corvane::test::pointStoreAtServerSignedInAsAlice(*server_, *PXDData::sharedInstance(),
                                                     [this](const std::string& text, const std::string& image) {
                                                       // Text and image name are stored as one string, so a
                                                       // notice without an image ends in a bare "|".
                                                       notices.push_back(text + "|" + image);
                                                     });
    // This name goes into the shared title; the folder title test clears it to have it come from
    // the server.
    PXDData::sharedInstance()->setSPName(std::string("Alice"));
    PXDData::sharedInstance()->setIsNewOpenProtocol(true);
    // open() reaches the share screen through the router, so the module has to be registered
    // before a test body runs.
    Target_ExternalLinkModule::registerWithRouter();
    const std::string alice = org().userByAccount("alice")->id;
    const std::string library = org().entryAtNamePath("Alice/Documents")->parentDocid;
    folder = org().addFolder(library, "Plans");
    file = org().addFile(library, "plan.docx", "plan");
    org().setOwners(folder.docid, {{alice, ""}});
    org().setOwners(file.docid, {{alice, ""}});
    showStack();
  }
  void TearDown() override {
    // Order matters: requests are cancelled and the loop drained while the server still exists,
    // and the notice presenter, which captures this fixture, is removed before the fixture goes.
    // The alerts and the protocol flag live in shared instances and would otherwise reach the next
    // test.
    PXDRequestManager::sharedManager()->cancelAllRequests();
    ns::RunLoop::main().drain();
    PXDSingleAlertView::sharedAlertView()->dismiss();
    SingleAlertView::sharedAlertView()->dismiss();
    PXDData::sharedInstance()->setNoticePresenter(nullptr);
    PXDData::sharedInstance()->setIsNewOpenProtocol(false);
    server_.reset();
    SharingScreenTest::TearDown();
  }

  corvane::test::TestCorvane& server() { return *server_; }
  corvane::test::Organisation& org() { return server_->organisation(); }

  std::shared_ptr<DocRelation> recordOf(const corvane::test::OrgEntry& entry) {
    return fixture.node(entry.docid, entry.name, entry.isFolder ? -1 : 4);
  }
  // The link detail as the opener fetched it, after the server opened one.
  ns::Dictionary openOnServer(const corvane::test::OrgEntry& entry, std::int64_t limittimes = -1) {
    // The link's id comes from the server, so the entry returned by openLink is the one to read.
    // Preview alone (1) and an end on 20 January differ from the 3 and 30 January a new link gets
    // from the fallback template, which shows whether a screen kept or replaced them. A limittimes
    // of -1 means no limit on opens.
    corvane::test::OrgLink link;
    link.docid = entry.docid;
    link.perm = 1;
    link.endtime = shanghai(2026, 1, 20, 23, 59);
    link.limittimes = limittimes;
    link = org().openLink(link);
    return ns::Dictionary{{"link", link.link}, {"open", false}, {"password", ""}, {"perm", 1},
                          {"endtime", link.endtime}, {"limittimes", limittimes}};
  }

  // The share screen through the router, loaded to its title.
  Share open(const std::shared_ptr<DocRelation>& relation, ns::Value linkInfo, ns::Value linkTemplate,
             ns::Value image = ns::Value::null()) {
    auto screen = std::dynamic_pointer_cast<PXDShareViewController>(
        ModuleRouter::sharedInstance().Action_PXDShareViewController(ns::Dictionary{
            {"docRelation", ns::Value(std::make_shared<RouterRecord>(relation))},
            {"linkInfo", linkInfo},
            {"sendImge", image},
            {"linkTemplateDic", linkTemplate}}));
    EXPECT_TRUE(screen);
    // EXPECT with an early return, since ASSERT cannot be used in a function that returns a value.
    if (!screen) return nullptr;
    stack->pushViewController_animated(screen, true);
    settle();
    // The title is the sign that the host and configuration queries have been answered. When one
    // of them fails no title comes and this wait would not end, so the tests of such failures push
    // the screen themselves.
    ns::RunLoop::main().runUntil([&] { return screen->sharedTitle().has_value(); });
    settle();
    return screen;
  }
  Settings openSettings(const Share& share) {
    L::selectRow(share->tableView(), ui::IndexPath::indexPathForRow_inSection(0, 0));
    settle();
    auto settings = std::dynamic_pointer_cast<PXDShareLinkSettingViewController>(stack->topViewController());
    EXPECT_TRUE(settings);
    return settings;
  }
  // Taps Save and runs until the server has seen `linkCalls` link calls
  // more and the screen has ended the save: it closed, offers Save again or
  // shows an alert.
  void save(const Settings& settings, std::size_t linkCalls) {
    // Link calls already logged are taken off, so linkCalls means calls made by this save; 0 waits
    // for just the end of it.
    const std::size_t before = server().vlsp().requestsFor("/link").size();
    ASSERT_TRUE(settings->saveBtn()->isEnabled());
    A::tap(settings->saveBtn());
    // Both halves are needed: the server logs a call before the screen has handled the answer, and
    // the screen's state alone would not show that the expected number of calls went out.
    ns::RunLoop::main().runUntil([&] {
      return server().vlsp().requestsFor("/link").size() >= before + linkCalls &&
             (!onStack(settings) || settings->saveBtn()->isEnabled() || PXDSingleAlertView::sharedAlertView()->alert() ||
              SingleAlertView::sharedAlertView()->alert());
    });
    ns::RunLoop::main().drain();
    // Moves the clock on so that work delayed by the end of the save has run before a test looks
    // at the screens.
    ns::Clock::advance(0.6);
    settle();
  }
  std::vector<std::string> linkMethods() {
    // In order of arrival since the log was last cleared, so comparing the vector checks the
    // sequence as well as the number.
    std::vector<std::string> methods;
    for (const auto& call : server().vlsp().requestsFor("/link")) methods.push_back(call.apiMethod());
    return methods;
  }
  bool onStack(const std::shared_ptr<ui::ViewController>& screen) {
    // Compares by identity over the whole stack, so a screen covered by another still counts as
    // open.
    auto shown = stack->viewControllers();
    return std::find(shown.begin(), shown.end(), screen) != shown.end();
  }
  // What the person has been told: the checks' alerts and notices.
  std::vector<std::string> toldBy(const RecordingPerformer& performer) const {
    // Two sources are merged: the request checks report to the performer, the store's notices to
    // the fixture. rfind with position 0 tests for a prefix, so other performer calls are left
    // out.
    std::vector<std::string> told;
    for (const auto& call : performer.calls)
      if (call.rfind("alert:", 0) == 0 || call.rfind("notice:", 0) == 0) told.push_back(call);
    for (const auto& notice : notices) told.push_back("notice:" + notice);
    return told;
  }
  static std::string alertMessage(SingleAlertViewCore& alerts) {
    ns::RunLoop::main().drain();
    auto alert = alerts.alert();
    return alert ? alert->message().value_or("") : "<none>";
  }

  std::vector<std::string> notices;
  corvane::test::OrgEntry folder, file;

 private:
  // Held by pointer so that TearDown can destroy it before the base class tears down.
  std::unique_ptr<corvane::test::TestCorvane> server_;
};

// ---------------------------------------------------------------- new-link defaults

TEST_F(ExternalLinkScreens, ANewLinkTakesItsSettingsFromTheTemplate) {
  const ns::Value fallback = ns::Value::null();
  // Each case starts from a fresh copy of the fallback and changes a few keys, so the cases do not
  // affect one another.
  auto withKeys = [](ns::Dictionary changes) {
    ns::Dictionary t = PXDGetShareLinkTemplateRequest::fallbackTemplate();
    t.addEntriesFromDictionary(changes);
    return ns::Value(t);
  };
  // perm is a mask: 1 preview, 2 download, 4 upload. A file's link does not take upload, so a
  // default of 7 becomes 3 for a file and stays 7 for a folder. The link ends at 23:59 with today
  // counted: 30 days from 1 January end on the 30th, 45 on 14 February, 7 on the 7th. With
  // limitexpiredays set, 45 still gives the usual 30.
  struct Case {
    const char* name;
    ns::Value linkTemplate;
    bool folder;
    std::int64_t perm;
    std::int64_t endtime;
    bool pendingPassword;
    std::int64_t limittimes;
  };
  // The clock stands at 2026-01-01 08:00 in Shanghai.
  const std::vector<Case> cases = {
      {"fallback, file", fallback, false, 3, shanghai(2026, 1, 30, 23, 59), false, -1},
      {"fallback, folder", fallback, true, 3, shanghai(2026, 1, 30, 23, 59), false, -1},
      {"default 7, file", withKeys({{"defaultperm", 7}}), false, 3, shanghai(2026, 1, 30, 23, 59), false, -1},
      {"default 7, folder", withKeys({{"defaultperm", 7}}), true, 7, shanghai(2026, 1, 30, 23, 59), false, -1},
      {"45 days limited", withKeys({{"limitexpiredays", true}, {"allowexpiredays", 45}}), false, 3,
       shanghai(2026, 1, 30, 23, 59), false, -1},
      {"45 days unlimited", withKeys({{"allowexpiredays", 45}}), false, 3, shanghai(2026, 2, 14, 23, 59), false, -1},
      {"7 days limited", withKeys({{"limitexpiredays", true}, {"allowexpiredays", 7}}), false, 3,
       shanghai(2026, 1, 7, 23, 59), false, -1},
      {"password and count required",
       withKeys({{"accesspassword", true}, {"limitaccesstimes", true}, {"allowaccesstimes", 5}}), true, 3,
       shanghai(2026, 1, 30, 23, 59), true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto share = open(recordOf(c.folder ? folder : file), ns::Dictionary{}, c.linkTemplate);
    ASSERT_TRUE(share);
    // Without a link there is a single section; the panel with the channels comes as a second one
    // once a link exists.
    EXPECT_EQ(share->numberOfSectionsInTableView(*share->tableView()), 1);
    auto settings = openSettings(share);
    ASSERT_TRUE(settings);
    // Both screens hold these settings, and they have to agree before a save.
    for (const ns::Dictionary* info : {&share->linkInfo(), &settings->linkInfo()}) {
      EXPECT_EQ((*info)["perm"].integerValue(), c.perm);
      EXPECT_EQ((*info)["endtime"].integerValue(), c.endtime);
      EXPECT_EQ((*info)["limittimes"].integerValue(), c.limittimes);
      EXPECT_EQ(info->contains("password"), c.pendingPassword);
      // The dots mark a password that the server has yet to make.
      if (c.pendingPassword) {
        EXPECT_EQ((*info)["password"].string(), "●●●●");
      }
      for (const char* part : {"date", "text", "user"})
        EXPECT_EQ((*info)["watermarkconfig"][part]["enabled"], ns::Value(false)) << part;
    }
    stack->popToRootViewControllerAnimated(false);
    settle();
  }

  // At 23:59 the computed time is kept as it is, seconds and all.
  const double at2359 = static_cast<double>(shanghai(2026, 1, 1, 23, 59) / kMicro) + 1;
  ns::Clock::advance(at2359 - ns::Date::date().timeIntervalSince1970());
  auto late = open(recordOf(file), ns::Dictionary{}, fallback);
  const double opened = std::trunc(ns::Date::date().timeIntervalSince1970());
  openSettings(late);
  const std::int64_t endtime = late->linkInfo()["endtime"].integerValue();
  EXPECT_GE(endtime, static_cast<std::int64_t>(opened + 30 * 86400) * kMicro);
  EXPECT_LT(endtime, shanghai(2026, 2, 1, 0, 0));
  EXPECT_GT(endtime, shanghai(2026, 1, 31, 23, 59));
}

TEST_F(ExternalLinkScreens, AnExistingLinkKeepsItsSettingsAndGetsAnOpenCountAndWatermarks) {
  ns::Dictionary detail = openOnServer(file);
  // Leaves a gap for the screen to fill: a missing count becomes -1, no limit, while perm 1 and
  // the end time must not give way to the template's values.
  detail.remove("limittimes");
  auto share = open(recordOf(file), detail, PXDGetShareLinkTemplateRequest::fallbackTemplate());
  EXPECT_EQ(share->numberOfSectionsInTableView(*share->tableView()), 2);
  auto settings = openSettings(share);
  EXPECT_EQ(share->linkInfo()["limittimes"].integerValue(), -1);
  EXPECT_EQ(share->linkInfo()["perm"].integerValue(), 1);
  EXPECT_EQ(share->linkInfo()["endtime"].integerValue(), shanghai(2026, 1, 20, 23, 59));

  ns::Dictionary marked = openOnServer(folder);
  // Names just "user" of the three parts. The result has to equal this exactly, so no default may
  // be merged into a configuration the link already has.
  const ns::Dictionary config{{"user", ns::Dictionary{{"enabled", true}, {"size", 12}}}};
  marked.set("watermarkconfig", config);
  stack->popToRootViewControllerAnimated(false);
  auto second = open(recordOf(folder), marked, PXDGetShareLinkTemplateRequest::fallbackTemplate());
  openSettings(second);
  EXPECT_EQ(second->linkInfo()["watermarkconfig"], ns::Value(config));
}

TEST_F(ExternalLinkScreens, TheOpenersNullPlaceholdersReadAsNoLinkTheFallbackAndNoImage) {
  // Null values are passed under the keys here, not missing keys. No address is composed, so the
  // table shows "Off" and no channel buttons.
  auto share = open(recordOf(folder), ns::Value::null(), ns::Value::null(), ns::Value::null());
  EXPECT_EQ(share->sharelinkTemplateDic(), PXDGetShareLinkTemplateRequest::fallbackTemplate());
  EXPECT_FALSE(share->hasLink());
  EXPECT_EQ(share->image(), nullptr);
  EXPECT_FALSE(share->urlLink());
  EXPECT_TRUE(A::findOrNull(ui::ViewQuery::text("Off")));
  EXPECT_FALSE(A::findOrNull(ui::ViewQuery::text("Copy link")));
}

// ---------------------------------------------------------------- address, title and panel

TEST_F(ExternalLinkScreens, TheAddressFollowsTheConfigurationsHttpsAndTheStoreWithoutIt) {
  struct Case {
    const char* name;
    ns::Value https;
    bool storeHttps;
    const char* scheme;
    int port;
  };
  // The configuration's https decides when it has a value: 0 gives http although the store says
  // on. A null leaves the choice to the store's flag. The port goes with the scheme, 8443 or 8080.
  for (const Case& c : std::vector<Case>{{"https 1", 1, false, "https", 8443},
                                         {"https 0", 0, true, "http", 8080},
                                         {"absent, store on", ns::Value::null(), true, "https", 8443},
                                         {"absent, store off", ns::Value::null(), false, "http", 8080}}) {
    SCOPED_TRACE(c.name);
    server().setServerConfigChanges(ns::Dictionary{{"https", c.https}, {"enable_outlink_watermark", true}});
    auto image = ui::Image::imageWithColor(ui::Color::whiteColor(), {4, 4});
    const ns::Dictionary detail = openOnServer(file);
    auto share = open(recordOf(file), detail, PXDGetShareLinkTemplateRequest::fallbackTemplate(),
                      ns::Value(std::make_shared<RouterImage>(image)));
    // The store's flag is read when the address is composed, after the
    // requests that use it went out.
    PXDData::sharedInstance()->setSUseHttps(c.storeHttps);
    // Setting the link again composes the address anew, this time with the case's store flag in
    // force.
    share->setExternalLinkSharedLink(detail["link"].string());
    PXDData::sharedInstance()->setSUseHttps(false);
    const std::string address =
        std::string(c.scheme) + "://127.0.0.1:" + std::to_string(c.port) + "/#/link/" + detail["link"].string();
    const PXDShareChannelState state = share->channelState();
    EXPECT_EQ(state.urlLink, address);
    EXPECT_EQ(state.sharedTitle, "Alice shared 1 file with you via Corvane: plan.docx\n");
    EXPECT_EQ(state.image, image);
    EXPECT_EQ(state.validDateChinese, "Valid until: ");
    EXPECT_EQ(state.visitPasswordChinese, "Access password: ");
    EXPECT_EQ(state.linkSettings["link"], detail["link"]);
    // This key is not in the link detail; it comes from the configuration and is joined to the
    // settings the channels get.
    EXPECT_EQ(state.linkSettings["enable_outlink_watermark"], ns::Value(true));
    EXPECT_EQ(state.relation, share->docRelation());
    stack->popToRootViewControllerAnimated(false);
    settle();
    org().closeLink(file.docid);
  }
}

TEST_F(ExternalLinkScreens, TheTitleOfAFolderNamesTheUserTheServerKnows) {
  // With no name in the store the screen has to get it from the server, for the user id and token
  // set here. The name is also written back to the store, as the last check shows.
  PXDData::sharedInstance()->setSPName(std::nullopt);
  PXDData::sharedInstance()->setSUserId(org().userByAccount("alice")->id);
  PXDData::sharedInstance()->setSTokenId(PXDRequestManager::sharedManager()->tokenID());
  auto share = open(recordOf(folder), openOnServer(folder), PXDGetShareLinkTemplateRequest::fallbackTemplate());
  EXPECT_EQ(*share->sharedTitle(), "Alice shared 1 folder with you via Corvane: Plans\n");
  EXPECT_EQ(PXDData::sharedInstance()->sPName(), std::optional<std::string>("Alice"));
}

TEST_F(ExternalLinkScreens, AFailedHostQueryLeavesTheScreenWithoutAddressAndALaterLinkComposesNone) {
  // The host is asked for first and the configuration after it, so a failed host query must leave
  // the configuration unasked. Without a host, a link set later has nothing to be composed from
  // and the address stays empty.
  server().korp().failWith("/redirect", "gethostinfo", 500, ns::Value(ns::Dictionary{{"errcode", 500000}}));
  auto share = std::dynamic_pointer_cast<PXDShareViewController>(
      ModuleRouter::sharedInstance().Action_PXDShareViewController(ns::Dictionary{
          {"docRelation", ns::Value(std::make_shared<RouterRecord>(recordOf(file)))}}));
  stack->pushViewController_animated(share, true);
  ns::RunLoop::main().runUntil([&] { return !server().korp().requestsFor("/redirect").empty(); });
  ns::RunLoop::main().drain();
  settle();
  EXPECT_TRUE(server().korp().requestsFor("/auth1", "getconfig").empty());
  share->setExternalLinkSharedLink(std::string("abc"));
  EXPECT_FALSE(share->urlLink());
  EXPECT_FALSE(share->sharedTitle());
}

// A host answer that names no host gives no address: the host request's
// table tells it (as the server's failure for a body that is none), and the
// screen asks nothing further.
TEST_F(ExternalLinkScreens, AHostAnswered200WithoutAHostIsToldAndGivesNoAddress) {
  // The performer is set for the request checks as a whole, not for one screen, so it is taken off
  // again at the end.
  auto performer = std::make_shared<RecordingPerformer>();
  PXDRequestTableCheck::setPerformer(performer);
  const corvane::test::RouteRule route = server().korp().routeRow("/redirect", "gethostinfo");
  for (const auto& body : corvane::test::bodiesOf200()) {
    SCOPED_TRACE(body.stem);
    // Requests, performer calls and notices are cleared together, as each body is judged by what
    // is asked and told for it alone.
    server().korp().clearRequests();
    performer->calls.clear();
    notices.clear();
    server().korp().faultRoute(route, body.fault);
    auto share = std::dynamic_pointer_cast<PXDShareViewController>(
        ModuleRouter::sharedInstance().Action_PXDShareViewController(ns::Dictionary{
            {"docRelation", ns::Value(std::make_shared<RouterRecord>(recordOf(file)))}}));
    stack->pushViewController_animated(share, true);
    auto toldNow = [&] { return toldBy(*performer); };
    ns::RunLoop::main().runUntil([&] { return !toldNow().empty(); });
    settle();
    server().korp().clearFaults();
    // The configuration request would follow a host that was taken; its absence shows that the
    // answer did not count as one.
    EXPECT_TRUE(server().korp().requestsFor("/auth1", "getconfig").empty());
    share->setExternalLinkSharedLink(std::string("abc"));
    EXPECT_FALSE(share->urlLink());
    EXPECT_FALSE(share->sharedTitle());
    const std::vector<std::string> told = toldNow();
    ASSERT_EQ(told.size(), 1u) << "the host request's table tells it once";
    // A body with an errcode may be told in other words, so for those two faults just the number
    // of messages is checked. The rest must speak of a server fault and not of a failed
    // connection.
    const bool errcode = body.fault == corvane::test::AnswerFault::ErrcodeWithOK ||
                         body.fault == corvane::test::AnswerFault::NoSuchFileWithOK;
    const auto text = [](const char* key) { return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key); };
    if (!errcode) {
      EXPECT_NE(told[0].find(text("服务器状态异常，请稍后重试")), std::string::npos) << told[0];
      EXPECT_EQ(told[0].find(text("无法连接服务器")), std::string::npos) << told[0];
    }
    stack->popToRootViewControllerAnimated(false);
    // The notice goes before the next one may show.
    ns::Clock::advance(5);
    settle();
  }
  PXDRequestTableCheck::setPerformer(nullptr);
}

// The configuration that decides the address's scheme and the watermark
// flag: any object is it (a flag it lacks is off), and the server's error
// object under 200 is the request's failure, told once, with no address, no
// title, and the flag the screen took from the store's copy left as it was.
TEST_F(ExternalLinkScreens, TheServersErrorObjectInPlaceOfTheConfigurationIsToldAndGivesNoAddress) {
  auto performer = std::make_shared<RecordingPerformer>();
  PXDRequestTableCheck::setPerformer(performer);
  // addressed says whether the answer is taken as the configuration, and with it whether an
  // address and a title are composed.
  const struct {
    const char* name;
    int status;
    ns::Value body;
    bool addressed;
  } cases[] = {
      {"an object without the flag", 200, ns::Value(ns::Dictionary{}), true},
      {"the server's error object", 200, ns::Value(ns::Dictionary{{"errcode", 500001}, {"errmsg", "服务器的原话"}}),
       false},
      // Only a 200 is the configuration.
      {"an object under 201", 201, ns::Value(ns::Dictionary{}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().korp().clearRequests();
    performer->calls.clear();
    notices.clear();
    // The store's copy has the flag on. An empty object that is accepted turns it off, a refused
    // answer leaves it on; that is why the flag check below expects the opposite of addressed.
    PXDData::sharedInstance()->setServerConfigDic(ns::Dictionary{{"enable_outlink_watermark", true}});
    const ns::Dictionary detail = openOnServer(file);
    // failWith also serves for a 200: it sets the status and the body the server answers with.
    server().korp().failWith("/auth1", "getconfig", c.status, c.body);
    auto share = std::dynamic_pointer_cast<PXDShareViewController>(
        ModuleRouter::sharedInstance().Action_PXDShareViewController(ns::Dictionary{
            {"docRelation", ns::Value(std::make_shared<RouterRecord>(recordOf(file)))},
            {"linkInfo", ns::Value(detail)},
            {"linkTemplateDic", ns::Value(PXDGetShareLinkTemplateRequest::fallbackTemplate())}}));
    ASSERT_TRUE(share);
    stack->pushViewController_animated(share, true);
    auto toldNow = [&] { return toldBy(*performer); };
    // Waits for either outcome, the title or a message, since the refused cases end without a
    // title.
    ns::RunLoop::main().runUntil([&] { return share->sharedTitle().has_value() || !toldNow().empty(); });
    settle();
    server().korp().clearFaults();
    EXPECT_EQ(server().korp().requestsFor("/auth1", "getconfig").size(), 1u);
    EXPECT_EQ(share->urlLink().has_value(), c.addressed);
    EXPECT_EQ(share->sharedTitle().has_value(), c.addressed);
    EXPECT_EQ(toldNow().size(), c.addressed ? 0u : 1u) << testing::PrintToString(toldNow());
    EXPECT_EQ(share->channelState().linkSettings["enable_outlink_watermark"], ns::Value(!c.addressed));
    // The empty object has no https and the store's flag is off, hence http on 8080.
    if (c.addressed) EXPECT_EQ(share->urlLink(), "http://127.0.0.1:8080/#/link/" + detail["link"].string());
    stack->popToRootViewControllerAnimated(false);
    // The notice goes before the next one may show.
    ns::Clock::advance(5);
    settle();
    org().closeLink(file.docid);
  }
  PXDRequestTableCheck::setPerformer(nullptr);
}

// A template answered "{}" at the save is a template granting nothing: a
// file's link with no right is not sent, and the settings' own alert says
// so on screen.
TEST_F(ExternalLinkScreens, ASaveWhoseTemplateGrantsNothingShowsItsAlertAndSendsNothing) {
  // The screen itself holds an empty template, so the empty answer at the save leaves no other
  // source of rights. Where the screen holds a template with rights, the same answer lets the save
  // go on, as a later test checks.
  auto share = open(recordOf(file), ns::Value::null(), ns::Dictionary{});
  auto settings = openSettings(share);
  A::toggle(settings->externalLinkSharedSwitch());
  server().vlsp().clearRequests();
  server().korp().faultRoute(server().korp().routeRow("/perm1", "getexternallinktemplate"),
                             corvane::test::AnswerFault::EmptyObject);
  // No link call is awaited; the wait ends with the alert or with Save being offered again.
  save(settings, 0);
  server().korp().clearFaults();
  EXPECT_TRUE(linkMethods().empty());
  EXPECT_TRUE(onStack(settings));
  EXPECT_TRUE(settings->saveBtn()->isEnabled());
  auto alert = PXDSingleAlertView::sharedAlertView()->alert();
  ASSERT_TRUE(alert);
  EXPECT_TRUE(alert->isVisible()) << "the alert is on screen, not only made";
  EXPECT_EQ(alert->message().value_or(""),
            PXDData::sharedInstance()->getLocalizableStringForKey_withTable("最少要选择一个可设定的访问权限"));
  EXPECT_FALSE(org().link(file.docid));
}

TEST_F(ExternalLinkScreens, ThePanelsEightButtonsLeadToTheirChannelsWithTheScreensAddress) {
  auto share = open(recordOf(file), openOnServer(file), PXDGetShareLinkTemplateRequest::fallbackTemplate());
  auto panel = share->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow_inSection(0, 1));
  ASSERT_TRUE(panel);
  std::vector<std::shared_ptr<ui::Button>> buttons;
  // The subviews come in the order of the channels, with "Copy link" first and "QR code" last.
  for (const auto& view : panel->contentView()->subviews())
    if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) buttons.push_back(button);
  ASSERT_EQ(buttons.size(), 8u);
  const std::string address = share->channelState().urlLink;
  ASSERT_FALSE(address.empty());
  // A known text is put there beforehand, so an address found afterwards must have come from the
  // tap.
  ui::Pasteboard::generalPasteboard().setString("before");
  A::tap(buttons[0]);
  settle();
  ASSERT_TRUE(ui::Pasteboard::generalPasteboard().string());
  EXPECT_NE(ui::Pasteboard::generalPasteboard().string()->find(address), std::string::npos) << "copy link";
  A::tap(buttons[7]);
  settle();
  auto qr = std::dynamic_pointer_cast<PXDQRcodeShareViewController>(stack->topViewController());
  ASSERT_TRUE(qr) << "QR code";
  EXPECT_EQ(qr->link(), address);
  stack->popViewControllerAnimated(false);
  settle();
  for (const char* caption : {"Copy link", "SMS", "WeChat friends", "WeChat Moments", "QQ", "Mail", "Weibo", "QR code"})
    EXPECT_TRUE(A::findOrNull(ui::ViewQuery::text(caption))) << caption;
  // A phone 375 points wide: icons of 60 × 375/414 points, the first row at 70.
  EXPECT_NEAR(buttons[0]->frame().width(), 60 * 375.0 / 414.0, 0.01);
  EXPECT_EQ(buttons[0]->frame().minY(), 70);
  // The fifth icon is on the second row, 102 points further down.
  EXPECT_EQ(buttons[4]->frame().minY(), 172);
}

// ---------------------------------------------------------------- the picker

struct RecordingPerm : yvshareAuthorizationViewControllerDelegate {
  // Holds what the picker handed over, in order; empty means that nothing was.
  std::vector<std::int64_t> perms;
  void setPerm(const ns::Value& perm) override { perms.push_back(perm.integerValue()); }
};

// Rows 0, 1 and 2 stand for preview (1), download (2) and upload (4); perm() is the sum of the
// ticked ones. maxPerm is a mask of the same kind, and a file has no upload row.
class LinkPermissionPicker : public ExternalLinkScreens {
 protected:
  Picker push(std::int64_t perm, std::int64_t maxPerm, bool isFile) {
    auto picker = PXDshareAuthorizationViewController::initWithPermValue_maxPerm_fileType(perm, maxPerm, isFile);
    picker->setShareAuthorizationDelegate(delegate);
    // The link settings it is pushed from hide their stack's bar: the
    // picker draws its own.
    stack->setNavigationBarHidden(true);
    stack->pushViewController_animated(picker, false);
    settle();
    return picker;
  }
  void tapRow(const Picker& picker, std::int64_t row) {
    L::selectRow(picker->tableView(), ui::IndexPath::indexPathForRow_inSection(row, 0));
    settle();
  }
  // "v" a visible row, ticked "✓"; "-" a row that is not shown.
  std::string rows(const Picker& picker) {
    // Asks the picker for height and cell directly: a hidden row keeps its index with a height of
    // 0, so "-v" still has download at row 1.
    std::string shown;
    auto table = picker->tableView();
    for (std::int64_t r = 0; r < table->numberOfRowsInSection(0); ++r) {
      const auto path = ui::IndexPath::indexPathForRow_inSection(r, 0);
      if (picker->tableView_heightForRowAtIndexPath(*table, path) == 0) {
        shown += "-";
        continue;
      }
      auto cell = picker->tableView_cellForRowAtIndexPath(*table, path);
      shown += cell->accessoryType() == ui::TableViewCellAccessoryType::Checkmark ? "✓" : "v";
    }
    return shown;
  }
  std::string notice() {
    // Dismisses after reading, so that a message belongs to the step that caused it and is not
    // found again by the next.
    const std::string text = alertMessage(*PXDSingleAlertView::sharedAlertView());
    PXDSingleAlertView::sharedAlertView()->dismiss();
    return text;
  }

  std::shared_ptr<RecordingPerm> delegate = std::make_shared<RecordingPerm>();
};

TEST_F(LinkPermissionPicker, AFolderGoesFromPreviewToAllAndToUploadAlone) {
  // From 1, ticking download gives 3 and then upload 7. Unticking preview takes download with it,
  // so 7 goes to 4, not 6.
  auto picker = push(1, 7, false);
  EXPECT_EQ(rows(picker), "✓vv");
  // Save is off while nothing has been changed.
  EXPECT_FALSE(picker->okButton()->isEnabled());
  tapRow(picker, 1);
  EXPECT_EQ(picker->perm(), 3);
  tapRow(picker, 2);
  EXPECT_EQ(picker->perm(), 7);
  tapRow(picker, 0);
  EXPECT_EQ(picker->perm(), 4);
  EXPECT_EQ(rows(picker), "vv✓");
  A::tap(picker->okButton());
  settle();
  EXPECT_EQ(delegate->perms, std::vector<std::int64_t>{4});
  EXPECT_FALSE(onStack(picker));
}

TEST_F(LinkPermissionPicker, TheMaximumBindsAndItsNoticeNamesWhatItAllows) {
  struct Step {
    std::int64_t row;  // -1: Save
    std::int64_t perm;
    std::string notice;  // "" none
  };
  struct Case {
    const char* name;
    std::int64_t perm, maxPerm;
    bool isFile;
    std::string rows;
    std::vector<Step> steps;
    bool okEnabled;
    bool staysOpen;
  };
  const std::string previewDownload = "The administrator has limited the access permissions you can set to \"Preview/Download\"";
  const std::string noFileRights = "You have no file permissions to set. Please contact the administrator";
  // A tick is refused when its own right lies outside the maximum, a Save when the sum does. With
  // 7 against 3, upload can be taken off (3) but not put back. Taking download off gives 5, which
  // still holds upload, so Save refuses it. With a maximum of 2, ticking download brings preview
  // along, and the resulting 3 is refused at Save.
  const std::vector<Case> cases = {
      {"file, maximum 7", 1, 7, true, "✓v", {{1, 3, ""}}, true, true},
      {"file, maximum 4", 1, 4, true, "✓", {{0, 0, ""}, {0, 0, noFileRights}}, false, true},
      {"file, maximum 4, nothing", 0, 4, true, "-", {}, false, true},
      {"folder 7, maximum 3, upload off and on", 7, 3, false, "✓✓✓", {{2, 3, ""}, {2, 3, previewDownload}}, true, true},
      {"folder 7, maximum 3, download off", 7, 3, false, "✓✓✓", {{1, 5, ""}, {-1, 5, previewDownload}}, true, true},
      {"maximum 2", 0, 2, false, "-v", {{1, 3, ""}, {-1, 3, "The administrator has limited the access permissions you can set to \"Download\""}},
       true, true},
      {"ticked and unticked", 1, 7, false, "✓vv", {{1, 3, ""}, {1, 1, ""}, {-1, 1, ""}}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delegate->perms.clear();
    auto picker = push(c.perm, c.maxPerm, c.isFile);
    EXPECT_EQ(rows(picker), c.rows);
    for (const Step& step : c.steps) {
      if (step.row < 0) {
        A::tap(picker->okButton());
        settle();
      } else {
        tapRow(picker, step.row);
      }
      EXPECT_EQ(picker->perm(), step.perm);
      EXPECT_EQ(notice(), step.notice.empty() ? "<none>" : step.notice);
    }
    EXPECT_EQ(picker->okButton()->isEnabled(), c.okEnabled);
    EXPECT_EQ(onStack(picker), c.staysOpen);
    // No case hands over a permission: Save is not tapped, or is refused, or finds the value the
    // picker started with and just closes it.
    EXPECT_TRUE(delegate->perms.empty());
    stack->popToRootViewControllerAnimated(false);
    settle();
  }
  // Zero gives "0" and not an empty string; 6 is 4 + 2, hence "110".
  EXPECT_EQ(PXDshareAuthorizationViewController::toBinarySystemWithDecimalSystem(0), "0");
  EXPECT_EQ(PXDshareAuthorizationViewController::toBinarySystemWithDecimalSystem(1), "1");
  EXPECT_EQ(PXDshareAuthorizationViewController::toBinarySystemWithDecimalSystem(6), "110");
}

// ---------------------------------------------------------------- the save

TEST_F(ExternalLinkScreens, SwitchingTheLinkOffSendsOnlyTheCloseAndKeepsTheWatermarkSwitch) {
  server().setServerConfigChanges(ns::Dictionary{{"enable_outlink_watermark", true}});
  auto share = open(recordOf(file), openOnServer(file), PXDGetShareLinkTemplateRequest::fallbackTemplate());
  auto settings = openSettings(share);
  A::toggle(settings->externalLinkSharedSwitch());
  settle();
  EXPECT_EQ(settings->numberOfSectionsInTableView(*settings->tableView()), 1);
  // One call is awaited, the close; a set or an open besides it would show in the list of methods.
  save(settings, 1);
  EXPECT_EQ(linkMethods(), std::vector<std::string>{"close"});
  // With the link gone its settings go too, and the flag from the configuration is the one key
  // that stays.
  EXPECT_EQ(share->linkInfo(), (ns::Dictionary{{"enable_outlink_watermark", true}}));
  EXPECT_FALSE(org().link(file.docid));
  EXPECT_FALSE(onStack(settings));
  EXPECT_TRUE(A::findOrNull(ui::ViewQuery::text("Off")));
}

TEST_F(ExternalLinkScreens, ASaveUnderReviewShowsTheNoticeAndLeavesTheShareScreensSettings) {
  const ns::Dictionary detail = openOnServer(folder);
  // Turned on after the link was opened, so that the change is what waits for approval while the
  // link itself already exists.
  org().setSharingNeedsReview(true);
  auto share = open(recordOf(folder), detail, PXDGetShareLinkTemplateRequest::fallbackTemplate());
  const ns::Dictionary before = share->linkInfo();
  auto settings = openSettings(share);
  A::toggle(settings->uNameWaterMarkSwitch());
  save(settings, 1);
  EXPECT_EQ(linkMethods(), std::vector<std::string>{"set"});
  EXPECT_EQ(alertMessage(*PXDSingleAlertView::sharedAlertView()),
            "Your share has been submitted for review. Sign in to the web client and see it under \"Share applications\".");
  // The change is waiting for approval, so the share screen keeps the old settings. The settings
  // offer Save again behind the alert and close when it is answered, while the share screen stays
  // open.
  EXPECT_TRUE(settings->saveBtn()->isEnabled());
  EXPECT_EQ(share->linkInfo()["link"], before["link"]);
  EXPECT_FALSE(share->linkInfo()["watermarkconfig"]["user"]["enabled"].boolValue());
  L::pickAlertButton("OK");
  settle();
  EXPECT_FALSE(onStack(settings));
  EXPECT_TRUE(onStack(share));
}

// A 200 that names an error is the server refusing the change: told by the
// request, and the link stays as the server holds it.
TEST_F(ExternalLinkScreens, ASetOrCloseRefusedUnder200IsToldAndTheLinkStays) {
  // Both ways of changing a link go through the same checks: the watermark switch leads to a set,
  // the link switch to a close.
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "set");
    server().vlsp().clearRequests();
    notices.clear();
    server().vlsp().failWith("/link", close ? "close" : "set", 200,
                             ns::Value(ns::Dictionary{{"errcode", 403148}, {"errmsg", "too many"}}));
    auto share = open(recordOf(folder), openOnServer(folder), PXDGetShareLinkTemplateRequest::fallbackTemplate());
    const ns::Dictionary before = share->linkInfo();
    auto settings = openSettings(share);
    A::toggle(close ? settings->externalLinkSharedSwitch() : settings->uNameWaterMarkSwitch());
    save(settings, 1);
    EXPECT_EQ(linkMethods(), (std::vector<std::string>{close ? "close" : "set"}));
    // Either an alert or a notice will do; the test does not settle which of them tells the
    // refusal.
    EXPECT_TRUE(alertMessage(*PXDSingleAlertView::sharedAlertView()) != "<none>" || !notices.empty())
        << "the refusal is the request's to tell";
    EXPECT_TRUE(onStack(settings));
    EXPECT_TRUE(settings->saveBtn()->isEnabled());
    EXPECT_EQ(share->linkInfo()["link"], before["link"]);
    EXPECT_TRUE(org().link(folder.docid));
    PXDSingleAlertView::sharedAlertView()->dismiss();
    server().vlsp().clearFaults();
    stack->popToRootViewControllerAnimated(false);
    settle();
    org().closeLink(folder.docid);
  }
}

// Only a 200 saves, opens or closes the link: an answer under 201 goes to
// the request's check, told, and the settings stay for another save. A save
// or an opening answered 200 with a page names no link and is only logged,
// as any 200 without one, the save left off; a close answered so is told,
// never taken for the link closed.
TEST_F(ExternalLinkScreens, OnlyA200SavesOrClosesTheLinkAndAPageInPlaceOfASaveIsOnlyLogged) {
  for (const corvane::test::LinkSaveAnswer& c : corvane::test::linkSaveAnswers()) {
    SCOPED_TRACE(c.name);
    const std::string method = c.method;
    server().vlsp().clearRequests();
    notices.clear();
    // Made anew for each case, so that lines logged in an earlier one are not counted.
    corvane::test::LogLines log;
    corvane::test::answerLinkCall(server().vlsp(), c);
    // Opened first and, for "open", closed again behind the screen's back: the screen still has
    // the id, its set finds no link and an open follows.
    const ns::Dictionary detail = openOnServer(folder);
    // The server has lost the link: the set becomes an opening.
    if (method == "open") org().closeLink(folder.docid);
    auto share = open(recordOf(folder), detail, PXDGetShareLinkTemplateRequest::fallbackTemplate());
    auto settings = openSettings(share);
    A::toggle(method == "close" ? settings->externalLinkSharedSwitch() : settings->uNameWaterMarkSwitch());
    // save() does not fit here. An answer that is just logged leaves the settings open with Save
    // off and no alert, and its wait would not end, so this one also ends on the log.
    A::tap(settings->saveBtn());
    const char* logged = corvane::test::loggedForLinkCall(method);
    ns::RunLoop::main().runUntil([&] {
      return settings->saveBtn()->isEnabled() || !onStack(settings) || log.exactly(logged) > 0;
    });
    ns::RunLoop::main().drain();
    settle();
    EXPECT_EQ(linkMethods(), corvane::test::linkCallsFor(method));
    EXPECT_TRUE(onStack(settings));
    EXPECT_EQ(alertMessage(*PXDSingleAlertView::sharedAlertView()) != "<none>" || !notices.empty(), c.told)
        << testing::PrintToString(notices);
    EXPECT_EQ(settings->saveBtn()->isEnabled(), c.told);
    EXPECT_EQ(log.exactly(logged), c.told ? 0 : 1) << log.all();
    EXPECT_EQ(share->linkInfo()["link"], detail["link"]);
    PXDSingleAlertView::sharedAlertView()->dismiss();
    server().vlsp().clearFaults();
    stack->popToRootViewControllerAnimated(false);
    settle();
    org().closeLink(folder.docid);
  }
}

// The screen holds an id the server does not know. The set finds no link and the same body goes
// out as an open, which makes a new id; the share screen then has to take over that id and compose
// its address from it.
TEST_F(ExternalLinkScreens, ASetOfALinkTheServerLacksBecomesACreateWithTheSameBody) {
  // The older protocol with full settings tells the user the defaults were used.
  for (const bool older : {false, true}) {
    SCOPED_TRACE(older ? "older" : "newer");
    PXDData::sharedInstance()->setIsNewOpenProtocol(!older);
    server().vlsp().clearRequests();
    notices.clear();
    // A link left over from the round before would let the set succeed.
    org().closeLink(folder.docid);
    auto share = open(recordOf(folder), ns::Dictionary{{"link", "gone0000"}, {"perm", 3}, {"limittimes", -1},
                                                       {"endtime", shanghai(2026, 1, 20, 23, 59)}},
                      PXDGetShareLinkTemplateRequest::fallbackTemplate());
    auto settings = openSettings(share);
    // The older protocol shows no watermark section, so the change that turns Save on has to come
    // from another switch there.
    if (older) {
      A::toggle(settings->visitPasswordSwitch());
    } else {
      A::toggle(settings->timeWaterMarkSwitch());
    }
    save(settings, 2);
    const auto calls = server().vlsp().requestsFor("/link");
    ASSERT_EQ(linkMethods(), (std::vector<std::string>{"set", "open"}));
    // The whole body is compared, so a setting lost on the way from set to open shows.
    EXPECT_EQ(calls[0].json, calls[1].json);
    EXPECT_EQ(calls[1].json["watermarkconfig"]["date"]["enabled"].boolValue(), !older);
    auto created = org().link(folder.docid);
    ASSERT_TRUE(created);
    EXPECT_EQ(share->linkInfo()["link"].string(), created->link);
    EXPECT_EQ(share->linkInfo()["watermarkconfig"]["date"]["enabled"].boolValue(), !older);
    EXPECT_EQ(share->urlLink(), "http://127.0.0.1:8080/#/link/" + created->link);
    EXPECT_FALSE(onStack(settings));
    EXPECT_EQ(notices, older ? std::vector<std::string>{"HTTP sharing is on with the default settings|哭脸"}
                             : std::vector<std::string>{});
    stack->popToRootViewControllerAnimated(false);
    settle();
  }
}

TEST_F(ExternalLinkScreens, ATemplateTheServerDoesNotOfferGivesWayToTheFallback) {
  server().korp().failWith("/perm1", "getexternallinktemplate", 501, ns::Value(ns::Dictionary{{"errcode", 501002}}));
  // Differs from the fallback in one key, so it can be seen which template each screen ends with:
  // the settings go over to the fallback, the share screen keeps what it was opened with.
  ns::Dictionary strict = PXDGetShareLinkTemplateRequest::fallbackTemplate();
  strict.set("accesspassword", true);
  auto share = open(recordOf(folder), openOnServer(folder), strict);
  auto settings = openSettings(share);
  A::toggle(settings->uNameWaterMarkSwitch());
  save(settings, 1);
  EXPECT_EQ(settings->linkTemplateDic(), PXDGetShareLinkTemplateRequest::fallbackTemplate());
  EXPECT_EQ(share->sharelinkTemplateDic(), strict);
  EXPECT_EQ(linkMethods(), std::vector<std::string>{"set"});
}

// The same refusal under 200 is no template from the server: the settings
// take the fallback, and the share screen keeps its own.
TEST_F(ExternalLinkScreens, ATemplateRefusedUnder200AsNotOfferedGivesTheFallbackToTheSettingsAlone) {
  ns::Dictionary strict = PXDGetShareLinkTemplateRequest::fallbackTemplate();
  strict.set("accesspassword", true);
  // Both codes are read as "not offered" and have the same result as the 501 of the test before.
  for (const long errcode : {501002L, 400003L}) {
    SCOPED_TRACE(errcode);
    server().korp().failWith("/perm1", "getexternallinktemplate", 200,
                             ns::Value(ns::Dictionary{{"errcode", errcode}, {"errmsg", "no such method"}}));
    auto share = open(recordOf(folder), openOnServer(folder), strict);
    auto settings = openSettings(share);
    A::toggle(settings->uNameWaterMarkSwitch());
    server().vlsp().clearRequests();
    notices.clear();
    save(settings, 1);
    server().korp().clearFaults();
    EXPECT_EQ(settings->linkTemplateDic(), PXDGetShareLinkTemplateRequest::fallbackTemplate());
    EXPECT_EQ(share->sharelinkTemplateDic(), strict) << "the share screen takes only a served template";
    EXPECT_EQ(linkMethods(), std::vector<std::string>{"set"});
    EXPECT_TRUE(notices.empty()) << testing::PrintToString(notices);
    stack->popToRootViewControllerAnimated(false);
    settle();
  }
}

// A template the save asks again that names no rights ("{}", one without
// its largest mask) would grant the link nothing: the save goes on with the
// template the screen holds, as after a failed query, and opens the link.
TEST_F(ExternalLinkScreens, ASaveWhoseTemplateNamesNoRightsGoesOnWithTheScreensTemplate) {
  struct Case {
    const char* name;
    bool older;
    ns::Value answer;
  };
  const Case cases[] = {
      {"{}, newer protocol", false, ns::Value(ns::Dictionary{})},
      {"{}, older protocol", true, ns::Value(ns::Dictionary{})},
      {"no largest mask", false, ns::Value(ns::Dictionary{{"defaultperm", 3}, {"allowexpiredays", 30}})},
  };
  // 45 days instead of the fallback's 30, so the end time tells which template was used: 14
  // February for this one, 30 January for the fallback.
  ns::Dictionary held = PXDGetShareLinkTemplateRequest::fallbackTemplate();
  held.set("allowexpiredays", 45);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PXDData::sharedInstance()->setIsNewOpenProtocol(!c.older);
    org().closeLink(file.docid);
    auto share = open(recordOf(file), ns::Value::null(), held);
    auto settings = openSettings(share);
    A::toggle(settings->externalLinkSharedSwitch());
    server().vlsp().clearRequests();
    server().korp().clearRequests();
    notices.clear();
    server().korp().failWith("/perm1", "getexternallinktemplate", 200, c.answer);
    // Two calls even for a new link: the save tries a set first and opens the link when the server
    // has none.
    save(settings, 2);
    server().korp().clearFaults();
    // The save asks for the template once; an answer without rights does not make it ask again.
    EXPECT_EQ(server().korp().requestsFor("/perm1", "getexternallinktemplate").size(), 1u);
    EXPECT_EQ(settings->linkTemplateDic(), held);
    EXPECT_EQ(share->sharelinkTemplateDic(), held);
    EXPECT_EQ(linkMethods(), (std::vector<std::string>{"set", "open"}));
    const auto opened = org().link(file.docid);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->perm, 3);
    EXPECT_EQ(opened->endtime, shanghai(2026, 2, 14, 23, 59));
    EXPECT_EQ(share->linkInfo()["link"].stringValue(), opened->link);
    EXPECT_FALSE(onStack(settings));
    // The older protocol may add its notice about default settings, so silence is checked for the
    // newer one alone.
    if (!c.older) EXPECT_TRUE(notices.empty()) << testing::PrintToString(notices);
    stack->popToRootViewControllerAnimated(false);
    settle();
  }
}

TEST_F(ExternalLinkScreens, NoPermissionOnAFileIsRefusedBeforeSendingAndAFolderGoesOn) {
  for (const bool isFolder : {false, true}) {
    SCOPED_TRACE(isFolder ? "folder" : "file");
    server().vlsp().clearRequests();
    const auto& entry = isFolder ? folder : file;
    ns::Dictionary detail = openOnServer(entry);
    // Just the detail handed to the screen has 0; the link on the server still has 1.
    detail.set("perm", 0);
    auto share = open(recordOf(entry), detail, PXDGetShareLinkTemplateRequest::fallbackTemplate());
    auto settings = openSettings(share);
    A::toggle(settings->uNameWaterMarkSwitch());
    if (!isFolder) {
      A::tap(settings->saveBtn());
      // Save goes off while the save runs and comes back with the refusal, so the button marks its
      // end.
      ns::RunLoop::main().runUntil([&] { return settings->saveBtn()->isEnabled(); });
      ns::RunLoop::main().drain();
      settle();
      EXPECT_EQ(alertMessage(*PXDSingleAlertView::sharedAlertView()), "Choose at least one access permission");
      EXPECT_TRUE(linkMethods().empty());
      EXPECT_TRUE(settings->saveBtn()->isEnabled());
      PXDSingleAlertView::sharedAlertView()->dismiss();
      server().korp().clearRequests();
    } else {
      save(settings, 1);
      EXPECT_EQ(linkMethods(), std::vector<std::string>{"set"});
    }
    stack->popToRootViewControllerAnimated(false);
    settle();
  }
}

TEST_F(ExternalLinkScreens, AnEmptyCustomTextIsAskedForAndNothingIsSent) {
  server().setServerConfigChanges(ns::Dictionary{{"enable_outlink_watermark", true}});
  auto share = open(recordOf(folder), openOnServer(folder), PXDGetShareLinkTemplateRequest::fallbackTemplate());
  auto settings = openSettings(share);
  // Five sections mean that the watermark section is there, which holds the switch toggled next.
  EXPECT_EQ(settings->numberOfSectionsInTableView(*settings->tableView()), 5);
  A::toggle(settings->textWaterMarkSwitch());
  settle();
  EXPECT_TRUE(A::findOrNull(ui::ViewQuery::text("Not set")));
  A::tap(settings->saveBtn());
  ns::RunLoop::main().drain();
  ns::Clock::advance(0.6);
  settle();
  EXPECT_EQ(notices, std::vector<std::string>{"Please enter the custom watermark text|"});
  EXPECT_TRUE(settings->saveBtn()->isEnabled());
  // The text is checked before the template is asked for, so neither a template request nor a link
  // call goes out.
  EXPECT_TRUE(server().korp().requestsFor("/perm1").empty());
  EXPECT_TRUE(linkMethods().empty());
}

TEST_F(ExternalLinkScreens, APasswordIsAskedOfTheServerAndThePendingOneNeverLeaves) {
  auto share = open(recordOf(folder), openOnServer(folder), PXDGetShareLinkTemplateRequest::fallbackTemplate());
  auto settings = openSettings(share);
  // The switch puts the dots in the settings as a mark; they must not reach the server as a
  // password.
  A::toggle(settings->visitPasswordSwitch());
  settle();
  EXPECT_EQ(settings->linkInfo()["password"].string(), "●●●●");
  save(settings, 1);
  const auto calls = server().vlsp().requestsFor("/link", "set");
  ASSERT_EQ(calls.size(), 1u);
  // "open" set to true asks for a password without naming one, and the server makes it. The key
  // must be absent, and the raw body is searched too, in case the dots went out under another key.
  EXPECT_EQ(calls[0].json["open"], ns::Value(true));
  EXPECT_FALSE(calls[0].json.dictionary().contains("password"));
  EXPECT_EQ(calls[0].body.find("●"), std::string::npos);
  const std::string made = org().link(folder.docid)->password;
  EXPECT_EQ(made.size(), 4u);
  // The four characters the server made take the place of the dots in the share screen.
  EXPECT_EQ(share->linkInfo()["password"].string(), made);
}

TEST_F(ExternalLinkScreens, TheOpenCountSwitchSpringsBackWithoutACountInTheTemplate) {
  ns::Dictionary noCount = PXDGetShareLinkTemplateRequest::fallbackTemplate();
  // -1 means that the template has no count to start from, so the switch goes back off by itself.
  // It stays enabled, the limit stays -1 and the section keeps a single row.
  noCount.set("allowaccesstimes", -1);
  auto share = open(recordOf(folder), openOnServer(folder), noCount);
  auto settings = openSettings(share);
  A::toggle(settings->openTimesSwitch());
  settle();
  EXPECT_FALSE(settings->openTimesSwitch()->isOn());
  EXPECT_TRUE(settings->openTimesSwitch()->isEnabled());
  EXPECT_EQ(settings->linkInfo()["limittimes"].integerValue(), -1);
  EXPECT_EQ(settings->tableView_numberOfRowsInSection(*settings->tableView(), 3), 1);
}

TEST_F(ExternalLinkScreens, AShareAwaitingApprovalSendsTheUserBelowTheShareScreen) {
  // Unlike the test where the change is accepted and held for approval, the server refuses the set
  // here.
  server().vlsp().failWith("/link", "set", 403, ns::Value(ns::Dictionary{{"errcode", 403105}, {"errmsg", "waits"}}));
  // Taken before the pushes: once the alert is answered, both the share screen and the settings
  // have to be gone.
  auto root = stack->topViewController();
  auto share = open(recordOf(folder), openOnServer(folder), PXDGetShareLinkTemplateRequest::fallbackTemplate());
  auto settings = openSettings(share);
  A::toggle(settings->uNameWaterMarkSwitch());
  save(settings, 1);
  // This message comes up in SingleAlertView, not in PXDSingleAlertView, which is why save()
  // watches both.
  EXPECT_EQ(alertMessage(*SingleAlertView::sharedAlertView()),
            "HTTP sharing could not be turned on: the HTTP sharing request of Folder “Plans” is awaiting review");
  L::pickAlertButton("OK");
  settle();
  EXPECT_EQ(stack->topViewController(), root);
  EXPECT_EQ(linkMethods(), std::vector<std::string>{"set"});
}

// ---------------------------------------------------------------- the settings table and editors

TEST_F(ExternalLinkScreens, TheTableFollowsTheSwitchesAndTheProtocol) {
  struct Case {
    const char* name;
    bool newer, watermarks, link;
    std::int64_t on, off;  // sections with the link switch on, after it is turned off
  };
  // The newer protocol with watermarks gives five sections; the older one has four even with the
  // flag on. Under the older one, switching on a link that does not exist yet adds no section.
  // With the switch off, one section is left in each case.
  for (const Case& c : std::vector<Case>{{"newer, watermarks", true, true, true, 5, 1},
                                         {"newer, no watermarks", true, false, false, 4, 1},
                                         {"older, link", false, true, true, 4, 1},
                                         {"older, no link yet", false, true, false, 1, 1}}) {
    SCOPED_TRACE(c.name);
    PXDData::sharedInstance()->setIsNewOpenProtocol(c.newer);
    server().setServerConfigChanges(ns::Dictionary{{"enable_outlink_watermark", c.watermarks}});
    auto share = open(recordOf(folder), c.link ? ns::Value(openOnServer(folder)) : ns::Value(ns::Dictionary{}),
                      PXDGetShareLinkTemplateRequest::fallbackTemplate());
    auto settings = openSettings(share);
    auto& table = *settings->tableView();
    // A new link starts off, so it is switched on first; both kinds are then switched off in the
    // same way below.
    if (!c.link) {
      EXPECT_EQ(settings->numberOfSectionsInTableView(table), 1);
      A::toggle(settings->externalLinkSharedSwitch());
      settle();
    }
    EXPECT_EQ(settings->numberOfSectionsInTableView(table), c.on);
    // For an existing link nothing has been changed yet, so the state of Save is not judged here.
    EXPECT_TRUE(settings->saveBtn()->isEnabled() || c.link);
    A::toggle(settings->externalLinkSharedSwitch());
    settle();
    EXPECT_EQ(settings->numberOfSectionsInTableView(table), c.off);
    EXPECT_TRUE(settings->saveBtn()->isEnabled());
    stack->popToRootViewControllerAnimated(false);
    settle();
    org().closeLink(folder.docid);
  }
  // Five sums have names. 0, download without preview (2 and 6) and 8, which lies beyond the three
  // rights, give an empty string.
  for (const auto& [perm, names] : std::vector<std::pair<std::int64_t, std::string>>{
           {1, "Preview"}, {3, "Preview/Download"}, {4, "Upload"}, {5, "Preview/Upload"},
           {7, "Preview/Download/Upload"}, {0, ""}, {2, ""}, {6, ""}, {8, ""}})
    EXPECT_EQ(PXDShareLinkSettingViewController::permNames(perm), names) << perm;
}

TEST_F(ExternalLinkScreens, AFileWhoseTemplateGivesUploadAloneCannotBeSwitchedOn) {
  ns::Dictionary uploadOnly = PXDGetShareLinkTemplateRequest::fallbackTemplate();
  // A file takes preview and download at most, so a mask of 4 leaves it nothing. The switch goes
  // back off by itself and Save stays off, as nothing has changed.
  uploadOnly.set("defaultperm", 4);
  uploadOnly.set("allowperm", 4);
  auto share = open(recordOf(file), ns::Dictionary{}, uploadOnly);
  auto settings = openSettings(share);
  A::toggle(settings->externalLinkSharedSwitch());
  settle();
  EXPECT_EQ(alertMessage(*PXDSingleAlertView::sharedAlertView()),
            "You have no file permissions to set. Please contact the administrator");
  EXPECT_FALSE(settings->externalLinkSharedSwitch()->isOn());
  EXPECT_FALSE(settings->saveBtn()->isEnabled());
  EXPECT_EQ(settings->numberOfSectionsInTableView(*settings->tableView()), 1);
}

TEST_F(ExternalLinkScreens, TheDatePickerStopsAtTheTemplatesLastDayAndAConfirmedDateIsSaved) {
  ns::Clock::advance(2 * 3600 + 15 * 60);  // 10:15 in Shanghai
  // Whole seconds, because the link's end is made from this value and the card's limit is compared
  // with it for equality.
  const double now = std::trunc(ns::Date::date().timeIntervalSince1970());
  ns::Dictionary limited = PXDGetShareLinkTemplateRequest::fallbackTemplate();
  limited.set("limitexpiredays", true);
  limited.set("allowexpiredays", 7);
  ns::Dictionary detail = openOnServer(folder);
  detail.set("endtime", static_cast<std::int64_t>(now + 30 * 86400) * kMicro);
  auto share = open(recordOf(folder), detail, limited);
  auto settings = openSettings(share);
  L::selectRow(settings->tableView(), ui::IndexPath::indexPathForRow_inSection(1, 1));
  settle();
  EXPECT_TRUE(settings->isDatePickerAppeared());
  // The row that was tapped grows to hold the card.
  EXPECT_EQ(settings->tableView_heightForRowAtIndexPath(*settings->tableView(),
                                                        ui::IndexPath::indexPathForRow_inSection(1, 1)),
            300);
  auto picker = settings->pick();
  ASSERT_TRUE(picker->superview());
  // The card shows the day; its time wheel the time (confirmed below).
  EXPECT_EQ(picker->date()->timeIntervalSince1970(), static_cast<double>(shanghai(2026, 1, 7, 0, 0) / kMicro));
  // The limit is an exact 604,800 seconds from now, 8 January at 10:15, while the card opens on 7
  // January, the seventh day with today counted, although the end handed in lies 30 days ahead.
  EXPECT_EQ(picker->maxDate()->timeIntervalSince1970(), now + 7 * 86400);
  EXPECT_EQ(picker->frame().width(), 270);

  // Confirming without moving a wheel still takes the shown date as chosen and turns Save on.
  A::tap(picker->sureBtn());
  settle();
  EXPECT_FALSE(settings->isDatePickerAppeared());
  EXPECT_FALSE(picker->superview());
  EXPECT_TRUE(settings->saveBtn()->isEnabled());
  const std::int64_t chosen = settings->linkInfo()["endtime"].integerValue();
  EXPECT_EQ(chosen, shanghai(2026, 1, 7, 23, 59));
  EXPECT_TRUE(A::findOrNull(ui::ViewQuery::text("2026-01-07 23:59")));
  save(settings, 1);
  EXPECT_EQ(org().link(folder.docid)->endtime, chosen);
}

TEST_F(ExternalLinkScreens, TurningTheCustomTextOffDropsAnUnsavedEditAndTheCountInputIsBoundWhenForced) {
  // The link already has a limit of 3, so the count switch starts on and there is a count row to
  // tap.
  ns::Dictionary detail = openOnServer(folder, 3);
  detail.set("watermarkconfig", ns::Dictionary{{"user", ns::Dictionary{{"enabled", false}}},
                                               {"date", ns::Dictionary{{"enabled", false}}},
                                               {"text", ns::Dictionary{{"enabled", true}, {"content", "draft"}}}});
  ns::Dictionary forced = PXDGetShareLinkTemplateRequest::fallbackTemplate();
  forced.set("limitaccesstimes", true);
  forced.set("allowaccesstimes", 5);
  auto share = open(recordOf(folder), detail, forced);
  auto settings = openSettings(share);
  // An edit that has not been saved: switching the text off throws it away and goes back to
  // "draft", which then shows when the text is switched on again.
  settings->setTextWaterMarkMessage("edited");
  A::toggle(settings->textWaterMarkSwitch());
  settle();
  EXPECT_EQ(settings->linkInfo()["watermarkconfig"]["text"]["content"].string(), "draft");
  A::toggle(settings->textWaterMarkSwitch());
  settle();
  EXPECT_TRUE(A::findOrNull(ui::ViewQuery::text("draft")));
  EXPECT_EQ(share->linkInfo()["watermarkconfig"]["text"]["content"].string(), "draft");

  EXPECT_TRUE(settings->openTimesSwitch()->isOn());
  // limitaccesstimes makes a limit compulsory, so the switch is locked in the on position.
  EXPECT_FALSE(settings->openTimesSwitch()->isEnabled());
  L::selectRow(settings->tableView(), ui::IndexPath::indexPathForRow_inSection(1, 3));
  settle();
  auto input = settings->inputAlert();
  ASSERT_TRUE(input);
  EXPECT_TRUE(input->isForce());
  // The upper bound comes from the template's allowaccesstimes and is given to the input as text.
  EXPECT_EQ(input->maxTimes(), "5");
  // 4 lies within the 5 allowed and replaces the link's 3. The settings' handler is called
  // directly with the text, without typing into the input.
  settings->tappedOkMyDefineInputAlert("4");
  settle();
  EXPECT_EQ(settings->linkInfo()["limittimes"].integerValue(), 4);
  EXPECT_TRUE(A::findOrNull(ui::ViewQuery::text("4 times")));
}

}  // namespace
