// The cloud-account sign-in screen in the cloud edition, against the old
// local Corvane over HTTPS, named "localhost" as the edition's server and
// 127.0.0.1 as the old store's: the input check, one request per sign-in, the session stored and
// the old main interface shown, the user change, the upload in flight, the
// password field's limit, the return key, the layout by device, the element
// tag and the screens it opens.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/oldgen/login/KMLoginScreenFixture.h"

#include "common/model/FolderStructEntities.h"
#include "common/store/TransferSchedule.h"
#include "oldgen/screens/cloudaccount/CorvLoginViewController.h"
#include "oldgen/screens/cloudaccount/FindPWDViewController.h"
#include "oldgen/screens/cloudaccount/RegisterViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/store/GXLockPassword.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/analytics/Analytics.h"
#include "platform/security/Trust.h"
#include "platform/uikit/Label.h"
#include "tests/support/TestCertificates.h"

namespace {

// Tests drive the real sign-in controller through UI automation, then read what the server
// recorded, what the store holds and what the window shows. SetUp writes the configuration before
// a screen exists, open() puts a fresh screen in a window, type() fills the fields, and
// signInAndWait() taps and waits until the button is usable again. The store, lock password, user
// defaults and trust anchors are shared by the process, so SetUp and TearDown both clean up in
// them. A successful sign-in is followed by further requests, which waitForHandOverRequests() lets
// finish before the record is read or cleared.
class CorvLogin : public KMLoginScreenFixture {
 protected:
  corvane::test::TestCorvaneOptions serverOptions() const override {
    corvane::test::TestCorvaneOptions options = corvane::test::oldGenerationServer();
    options.https = true;
    return options;
  }
  void SetUp() override {
    // The anchor goes in before the base fixture is set up, so it is in place for any HTTPS
    // connection made from there on. TearDown mirrors this and removes it last.
    sec::TrustStore::shared().importAnchor(*ca_);
    KMLoginScreenFixture::SetUp();
    // The edition's server is the local one under another name than the
    // store's, so that the sign-in shows which one it went to.
    auto config = ns::dictionaryWithContentsOfFile(package_.file("config.plist")).value_or(ns::Dictionary{});
    // A plist that cannot be read gives an empty dictionary here. The whole dictionary is written
    // back, so entries other than these two keep their values.
    config.set("APPName", "PXC");
    config.set("cloudServer", ns::Dictionary{{"address", "localhost"}});
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(config), package_.file("config.plist")));
    // The edition name is set in the store as well as in the file. User and token are emptied, so
    // that a session found after a sign-in can only come from that sign-in.
    store().setAppName(std::string("PXC"));
    store().setSUserId(std::nullopt);
    store().setSTokenId(std::nullopt);
    store().setSWifiOnly(false);
    // This default prefills the account field when the view loads, so a value left by another test
    // would show up in the screen.
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("autoLoginName");
    GXLockPassword::saveLockPassword(std::nullopt);
    // Drops what has been recorded so far, so that the request counts in a test start at zero.
    korp().clearRequests();
  }
  void TearDown() override {
    // Anything the screen still presents is taken down first, and the drain runs queued main-loop
    // work while login_ still exists. login_ is null in a test that never called open().
    if (login_) login_->dismissViewControllerAnimated_completion(false, nullptr);
    ns::RunLoop::main().drain();
    login_.reset();
    GXLockPassword::saveLockPassword(std::nullopt);
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey("autoLoginName");
    store().setAppName(std::nullopt);
    KMLoginScreenFixture::TearDown();
    sec::TrustStore::shared().removeAnchor(*ca_);
  }

  // The screen as the root of a navigation controller in a shown window.
  std::shared_ptr<CorvLoginViewController> open() {
    // Each call replaces login_ and window_, so a test that loops gets a new screen per round and
    // must fetch its fields and buttons again. settle() comes last, so that the screen is ready
    // before a test touches it.
    login_ = CorvLoginViewController::init();
    window_ = ui::Window::create();
    window_->setRootViewController(ui::NavigationController::initWithRootViewController(login_));
    window_->makeKeyAndVisible();
    ui::Automation::settle();
    return login_;
  }
  void type(const std::string& account, const std::string& password) {
    // The texts are set from code, which in UIKit does not ask the delegate, so the password limit
    // plays no part here.
    login_->userInfoTextField()->setText(account);
    login_->userPwdTextField()->setText(password);
  }
  // Counts attempts since the last clearRequests(), not successes: a refused sign-in adds one as
  // well.
  std::size_t signIns() { return korp().requestsFor("/auth1", "getnew").size(); }
  // Taps the sign-in button and waits until the attempt has ended.
  void signInAndWait() {
    ui::Automation::tap(login_->loginBtn());
    // The end is read from the button and the spinner together, so a refused attempt ends the wait
    // just as a successful one does. The drain and settle after it let work queued by the ending
    // run before the test looks.
    waitFor([&] { return login_->loginBtn()->isEnabled() && !login_->loginingIndicator()->isAnimating(); });
    ns::RunLoop::main().drain();
    ui::Automation::settle();
  }
  std::vector<std::string> toasts() const {
    std::vector<std::string> texts;
    // A toast is recognised as a label placed directly on the window. Labels inside a screen are
    // not found, and the newest toast comes last because subviews keep their order of insertion.
    for (const auto& view : window_->subviews())
      if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) texts.push_back(label->text());
    return texts;
  }
  static std::string loc(const std::string& key) {
    return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
  }
  // A presentation's time passes (toasts of earlier sign-ins may still wait).
  static void transitionOver() {
    // The clock moves by exactly one transition, and the drain then runs the completions that have
    // become due.
    ns::Clock::advance(ui::ViewController::kTransitionDuration);
    ns::RunLoop::main().drain();
  }

  // Kept as a member so that TearDown removes the same anchor that SetUp imported.
  std::optional<sec::Certificate> ca_ = sec::Certificate::fromPEM(corvane::test::sharedTestCA().certificatePem());
  std::shared_ptr<CorvLoginViewController> login_;
};

