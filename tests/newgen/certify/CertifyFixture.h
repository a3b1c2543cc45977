// A local Corvane with the sign-in completions, the new store pointed at it
// with alice signed in, and a copy of the application package whose edition
// hosts each test sets. The request classes' checks report to a recording
// performer; the notices the store shows itself are recorded too.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "newgen/request/PXDBaseRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/support/TempDir.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TestCorvane.h"

class CertifyFixture : public testing::Test {
 protected:
  static constexpr const char* kThirdPartyId = "plvrk";
  static constexpr const char* kAliceTicket = "ST-4711-alice";
  static constexpr const char* kAliceDeviceCode = "246810";

  void SetUp() override {
    // The package: the real one, with a config of the test's own.
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(CORVANE_RESOURCES_DIR)) {
      if (entry.path().filename() == "config.plist") continue;
      fs::create_directory_symlink(entry.path(), fs::path(package_.path()) / entry.path().filename());
    }
    setEditionHosts("docs.hexmoor.invalid", "files.nordvale.invalid");
    ns::Bundle::setMainBundlePath(package_.path());

    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    // The store first: a server that cannot start ends the set-up here, and
    // the tear-down still finds it.
    store_ = PXDData::sharedInstance();
    server_ = std::make_unique<corvane::test::TestCorvane>();
    corvane::test::TestCorvane::CertifySettings settings;
    settings.thirdPartyId = kThirdPartyId;
    settings.tickets = {{kAliceTicket, "alice"}};
    settings.deviceCodes = {{"alice", kAliceDeviceCode}};
    server_->addCertifyResources(settings);

    corvane::test::pointStoreAtServerSignedInAsAlice(
        *server_, *store_, [this](const std::string& text, const std::string& image) {
          std::lock_guard lock(noticeMutex_);
          storeNotices_.push_back(text + "|" + image);
        });
    PXDRequestTableCheck::setPerformer(performer_);
  }
  void TearDown() override {
    ns::RunLoop::main().drain();
    PXDRequestTableCheck::setPerformer(nullptr);
    PXDRequestManager::sharedManager()->cancelAllRequests();
    store_->setNoticePresenter(nullptr);
    store_->setIsCertify(false);
    server_.reset();
    ns::Bundle::setMainBundlePath("");
  }

  // The package's "EditionServerHosts".
  void setEditionHosts(const std::string& hexmoor, const std::string& nordvale) {
    auto config = ns::dictionaryWithContentsOfFile(std::string(CORVANE_RESOURCES_DIR) + "/config.plist");
    ASSERT_TRUE(config);
    config->set("EditionServerHosts", ns::Dictionary{{"Hexmoor", hexmoor}, {"Nordvale", nordvale}});
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(*config), package_.file("config.plist")));
  }

 public:
  // Open to the tables of cases that arrange the server or the store.
  corvane::test::TestCorvane& server() { return *server_; }
  corvane::test::TestServer& korp() { return server_->korp(); }
  corvane::test::Organisation& org() { return server_->organisation(); }
  PXDData& store() { return *store_; }
  std::string aliceId() { return org().userByAccount("alice")->id; }
  std::string token() { return PXDRequestManager::sharedManager()->tokenID().value_or(""); }

 protected:

  static bool isLive(const PXDBaseRequest* request) {
    for (const auto& r : PXDRequestManager::sharedManager()->requests())
      if (r.get() == request) return true;
    return false;
  }
  static void waitFor(const std::function<bool()>& done) { ns::RunLoop::main().runUntil(done); }
  // The notices the store showed itself ("text|image"), after the main queue ran.
  std::vector<std::string> storeNotices() {
    ns::RunLoop::main().drain();
    std::lock_guard lock(noticeMutex_);
    return storeNotices_;
  }

  // Runs a built request as its callers do: the plain runner, and on a
  // failure the request's own check, here on the main thread, after
  // `beforeCheck` (the device's state as the check finds it).
  PXDRequestOutcome runAndCheck(const std::shared_ptr<PXDBaseRequest>& request, const ns::URLRequest& built,
                                const std::function<void()>& beforeCheck = nullptr) {
    PXDRequestOutcome outcome;
    bool done = false;
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        built, std::nullopt, std::nullopt, [&](std::optional<ns::Data> d, ns::URLResponsePtr r, ns::ErrorPtr e) {
          ns::DispatchQueue::main()->async([&, d, r, e] {
            outcome = {d, r, e};
            done = true;
          });
        });
    waitFor([&] { return done; });
    if (beforeCheck) beforeCheck();
    if (!outcome.isSuccess()) request->checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    return outcome;
  }

  std::shared_ptr<RecordingPerformer> performer_ = std::make_shared<RecordingPerformer>();

 private:
  corvane::test::TempDir package_;
  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::shared_ptr<PXDData> store_;
  std::mutex noticeMutex_;
  std::vector<std::string> storeNotices_;
};
