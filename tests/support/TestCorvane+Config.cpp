#include "tests/support/TestCorvane.h"

namespace corvane::test {

void TestCorvane::addConfigResources() {
  korp_->on("/auth1", "refreshtoken", [this](const ServerRequest& in, ServerResponse& out) {
    const ns::Value& body = in.json;
    if (!body.isDictionary() || !body["tokenid"].isString() || !body["userid"].isString() ||
        !body["expirestype"].isInteger()) {
      return out.error(400, 400002, "invalid parameters");
    }
    auto user = org_->userForToken(body["tokenid"].string());
    if (!user || user->id != body["userid"].string()) return out.error(401, 401001, "token invalid");
    out.json(ns::Value(ns::Dictionary{{"expires", 3600}}));
  });
}

}  // namespace corvane::test
