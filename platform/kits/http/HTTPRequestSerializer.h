// Builds the URL request of a call of the HTTP-client package: the
// parameters go into the query for GET, HEAD and DELETE and into a form body
// ("application/x-www-form-urlencoded") otherwise; every key and value is
// percent-encoded, so no value can add a pair.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/Value.h"

namespace kit {

class HTTPRequestSerializer {
 public:
  static std::shared_ptr<HTTPRequestSerializer> serializer();
  virtual ~HTTPRequestSerializer() = default;

  // Of every request it builds; 60 s unless set.
  ns::TimeInterval timeoutInterval() const { return timeoutInterval_; }
  void setTimeoutInterval(ns::TimeInterval t) { timeoutInterval_ = t; }

  // Header fields added to every request (nothing removes one).
  void setValue_forHTTPHeaderField(std::optional<std::string> value, const std::string& field);
  std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;

  // Methods whose parameters travel in the URL.
  const std::set<std::string>& HTTPMethodsEncodingParametersInURI() const { return methodsInURI_; }
  void setHTTPMethodsEncodingParametersInURI(std::set<std::string> m) { methodsInURI_ = std::move(m); }

  // Nothing (and the error) when the URL text is not a URL.
  virtual std::optional<ns::URLRequest> requestWithMethod_URLString_parameters_error(
      const std::string& method, const std::string& URLString, const ns::Value& parameters,
      ns::ErrorPtr* error) const;

  // "a=1&b=x%20y": keys in sorted order; a nested dictionary as "key[sub]",
  // an array as "key[]" per element; null gives the key alone.
  static std::string queryStringFromParameters(const ns::Value& parameters);

 private:
  ns::TimeInterval timeoutInterval_ = ns::URLRequest::kDefaultTimeoutInterval;
  ns::HTTPHeaderFields headers_;
  std::set<std::string> methodsInURI_{"GET", "HEAD", "DELETE"};
};

}  // namespace kit
