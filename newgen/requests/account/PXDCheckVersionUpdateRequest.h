// Whether the client version may stay in use: POST "/update" method "check"
// with {"platform": "iOS", "version"}, no user or token, 7 seconds. The
// answer's "result" is "ok", "optional" or "forced"; "downloadurl" names
// the package.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "newgen/request/PXDBaseRequest.h"

class PXDCheckVersionUpdateRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 7;

  explicit PXDCheckVersionUpdateRequest(std::string version = {});
  static std::shared_ptr<PXDCheckVersionUpdateRequest> initWithVersion(std::string version);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDCheckVersionUpdateRequest"; }

  std::string version() const;
  void setVersion(std::string version);

  // Joins the live list; the URL text and the body.
  ns::Array beforeSend();
  // Starts the check and returns at once. The completion runs exactly once,
  // on the request queue after the check of a failure (offline: at once, on
  // the calling thread): the parsed answer of a 200, handed on unchanged
  // even when it holds "errcode"; nothing otherwise.
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The class's rows on the sign-in requests' frame.
  static std::shared_ptr<const ErrorTable> table();

 private:
  mutable std::mutex versionMutex_;
  std::string version_;
};
