// The local Corvane with alice signed in, the new store pointed at it, and a
// performer that records what the checks show and do. The notices the store
// shows itself and the addresses handed to other applications are recorded
// too. The application package is the real one, except that the cloud
// server setting names the local server as the cloud account service.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/helpers/PackageConfig.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "tests/common/errors/RecordingPerformer.h"
#include "tests/support/TempDir.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TestCorvane.h"

class OutsideFixture : public testing::Test {
 protected:
  void SetUp() override {
    // The store first: a server that cannot start ends the set-up here, and
    // the tear-down still finds it.
    store_ = PXDData::sharedInstance();
    server_ = std::make_unique<corvane::test::TestCorvane>();
    writePackage();
    ns::Bundle::setMainBundlePath(package_.path());
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    corvane::test::pointStoreAtServerSignedInAsAlice(
        *server_, *store_, [this](const std::string& text, const std::string& image) {
          std::lock_guard lock(noticeMutex_);
          storeNotices_.push_back(text + "|" + image);
        });
    PXDRequestTableCheck::setPerformer(performer_);
    ui::Application::sharedApplication().clearOpenedURLs();
  }
  void TearDown() override {
    PXDRequestTableCheck::setPerformer(nullptr);
    PXDRequestManager::sharedManager()->cancelAllRequests();
    store_->setNoticePresenter(nullptr);
    server_.reset();
    ns::Bundle::setMainBundlePath("");
  }

  corvane::test::TestServer& korp() { return server_->korp(); }
  corvane::test::TestCorvane& server() { return *server_; }
  PXDData& store() { return *store_; }

  // The text the new store shows for a source text.
  std::string loc(const std::string& key) { return store_->getLocalizableStringForKey_withTable(key); }
  static void waitFor(const std::function<bool()>& done) { ns::RunLoop::main().runUntil(done); }
  // The notices the store showed itself ("text|image"), after the main queue ran.
  std::vector<std::string> storeNotices() {
    ns::RunLoop::main().drain();
    std::lock_guard lock(noticeMutex_);
    return storeNotices_;
  }
  // The addresses handed to other applications, after the main queue ran.
  static std::vector<std::string> openedURLs() {
    ns::RunLoop::main().drain();
    return ui::Application::sharedApplication().openedURLs();
  }

  // Runs a waiting send on a thread of its own, as a caller off the main
  // queue would; `whileWaiting` runs on the main thread meanwhile. The
  // completion runs on the session's own queue, never on the main one.
  template <class Request>
  std::optional<ns::Value> sendOffMain(const std::function<void()>& whileWaiting = nullptr) {
    auto request = std::make_shared<Request>();
    std::optional<ns::Value> result;
    std::thread caller([&] { result = request->sendRequestNativeSyncResult(); });
    if (whileWaiting) whileWaiting();
    caller.join();
    ns::RunLoop::main().drain();
    return result;
  }

  // Names another base address as the cloud account service.
  void setAccountService(const std::string& address) { writePackage(address); }

  std::shared_ptr<RecordingPerformer> performer_ = std::make_shared<RecordingPerformer>();

 private:
  // The real package's texts and configuration, with the cloud account
  // service on the local server unless another address is given.
  void writePackage(std::string accountService = {}) {
    if (accountService.empty()) accountService = "http://127.0.0.1:" + std::to_string(server_->korp().port());
    namespace fs = std::filesystem;
    const fs::path real(CORVANE_RESOURCES_DIR);
    for (const char* language : {"zh-Hans.lproj", "zh-Hant.lproj", "en.lproj"}) {
      fs::copy(real / language, fs::path(package_.path()) / language,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    auto config = ns::dictionaryWithContentsOfFile((real / "config.plist").string());
    ASSERT_TRUE(config);
    ns::Dictionary cloud = config->get("cloudServer").isDictionary() ? config->get("cloudServer").dictionary()
                                                                      : ns::Dictionary{};
    cloud.set("accountService", accountService);
    config->set("cloudServer", cloud);
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(*config), package_.path() + "/config.plist"));
  }

  corvane::test::TempDir package_;
  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::shared_ptr<PXDData> store_;
  std::mutex noticeMutex_;
  std::vector<std::string> storeNotices_;
};
