// Marks messages read: a POST of "/message" method "read2" on the KORP port
// with {"msgids": [...]} (an empty array when none are given), 15 seconds.
// Built here; the message centre runs it and takes a 200 as done.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDReadMessageRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 15;

  explicit PXDReadMessageRequest(std::optional<std::vector<std::string>> msgidArr) : msgidArr_(std::move(msgidArr)) {}
  static std::shared_ptr<PXDReadMessageRequest> initWithMsgidArr(std::optional<std::vector<std::string>> msgidArr) {
    return std::make_shared<PXDReadMessageRequest>(std::move(msgidArr));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDReadMessageRequest"; }

  // The messages' ids, in the caller's order; beforeSend makes a missing
  // list empty.
  std::optional<std::vector<std::string>> msgidArr() const;
  void setMsgidArr(std::optional<std::vector<std::string>> msgidArr);

  // Registers the request as live (again at every call); [URL text, body].
  ns::Array beforeSend();
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The common check with 401033 only while signed in, the frozen-account
  // codes left to the default row, and a transport failure as the store's
  // notice instead of the notice box.
  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  mutable std::mutex fieldsMutex_;
  std::optional<std::vector<std::string>> msgidArr_;
};
