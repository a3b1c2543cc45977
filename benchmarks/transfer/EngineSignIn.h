// The engine's side of a benchmark against corvane-test-server: the
// account the server is started with, and each generation's store pointed
// at its server and signed in, as the application is after its sign-in.
#pragma once

#include <string>

#include "benchmarks/transfer/ServerProcess.h"
#include "benchmarks/transfer/TransferMeasures.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/account/PXDLoginRequest.h"
#include "newgen/store/PXDData.h"
#include "oldgen/requests/account/KMLoginRequest.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kits/reachability/Reachability.h"

namespace transfer_measures {

// What the server is started with and the engine is set to.
inline constexpr const char* kServerVersion = "6.0.10-20200101-1000";
// What the old generation's servers are.
inline constexpr const char* kOldServerVersion = "5.2.1-20190101-1000";
inline constexpr const char* kAccount = "alice";
inline constexpr const char* kPassword = "engine-benchmark-1";

// `package` holds the configuration and the server's sign-in key; `home` is
// the user's sandbox.
inline void signInEngine(const ServerProcess& server, const std::string& package, const std::string& home) {
  ns::Sandbox::setHome(home);
  ns::Bundle::setMainBundlePath(package);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  auto store = PXDData::sharedInstance();
  store->setSIpAddress(serverNetwork().address);
  store->setSUseHttps(serverNetwork().https);
  store->setSPortKORP(server.ports.at("korp"));
  store->setSPortVLSPFORMAT(server.ports.at("vlsp"));
  store->setServerVersion(kServerVersion);
  store->setSIsAvailableNetwork(true);
  auto manager = PXDRequestManager::sharedManager();
  auto login = PXDLoginRequest::initWithAccount_password_vcode_uuid_dynamicPwd_validcode_isSms(kAccount, kPassword, "",
                                                                                              "", {}, {}, false);
  auto answer = login->sendRequestNativeSyncResult();
  require(answer && (*answer)["userid"].isString() && (*answer)["tokenid"].isString(), "the sign-in failed");
  const std::string userID = (*answer)["userid"].string(), tokenID = (*answer)["tokenid"].string();
  manager->setUserID(userID);
  manager->setTokenID(tokenID);
  store->setSUserId(userID);
  store->setSTokenId(tokenID);
  store->setSFlagIsLogin(true);
}

// The old store pointed at an old server and signed in, as the old sign-in
// leaves it; `package` holds that server's sign-in key.
inline void signInOldStore(const ServerProcess& server, const std::string& package) {
  ns::Bundle::setMainBundlePath(package);
  auto store = KMData::sharedInstance();
  store->setSIpAddress(serverNetwork().address);
  store->setSUseHttps(serverNetwork().https);
  store->setSPortKORP(server.ports.at("korp"));
  store->setSPortVLSPFORMAT(server.ports.at("vlsp"));
  store->setSIsAvailableNetwork(true);
  auto answer = KMLoginRequest::initWithAccount_password_vcode_uuid(kAccount, kPassword, "", "")->sendRequestNativeSyncResult();
  require(answer && (*answer)["userid"].isString() && (*answer)["tokenid"].isString(), "the old sign-in failed");
  store->setSUserId((*answer)["userid"].string());
  store->setSTokenId((*answer)["tokenid"].string());
  store->setSFlagIsLogin(true);
}

}  // namespace transfer_measures
