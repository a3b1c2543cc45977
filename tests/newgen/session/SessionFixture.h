// The application package, a local Corvane on 127.0.0.1 and the new data
// store pointed at it; the notices the store shows are recorded.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/model/UniversalMessageEntities.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/coredata/EntityDescription.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "tests/support/TestCorvane.h"

// A completion's flag, from whichever thread it came.
struct FlagResult {
  std::atomic<int> calls{0};
  std::atomic<bool> value{false};
  std::function<void(bool)> completion() {
    return [this](bool v) {
      value.store(v);
      calls.fetch_add(1);
    };
  }
  bool done() const { return calls.load() > 0; }
};

class SessionFixture : public testing::Test {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
    // The store first: a server that cannot start ends the set-up here, and
    // the tear-down still finds it.
    store_ = PXDData::sharedInstance();
    server_ = std::make_unique<corvane::test::TestCorvane>();
    pointStoreAt(*server_);
    store_->setSIsAvailableNetwork(true);
    // A case starts a session of its own: no mark of what an earlier one
    // asked, no refusal standing.
    store_->setRequestTypeDic(ns::Dictionary{});
    store_->setIsIPDisabled(false);
    store_->setIsAlertAppeared(false);
    forgetServersAndAccounts();
    store_->setNoticePresenter([this](const std::string& text, const std::string& image) {
      std::lock_guard lock(noticeMutex_);
      notices_.push_back(text + "|" + image);
    });
  }
  void TearDown() override {
    ns::RunLoop::main().drain();
    store_->setNoticePresenter(nullptr);
    PXDRequestManager::sharedManager()->cancelAllRequests();
    server_.reset();
    ns::Bundle::setMainBundlePath("");
  }

  void pointStoreAt(corvane::test::TestCorvane& server) {
    store_->setSIpAddress(std::string("127.0.0.1"));
    store_->setSUseHttps(false);
    store_->setSPortKORP(server.korp().port());
    store_->setSPortVLSPFORMAT(server.vlsp().port());
    // The launch's configuration probe has told the store the version.
    store_->setServerVersion(server.options().serverVersion);
  }

  // The session calls of the access-control service: token refresh and
  // revocation for signed-in tokens (401001 otherwise), and the wipe
  // acknowledgement.
  static void addSessionResources(corvane::test::TestCorvane& server) {
    auto& org = server.organisation();
    server.korp().on("/auth1", "refreshtoken", [&org](const corvane::test::ServerRequest& in,
                                                      corvane::test::ServerResponse& out) {
      if (!org.userForToken(in.json["tokenid"].stringValue())) return out.error(401, 401001, "token invalid");
      out.json(ns::Value(ns::Dictionary{{"expires", 3600}}));
    });
    server.korp().on("/auth1", "revoketoken", [&org](const corvane::test::ServerRequest& in,
                                                     corvane::test::ServerResponse& out) {
      org.signOut(in.json["tokenid"].stringValue());
      out.json(ns::Value(ns::Dictionary{}));
    });
    server.korp().on("/device", "onerasesuc", [](const corvane::test::ServerRequest&,
                                                 corvane::test::ServerResponse& out) {
      out.json(ns::Value(ns::Dictionary{}));
    });
  }

  corvane::test::TestCorvane& server() { return *server_; }
  corvane::test::TestServer& korp() { return server_->korp(); }
  PXDData& store() { return *store_; }

  static void waitFor(const std::function<bool()>& done) { ns::RunLoop::main().runUntil(done); }

  std::vector<std::string> notices() {
    ns::RunLoop::main().drain();
    std::lock_guard lock(noticeMutex_);
    return notices_;
  }

  // The server store as a first launch finds it: no server, no account.
  static void forgetServersAndAccounts() {
    auto context = PXDData::sharedInstance()->universalCoreDataOperator()->universalManagedObjectContext();
    context->performBlockAndWait([&] {
      for (const char* entity : {Account::kEntityName, ServerMessage::kEntityName})
        for (const auto& row : context->executeFetchRequest_error(cd::FetchRequest(entity))) context->deleteObject(row);
      EXPECT_TRUE(context->save());
    });
  }

  // The server record of an address in the server store; null when none.
  static std::shared_ptr<ServerMessage> serverRecord(const std::string& ip) {
    auto records = PXDData::getUnivsersalFetchResultWithFetchName_withFetchVariables(
        "FETCH_SERVERMESSAGE_BY_SERVERIP", ns::Dictionary{{"SERVERIP", ip}});
    return records.empty() ? nullptr : std::dynamic_pointer_cast<ServerMessage>(records.front());
  }
  static std::shared_ptr<ServerMessage> insertServerRecord(const std::string& ip) {
    auto context = PXDData::sharedInstance()->universalCoreDataOperator()->universalManagedObjectContext();
    std::shared_ptr<ServerMessage> made;
    context->performBlockAndWait([&] {
      made = std::dynamic_pointer_cast<ServerMessage>(
          cd::EntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(ServerMessage::kEntityName,
                                                                                        context));
      made->setServerIP(ip);
      made->setSaveIPTime(1);
      EXPECT_TRUE(context->save());
    });
    return made;
  }

 private:
  std::unique_ptr<corvane::test::TestCorvane> server_;
  std::shared_ptr<PXDData> store_;
  std::mutex noticeMutex_;
  std::vector<std::string> notices_;
};
