// Asks the file service for a media document's play information in one
// rendition: a POST of "/file" method "playinfo" with "docid", an empty
// "rev" and "definition" ("" for the original, "sd"). The answer's "status",
// "sdstat" and "docid" tell whether and what can be played.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/request/PlayCalls.h"
#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDVideoKMListRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = PlayCalls::kTimeout;

  PXDVideoKMListRequest(std::string gns, bool od);
  static std::shared_ptr<PXDVideoKMListRequest> initWithGNS_isODL(std::string gns, bool od);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDVideoKMListRequest"; }

  std::string gns() const;
  void setGns(std::string gns);
  bool od() const { return od_.load(); }
  void setOd(bool od) { od_.store(od); }

  // Each registers the request as live; [URL text, body dictionary] for the
  // original rendition and for the SD one.
  ns::Array beforeSends();
  ns::Array beforeSendss();
  // The request for the rendition `od` names, 7 seconds; nothing is sent.
  std::optional<ns::URLRequest> creatURLRequestWithFlag(const std::optional<std::string>& flag) override;
  // Sends for the rendition the argument names and waits: the parsed answer
  // of a 200, or nothing (any other status has gone through the check). On
  // the main thread the wait is bounded by the time-out.
  std::optional<ns::Value> sendRequestNativeSyncIsOD(bool isOD);

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  ns::Array built(bool original);
  ns::URLRequest requestFor(bool original);

  mutable std::mutex fieldsMutex_;
  std::string gns_;
  std::atomic<bool> od_;
};
