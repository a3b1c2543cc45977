// Stores an entry's watermark settings: "/file" or "/dir" method
// "setwatermarkconfig" on the file service with {"docid", "watermarkconfig"}
// (the settings as a nested object), 7 seconds. It sends itself; a present
// result means the settings were saved.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/request/HandedOnAnswer.h"
#include "newgen/request/PXDBaseRequest.h"

class PXDSetWaterMarkRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 7;

  PXDSetWaterMarkRequest(std::string gns, bool isFolder, ns::Dictionary watermarkconfig)
      : gns_(std::move(gns)), isFolder_(isFolder), watermarkconfig_(std::move(watermarkconfig)) {}
  static std::shared_ptr<PXDSetWaterMarkRequest> initWithGNS_isFolder_watermarkconfig(std::string gns, bool isFolder,
                                                                                      ns::Dictionary watermarkconfig) {
    return std::make_shared<PXDSetWaterMarkRequest>(std::move(gns), isFolder, std::move(watermarkconfig));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDSetWaterMarkRequest"; }

  std::string gns() const;
  void setGns(std::string gns);
  bool isFolder() const;
  void setIsFolder(bool isFolder);
  ns::Dictionary watermarkconfig() const;
  void setWatermarkconfig(ns::Dictionary watermarkconfig);

  // Registers the request as live (again at every call); [URL text, body].
  ns::Array beforeSend();
  // Once: a 200 without a transport error gives its parsed body, or
  // {"value": "success"} for a body that is empty or no JSON (nothing
  // without any body); every other outcome gives nothing after the check
  // has told it.
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;
  // After a completion with an answer: whether it is the saved settings'
  // (an error object handed on is not, and goes to the check, which tells
  // it).
  bool answerSaves();
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  HandedOnAnswer answered_;
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  bool isFolder_ = false;
  ns::Dictionary watermarkconfig_;
};
