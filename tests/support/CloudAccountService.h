// The cloud edition's account service on an HTTPS origin of its own (the
// shared test CA's certificate for 127.0.0.1), strict with its rows: the team
// query, the code requests of registration and recovery, registration and
// the password reset, each a form with exactly its fields. The registration
// code request's "rsacode" must be its "mobile" text encrypted block by block
// under the key of cloudAccountKeyPair(), the key a package under test
// carries as "public.der": the service decrypts it with the paired private
// key, and a code that does not read back as "mobile" is a violation.
#pragma once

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

class CloudAccountService {
 public:
  CloudAccountService();
  TestServer& server() { return server_; }
  // "https://127.0.0.1:<port>": the cloud edition's account-service setting.
  std::string address() const;

 private:
  TestServer server_;
};

}  // namespace corvane::test
