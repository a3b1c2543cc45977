// Where the benchmarks of the new generation's roads start: its store signed
// in as alice against a local Corvane in this process, the home in the run's
// scratch folder, the built package (CORVANE_PACKAGE_DIR of the program),
// Wi-Fi.
#pragma once

#include <functional>
#include <memory>

#include "benchmarks/ScratchDir.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kits/reachability/Reachability.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TestCorvane.h"

// The server gets its routes from `resources` before the store signs in.
inline std::unique_ptr<corvane::test::TestCorvane> signedInLocalCorvane(
    const ScratchDir& home, const std::function<void(corvane::test::TestCorvane&)>& resources) {
  ns::Sandbox::setHome(home.file("home"));
  ns::Bundle::setMainBundlePath(CORVANE_PACKAGE_DIR);
  kit::Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  corvane::test::TestCorvaneOptions options;
  options.failTestOnViolation = false;
  auto server = std::make_unique<corvane::test::TestCorvane>(options);
  resources(*server);
  auto store = PXDData::sharedInstance();
  corvane::test::pointStoreAtServerSignedInAsAlice(*server, *store, nullptr);
  store->setSFlagIsLogin(true);
  return server;
}
