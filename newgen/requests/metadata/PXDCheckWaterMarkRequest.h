// Whether a file is shown under a watermark, and with which settings: a POST
// of "/dir" method "checkwatermark" (isNew NO) or "getwatermarkconfig" on
// the file service with {"docid", "userid"}, 7 seconds, run by the checking
// runner. The answer's "watermarktype" (1 and 3: a watermark) and
// "watermarkconfig" (a JSON text or object) are read. So far the form the
// document lists' online play sends; the error check is the base one.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

namespace cd {
class ManagedObject;
}

class PXDCheckWaterMarkRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 7;

  PXDCheckWaterMarkRequest(std::optional<std::string> gns, std::optional<std::string> flag, bool isNew);
  // The entry is not kept.
  static std::shared_ptr<PXDCheckWaterMarkRequest> initWithGNS_withFlag_withDocRelation_isnew(
      std::optional<std::string> gns, std::optional<std::string> flag,
      const std::shared_ptr<cd::ManagedObject>& docRelation, bool isNew);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDCheckWaterMarkRequest"; }

  std::optional<std::string> gns() const;
  bool isNew() const { return isNew_.load(); }

  // Registers the request as live; [URL text, body dictionary].
  ns::Array beforeSend();
  // The request, 7 seconds; nothing is sent.
  std::optional<ns::URLRequest> creatURLRequestWithFlag(const std::optional<std::string>& flag) override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  mutable std::mutex fieldsMutex_;
  std::optional<std::string> gns_;
  std::atomic<bool> isNew_;
};
