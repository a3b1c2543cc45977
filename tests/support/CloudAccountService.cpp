#include "tests/support/CloudAccountService.h"

#include <algorithm>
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

CloudAccountService::CloudAccountService() : server_(serviceOptions()) {}

std::string CloudAccountService::address() const {
  return "https://127.0.0.1:" + std::to_string(server_.port());
}

}  // namespace corvane::test