// All four cases run on one screen, so toasts can pile up and each case counts from the number
// found just before its tap.
TEST_F(CorvLogin, ABlankAccountOrPasswordIsToldAndNothingIsSent) {
  struct Case {
    const char* name;
    const char* account;
    const char* password;
  };
  // Spaces, tabs and line breaks count as blank in either field. Each case leaves the other field
  // filled, which shows that one blank field is enough to stop the sign-in.
  const Case cases[] = {
      {"spaces as account", "   ", "Secret-42"},
      {"line breaks as account", "\n\t", "Secret-42"},
      {"empty password", kAccount, ""},
      {"blank password", kAccount, "  \n"},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t toastsBefore = toasts().size();
    type(c.account, c.password);
    // Cleared by every tap, so that the next sign-in reads the configuration.
    store().setRequestSuccessed_dirozorododuFlag(true);
    ui::Automation::tap(login_->loginBtn());
    EXPECT_FALSE(store().requestSuccessed_dirozorododuFlag());
    ns::RunLoop::main().drain();
    // Asserted rather than expected, because back() in the next check needs at least one entry.
    ASSERT_EQ(toasts().size(), toastsBefore + 1);
    EXPECT_EQ(toasts().back(), loc("输入内容不能为空"));
    EXPECT_TRUE(login_->loginBtn()->isEnabled());
    EXPECT_FALSE(login_->loginingIndicator()->isAnimating());
  }
  // Counted once for all four taps. The account still in the field is the one typed by the last
  // case.
  EXPECT_EQ(signIns(), 0u);
  EXPECT_EQ(login_->userInfoTextField()->text(), kAccount) << "the texts are not trimmed";
}

