// An entry's watermark settings, read before they are edited: "/file" or
// "/dir" method "getwatermarkconfig" on the file service with {"docid"}, 7
// seconds. It sends itself; the answer's "watermarkconfig" is the settings'
// JSON text.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/request/HandedOnAnswer.h"
#include "newgen/request/PXDBaseRequest.h"

class PXDGetWaterMarkRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 7;

  PXDGetWaterMarkRequest(std::string gns, bool isFolder) : gns_(std::move(gns)), isFolder_(isFolder) {}
  static std::shared_ptr<PXDGetWaterMarkRequest> initWithGNS_isFolder(std::string gns, bool isFolder) {
    return std::make_shared<PXDGetWaterMarkRequest>(std::move(gns), isFolder);
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetWaterMarkRequest"; }

  std::string gns() const;
  void setGns(std::string gns);
  bool isFolder() const;
  void setIsFolder(bool isFolder);

  // Registers the request as live (again at every call); [URL text, body].
  ns::Array beforeSend();
  // The parsed answer of a 200 (nothing for a body that is no JSON), or
  // nothing after the failure was told; once.
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;
  // After a completion with an answer: whether it is the settings (the
  // server's object; an error object handed on is not, and goes to the
  // check, which tells it).
  bool answerIsTheSettings();
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  HandedOnAnswer answered_;
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  bool isFolder_ = false;
};
