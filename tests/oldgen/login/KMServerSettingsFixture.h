// The old generation's server settings presented over the launched
// application's window, with the new generation's fixture around it (the
// local Corvane, the previous server in force, the recorded new sign-in).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "oldgen/screens/login/KMServerSettingsViewController.h"
#include "tests/PXDController/server/ServerSettingsFixture.h"

// Puts the old settings screen over the window's root, types into its fields, confirms, and lets a
// test read what came of it. openOldScreen has to run before the helpers that touch the fields or
// the OK button, because old_ is null until then. Route handlers and the notice presenter append
// to two lists under m_, and the readers take the same lock. The saved-server helpers are static
// and work on the old store directly, so a test can fill the list before the screen opens.
class KMServerSettingsFixture : public ServerSettingsFixture {
 protected:
  void TearDown() override {
    // The presenter set in openOldScreen captures this and sits in a shared instance, so it is
    // taken out before the fixture goes away; left in place, a later notice would call into a
    // destroyed object.
    KMData::sharedInstance()->setNoticePresenter(nullptr);
    ServerSettingsFixture::TearDown();
  }
  void openOldScreen() {
    KMData::sharedInstance()->setNoticePresenter([this](const std::string& text, const std::string&) {
      std::lock_guard lock(m_);
      oldNotices_.push_back(text);
    });
    old_ = KMServerSettingsViewController::init();
    auto navigation = ui::NavigationController::initWithRootViewController(old_);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    // Taken before the presentation, so a test can check afterwards that this same controller is
    // at the root again and presents nothing.
    oldOpener_ = delegate().window()->rootViewController();
    oldOpener_->presentViewController_animated_completion(navigation, true, nullptr);
    ui::Automation::finishAnimations();
    ui::Automation::settle();
  }
  KMServerSettingsViewController& old() { return *old_; }
  std::shared_ptr<ui::ViewController> oldOpener() const { return oldOpener_; }

  void fillOld(const std::string& address, const std::string& korpText, const std::string& vlspText) {
    retype(old_->ipAddress(), address);
    retype(old_->korp(), korpText);
    retype(old_->vlspformat(), vlspText);
  }
  void fillOldWithServer(const std::string& address = "127.0.0.1") {
    fillOld(address, std::to_string(korp().port()), std::to_string(vlsp().port()));
  }
  void submitOldAndWait() {
    ui::Automation::tap(old_->OkButton());
    // OK becoming enabled again is taken as the end of the confirm. The drain after it runs work
    // still queued, the animations are then finished, and the second drain runs whatever their
    // completions queued.
    ns::RunLoop::main().runUntil([&] { return old_->OkButton()->isEnabled(); });
    ns::RunLoop::main().drain();
    ui::Automation::finishAnimations();
    ns::RunLoop::main().drain();
  }

  // ---- the saved servers, in the old store's server/account context
  static void insertOldSavedServer(const std::string& ip, std::int64_t saveIPTime) {
    auto context = KMData::sharedInstance()->universalCoreDataOperator()->universalManagedObjectContext();
    // The block runs to its end before the call returns, so capturing by reference is fine. A
    // failing ASSERT inside it records the failure but leaves just the block, and the calling test
    // goes on.
    context->performBlockAndWait([&] {
      auto made = std::dynamic_pointer_cast<ServerMessage>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(ServerMessage::kEntityName,
                                                                                        context));
      made->setServerIP(ip);
      made->setSaveIPTime(saveIPTime);
      ASSERT_TRUE(context->save());
    });
  }
  static std::vector<std::string> oldSavedServers() {
    std::vector<std::pair<std::int64_t, std::string>> found;
    for (const auto& record :
         KMData::getUnivsersalFetchResultWithFetchName_withFetchVariables("FETCH_SERVERMESSAGE_ALL", std::nullopt)) {
      auto server = std::dynamic_pointer_cast<ServerMessage>(record);
      // A record without a time counts as 0 and so sorts after those with a positive time; one
      // without an address stays in the list as an empty string.
      if (server) found.emplace_back(server->saveIPTime().value_or(0), server->serverIP().value_or(""));
    }
    // Newest first: times 100 and 200 come out as 200, 100. Records with equal times keep the
    // order in which they were fetched.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
  }

  // Routes that note each probe as it arrives, across both services.
  void recordProbes(ns::Dictionary configChanges = {}) {
    // The handlers copy this lambda, so they do not depend on the local variable once recordProbes
    // has returned. All three routes write to one list, which is what lets a test compare the
    // order of calls across the two services.
    auto note = [this](std::string what) {
      std::lock_guard lock(m_);
      arrived_.push_back(std::move(what));
    };
    korp().on("/ping", "", [note](const corvane::test::ServerRequest& in, corvane::test::ServerResponse& out) {
      note(std::string("korp ping ") + in.httpMethod + " " + in.target);
      out.json(ns::Value(ns::Dictionary{}));
    });
    vlsp().onPath("/ping", "", [note](const corvane::test::ServerRequest& in, corvane::test::ServerResponse& out) {
      note(std::string("vlsp ping ") + in.httpMethod + " " + in.target);
      out.json(ns::Value(ns::Dictionary{}));
    });
    // Built once and copied into the handler, so repeated getconfig calls get the same answer
    // whatever happens to the server's settings later.
    ns::Value config(server().serverConfigWith(configChanges));
    korp().on("/auth1", "getconfig",
              [note, config](const corvane::test::ServerRequest& in, corvane::test::ServerResponse& out) {
                note(std::string("getconfig ") + in.httpMethod + " " + in.target);
                out.json(config);
              });
  }
  std::vector<std::string> arrived() {
    std::lock_guard lock(m_);
    return arrived_;
  }
  bool userWasTold() {
    // Drained first so that notices still queued on the main loop are counted. A message may reach
    // the user by three ways: the old presenter, the base fixture's notices, or an alert on
    // screen; one of them is enough.
    ns::RunLoop::main().drain();
    std::lock_guard lock(m_);
    return !oldNotices_.empty() || !notices().empty() || !ui::ListAutomation::alertButtonTitles().empty();
  }

 private:
  std::shared_ptr<KMServerSettingsViewController> old_;
  std::shared_ptr<ui::ViewController> oldOpener_;
  std::mutex m_;
  std::vector<std::string> arrived_;
  std::vector<std::string> oldNotices_;
};
