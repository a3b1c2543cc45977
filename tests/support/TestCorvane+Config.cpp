/*
 * Answers token refreshes and requests for the outside application's address, and keeps that
 * address in the organisation. Each request reads the current address under the organisation's
 * mutex, so a test can change or clear it between requests.
 */
#include "tests/support/TestCorvane.h"

namespace corvane::test {

void TestCorvane::addConfigResources() {
  korp_->on("/auth1", "refreshtoken", [this](const ServerRequest& in, ServerResponse& out) {
    const ns::Value& body = in.json;
    // The body's shape is checked before the token, so a malformed request gets 400 even when its
    // token is invalid too.
    if (!body.isDictionary() || !body["tokenid"].isString() || !body["userid"].isString() ||
        !body["expirestype"].isInteger()) {
      return out.error(400, 400002, "invalid parameters");
    }
    auto user = org_->userForToken(body["tokenid"].string());
    if (!user || user->id != body["userid"].string()) return out.error(401, 401001, "token invalid");
    out.json(ns::Value(ns::Dictionary{{"expires", 3600}}));
  });
  korp_->on("/auth1", "getextappinfo", [this](const ServerRequest& in, ServerResponse& out) {
    // Here the token travels in the query and is checked first, so 401 comes before 400.
    auto user = org_->userForToken(in.queryValue("tokenid"));
    if (!user) return out.error(401, 401001, "token invalid");
    const ns::Value& body = in.json;
    if (!body.isDictionary() || !body["apptype"].isInteger() || body["apptype"].integerValue() != 1 ||
        !body["params"].isDictionary() || body["params"]["grant_type"] != ns::Value("client_credentials") ||
        body["params"]["scope"] != ns::Value("api_h5login")) {
      return out.error(400, 400002, "invalid parameters");
    }
    const std::optional<std::string> address = org_->extAppAddress();
    if (!address) return out.error(403, 403001, "the outside application is off");
    // The address signs the user in to the outside application.
    const std::string url = *address + (address->find('?') == std::string::npos ? "?" : "&") + "account=" + user->account;
    // The account starts a query or joins one: "/app" becomes "/app?account=alice" and "/app?x=1"
    // becomes "/app?x=1&account=alice".
    out.json(ns::Value(ns::Dictionary{{"value", ns::Dictionary{{"url", url}}}}));
  });
}

// Returns a copy taken under the lock, so a later change does not touch the caller's value.
std::optional<std::string> Organisation::extAppAddress() const {
  std::lock_guard<std::mutex> lock(mu_);
  return extAppAddress_;
}

void Organisation::setExtAppAddress(std::optional<std::string> address) {
  std::lock_guard<std::mutex> lock(mu_);
  extAppAddress_ = std::move(address);
}

}  // namespace corvane::test
