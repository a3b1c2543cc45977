// URL texts, bodies and HTTP requests as the old requests build them over the
// old request manager's session; the address rewrite, the HTTPS rule and the
// version comparison of the old store; the listing converter.
#include <gtest/gtest.h>

#include <cstring>

#include "oldgen/request/KMBaseRequest.h"
#include "oldgen/request/KMListRequestConverter.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/store/KMData.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"

namespace {

class OldBuilding : public testing::Test {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    store_ = KMData::sharedInstance();
    store_->setSIpAddress(std::string("srv.example.test"));
    store_->setSUseHttps(false);
    store_->setCertifyCustomerMessageDic(ns::Dictionary{{"ip", "10.1.2.3"}, {"CertifyMark", "cm-"}, {"IsHttps", true}});
  }
  void TearDown() override {
    store_->setIsKestro(false);
    store_->setCertifyCustomerMessageDic(std::nullopt);
    ns::Bundle::setMainBundlePath("");
  }
  std::shared_ptr<KMData> store_;
  KMBaseRequest request_;
};

struct URLCase {
  const char* name;
  std::int64_t port;
  std::optional<ns::Dictionary> params;
  bool https;
  bool kestro;
  const char* expected;
};

TEST_F(OldBuilding, URLTextsFollowThePortTheParametersTheSchemeAndTheEdition) {
  const URLCase cases[] = {
      {"port -1", -1, ns::Dictionary{{"method", "list"}}, false, false, "http://srv.example.test/v1/dir?method=list"},
      {"no parameters", 9124, std::nullopt, false, false, "http://srv.example.test:9124/v1/dir"},
      {"empty parameters", 9124, ns::Dictionary{}, false, false, "http://srv.example.test:9124/v1/dir"},
      {"two parameters", 9124, ns::Dictionary{{"method", "list"}, {"docid", "d-1"}}, false, false,
       "http://srv.example.test:9124/v1/dir?method=list&docid=d-1"},
      {"a number value", 9999, ns::Dictionary{{"expirestype", 2}}, false, false,
       "http://srv.example.test:9999/v1/dir?expirestype=2"},
      {"https", 9999, ns::Dictionary{{"method", "list"}}, true, false, "https://srv.example.test:9999/v1/dir?method=list"},
      {"Kestro with a port", 9999, ns::Dictionary{{"method", "list"}}, false, true,
       "http://10.1.2.3:cm-9999/v1/dir?method=list"},
      {"Kestro without a port", -1, ns::Dictionary{{"method", "list"}}, false, true,
       "http://srv.example.test/v1/dir?method=list"},
      // Values cannot add keys.
      {"escaped values", 9124, ns::Dictionary{{"name", "a&b=c"}}, false, false,
       "http://srv.example.test:9124/v1/dir?name=a%26b%3Dc"},
  };
  for (const URLCase& c : cases) {
    SCOPED_TRACE(c.name);
    store_->setSUseHttps(c.https);
    store_->setIsKestro(c.kestro);
    EXPECT_EQ(request_.requestStringWithRequestMethod_port_params("v1/dir", c.port, c.params), c.expected);
  }
}

TEST_F(OldBuilding, TheSessionReachesTheBuildersThroughTheManager) {
  store_->setSIpAddress(std::string("other.example.test"));
  store_->setSUseHttps(true);
  store_->setSPortKORP(9998);
  store_->setSPortVLSPFORMAT(9123);
  store_->setSUserId(std::string("u-7"));
  store_->setSTokenId(std::string("t-7"));
  auto manager = KMRequestManager::sharedManager();
  EXPECT_EQ(manager->ipAddress(), "other.example.test");
  EXPECT_TRUE(manager->useHttps());
  EXPECT_EQ(manager->sPortKORP(), 9998u);
  EXPECT_EQ(manager->sPortVLSPFORMAT(), 9123u);
  EXPECT_EQ(manager->userID(), "u-7");
  EXPECT_EQ(manager->tokenID(), "t-7");
  EXPECT_EQ(request_.requestStringWithRequestMethod_port_params("v1/x", 9998, std::nullopt),
            "https://other.example.test:9998/v1/x");
  // An explicit server is taken as given.
  EXPECT_EQ(request_.requestStringWithRequestMethod_port_params_ip_useHttps("v1/x", 1, std::nullopt, "h", false),
            "http://h:1/v1/x");
}

