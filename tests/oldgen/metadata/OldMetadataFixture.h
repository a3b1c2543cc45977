// The old local Corvane with its comment, lock, message, watermark and
// quota calls, alice signed in on the old store, and what the old metadata
// checks show written down (alerts, toasts, sign-outs, in order).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oldgen/request/KMRequestManager.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLResponse.h"
#include "tests/oldgen/request/OldRequestFixture.h"

using Lines = std::vector<std::string>;
using Net = ns::NetworkKind;

inline const std::string kServerText = "服务器的原话";

inline std::string alert(const std::string& message) { return "alert:提示|" + message + "|好"; }
inline std::string toast(const std::string& text) { return "notice:" + text + "|哭脸"; }
inline std::string passwordOffer(const std::string& question) { return "alert:登录失败|" + question + "|否|是"; }

class OldMetadataFixture : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    corvane().addEntryResources();
    corvane().addPermissionAndMessageResources();
    corvane().addMetadataResources();
    corvane().addLockAndTagResources();
    corvane().addQuotaResources({{100, 10}, {200, 20}});
    store().setSUserId(aliceId());
    store().setSTokenId(corvane().signIn("alice"));
  }
  void TearDown() override {
    kit::Reachability::setDeviceNetwork(Net::WiFi);
    OldRequestFixture::TearDown();
  }

  std::string aliceId() { return corvane().organisation().userByAccount("alice")->id; }
  std::string docid(const std::string& namePath) {
    auto e = corvane().organisation().entryAtNamePath(namePath);
    EXPECT_TRUE(e) << namePath;
    return e ? e->docid : std::string();
  }
  static bool isLive(const KMBaseRequest* request) {
    for (const auto& r : KMRequestManager::sharedManager()->requests())
      if (r.get() == request) return true;
    return false;
  }

  static std::optional<ns::Data> body(const std::string& text) { return ns::Data(text.begin(), text.end()); }
  static ns::URLResponsePtr status(long code) {
    return std::make_shared<ns::HTTPURLResponse>("http://127.0.0.1/", code, "HTTP/1.1", ns::HTTPHeaderFields());
  }
  static ns::ErrorPtr urlError(long code) { return ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, code); }

  // What one check of the request showed and did, on the device's network;
  // the request is listed first, as a run leaves it until its check.
  Lines checked(const std::shared_ptr<KMBaseRequest>& request, const std::optional<ns::Data>& data,
                const ns::URLResponsePtr& response, const ns::ErrorPtr& error = nullptr, Net network = Net::WiFi) {
    performer().calls.clear();
    performer().alertBlocks.clear();
    KMRequestManager::sharedManager()->addRequest(request);
    kit::Reachability::setDeviceNetwork(network);
    request->checkDataException_withResponse_withError(data, response, error);
    kit::Reachability::setDeviceNetwork(Net::WiFi);
    return performer().recorded();
  }
};
