#include "tests/support/TestCorvane.h"

namespace corvane::test {

TestCorvane::TestCorvane(TestCorvaneOptions options)
    : options_(std::move(options)), org_(Organisation::seeded(options_.alicePassword)) {
  auto serverOptions = [&](const char* name) {
    TestServerOptions o;
    o.name = name;
    o.https = options_.https;
    o.certificate = options_.certificate;
    o.prefix = options_.prefix;
    return o;
  };
  korp_ = std::make_unique<TestServer>(serverOptions("korp"));
  vlsp_ = std::make_unique<TestServer>(serverOptions("vlsp"));

  korp_->on("/auth1", "getconfig", [this](const ServerRequest&, ServerResponse& out) {
    out.json(ns::Value(serverConfig()));
  });
  // The access-control probe is under the prefix; the file service's is the
  // bare "ping".
  auto pong = [](const ServerRequest&, ServerResponse& out) { out.json(ns::Value(ns::Dictionary{})); };
  korp_->on("/ping", "", pong);
  vlsp_->onPath("/ping", "", pong);
}

TestCorvane::~TestCorvane() = default;

ns::Dictionary TestCorvane::serverConfig() const {
  ns::Dictionary d;
  d.set("server_version", options_.serverVersion);
  d.set("https", options_.https);
  d.set("vcode_login_config", ns::Dictionary{{"isenable", false}, {"passwderrcnt", 0}});
  d.set("dualfactor_auth_server_status", ns::Dictionary{{"auth_by_sms", false},
                                                        {"auth_by_email", false},
                                                        {"auth_by_OTP", false},
                                                        {"auth_by_Ukey", false}});
  d.set("vcode_server_status", ns::Dictionary{{"send_vcode_by_sms", 0}, {"send_vcode_by_email", 0}});
  d.set("enable_secret_mode", 0);
  d.set("enable_doc_comment", 1);
  d.set("enable_outlink_watermark", false);
  d.set("extapp", ns::Dictionary{{"enable_dirozorododu", 0}});
  d.set("strong_pwd_length", 8);
  return d;
}

}  // namespace corvane::test