TEST_F(OldBuilding, TheCloudBuilderTakesTheConfiguredAddressWhateverTheScheme) {
  store_->setSUseHttps(false);
  EXPECT_EQ(request_.PXC_LoginRequestStringWithRequestMethod_port_params("v1/auth1", 9999,
                                                                        ns::Dictionary{{"method", "getnew"}}),
            "https://cloud.corvane.invalid:9999/v1/auth1?method=getnew");
  store_->setIsKestro(true);
  EXPECT_EQ(request_.PXC_LoginRequestStringWithRequestMethod_port_params("v1/auth1", -1, std::nullopt),
            "https://cloud.corvane.invalid/v1/auth1");
}

TEST_F(OldBuilding, RequestsTakeTheMethodCodeTheHeaderFieldsAndTheBody) {
  const struct {
    std::int64_t code;
    const char* method;
  } methods[] = {{0, "POST"}, {1, "GET"}, {2, "PUT"}, {3, "GET"}, {-1, "GET"}};
  for (const auto& m : methods) {
    SCOPED_TRACE(m.code);
    auto r = KMBaseRequest::requestWithRequestString_isPOST_headFields_body("http://h/x", m.code, std::nullopt,
                                                                           std::nullopt);
    EXPECT_EQ(r.HTTPMethod(), m.method);
    EXPECT_DOUBLE_EQ(r.timeoutInterval(), 3);
    EXPECT_FALSE(r.HTTPBody());
  }
  auto body = KMBaseRequest::bodyDataWithJsonParams(ns::Dictionary{{"b", 1}, {"a", 2}});
  ASSERT_TRUE(body);
  EXPECT_EQ(std::string(body->begin(), body->end()), "{\n  \"a\" : 2,\n  \"b\" : 1\n}");
  EXPECT_FALSE(KMBaseRequest::bodyDataWithJsonParams(std::nullopt));
  auto r = KMBaseRequest::requestWithRequestString_isPOST_headFields_body(
      "http://h/x", 0, ns::Dictionary{{"X-Request-MAC", "m"}}, body);
  EXPECT_EQ(r.valueForHTTPHeaderField("X-Request-MAC"), "m");
  ASSERT_TRUE(r.HTTPBody());
  EXPECT_EQ(*r.HTTPBody(), *body);
}

