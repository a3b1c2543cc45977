// The two requests behind the old generation's online play, both sent and
// waited for on the session road (7 seconds, no handle type):
// VideoKMListRequest asks the file service for a media document's play
// information ("/file" "playinfo": "docid", "status", "sdstat"),
// KMVideoOLPlayPortRequest the access-control service for the streaming
// host's ports ("/redirect" "gethostinfo": "port", "https_port").
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class VideoKMListRequest : public KMBaseRequest {
 public:
  static constexpr double kTimeout = 7;

  explicit VideoKMListRequest(std::string gns) : gns_(std::move(gns)) {}
  static std::shared_ptr<VideoKMListRequest> initWithGNS(std::string gns) {
    return std::make_shared<VideoKMListRequest>(std::move(gns));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "VideoKMListRequest"; }
  std::string gns() const;

  // YES: the document as stored (definition ""), NO: "sd". The parsed
  // answer of a 200, or nothing (any other outcome has gone through the
  // check). On the main thread the wait is bounded by the time-out.
  std::optional<ns::Value> sendRequestNativeSyncIsOD(bool isOD);
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
};

class KMVideoOLPlayPortRequest : public KMBaseRequest {
 public:
  static constexpr double kTimeout = 7;

  explicit KMVideoOLPlayPortRequest(std::string gns) : gns_(std::move(gns)) {}
  static std::shared_ptr<KMVideoOLPlayPortRequest> initWithGNS(std::string gns) {
    return std::make_shared<KMVideoOLPlayPortRequest>(std::move(gns));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMVideoOLPlayPortRequest"; }
  std::string gns() const;

  // The parsed answer of a 200, or nothing; the block is not called.
  std::optional<ns::Value> sendRequestNativeSyncWithCompletionss(std::function<void(ns::Value)> block = nullptr);
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
};
