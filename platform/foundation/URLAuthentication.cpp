/*
 * Builds the two kinds of credential: one around a server trust, kept for the session, the other
 * around a user and password with the persistence the caller picks.
 */
#include "platform/foundation/URLAuthentication.h"

namespace ns {

std::shared_ptr<URLCredential> URLCredential::credentialForTrust(std::shared_ptr<sec::Trust> trust) {
  auto c = std::make_shared<URLCredential>();
  c->trust_ = std::move(trust);
  c->persistence_ = NSURLCredentialPersistenceForSession;
  return c;
}

std::shared_ptr<URLCredential> URLCredential::credentialWithUser_password_persistence(std::string user,
                                                                                      std::string password,
                                                                                      URLCredentialPersistence p) {
  auto c = std::make_shared<URLCredential>();
  c->user_ = std::move(user);
  c->password_ = std::move(password);
  // Set even when the password is "", so that an empty password differs from none.
  c->hasPassword_ = true;
  c->persistence_ = p;
  return c;
}

}  // namespace ns
