// The base of the old generation's request classes, in its least form: the
// builders of the URL, the JSON body and the HTTP request over the old data
// store's session (server, scheme, ports, user and token), and the entry
// points a request class fills in. A request class builds in beforeSend and
// either returns the built request from sendRequestNativeSync for its
// caller to send, or sends it itself.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/Value.h"

class KMBaseRequest : public std::enable_shared_from_this<KMBaseRequest> {
 public:
  // The builder's time-out.
  static constexpr double kDefaultTimeout = 3;

  KMBaseRequest() = default;
  virtual ~KMBaseRequest() = default;
  KMBaseRequest(const KMBaseRequest&) = delete;
  KMBaseRequest& operator=(const KMBaseRequest&) = delete;

  // ---- building
  // "openapi_version" of the package's "config", read afresh: the path prefix.
  static std::string openapiVersion();
  // "http[s]://" address [":" port] "/" path, then the percent-encoded
  // query; port -1 writes no port. Address and scheme are the old store's.
  std::string requestStringWithRequestMethod_port_params(std::string_view path, std::int64_t port,
                                                         const std::optional<ns::Dictionary>& params) const;
  // The same with an explicit address and scheme.
  std::string requestStringWithRequestMethod_port_params_ip_useHttps(std::string_view path, std::int64_t port,
                                                                     const std::optional<ns::Dictionary>& params,
                                                                     std::string_view ip, bool useHttps) const;
  // Pretty JSON with sorted keys; nothing for nothing.
  static std::optional<ns::Data> bodyDataWithJsonParams(const std::optional<ns::Dictionary>& params);
  // The request with the builder's 3-second time-out; method code 0 POST,
  // 1 GET, 2 PUT; only the given header fields; the body when given.
  static ns::URLRequest requestWithRequestString_isPOST_headFields_body(const std::string& urlString,
                                                                       std::int64_t isPOST,
                                                                       const std::optional<ns::Dictionary>& headFields,
                                                                       const std::optional<ns::Data>& body);

  // ---- what request classes supply (the base: nothing)
  virtual std::optional<ns::URLRequest> sendRequestNativeSync() { return std::nullopt; }
  // The class's handling of a failed answer (the base: nothing).
  virtual void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                         const ns::URLResponsePtr& response, const ns::ErrorPtr& error);

  // The server's "errmsg" of the last failed answer.
  std::optional<std::string> errorMessage() const { return errorMessage_; }
  void setErrorMessage(std::optional<std::string> text) { errorMessage_ = std::move(text); }

 private:
  std::optional<std::string> errorMessage_;
};