// Follows the whole successful path: one request to the edition's server, the session put in the
// store, the main interface shown, and then a token refresh that goes to the old store's address.
TEST_F(CorvLogin, ASignInGoesToTheEditionsServerStoresTheSessionAndShowsTheMainInterface) {
  open();
  // The flag starts raised, so it is the tap that has to clear it. Only then is the server taken
  // from the configuration, which the Host check further down shows.
  store().setRequestSuccessed_dirozorododuFlag(true);
  type(kAccount, kPassword);
  ui::Automation::tap(login_->loginBtn());
  // A second quick tap finds the button disabled, and so does the return key.
  EXPECT_FALSE(login_->loginBtn()->isEnabled());
  EXPECT_TRUE(login_->loginingIndicator()->isAnimating());
  // Automation throws when asked to tap a disabled button. The direct call to the handler on the
  // next line gets past that, and so shows that the handler itself ignores a second start; the
  // count of one request confirms it.
  EXPECT_THROW(ui::Automation::tap(login_->loginBtn()), std::exception);
  login_->loginBtnClick(login_->loginBtn());
  waitFor([&] { return shownTabs() != nullptr; });
  ns::RunLoop::main().drain();
  // Requests go on after the tabs appear. Waiting for them makes sure the refreshtoken request is
  // on record when its header is read.
  waitForHandOverRequests();

  ASSERT_EQ(signIns(), 1u);
  const corvane::test::ServerRequest sent = korp().requestsFor("/auth1", "getnew")[0];
  EXPECT_EQ(sent.header("Host"), "localhost:" + std::to_string(korp().port())) << "the edition's server";
  EXPECT_EQ(korp().requestsFor("/auth1", "refreshtoken").at(0).header("Host"),
            "127.0.0.1:" + std::to_string(korp().port()));
  EXPECT_EQ(sent.json["account"].stringValue(), kAccount);
  // The account travels as plain JSON text but the password is encrypted, so it is turned back
  // before the comparison.
  EXPECT_EQ(decrypt(sent.json["password"].stringValue()), kPassword);
  EXPECT_EQ(sent.json["vcodeinfo"]["vcode"].stringValue(), "");
  EXPECT_EQ(sent.json["vcodeinfo"]["uuid"].stringValue(), "");
  expectSignedIn();
  EXPECT_EQ(store().sAccount(), std::string(kAccount));
  EXPECT_EQ(store().sPwd(), std::string(kPassword));
  EXPECT_FALSE(store().isIPDisabled());
  const std::optional<std::string> token = store().sTokenId();
  // Asserted because the token is dereferenced next. The server must then know a user for it,
  // which a token made up on the client would not pass.
  ASSERT_TRUE(token);
  EXPECT_TRUE(corvane().organisation().userForToken(*token));
  // The request manager must report the same user and token as the store, or later requests could
  // go out under a different session.
  EXPECT_EQ(KMRequestManager::sharedManager()->userID(), user_.id);
  EXPECT_EQ(KMRequestManager::sharedManager()->tokenID(), token);
  EXPECT_EQ(store().lastUser(), std::optional<std::string>(store().currentUser()));
  EXPECT_TRUE(login_->loginBtn()->isEnabled());
  EXPECT_FALSE(login_->loginingIndicator()->isAnimating());
  EXPECT_FALSE(ns::UserDefaults::standardUserDefaults()->stringForKey("autoLoginName")) << "no user default written";
}

// The typed account and password reach the store even though the server refuses them, while the
// login flag and the user id stay unset. A filled sAccount or sPwd is therefore no sign of a
// session.
TEST_F(CorvLogin, ARefusedSignInEndsTheBusyStateKeepingWhatWasTyped) {
  open();
  type(kAccount, "not-it");
  signInAndWait();
  EXPECT_EQ(signIns(), 1u);
  EXPECT_FALSE(shownTabs());
  EXPECT_FALSE(store().sFlagIsLogin());
  EXPECT_FALSE(store().sUserId());
  EXPECT_EQ(store().sAccount(), std::string(kAccount));
  EXPECT_EQ(store().sPwd(), std::string("not-it"));
  // The refresh belongs to a sign-in that succeeded, so a refused one must not reach it.
  EXPECT_EQ(calls("/auth1", "refreshtoken"), 0u);
}

