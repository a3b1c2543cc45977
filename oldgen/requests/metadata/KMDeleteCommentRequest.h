// Deletes one comment of a document on the old server: a POST of "/file"
// method "deletecomment" on the file service with {"docid", "commentid"}
// (the comment's id as text), the builder's 3 seconds. Built here; the
// comment screen runs it and takes a 200 without error as done, handing
// every other outcome to the check.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMDeleteCommentRequest : public KMTableCheckedRequest {
 public:
  KMDeleteCommentRequest(std::string gns, std::string commentId)
      : gns_(std::move(gns)), commentId_(std::move(commentId)) {}
  static std::shared_ptr<KMDeleteCommentRequest> initWithGNS_AndCommentID(std::string gns, std::string commentId) {
    return std::make_shared<KMDeleteCommentRequest>(std::move(gns), std::move(commentId));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMDeleteCommentRequest"; }

  std::string gns() const;
  void setGns(std::string gns);
  std::string commentId() const;
  void setCommentId(std::string commentId);

  // Registers the request as live (again at every call); nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  std::string commentId_;
};
