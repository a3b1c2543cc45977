// Checks and decodes the answer of a call of the HTTP-client package. An
// answer is accepted when its status is acceptable (200-299 unless set) and,
// when it has a body, its MIME type is one of the acceptable content types
// (any, unless set). A rejected answer gives an error that carries the
// answer: under kHTTPClientErrorResponseKey the response (an
// HTTPResponseObject; responseOfError() reads it) and under
// kHTTPClientErrorDataKey its body.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/Value.h"

namespace kit {

inline constexpr const char* kHTTPClientResponseSerializationErrorDomain =
    "HTTPClientResponseSerializationErrorDomain";
inline constexpr const char* kHTTPClientErrorResponseKey = "HTTPClientErrorResponseKey";
inline constexpr const char* kHTTPClientErrorDataKey = "HTTPClientErrorDataKey";

// The response as an error's user info holds it.
class HTTPResponseObject : public ns::Object {
 public:
  explicit HTTPResponseObject(ns::HTTPURLResponsePtr r) : response(std::move(r)) {}
  ns::HTTPURLResponsePtr response;
  std::string className() const override { return "HTTPURLResponse"; }
};

// The rejected answer an error carries, or nullptr. Errors of the domain above: -1011 for the status, -1016 for the
// content type or a body that cannot be decoded.
ns::HTTPURLResponsePtr responseOfError(const ns::ErrorPtr& error);

class HTTPResponseSerializer {
 public:
  // Hands the body over as it came (a Data value; Nil for no body).
  static std::shared_ptr<HTTPResponseSerializer> serializer();
  HTTPResponseSerializer();
  virtual ~HTTPResponseSerializer() = default;

  const std::set<long>& acceptableStatusCodes() const { return statusCodes_; }
  void setAcceptableStatusCodes(std::set<long> codes) { statusCodes_ = std::move(codes); }
  // Nothing: any content type.
  const std::optional<std::set<std::string>>& acceptableContentTypes() const { return contentTypes_; }
  void setAcceptableContentTypes(std::optional<std::set<std::string>> types) { contentTypes_ = std::move(types); }

  // False (and the error) for a rejected answer.
  bool validateResponse_data_error(const ns::URLResponsePtr& response, const ns::Data& data,
                                   ns::ErrorPtr* error) const;
  // The decoded body, or Nil and the error.
  virtual ns::Value responseObjectForResponse_data_error(const ns::URLResponsePtr& response, const ns::Data& data,
                                                         ns::ErrorPtr* error) const;

 private:
  std::set<long> statusCodes_;
  std::optional<std::set<std::string>> contentTypes_;
};

// Decodes a JSON body (accepting application/json, text/json and
// text/javascript unless set); an empty body gives Nil without an error, a
// body that is not JSON an error that carries it.
class JSONResponseSerializer : public HTTPResponseSerializer {
 public:
  static std::shared_ptr<JSONResponseSerializer> serializer();
  JSONResponseSerializer();
  ns::Value responseObjectForResponse_data_error(const ns::URLResponsePtr& response, const ns::Data& data,
                                                 ns::ErrorPtr* error) const override;
};

}  // namespace kit