TEST_F(CorvLogin, AnAnswerArrivingAfterTheSignInWasCancelledIsDropped) {
  open();
  // Raised before the tap, so the answer finds the cancel whatever the timing. The tap does not
  // reset it and the request still goes out; only its result is dropped.
  login_->setLoginCancel(true);
  type(kAccount, kPassword);
  ui::Automation::tap(login_->loginBtn());
  // Set on the sign-in's queue just before the cancel is read.
  waitFor([&] { return store().sFlagIsLogin(); });
  // The login flag comes before the cancel is read, so the work queued after it must run first.
  // Otherwise a missing session would prove nothing.
  ns::RunLoop::main().drain();
  ui::Automation::settle();
  EXPECT_EQ(signIns(), 1u);
  EXPECT_FALSE(shownTabs());
  EXPECT_FALSE(store().sUserId()) << "the answer's session is not taken";
  EXPECT_EQ(calls("/auth1", "refreshtoken"), 0u);
}

// The user id already in the store is what the new sign-in is compared with. If it is user_.id,
// the lock 0124 stays and Wi-Fi only remains false; if it is someone-else, the lock is gone and
// Wi-Fi only becomes true.
TEST_F(CorvLogin, AnotherUserClearsTheLockAndTurnsWiFiOnlyOnTheSameUserKeepsThem) {
  struct Case {
    const char* name;
    bool sameUser;
  };
  for (const Case& c : {Case{"same user", true}, Case{"other user", false}}) {
    SCOPED_TRACE(c.name);
    // The first round's sign-in leaves the flag set, so each round goes back to signed out.
    store().setSFlagIsLogin(false);
    store().setSUserId(c.sameUser ? std::optional<std::string>(user_.id) : std::optional<std::string>("someone-else"));
    // Wi-Fi only starts off and the lock starts set, so that both effects of a user change are
    // visible.
    store().setSWifiOnly(false);
    GXLockPassword::saveLockPassword(std::string("0124"));
    open();
    type(kAccount, kPassword);
    signInAndWait();
    // signInAndWait() only sees the busy state end, so the main interface is waited for
    // separately.
    waitFor([&] { return shownTabs() != nullptr; });
    waitForHandOverRequests();
    EXPECT_EQ(store().sUserId(), user_.id);
    EXPECT_EQ(GXLockPassword::loadLockPassword().has_value(), c.sameUser);
    EXPECT_EQ(store().sWifiOnly(), !c.sameUser);
    korp().clearRequests();
  }
}

