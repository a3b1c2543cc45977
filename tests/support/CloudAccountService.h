// The cloud edition's account service on an HTTPS origin of its own (the
// shared test CA's certificate for 127.0.0.1), strict with its rows: the team
// query, the code requests of registration and recovery, registration and
// the password reset, each a form with exactly its fields. The registration
// code request's "rsacode" must be its "mobile" text encrypted block by block
// under the key of cloudAccountKeyPair(), the key a package under test
// carries as "public.der": the service decrypts it with the paired private
// key, and a code that does not read back as "mobile" is a violation.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tests/support/RouteRules.h"
#include "tests/support/TestServer.h"

namespace corvane::test {

class TestCertificate;

// One 1024-bit RSA pair for the whole test process, made on first use, other
// than the password key: the cloud account service's.
const TestCertificate& cloudAccountKeyPair();

// The rows of the service.
RouteTable cloudAccountRoutes();

// It answers as the service does, from accounts of its own (a test may
// answer a path in its own way instead):
// - a code request for an account that may have one (not yet registered
//   for "/user/sendsmsv2", registered for "/user/findpasswordsms") sends the
//   account a code of six digits and answers {}; else {"errorMessage": "is
//   registered"} or {"errorMessage": "Not registered"};
// - a registration with the code last sent to the account creates it and
//   answers its "token" and "uuid"; a reset with that code sets the
//   password and answers the "uuid"; another code is {"errorMessage": "cant
//   find"}, a registered account's registration {"errorMessage": "is
//   registered"}.
class CloudAccountService {
 public:
  struct Account {
    std::string password;
    std::string uuid;
    std::string token;
  };
  CloudAccountService();
  TestServer& server() { return server_; }
  // "https://127.0.0.1:<port>": the cloud edition's account-service setting.
  std::string address() const;

  // The service's own answers on its paths again, after a test's.
  void answerAsTheService();
  void addAccount(const std::string& mobile, const std::string& password);
  std::optional<Account> account(const std::string& mobile) const;
  // The code last sent to the account, as its owner reads it.
  std::optional<std::string> codeSentTo(const std::string& mobile) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  TestServer server_;
};

}  // namespace corvane::test
