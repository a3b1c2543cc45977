// The access-control service's sign-in completions: the outside ticket, the
// security-device code and the terms of use.
#include "tests/support/TestCorvane.h"

namespace corvane::test {

void TestCorvane::addCertifyResources(CertifySettings settings) {
  Organisation& org = *org_;
  korp_->on("/auth1", "getbythirdparty", [&org, settings](const ServerRequest& in, ServerResponse& out) {
    if (in.json["thirdpartyid"].stringValue() != settings.thirdPartyId) {
      return out.error(401, 401003, "unknown authentication system");
    }
    const ns::Value& params = in.json["params"];
    // Without the device record the ticket travels inside "params".
    const bool wrapped = in.json["deviceinfo"].isNil();
    if (wrapped && params["ostype"].integerValue() != 1) return out.error(400, 400000, "ostype missing");
    const ns::Value& ticket = wrapped ? params["ticket"] : params;
    auto found = settings.tickets.find(ticket["ticket"].stringValue());
    if (found == settings.tickets.end()) return out.error(401, 401003, "ticket invalid");
    auto user = org.userByAccount(found->second);
    if (!user) return out.error(401, 401003, "ticket invalid");
    out.json(ns::Value(ns::Dictionary{{"userid", user->id}, {"tokenid", org.signIn(user->id)}}));
  });
  korp_->on("/auth1", "validatesecuritydevice", [settings](const ServerRequest& in, ServerResponse& out) {
    if (in.json["thirdpartyid"].stringValue() != settings.thirdPartyId) {
      return out.error(401, 401003, "unknown authentication system");
    }
    auto code = settings.deviceCodes.find(in.json["params"]["account"].stringValue());
    bool accepted = code != settings.deviceCodes.end() && in.json["params"]["key"].stringValue() == code->second;
    out.json(ns::Value(ns::Dictionary{{"result", accepted}}));
  });
  korp_->on("/user", "agreedtotermsofuse", [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = org.userForToken(in.queryValue("tokenid"));
    if (!user || (in.hasQuery("userid") && in.queryValue("userid") != user->id)) {
      return out.error(401, 401001, "invalid token");
    }
    out.json(ns::Value(ns::Dictionary{{"result", "ok"}}));
  });
}

}  // namespace corvane::test
