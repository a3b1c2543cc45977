// The access-control service's sign-in completions: the outside ticket, the
// security-device code, the user's record, the branding section and the
// terms of use.
#include <memory>
#include <mutex>

#include "tests/support/TestCorvane.h"

namespace corvane::test {

namespace {

// What the routes share: the settings, and acceptances as they come.
struct CertifyState {
  // Guards the map, which the acceptance route writes and the user route reads.
  std::mutex mu;
  std::map<std::string, bool> agreedTermsOfUse;
};

}  // namespace

void TestCorvane::addCertifyResources(CertifySettings settings) {
  Organisation& org = *org_;
  // The handlers share ownership of this state, so it outlives this call. The settings are copied
  // into each handler instead, and later changes to the caller's object do not reach them.
  auto state = std::make_shared<CertifyState>();
  state->agreedTermsOfUse = settings.agreedTermsOfUse;
  korp_->on("/auth1", "getbythirdparty", [&org, settings](const ServerRequest& in, ServerResponse& out) {
    if (in.json["thirdpartyid"].stringValue() != settings.thirdPartyId) {
      return out.error(401, 401003, "unknown authentication system");
    }
    const ns::Value& params = in.json["params"];
    // Without the device record the ticket travels inside "params".
    const bool wrapped = in.json["deviceinfo"].isNil();
    if (wrapped && params["ostype"].integerValue() != 1) return out.error(400, 400000, "ostype missing");
    // With a device record, params is {"ticket": t}; without one it is {"ostype": 1, "ticket":
    // {"ticket": t}}. Either way the lookup below reads t from the "ticket" key of what is chosen
    // here.
    const ns::Value& ticket = wrapped ? params["ticket"] : params;
    auto found = settings.tickets.find(ticket["ticket"].stringValue());
    if (found == settings.tickets.end()) return out.error(401, 401003, "ticket invalid");
    // A ticket stands for an account name. An account the organisation does not know gets the same
    // answer as an unknown ticket.
    auto user = org.userByAccount(found->second);
    if (!user) return out.error(401, 401003, "ticket invalid");
    out.json(ns::Value(ns::Dictionary{{"userid", user->id}, {"tokenid", org.signIn(user->id)}}));
  });
  korp_->on("/auth1", "validatesecuritydevice", [settings](const ServerRequest& in, ServerResponse& out) {
    if (in.json["thirdpartyid"].stringValue() != settings.thirdPartyId) {
      return out.error(401, 401003, "unknown authentication system");
    }
    auto code = settings.deviceCodes.find(in.json["params"]["account"].stringValue());
    // An unknown account and a wrong key both give a normal answer with result false, not an error
    // status.
    bool accepted = code != settings.deviceCodes.end() && in.json["params"]["key"].stringValue() == code->second;
    out.json(ns::Value(ns::Dictionary{{"result", accepted}}));
  });
  // The session's user, or the session error already written.
  auto sessionUser = [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = org.userForToken(in.queryValue("tokenid"));
    // The userid in the query is optional, but when present it must be the token's user. On an
    // empty result the caller must return at once, as the answer is already written.
    if (!user || (in.hasQuery("userid") && in.queryValue("userid") != user->id)) {
      out.error(401, 401001, "invalid token");
      return std::optional<OrgUser>();
    }
    return user;
  };
  korp_->on("/user", "agreedtotermsofuse", [sessionUser, state, settings](const ServerRequest& in,
                                                                          ServerResponse& out) {
    auto user = sessionUser(in, out);
    if (!user) return;
    // Only "ok" records the acceptance; another result is sent back as it is and leaves the user's
    // record unchanged.
    if (settings.agreementResult == "ok") {
      std::lock_guard lock(state->mu);
      state->agreedTermsOfUse[user->account] = true;
    }
    out.json(ns::Value(ns::Dictionary{{"result", settings.agreementResult}}));
  });
  korp_->on("/user", "get", [&org, sessionUser, state, settings](const ServerRequest& in, ServerResponse& out) {
    auto user = sessionUser(in, out);
    if (!user) return;
    ns::Dictionary record = userRecord(org, *user);
    {
      std::lock_guard lock(state->mu);
      // An account without an entry gets no field at all, which differs from false. After an
      // accepted agreement the field is true.
      if (auto agreed = state->agreedTermsOfUse.find(user->account); agreed != state->agreedTermsOfUse.end())
        record.set("agreedtotermsofuse", agreed->second);
    }
    // Read without the lock, because this handler's copy of the settings does not change.
    if (auto need = settings.needSecondAuth.find(user->account); need != settings.needSecondAuth.end())
      record.set("needsecondauth", need->second);
    out.json(ns::Value(record));
  });
  korp_->on("/config", "getoemconfigbysection", [sessionUser, settings](const ServerRequest& in, ServerResponse& out) {
    if (!sessionUser(in, out)) return;
    if (in.json["section"].stringValue() != "corvane") return out.error(400, 400002, "invalid section");
    if (settings.brandingErrcode) {
      // The HTTP status is the error code without its last three digits: 403001 gives 403.
      return out.error(static_cast<int>(*settings.brandingErrcode / 1000), *settings.brandingErrcode,
                       "section not offered");
    }
    out.json(ns::Value(ns::Dictionary{{"autoPopUserAgreement", settings.autoPopUserAgreement},
                                      {"agreementText", settings.agreementText}}));
  });
}

}  // namespace corvane::test
