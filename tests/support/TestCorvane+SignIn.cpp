// The sign-in calls of the access-control service. The server holds the
// private key of the pair whose certificate the client's package carries as
// "public_key.der", and reads the password only by decrypting it.
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/foundation/Base64.h"
#include "tests/support/RouteRules.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

struct TestCorvane::SignInState {
  std::mutex mu;
  std::map<std::string, std::string> tickets;  // ticket → account
  std::uint64_t counter = 0;
  SignInSettings settings;
  std::map<std::string, int> refusedPasswords;  // account → count

  // Whether the account's sign-in needs the image code now (lock held).
  bool imageCodeDemanded(const std::string& account) const {
    if (!settings.imageCodeAfterFailures) return false;
    auto found = refusedPasswords.find(account);
    return (found == refusedPasswords.end() ? 0 : found->second) >= *settings.imageCodeAfterFailures;
  }
};

void TestCorvane::setSignInSettings(SignInSettings settings) {
  if (!signIn_) throw std::logic_error("addSignInResources first");
  std::lock_guard lock(signIn_->mu);
  signIn_->settings = std::move(settings);
  signIn_->refusedPasswords.clear();
}

std::optional<std::string> TestCorvane::decryptPassword(const std::string& privateKeyPem,
                                                        const std::string& base64Text) {
  // The encoder's line breaks are not part of the cipher text.
  std::string joined;
  for (char c : base64Text)
    if (c != '\n') joined.push_back(c);
  auto cipher = ns::base64DecodedData(joined);
  if (!cipher || cipher->empty()) return std::nullopt;

  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(privateKeyPem.data(), static_cast<int>(privateKeyPem.size())),
                                                 &BIO_free);
  if (!bio) return std::nullopt;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr),
                                                           &EVP_PKEY_free);
  if (!key) return std::nullopt;
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                  &EVP_PKEY_CTX_free);
  if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
    return std::nullopt;
  size_t length = 0;
  if (EVP_PKEY_decrypt(ctx.get(), nullptr, &length, cipher->data(), cipher->size()) <= 0) return std::nullopt;
  std::string plain(length, '\0');
  if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length, cipher->data(),
                       cipher->size()) <= 0)
    return std::nullopt;
  plain.resize(length);
  return plain;
}

std::string TestCorvane::issueTicket(const std::string& account) {
  if (!signIn_) throw std::logic_error("addSignInResources first");
  std::lock_guard lock(signIn_->mu);
  std::string ticket = "ST-" + std::to_string(++signIn_->counter) + "-corvane-test";
  signIn_->tickets[ticket] = account;
  return ticket;
}

void TestCorvane::addSignInResources(std::string privateKeyPem) {
  signIn_ = std::make_shared<SignInState>();
  Organisation& org = *org_;
  // The user the account and password of a call name, or the error already
  // written.
  auto checkedUser = [&org, privateKeyPem](const ServerRequest& in, ServerResponse& out) -> std::optional<OrgUser> {
    const ns::Value& account = in.json["account"];
    const ns::Value& password = in.json["password"];
    if (!in.json.isDictionary() || !account.isString() || !password.isString() || !in.json["deviceinfo"].isDictionary()) {
      out.error(400, 400002, "invalid params");
      return std::nullopt;
    }
    auto plain = decryptPassword(privateKeyPem, password.string());
    auto user = org.userByAccount(account.string());
    if (!plain || !user || user->password != *plain) {
      out.error(401, 401003, "用户名或密码不正确");
      return std::nullopt;
    }
    return user;
  };
  auto session = [&org](const OrgUser& user) {
    return ns::Value(ns::Dictionary{{"userid", user.id}, {"tokenid", org.signIn(user.id)}, {"expires", 3600}});
  };
  auto state = signIn_;
  // Servers before 6 take the sign-in without the second factor.
  const bool takesFactors = versionAtLeast(options_.serverVersion, "6");
  korp_->on("/auth1", "getnew", [&org, privateKeyPem, state, session, takesFactors](const ServerRequest& in,
                                                                                    ServerResponse& out) {
    const ns::Value& vcodeinfo = in.json["vcodeinfo"];
    const ns::Value& factors = in.json["dualfactorauthinfo"];
    if (!vcodeinfo.isDictionary() || (takesFactors && !factors.isDictionary()) || !in.json["account"].isString() ||
        !in.json["password"].isString() || !in.json["deviceinfo"].isDictionary())
      return out.error(400, 400002, "invalid params");
    const std::string account = in.json["account"].string();
    auto plain = decryptPassword(privateKeyPem, in.json["password"].string());
    auto user = org.userByAccount(account);
    std::lock_guard lock(state->mu);
    const SignInSettings& settings = state->settings;
    auto refuse = [&](long errcode, const char* message) {
      ns::Value detail;
      if (state->imageCodeDemanded(account)) detail = ns::Value(ns::Dictionary{{"isShowStatus", true}});
      out.error(401, errcode, message, detail);
    };
    if (!plain || !user || user->password != *plain) {
      ++state->refusedPasswords[account];
      return refuse(401003, "用户名或密码不正确");
    }
    if (state->imageCodeDemanded(account)) {
      const std::string uuid = vcodeinfo["uuid"].stringValue();
      const std::string text = vcodeinfo["vcode"].stringValue();
      if (uuid.rfind("vcode-", 0) != 0 || text.empty()) return refuse(401037, "请输入验证码");
      if (text != settings.imageCodeText) return refuse(401039, "验证码不正确");
    }
    if (auto otp = settings.oneTimePasswords.find(account); otp != settings.oneTimePasswords.end()) {
      const ns::Value& typed = factors["OTP"]["OTP"];
      if (!typed.isString() || typed.string().empty()) return refuse(401057, "动态密码不能为空");
      if (typed.string() != otp->second) return refuse(401061, "动态密码不正确");
    }
    if (settings.codeAccounts.count(account)) {
      const ns::Value& code = factors["validcode"]["vcode"];
      if (!code.isString() || code.string().empty()) return refuse(401037, "请输入验证码");
      if (code.string() == settings.expiredCode) return refuse(401038, "验证码已过期");
      if (code.string() != settings.sentCode) return refuse(401039, "验证码不正确");
    }
    state->refusedPasswords.erase(account);
    out.json(session(*user));
  });
  korp_->on("/auth1", "getbyticket", [&org, state, session](const ServerRequest& in, ServerResponse& out) {
    const ns::Value& ticket = in.json["ticket"];
    if (!ticket.isString()) return out.error(400, 400002, "invalid params");
    std::string account;
    {
      std::lock_guard lock(state->mu);
      auto found = state->tickets.find(ticket.string());
      if (found == state->tickets.end()) return out.error(401, 401003, "invalid ticket");
      account = found->second;
      // A ticket serves one sign-in.
      state->tickets.erase(found);
    }
    auto user = org.userByAccount(account);
    if (!user) return out.error(401, 401003, "invalid ticket");
    out.json(session(*user));
  });
  korp_->on("/auth1", "sendauthvcode", [checkedUser](const ServerRequest& in, ServerResponse& out) {
    if (!in.json["oldtelnum"].isString()) return out.error(400, 400002, "invalid params");
    auto user = checkedUser(in, out);
    if (!user) return;
    const std::string authway = user->email;
    out.json(ns::Value(ns::Dictionary{{"authway", authway},
                                      {"sendinterval", 60},
                                      {"isduplicatesended", in.json["oldtelnum"].string() == authway}}));
  });
}

}  // namespace corvane::test
