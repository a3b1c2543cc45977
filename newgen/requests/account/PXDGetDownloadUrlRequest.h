// Where the client's update package lies: POST "/update" method "download"
// with {"osType": 7}, no user or token, 7 seconds. The answer's "URL" is
// the package's address.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "newgen/request/PXDBaseRequest.h"

class PXDGetDownloadUrlRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 7;

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetDownloadUrlRequest"; }

  // Joins the live list; the URL text and the body.
  ns::Array beforeSend();
  // Starts the request and returns at once. The completion runs exactly
  // once, on the main queue: the parsed answer of a 200 (nothing for an
  // empty or non-JSON body), or nothing after the check has run.
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;
  // Main queue.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // Makes the version-too-old alert's download step ask through this class.
  static void installAsUpdatePackageAddressQuery();

  // The class's rows on the account requests' check.
  static std::shared_ptr<const ErrorTable> table();
};
