// Deletes one comment of a document: a POST of "/file" method
// "deletecomment" on the file service with {"docid", "commentid"} (the
// comment's id as text), the builder's 3 seconds. Built here; the comment
// screen runs it and takes a 200 without error as done.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDDeleteCommentRequest : public PXDBaseRequest {
 public:
  PXDDeleteCommentRequest(std::string gns, std::string commentId)
      : gns_(std::move(gns)), commentId_(std::move(commentId)) {}
  static std::shared_ptr<PXDDeleteCommentRequest> initWithGNS_AndCommentID(std::string gns, std::string commentId) {
    return std::make_shared<PXDDeleteCommentRequest>(std::move(gns), std::move(commentId));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDDeleteCommentRequest"; }

  std::string gns() const;
  void setGns(std::string gns);
  std::string commentId() const;
  void setCommentId(std::string commentId);

  // Registers the request as live (again at every call); [URL text, body].
  ns::Array beforeSend();
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The comment calls' map with the deletion's texts ("删除失败，…").
  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  std::string commentId_;
};