// An upload still marked as Uploading is found at sign-in and marked anew by the network present
// after the answer. No network gives WaitingForNetwork; cellular with Wi-Fi only gives
// WaitingForWiFi.
TEST_F(CorvLogin, TheUploadInFlightWaitsForTheNetworkItNeeds) {
  struct Case {
    const char* name;
    ns::NetworkKind network;
    std::int64_t status;
  };
  const Case cases[] = {
      {"offline", ns::NetworkKind::None, statusValue(DocUploadStatus::WaitingForNetwork)},
      {"cellular with Wi-Fi only", ns::NetworkKind::Cellular, statusValue(DocUploadStatus::WaitingForWiFi)},
  };
  auto context = store().coreDataOperator()->managedObjectContext();
  std::shared_ptr<DocUpload> upload;
  // Managed objects belong to their context's queue, so the upload is created, changed, read and
  // deleted inside performBlockAndWait.
  context->performBlockAndWait([&] {
    upload = std::dynamic_pointer_cast<DocUpload>(
        cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext("DocUpload", context));
    upload->setDocID("gns://UP/one");
    upload->setFileUrl("file:///up/one");
    upload->setUploadDate(ns::Date::dateWithTimeIntervalSince1970(100));
  });
  // Lives outside the loop because the observer holds it by reference: it is registered once, and
  // each round only changes the value it will apply.
  ns::NetworkKind networkAfterAnswer = ns::NetworkKind::WiFi;
  // The device's network changes while the sign-in's answer is on its way.
  korp().observeAnswers([&networkAfterAnswer](const corvane::test::ServerRequest& request,
                                              const corvane::test::ServerResponse&) {
    // Only the sign-in's own answer switches the network; other answers leave it alone.
    if (request.apiMethod() == "getnew") kit::Reachability::setDeviceNetwork(networkAfterAnswer);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context->performBlockAndWait([&] {
      // The round before left a waiting status, so the upload is put back in flight and saved
      // before the next sign-in.
      upload->setStatus(statusValue(DocUploadStatus::Uploading));
      context->save();
    });
    store().setSFlagIsLogin(false);
    // The stored user is the one signing in, so no user change interferes and the network decides
    // the status.
    store().setSUserId(std::string(user_.id));
    store().setSWifiOnly(true);
    // The request has to leave over a working network; the network under test comes only with the
    // answer.
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    networkAfterAnswer = c.network;
    open();
    type(kAccount, kPassword);
    signInAndWait();
    auto marked = [&] {
      std::optional<std::int64_t> status;
      // Read afresh on the context's queue at each call, so the wait sees a status written in the
      // meantime. An upload without a status never counts as marked.
      context->performBlockAndWait([&] { status = upload->status(); });
      return status == c.status;
    };
    waitFor(marked);
    EXPECT_TRUE(marked());
    // Wi-Fi comes back so that pending requests can finish. The record is cleared only once the
    // manager's list is empty, or a late request could land in the next round.
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    waitFor([] { return KMRequestManager::sharedManager()->requests().empty(); });
    ns::RunLoop::main().drain();
    korp().clearRequests();
  }
  // The observer refers to a local variable of this test, so it must be gone before the test
  // returns.
  korp().observeAnswers(nullptr);
  // No upload is left in flight for the tests after this one.
  context->performBlockAndWait([&] {
    context->deleteObject(upload);
    context->save();
  });
}

// The limit belongs to one field: 150 characters are cut in the password field and taken whole in
// the account field.
TEST_F(CorvLogin, ThePasswordFieldTakesAtMostAHundredCharactersTheAccountFieldAnything) {
  open();
  const std::string hundred(100, 'p');
  struct Case {
    const char* name;
    bool passwordField;
    std::string before;
    ui::Range range;
    std::string replacement;
    bool accepted;
    std::string after;  // the field's text once the platform applied an accepted change
  };
  // A refused change can still alter the text, because the delegate writes the cut result itself:
  // 150 pasted characters leave the first 100. A z typed at position 50 of 100 makes 101, cut to
  // 50 p, the z and 49 p, so the last character is lost and not the new one.
  const Case cases[] = {
      {"150 pasted into an empty field", true, "", {0, 0}, std::string(150, 'x'), false, std::string(100, 'x')},
      {"a 101st typed at the end", true, hundred, {100, 0}, "z", false, hundred},
      {"typed into the middle of a full field", true, hundred, {50, 0}, "z",
       false, std::string(50, 'p') + "z" + std::string(49, 'p')},
      {"one selected character replaced by a long paste", true, hundred, {10, 1}, std::string(20, 'y'), true,
       std::string(10, 'p') + std::string(20, 'y') + std::string(89, 'p')},
      {"within the limit", true, "abc", {3, 0}, "d", true, "abcd"},
      {"the account field", false, "", {0, 0}, std::string(150, 'a'), true, std::string(150, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto field = c.passwordField ? login_->userPwdTextField() : login_->userInfoTextField();
    field->setText(c.before);
    // The delegate is asked as the platform asks before a change. On true the test applies the
    // change; on false the field must already hold its final text.
    const bool accepted = login_->textField_shouldChangeCharactersInRange_replacementString(*field, c.range,
                                                                                         c.replacement);
    EXPECT_EQ(accepted, c.accepted);
    if (accepted) field->setText(ui::textByReplacing(field->text(), c.range, c.replacement));
    EXPECT_EQ(field->text(), c.after);
  }
}

// editingTextField() has to follow the focus from one field to the other. Return in the password
// field ends editing and starts the sign-in without the button.
TEST_F(CorvLogin, ReturnMovesToThePasswordAndThereStartsTheSignIn) {
  open();
  type(kAccount, kPassword);
  ui::Automation::tap(login_->userInfoTextField());
  EXPECT_EQ(login_->editingTextField(), login_->userInfoTextField());
  ui::Automation::pressReturn(login_->userInfoTextField());
  EXPECT_TRUE(login_->userPwdTextField()->isFirstResponder());
  EXPECT_EQ(login_->editingTextField(), login_->userPwdTextField());
  // Checked between the two returns, so the single request counted at the end must come from the
  // second one.
  EXPECT_EQ(signIns(), 0u);
  ui::Automation::pressReturn(login_->userPwdTextField());
  EXPECT_FALSE(login_->userPwdTextField()->isFirstResponder());
  EXPECT_EQ(login_->userPwdTextField()->text(), kPassword) << "no return character goes in";
  waitFor([&] { return shownTabs() != nullptr; });
  EXPECT_EQ(signIns(), 1u);
  waitForHandOverRequests();
}

TEST_F(CorvLogin, TheEditedFieldShowsTheRedBackgroundUntilEditingEnds) {
  open();
  auto account = login_->userInfoTextField();
  // Images are compared by name, and a field without a background reads as "none" instead of
  // dereferencing null.
  auto background = [&account] { return account->background() ? account->background()->name() : "none"; };
  const std::string idle = bundleImageNamed("输入框-灰")->name(), editing = bundleImageNamed("输入框-红")->name();
  EXPECT_EQ(background(), idle);
  ui::Automation::tap(account);
  EXPECT_EQ(background(), editing);
  // A touch handed to the screen itself, here with no touches and no event, ends the editing of
  // the field.
  login_->touchesBegan_withEvent({}, nullptr);
  EXPECT_FALSE(account->isFirstResponder());
  EXPECT_EQ(background(), idle);
}

TEST_F(CorvLogin, TheFieldsAndButtonsAreLaidOutByDevice) {
  struct Case {
    const char* name;
    ns::Idiom idiom;
    double width, height;
    double x, fieldWidth, gap;
  };
  // The fields are centred in each case: 10 + 300 + 10 = 320, 25 + 325 + 25 = 375 and 209 + 350 +
  // 209 = 768.
  const Case cases[] = {
      {"320-point phone", ns::Idiom::Phone, 320, 568, 10, 300, 4},
      {"375-point phone", ns::Idiom::Phone, 375, 667, 25, 325, 4},
      {"pad", ns::Idiom::Pad, 768, 1024, 209, 350, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The device must be chosen before open(), because the new screen is laid out for it.
    useDevice(c.idiom, c.width, c.height);
    auto screen = open();
    const ui::Rect logo = screen->CorvaneCloudloginLogo()->frame();
    EXPECT_EQ(logo, ui::RectMake((c.width - 243) / 2, 96, 243, 51));
    const ui::Rect account = screen->userInfoTextField()->frame();
    const ui::Rect password = screen->userPwdTextField()->frame();
    const ui::Rect button = screen->loginBtn()->frame();
    // Each frame hangs on the one above, so a shift moves everything below it. On the 375-point
    // phone the logo ends at 96 + 51 = 147, the account field spans 193 to 243, the password field
    // 247 to 297 and the button 355 to 405.
    EXPECT_EQ(account, ui::RectMake(c.x, logo.maxY() + 46, c.fieldWidth, 50));
    EXPECT_EQ(password, ui::RectMake(c.x, account.maxY() + c.gap, c.fieldWidth, 50));
    EXPECT_EQ(button, ui::RectMake(c.x, password.maxY() + 58, c.fieldWidth, 50));
    // The spinner sits 30 points left of the button's centre, inside it.
    EXPECT_EQ(screen->loginingIndicator()->superview(), screen->loginBtn());
    EXPECT_EQ(screen->loginingIndicator()->center(), ui::PointMake(c.fieldWidth / 2 - 30, 25));
    // The two small buttons share a centred row 298 points wide. On the 375-point phone the margin
    // is 38.5, so recovery starts at 375 - 38.5 - 120 = 216.5. Registration gets its frame at 38.5
    // although it is in no view.
    EXPECT_EQ(screen->findPassWordBtn()->frame(),
              ui::RectMake(c.width - (c.width - 298) / 2 - 120, button.maxY() + 25, 120, 20));
    EXPECT_EQ(screen->registerBtn()->frame(), ui::RectMake((c.width - 298) / 2, button.maxY() + 25, 120, 20));
    EXPECT_EQ(screen->registerBtn()->superview(), nullptr) << "registration is not offered";
    EXPECT_EQ(screen->textFieldArray(),
              (std::vector<std::shared_ptr<ui::TextField>>{screen->userInfoTextField(), screen->userPwdTextField()}));
    EXPECT_TRUE(screen->navigationController()->isNavigationBarHidden());
    EXPECT_TRUE(screen->userPwdTextField()->isSecureTextEntry());
    // Hidden before the next round replaces it, so that two windows are not shown at once.
    window_->setHidden(true);
  }
}

TEST_F(CorvLogin, OnlyTheCloudEditionTagsTheSignInButton) {
  for (const bool cloud : {true, false}) {
    SCOPED_TRACE(cloud ? "cloud edition" : "other edition");
    // config.plist names the cloud edition in both rounds, so it is the store's name that decides
    // about the tag. It has to be set before the screen is made.
    store().setAppName(cloud ? std::optional<std::string>("PXC") : std::optional<std::string>("Corvane"));
    auto screen = open();
    EXPECT_EQ(kit::Analytics::shared().uniqueElementTagOf(screen->loginBtn().get()),
              cloud ? std::optional<std::string>("PXC_CommonLoginButton") : std::nullopt);
    window_->setHidden(true);
  }
}

// Loading the view fills in autoLoginName, and appearing overwrites it with the stored account.
// With none stored the field ends up empty; it does not fall back to the registered name.
TEST_F(CorvLogin, TheStoredAccountReplacesTheRegisteredOneOnAppearance) {
  ns::UserDefaults::standardUserDefaults()->setObject_forKey(ns::Value(std::string("13800000000")), "autoLoginName");
  for (const auto& stored : {std::optional<std::string>("previous.user"), std::optional<std::string>()}) {
    store().setSAccount(stored);
    auto screen = CorvLoginViewController::init();
    // Loading and appearing are called by hand, without a window, so that the text can be read
    // between the two.
    screen->loadViewIfNeeded();
    EXPECT_EQ(screen->userInfoTextField()->text(), "13800000000");
    screen->viewWillAppear(false);
    EXPECT_EQ(screen->userInfoTextField()->text(), stored.value_or(""));
  }
}

TEST_F(CorvLogin, RecoveryAndRegistrationOpenInNavigationControllersOfTheirOwn) {
  open();
  ui::Automation::tap(login_->findPassWordBtn());
  transitionOver();
  // Looked up from the window's root, although the sign-in screen inside it did the presenting.
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(window_->rootViewController()->presentedViewController());
  ASSERT_TRUE(navigation);
  auto recovery = std::dynamic_pointer_cast<FindPWDViewController>(navigation->topViewController());
  ASSERT_TRUE(recovery);
  EXPECT_EQ(navigation->modalTransitionStyle(), ui::ModalTransitionStyle::CoverVertical);
  // The first screen must be gone before registration opens, since a controller presents one
  // screen at a time.
  login_->dismissViewControllerAnimated_completion(false, nullptr);
  transitionOver();
  ASSERT_FALSE(window_->rootViewController()->presentedViewController());

  // Called directly because the registration button is in no view and so cannot be tapped. The
  // handler accepts a null sender.
  login_->registerAction(nullptr);
  transitionOver();
  navigation = std::dynamic_pointer_cast<ui::NavigationController>(window_->rootViewController()->presentedViewController());
  ASSERT_TRUE(navigation);
  EXPECT_TRUE(std::dynamic_pointer_cast<RegisterViewController>(navigation->topViewController()));
  EXPECT_EQ(navigation->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
}

TEST_F(CorvLogin, TheShowPasswordToggleShowsItInClearWhileSelected) {
  open();
  auto toggle = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // The handler works on the button it is given, so one made by the test will do. It flips the
  // selected state and sets secure entry to the opposite.
  login_->pwdAction(toggle);
  EXPECT_TRUE(toggle->isSelected());
  EXPECT_FALSE(login_->userPwdTextField()->isSecureTextEntry());
  login_->pwdAction(toggle);
  EXPECT_FALSE(toggle->isSelected());
  EXPECT_TRUE(login_->userPwdTextField()->isSecureTextEntry());
}

}  // namespace
