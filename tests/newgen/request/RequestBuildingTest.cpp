// URL texts, JSON bodies and HTTP requests as every new-generation request
// builds them.
#include <gtest/gtest.h>

#include "newgen/request/PXDBaseRequest.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"

namespace {

class RequestBuilding : public testing::Test {
 protected:
  void SetUp() override {
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    // Made first: the store copies its own session into the manager.
    PXDData::sharedInstance();
    auto manager = PXDRequestManager::sharedManager();
    manager->setIpAddress(std::string("srv.example.test"));
    manager->setUseHttps(false);
  }
  void TearDown() override { ns::Bundle::setMainBundlePath(""); }
  PXDBaseRequest request_;
};

struct URLCase {
  const char* name;
  std::int64_t port;
  std::optional<ns::Dictionary> params;
  std::optional<std::string> serverVersion;
  bool isNew;
  bool https;
  const char* expected;
};

TEST_F(RequestBuilding, URLTextsFollowThePortTheParametersAndTheServerVersion) {
  const ns::Dictionary both{{"method", "list"}, {"userid", "u-1"}, {"tokenid", "t-1"}};
  const URLCase cases[] = {
      {"one pair", 9999, ns::Dictionary{{"method", "list"}}, std::nullopt, true, false,
       "http://srv.example.test:9999/v1/dir?method=list"},
      {"https", 9124, ns::Dictionary{{"method", "list"}}, std::nullopt, true, true,
       "https://srv.example.test:9124/v1/dir?method=list"},
      {"port -1", -1, ns::Dictionary{{"method", "list"}}, std::nullopt, true, false,
       "http://srv.example.test/v1/dir?method=list"},
      {"no parameters", 9999, std::nullopt, std::nullopt, true, false, "http://srv.example.test:9999/v1/dir"},
      {"empty parameters", 9999, ns::Dictionary{}, std::nullopt, true, false, "http://srv.example.test:9999/v1/dir"},
      {"6.0.7 drops userid", 9999, both, "6.0.7", true, false,
       "http://srv.example.test:9999/v1/dir?method=list&tokenid=t-1"},
      {"6.0.10 drops userid", 9999, both, "6.0.10-20200101-1000", true, false,
       "http://srv.example.test:9999/v1/dir?method=list&tokenid=t-1"},
      {"6.0.6 keeps userid", 9999, both, "6.0.6", true, false,
       "http://srv.example.test:9999/v1/dir?method=list&userid=u-1&tokenid=t-1"},
      {"no version keeps userid", 9999, both, std::nullopt, true, false,
       "http://srv.example.test:9999/v1/dir?method=list&userid=u-1&tokenid=t-1"},
      {"not new keeps userid", 9999, both, "6.0.7", false, false,
       "http://srv.example.test:9999/v1/dir?method=list&userid=u-1&tokenid=t-1"},
      {"userid without tokenid stays", 9999, ns::Dictionary{{"method", "list"}, {"userid", "u-1"}}, "7.0.0", true, false,
       "http://srv.example.test:9999/v1/dir?method=list&userid=u-1"},
      // Values cannot add keys: "&", "=", spaces and non-ASCII are escaped.
      {"escaped values", 9999, ns::Dictionary{{"method", "a b&c=d"}, {"name", "文"}}, std::nullopt, true, false,
       "http://srv.example.test:9999/v1/dir?method=a%20b%26c%3Dd&name=%E6%96%87"},
      {"numbers as text", 9999, ns::Dictionary{{"stamp", 0}, {"flag", true}}, std::nullopt, true, false,
       "http://srv.example.test:9999/v1/dir?stamp=0&flag=1"},
  };
  for (const URLCase& c : cases) {
    SCOPED_TRACE(c.name);
    PXDData::sharedInstance()->setServerVersion(c.serverVersion);
    PXDRequestManager::sharedManager()->setUseHttps(c.https);
    EXPECT_EQ(request_.requestStringWithRequestMethod_port_params_isNew(PXDBaseRequest::openapiVersion() + "/dir",
                                                                         c.port, c.params, c.isNew),
              c.expected);
  }
}

TEST_F(RequestBuilding, TheExplicitAddressFormIgnoresTheManager) {
  EXPECT_EQ(request_.requestStringWithRequestMethod_port_params_ip_useHttps_isNew(
                "v1/auth1", 443, ns::Dictionary{{"method", "getconfig"}}, "10.0.0.9", true, true),
            "https://10.0.0.9:443/v1/auth1?method=getconfig");
}

TEST_F(RequestBuilding, TheCustomerEditionRewritesTheAddressExceptWithoutAPort) {
  auto store = PXDData::sharedInstance();
  store->setIsKestro(true);
  store->setCertifyCustomerMessageDic(ns::Dictionary{{"ip", "10.1.2.3"}, {"CertifyMark", "cm-"}});
  const ns::Dictionary params{{"method", "list"}};
  EXPECT_EQ(request_.requestStringWithRequestMethod_port_params_isNew("v1/dir", 9999, params, true),
            "http://10.1.2.3:cm-9999/v1/dir?method=list");
  EXPECT_EQ(request_.requestStringWithRequestMethod_port_params_isNew("v1/dir", -1, params, true),
            "http://srv.example.test/v1/dir?method=list");
}

TEST_F(RequestBuilding, TheCloudEditionUsesItsFixedAddressWithoutTheUserIDRule) {
  PXDData::sharedInstance()->setServerVersion(std::string("6.0.7"));
  const ns::Dictionary both{{"userid", "u"}, {"tokenid", "t"}};
  // The package's "cloudServer" address.
  EXPECT_EQ(request_.PXC_LoginRequestStringWithRequestMethod_port_params("v1/auth1", 9999, both),
            "https://cloud.corvane.invalid:9999/v1/auth1?userid=u&tokenid=t");
  EXPECT_EQ(request_.PXC_LoginRequestStringWithRequestMethod_port_params("v1/auth1", -1, std::nullopt),
            "https://cloud.corvane.invalid/v1/auth1");
}

TEST_F(RequestBuilding, BodiesArePrettyJSONWithSortedKeys) {
  auto body = PXDBaseRequest::bodyDataWithJsonParams(ns::Dictionary{{"b", 1}, {"a", ns::Dictionary{{"y", "文"}, {"x", 2}}}});
  ASSERT_TRUE(body);
  EXPECT_EQ(std::string(body->begin(), body->end()),
            "{\n  \"a\" : {\n    \"x\" : 2,\n    \"y\" : \"文\"\n  },\n  \"b\" : 1\n}");
  EXPECT_FALSE(PXDBaseRequest::bodyDataWithJsonParams(std::nullopt));
}

TEST_F(RequestBuilding, RequestsTakeTheMethodCodeTheHeaderFieldsAndTheBody) {
  struct Case {
    std::int64_t code;
    const char* method;
  };
  for (Case c : {Case{0, "POST"}, Case{1, "GET"}, Case{2, "PUT"}, Case{5, "GET"}, Case{-1, "GET"}}) {
    SCOPED_TRACE(c.code);
    ns::URLRequest r = PXDBaseRequest::requestWithRequestString_isPOST_headFields_body("http://h:1/v1/x", c.code,
                                                                                      std::nullopt, std::nullopt);
    EXPECT_EQ(r.HTTPMethod(), c.method);
    EXPECT_EQ(r.timeoutInterval(), 3);
    EXPECT_TRUE(r.headerFields().empty());
    EXPECT_FALSE(r.HTTPBody());
  }
  ns::Data body{'{', '}'};
  ns::URLRequest r = PXDBaseRequest::requestWithRequestString_isPOST_headFields_body(
      "http://h:1/v1/x?method=a", 0, ns::Dictionary{{"X-Request-MAC", "m"}}, body);
  EXPECT_EQ(r.URLString(), "http://h:1/v1/x?method=a");
  EXPECT_EQ(r.headerFields().size(), 1u);
  EXPECT_EQ(r.valueForHTTPHeaderField("X-Request-MAC"), "m");
  EXPECT_EQ(r.HTTPBody(), body);
  // A text that is not a URL gives a request without one.
  EXPECT_FALSE(PXDBaseRequest::requestWithRequestString_isPOST_headFields_body("http://a b/", 0, std::nullopt,
                                                                               std::nullopt)
                   .URL());
}

}  // namespace
