// Submits one comment, new or in answer to a user's: a POST of "/file"
// method "submitcomment" on the file service with always all three of
// "docid", "comment" and "answertoid" ("" when it answers nobody), the
// builder's 3 seconds. Built here; the comment screen runs it and takes a
// 200 without error as done.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDSendCommentRequest : public PXDBaseRequest {
 public:
  PXDSendCommentRequest(std::string gns, std::string comment, std::string answertoId)
      : gns_(std::move(gns)), comment_(std::move(comment)), answertoId_(std::move(answertoId)) {}
  static std::shared_ptr<PXDSendCommentRequest> initWithGNS_AndComment_AnswerTo(std::string gns, std::string comment,
                                                                               std::string answertoId) {
    return std::make_shared<PXDSendCommentRequest>(std::move(gns), std::move(comment), std::move(answertoId));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDSendCommentRequest"; }

  std::string gns() const;
  void setGns(std::string gns);
  std::string comment() const;
  void setComment(std::string comment);
  std::string answertoId() const;
  void setAnswertoId(std::string answertoId);

  // Registers the request as live (again at every call); [URL text, body].
  ns::Array beforeSend();
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The common check with the submission's texts ("发送失败，…"), 400002
  // told as the coming emoji support, 500001 as a notice, the frozen-account
  // codes as alerts of their reason, no sharing codes, and a transport
  // failure as the store's notice.
  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  std::string comment_;
  std::string answertoId_;
};
