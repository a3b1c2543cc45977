// Asks the file service for one file's current metadata: a POST of "/file"
// method "metadata" with "docid". Built here, sent by the caller with the
// plain runner; a failed answer goes to the class's own check, whose
// messages follow the caller's request flag. During a download of several
// files a missing or refused file holds the download until the user has
// answered its warning.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/request/ObjectInfoCalls.h"
#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDGetObjectInfoRequest : public PXDBaseRequest {
 public:
  // The id sent when the request has none.
  static constexpr const char* kPlaceholderGNS = ObjectInfoCalls::kPlaceholderGNS;

  PXDGetObjectInfoRequest(std::optional<std::string> gns, std::optional<std::string> requestFlag,
                          std::optional<std::string> fileName);
  static std::shared_ptr<PXDGetObjectInfoRequest> initWithGNS_withRequestFlag_withFileName(
      std::optional<std::string> gns, std::optional<std::string> requestFlag, std::optional<std::string> fileName);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetObjectInfoRequest"; }

  std::optional<std::string> gns() const;
  void setGns(std::optional<std::string> gns);

  // Registers the request as live; [URL text, body dictionary].
  ns::Array beforeSend();
  // The request, with a time-out of 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // Tells the user what went wrong, by the request flag, and signs out where
  // the code asks. For "mutilDownload" a missing or refused file waits here
  // for the user's answer to its warning (unless "不再提示" silenced it);
  // on the main thread the warning is shown without waiting.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The check's table: the base with this class's differences.
  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  mutable std::mutex fieldsMutex_;
  std::optional<std::string> gns_;
};
