// Authentication challenges of URL loading: the protection space a server
// asks about (server trust, HTTP basic), the credential an answer carries and
// the dispositions a session delegate answers with.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/URLResponse.h"

namespace sec {
// Declared, not defined: the classes below hold it through shared_ptr, which accepts an incomplete
// type. Code that uses its members needs the full definition.
class Trust;
}

namespace ns {

// These are C strings, so comparing two of them with == compares addresses.
// URLProtectionSpace::authenticationMethod() returns a std::string, and == between that and one of
// these compares the text.
inline constexpr const char* NSURLAuthenticationMethodDefault = "NSURLAuthenticationMethodDefault";
inline constexpr const char* NSURLAuthenticationMethodHTTPBasic = "NSURLAuthenticationMethodHTTPBasic";
inline constexpr const char* NSURLAuthenticationMethodHTTPDigest = "NSURLAuthenticationMethodHTTPDigest";
inline constexpr const char* NSURLAuthenticationMethodServerTrust = "NSURLAuthenticationMethodServerTrust";
inline constexpr const char* NSURLAuthenticationMethodClientCertificate = "NSURLAuthenticationMethodClientCertificate";

// The first argument of a ChallengeCompletionHandler. The credential beside it goes with
// UseCredential; the connection's sender passes null with the other three.
enum URLSessionAuthChallengeDisposition : long {
  NSURLSessionAuthChallengeUseCredential = 0,
  NSURLSessionAuthChallengePerformDefaultHandling = 1,
  NSURLSessionAuthChallengeCancelAuthenticationChallenge = 2,
  NSURLSessionAuthChallengeRejectProtectionSpace = 3,
};

enum URLCredentialPersistence : unsigned long {
  NSURLCredentialPersistenceNone = 0,
  NSURLCredentialPersistenceForSession = 1,
  NSURLCredentialPersistencePermanent = 2,
  NSURLCredentialPersistenceSynchronizable = 3,
};

// What an answer carries: either a server trust or a user and password, depending on the factory
// that made it. The fields of the other kind keep their defaults, so a trust credential has an
// empty user and a password credential has a null serverTrust(). There are no setters, so a
// credential can be shared once built.
class URLCredential {
 public:
  static std::shared_ptr<URLCredential> credentialForTrust(std::shared_ptr<sec::Trust> trust);
  static std::shared_ptr<URLCredential> credentialWithUser_password_persistence(std::string user,
                                                                                std::string password,
                                                                                URLCredentialPersistence p);
  const std::string& user() const { return user_; }
  const std::string& password() const { return password_; }
  // False for a trust credential, where password() returns "" as well; test this rather than
  // whether the text is empty.
  bool hasPassword() const { return hasPassword_; }
  URLCredentialPersistence persistence() const { return persistence_; }
  const std::shared_ptr<sec::Trust>& serverTrust() const { return trust_; }

 private:
  std::string user_;
  std::string password_;
  bool hasPassword_ = false;
  URLCredentialPersistence persistence_ = NSURLCredentialPersistenceNone;
  std::shared_ptr<sec::Trust> trust_;
};
using URLCredentialPtr = std::shared_ptr<URLCredential>;

// Describes who is asking and how: host, port, protocol, realm and method, fixed at construction.
// The trust stays null unless the creator passes one, so check serverTrust() before using it.
class URLProtectionSpace {
 public:
  URLProtectionSpace(std::string host, long port, std::string protocol, std::string realm,
                     std::string authenticationMethod, std::shared_ptr<sec::Trust> serverTrust = nullptr)
      : host_(std::move(host)),
        port_(port),
        protocol_(std::move(protocol)),
        realm_(std::move(realm)),
        method_(std::move(authenticationMethod)),
        trust_(std::move(serverTrust)) {}
  const std::string& host() const { return host_; }
  long port() const { return port_; }
  const std::string& protocol() const { return protocol_; }  // "http" or "https"
  const std::string& realm() const { return realm_; }
  const std::string& authenticationMethod() const { return method_; }
  // An exact, case-sensitive match: "https" gives true, while "http" and "HTTPS" both give false.
  bool receivesCredentialSecurely() const { return protocol_ == "https"; }
  // The server's certificate chain and the host it was reached by (server
  // trust only).
  const std::shared_ptr<sec::Trust>& serverTrust() const { return trust_; }

 private:
  std::string host_;
  long port_;
  std::string protocol_;
  std::string realm_;
  std::string method_;
  std::shared_ptr<sec::Trust> trust_;
};

// Declared ahead because the sender's methods take a challenge by reference while the challenge in
// turn holds its sender.
class URLAuthenticationChallenge;

// How the delegate of a URL connection answers (the session delegate answers
// through its completion handler instead).
class URLAuthenticationChallengeSender {
 public:
  virtual ~URLAuthenticationChallengeSender() = default;
  virtual void useCredential_forAuthenticationChallenge(URLCredentialPtr credential,
                                                        const URLAuthenticationChallenge& challenge) = 0;
  virtual void continueWithoutCredentialForAuthenticationChallenge(const URLAuthenticationChallenge& challenge) = 0;
  virtual void cancelAuthenticationChallenge(const URLAuthenticationChallenge& challenge) = 0;
  virtual void performDefaultHandlingForAuthenticationChallenge(const URLAuthenticationChallenge& challenge) = 0;
  virtual void rejectProtectionSpaceAndContinueWithChallenge(const URLAuthenticationChallenge& challenge) = 0;
};

// One request for authentication, with the failures so far and, optionally, a sender to answer
// through. Copies are cheap and share the same space and sender, so a delegate that answers later
// can keep a copy.
class URLAuthenticationChallenge {
 public:
  URLAuthenticationChallenge(std::shared_ptr<URLProtectionSpace> space, long previousFailureCount,
                             URLResponsePtr failureResponse, ErrorPtr error = nullptr,
                             std::shared_ptr<URLAuthenticationChallengeSender> sender = nullptr)
      : space_(std::move(space)),
        previousFailureCount_(previousFailureCount),
        failureResponse_(std::move(failureResponse)),
        error_(std::move(error)),
        sender_(std::move(sender)) {}
  // Dereferences without a check, so a challenge must be built with a non-null space.
  const URLProtectionSpace& protectionSpace() const { return *space_; }
  std::shared_ptr<URLProtectionSpace> protectionSpacePtr() const { return space_; }
  long previousFailureCount() const { return previousFailureCount_; }
  // Null for every challenge; a delegate that wants to use a credential has to supply its own.
  URLCredentialPtr proposedCredential() const { return nullptr; }
  const URLResponsePtr& failureResponse() const { return failureResponse_; }
  const ErrorPtr& error() const { return error_; }
  // Null unless given at construction, so test it before calling through it.
  const std::shared_ptr<URLAuthenticationChallengeSender>& sender() const { return sender_; }

 private:
  std::shared_ptr<URLProtectionSpace> space_;
  long previousFailureCount_;
  URLResponsePtr failureResponse_;
  ErrorPtr error_;
  std::shared_ptr<URLAuthenticationChallengeSender> sender_;
};
using URLAuthenticationChallengePtr = std::shared_ptr<URLAuthenticationChallenge>;

// The answer to one challenge. Only the first call counts.
using ChallengeCompletionHandler = std::function<void(URLSessionAuthChallengeDisposition, URLCredentialPtr)>;

}  // namespace ns
