// Posts one comment, or an answer to one, on the old server: a POST of
// "/file" method "submitcomment" on the file service with {"docid",
// "comment", "answertoid"} (the empty text for a new comment), the
// builder's 3 seconds. Built here; the comment screen runs it and takes a
// 200 without error as sent, whatever its body holds.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMSendCommentRequest : public KMTableCheckedRequest {
 public:
  KMSendCommentRequest(std::string gns, std::string comment, std::string answertoId)
      : gns_(std::move(gns)), comment_(std::move(comment)), answertoId_(std::move(answertoId)) {}
  static std::shared_ptr<KMSendCommentRequest> initWithGNS_AndComment_AnswerTo(std::string gns, std::string comment,
                                                                               std::string answertoId) {
    return std::make_shared<KMSendCommentRequest>(std::move(gns), std::move(comment), std::move(answertoId));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMSendCommentRequest"; }

  std::string gns() const;
  void setGns(std::string gns);
  std::string comment() const;
  void setComment(std::string comment);
  std::string answertoId() const;
  void setAnswertoId(std::string answertoId);

  // Registers the request as live (again at every call); nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  std::string comment_;
  std::string answertoId_;
};
