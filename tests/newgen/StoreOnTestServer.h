// The new store pointed at a local server with alice signed in: where every
// suite that sends requests as a signed-in user starts.
#pragma once

#include <string>

#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDData.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

// A session of alice the server handed out, as a launch finds it stored:
// the ids, and the server's version that the server store gives back with
// its configuration.
inline void storeSessionOfAlice(TestCorvane& server, PXDData& store) {
  store.setSUserId(server.organisation().userByAccount("alice")->id);
  store.setSTokenId(server.signIn("alice"));
  store.setServerVersion(server.options().serverVersion);
}

inline void pointStoreAtServerSignedInAsAlice(TestCorvane& server, PXDData& store,
                                              DataStoreCore::NoticePresenter notices) {
  store.setSIpAddress(std::string("127.0.0.1"));
  store.setSUseHttps(false);
  store.setSPortKORP(server.korp().port());
  store.setSPortVLSPFORMAT(server.vlsp().port());
  store.setServerVersion(server.options().serverVersion);
  store.setSIsAvailableNetwork(true);
  // A session starts with no refusal of an earlier one standing.
  store.setIsIPDisabled(false);
  store.setIsAlertAppeared(false);
  store.setNoticePresenter(std::move(notices));
  auto manager = PXDRequestManager::sharedManager();
  manager->setUserID(server.organisation().userByAccount("alice")->id);
  manager->setTokenID(server.signIn("alice"));
}

}  // namespace corvane::test