TEST_F(OldBuilding, TheKestroRewriteTheHTTPSRuleAndTheVersionComparison) {
  EXPECT_EQ(KMData::modifyKestroUrl("https://host.example.test:9999/api/x?a=1"), "https://10.1.2.3:cm-9999/api/x?a=1");
  EXPECT_FALSE(KMData::modifyKestroUrl("https://host.example.test/api/x"));

  const struct {
    std::int64_t korp, vlsp;
    bool kestro;
    std::optional<ns::Dictionary> entry;
    bool https;
  } rules[] = {{9998, 9123, false, std::nullopt, false},
               {9998, 9124, false, std::nullopt, true},
               {9999, 9123, false, std::nullopt, true},
               {9998, 9124, true, ns::Dictionary{}, false},
               {9998, 9123, true, ns::Dictionary{{"IsHttps", true}}, true}};
  for (const auto& r : rules) {
    SCOPED_TRACE(std::to_string(r.korp) + "/" + std::to_string(r.vlsp) + (r.kestro ? " Kestro" : ""));
    store_->setIsKestro(r.kestro);
    store_->setCertifyCustomerMessageDic(r.entry);
    EXPECT_EQ(KMData::checkIsUseHttpsKorpPort_VlspPort(r.korp, r.vlsp), r.https);
  }

  const std::string newer = "5.0.13-20170518-5877";
  const struct {
    std::optional<std::string> first, second;
    bool atLeast;
  } versions[] = {{newer, newer, true},
                  {std::string("5.0.12-20170518-5877"), newer, false},
                  {std::string("4.9.9"), std::string("5.0.0"), false},
                  {std::string("6.0.0"), newer, true},
                  {std::string("5.0"), std::string("5.0.1"), true},
                  {std::string("5.0.1"), std::string("5.0"), true},
                  {std::string("5.0.13"), newer, true},
                  {std::nullopt, newer, false},
                  {newer, std::nullopt, false}};
  for (const auto& v : versions) {
    SCOPED_TRACE(v.first.value_or("(none)") + " vs " + v.second.value_or("(none)"));
    EXPECT_EQ(KMData::compareVersionIsBiggerFirstNumBer_SecondNumber(v.first, v.second), v.atLeast);
  }
}

TEST(OldListConverter, FoldersComeFirstThenFilesInServerOrder) {
  auto convert = KMListRequestConverter().completion();
  auto data = [](const char* text) { return std::optional<ns::Data>(ns::Data(text, text + std::strlen(text))); };
  auto names = [](const std::optional<ns::Value>& v) {
    std::vector<std::string> out;
    for (const auto& e : v->array()) out.push_back(e.stringValue());
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names(convert(data(R"({"dirs":["a","b"],"files":["c"]})"))), (V{"a", "b", "c"}));
  EXPECT_EQ(names(convert(data(R"({"files":["c"]})"))), (V{"c"}));
  EXPECT_EQ(names(convert(data(R"({"dirs":"x","files":["c"]})"))), (V{"c"}));
  EXPECT_EQ(names(convert(data("not json"))), V{});
  EXPECT_FALSE(convert(std::nullopt));
}

// The old store's state before anything loads or sets it: the switches
// that start on, the ports under their own keys falling back to the package
// configuration, and the working state both stores keep.
TEST(OldStoreState, StartValuesAndWhatTheGettersFallBackTo) {
  ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
  auto store = KMData::sharedInstance();
  EXPECT_TRUE(store->sWifiOnly());
  EXPECT_TRUE(store->sCellularWarning());
  EXPECT_TRUE(store->isAutoSaveWiFiOnly());
  EXPECT_TRUE(store->wifiPromptAppeared());
  EXPECT_EQ(store->sDeviceToken(), "empty");
  EXPECT_FALSE(store->isAlertAppeared());
  EXPECT_EQ(store->chooseAlertStatus(), 0);
  // The package configuration's "ports" until a port is kept.
  EXPECT_EQ(store->sKORPPort(), 9999u);
  EXPECT_EQ(store->sVLSPFormatPort(), 9124u);
  store->setSKORPPort(9998);
  EXPECT_EQ(store->sKORPPort(), 9998u);
  EXPECT_EQ(store->currentUser(), "(null)@(null)");
  store->setSAccount(std::string("alice"));
  store->setSEname(std::string("corp"));
  EXPECT_EQ(store->currentUser(), "alice@corp");
  // The work queues are serial and made once.
  auto preview = store->previewQueue();
  ASSERT_TRUE(preview);
  EXPECT_EQ(store->previewQueue(), preview);
  EXPECT_NE(store->thumbnailQueue(), preview);
  EXPECT_NE(store->shortHandleQueue(), store->thumbnailQueue());
  // The old store's state is its own, not the new store's.
  store->setIsDeleting(true);
  EXPECT_FALSE(PXDData::sharedInstance()->isDeleting());
  ns::Bundle::setMainBundlePath("");
}

}  // namespace
