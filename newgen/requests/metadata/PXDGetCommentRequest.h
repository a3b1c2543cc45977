// The comments of one document: a POST of "/file" method "getcomment" on the
// file service with {"docid"}, the builder's 3 seconds. Built here; the
// comment screen runs it and reads "comments" (or "mode") from a 200.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDGetCommentRequest : public PXDBaseRequest {
 public:
  explicit PXDGetCommentRequest(std::string gns) : gns_(std::move(gns)) {}
  static std::shared_ptr<PXDGetCommentRequest> initWithGNS(std::string gns) {
    return std::make_shared<PXDGetCommentRequest>(std::move(gns));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetCommentRequest"; }

  std::string gns() const;
  void setGns(std::string gns);

  // Registers the request as live (again at every call); [URL text, body].
  ns::Array beforeSend();
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The comment calls' map with the listing's texts ("加载失败，…").
  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
};
