// The comments of one document on the old server: a POST of "/file" method
// "getcomment" on the file service with {"docid"}, the builder's 3 seconds.
// Built here; the comment screen runs it and hands a failed run to the
// check. The answer's "comments" are the records, in the order to show.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMGetCommentRequest : public KMTableCheckedRequest {
 public:
  explicit KMGetCommentRequest(std::string gns) : gns_(std::move(gns)) {}
  static std::shared_ptr<KMGetCommentRequest> initWithGNS(std::string gns) {
    return std::make_shared<KMGetCommentRequest>(std::move(gns));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetCommentRequest"; }

  std::string gns() const;
  void setGns(std::string gns);

  // Registers the request as live (again at every call); nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
};
