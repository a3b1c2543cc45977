#include "tests/support/CloudAccountService.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/Base64.h"
#include "platform/security/RSA.h"
#include "tests/support/CorvaneRoutes.h"
#include "tests/support/TestCertificates.h"

namespace corvane::test {

namespace {

// The form's keys, sorted, with a duplicate reported.
void checkFormKeys(const ServerRequest& in, std::vector<std::string> expected, std::vector<std::string>& problems) {
  if (in.header("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0)
    problems.push_back("the body is not a form");
  std::vector<std::string> keys;
  for (const auto& [key, value] : in.form()) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  std::sort(expected.begin(), expected.end());
  if (keys != expected) {
    std::string names;
    for (const auto& key : expected) names += (names.empty() ? "\"" : ", \"") + key + "\"";
    problems.push_back("the form is not exactly " + names);
  }
}

RouteRule formRoute(std::string path, std::vector<std::string> keys, RouteCheck more = {}) {
  return {.resource = std::move(path),
          .ids = SessionIds::None,
          .body = BodyRule::any(),
          .check =
              [keys = std::move(keys), more = std::move(more)](const ServerRequest& in,
                                                               std::vector<std::string>& problems) {
                checkFormKeys(in, keys, problems);
                if (problems.empty() && more) more(in, problems);
              },
          .fullPath = true};
}

// The text the blocks of a Base64 "rsacode" read as under the private key;
// nothing when the text or a block does not decrypt.
std::optional<std::string> decryptedCode(const std::string& base64) {
  static const std::optional<sec::PrivateKey> key = sec::PrivateKey::fromPEM(cloudAccountKeyPair().privateKeyPem());
  auto cipher = ns::base64DecodedData(base64);
  if (!key || !cipher || cipher->size() % key->blockSize() != 0) return std::nullopt;
  std::string plain;
  for (std::size_t start = 0; start < cipher->size(); start += key->blockSize()) {
    auto block = sec::decryptPKCS1v15(*key, sec::ByteView(cipher->data() + start, key->blockSize()));
    if (!block || block->size() > key->blockSize() - 11) return std::nullopt;
    plain.append(block->begin(), block->end());
  }
  return plain;
}

}  // namespace

const TestCertificate& cloudAccountKeyPair() {
  static const TestCertificate pair = [] {
    CertificateSpec spec;
    spec.commonName = "Corvane cloud account key";
    spec.keyKind = KeyKind::RSA;
    spec.rsaBits = 1024;
    return makeSelfSigned(spec);
  }();
  return pair;
}

RouteTable cloudAccountRoutes() {
  return RouteTable({
      cloudTeamQueryRoute(),
      formRoute("/user/sendsmsv2", {"mobile", "rsacode"},
                [](const ServerRequest& in, std::vector<std::string>& problems) {
                  const std::string code = in.formValue("rsacode");
                  // Nothing to encrypt is no block at all.
                  if (code.empty() && in.formValue("mobile").empty()) return;
                  if (!isBase64InLines(code, 0)) {
                    problems.push_back("\"rsacode\" is not Base64 on one line");
                    return;
                  }
                  auto plain = decryptedCode(code);
                  if (!plain)
                    problems.push_back("\"rsacode\" is not whole blocks under the service's key");
                  else if (*plain != in.formValue("mobile"))
                    problems.push_back("\"rsacode\" reads \"" + *plain + "\", not \"mobile\"");
                }),
      formRoute("/user/registed", {"SMS", "password", "name", "mobile", "type", "source"},
                [](const ServerRequest& in, std::vector<std::string>& problems) {
                  if (in.formValue("name") != in.formValue("mobile"))
                    problems.push_back("\"name\" is not \"mobile\"");
                  if (in.formValue("type") != "1") problems.push_back("\"type\" is not \"1\"");
                  if (in.formValue("source") != "3") problems.push_back("\"source\" is not \"3\"");
                }),
      formRoute("/user/findpasswordsms", {"mobile"}),
      formRoute("/api/user/findpassword", {"SMS", "password", "mobile"}),
  });
}

namespace {
TestServerOptions serviceOptions() {
  TestServerOptions options;
  options.name = "cloud account service";
  options.https = true;
  options.routes = cloudAccountRoutes();
  return options;
}
}  // namespace

struct CloudAccountService::State {
  mutable std::mutex m;
  std::map<std::string, Account> accounts;
  std::map<std::string, std::string> codes;
  int issued = 0;
};

CloudAccountService::CloudAccountService() : state_(std::make_shared<State>()), server_(serviceOptions()) {
  answerAsTheService();
}

void CloudAccountService::answerAsTheService() {
  auto issueCode = [](State& state, const std::string& mobile) {
    std::string code = std::to_string(135790 + 1111 * ++state.issued);
    state.codes[mobile] = code;
  };
  auto codeRequest = [state = state_, issueCode](bool registered, const char* refusal) {
    return [state, issueCode, registered, refusal](const ServerRequest& in, ServerResponse& out) {
      const std::string mobile = in.formValue("mobile");
      std::lock_guard lock(state->m);
      if ((state->accounts.count(mobile) != 0) != registered)
        return out.json(ns::Value(ns::Dictionary{{"errorMessage", refusal}}));
      issueCode(*state, mobile);
      out.json(ns::Value(ns::Dictionary{}));
    };
  };
  server_.onPath("/user/sendsmsv2", "", codeRequest(false, "is registered"));
  server_.onPath("/user/findpasswordsms", "", codeRequest(true, "Not registered"));
  // The code last sent to the form's account, used up by the form.
  auto takesCode = [](State& state, const ServerRequest& in) {
    auto code = state.codes.find(in.formValue("mobile"));
    if (code == state.codes.end() || code->second != in.formValue("SMS")) return false;
    state.codes.erase(code);
    return true;
  };
  server_.onPath("/user/registed", "", [state = state_, takesCode](const ServerRequest& in, ServerResponse& out) {
    const std::string mobile = in.formValue("mobile");
    std::lock_guard lock(state->m);
    if (state->accounts.count(mobile)) return out.json(ns::Value(ns::Dictionary{{"errorMessage", "is registered"}}));
    if (!takesCode(*state, in)) return out.json(ns::Value(ns::Dictionary{{"errorMessage", "cant find"}}));
    const std::string n = std::to_string(state->accounts.size() + 1);
    Account account{in.formValue("password"), "cloud-user-" + n, "cloud-token-" + n};
    state->accounts[mobile] = account;
    out.json(ns::Value(ns::Dictionary{{"token", account.token}, {"uuid", account.uuid}}));
  });
  server_.onPath("/api/user/findpassword", "", [state = state_, takesCode](const ServerRequest& in, ServerResponse& out) {
    std::lock_guard lock(state->m);
    auto account = state->accounts.find(in.formValue("mobile"));
    if (account == state->accounts.end() || !takesCode(*state, in))
      return out.json(ns::Value(ns::Dictionary{{"errorMessage", "cant find"}}));
    account->second.password = in.formValue("password");
    out.json(ns::Value(ns::Dictionary{{"uuid", account->second.uuid}}));
  });
}

void CloudAccountService::addAccount(const std::string& mobile, const std::string& password) {
  std::lock_guard lock(state_->m);
  const std::string n = std::to_string(state_->accounts.size() + 1);
  state_->accounts[mobile] = {password, "cloud-user-" + n, "cloud-token-" + n};
}

std::optional<CloudAccountService::Account> CloudAccountService::account(const std::string& mobile) const {
  std::lock_guard lock(state_->m);
  auto it = state_->accounts.find(mobile);
  if (it == state_->accounts.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> CloudAccountService::codeSentTo(const std::string& mobile) const {
  std::lock_guard lock(state_->m);
  auto it = state_->codes.find(mobile);
  if (it == state_->codes.end()) return std::nullopt;
  return it->second;
}

std::string CloudAccountService::address() const {
  return "https://127.0.0.1:" + std::to_string(server_.port());
}

}  // namespace corvane::test
