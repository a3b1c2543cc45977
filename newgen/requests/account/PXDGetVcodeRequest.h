// A new image verification code: POST "/auth1" method "getvcode" on the KORP
// port with {"uuid"}, 7 seconds. The answer names the code ("uuid") and
// carries its picture as Base64 text ("vcode"). Only sent asynchronously; a
// failure is told to the user by the class's own check and reaches the
// completion as an absent answer.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/errors/ErrorMapping.h"
#include "newgen/request/PXDBaseRequest.h"

namespace ui {
class Image;
}

class PXDGetVcodeRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 7;

  explicit PXDGetVcodeRequest(std::string uuid) : uuid_(std::move(uuid)) {}
  static std::shared_ptr<PXDGetVcodeRequest> initWithUUID(std::string uuid) {
    return std::make_shared<PXDGetVcodeRequest>(std::move(uuid));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetVcodeRequest"; }

  std::string uuid() const;
  void setUuid(std::string uuid);

  // [URL text, body dictionary {"uuid"}]; the request joins the live list.
  ns::Array beforeSend();
  // The parsed answer of a status-200 exchange (as it came, "errcode" or
  // not), or nothing on every failure; called exactly once, on the data
  // store's request queue (offline: at once, on the calling thread).
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;
  // The body (or receivedData) parsed; the request leaves the live list.
  // Raises KMRequestProductionException for an answer with "errcode".
  std::optional<ns::Value> afterSend(const std::optional<ns::Data>& data);

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
  static std::shared_ptr<const ErrorTable> errorTable();

  // The picture of an answer's "vcode" (characters outside the Base64
  // alphabet skipped); null when there is none or it is no PNG or JPEG.
  static std::shared_ptr<ui::Image> vcodeImage(const std::optional<ns::Value>& answer);

 private:
  mutable std::mutex uuidMutex_;
  std::string uuid_;
};
