// Asks the file service's play method for a media document and keeps the
// answer as the document's cached file: a POST of "/file" method "play"
// with "docid", "reqhost" (the server's address) and "usehttps" the number
// 1. The answer is not read, only stored, byte for byte.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class DocRelation;
struct ErrorTable;

class PXDPlayRequest : public PXDBaseRequest {
 public:
  PXDPlayRequest(std::shared_ptr<DocRelation> docRelation, std::string docID);
  static std::shared_ptr<PXDPlayRequest> initWithDocRelation_fileDocID(std::shared_ptr<DocRelation> docRelation,
                                                                     std::string docID);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDPlayRequest"; }
  // The media itself.
  RequestAnswer::Form answerForm() const override { return RequestAnswer::Form::Bytes; }

  std::shared_ptr<DocRelation> docRelation() const;
  void setDocRelation(std::shared_ptr<DocRelation> docRelation);
  std::string docID() const;
  void setDocID(std::string docID);

  // Registers the request as live; [URL text, body dictionary].
  ns::Array beforeSend();
  // Sends on the builder's time-out and waits (bounded on the main thread).
  // A 200 or 206 becomes the entry's cached file, its cache path made when
  // the entry has none; anything else goes through the check and changes
  // nothing. Unlike the other classes it sends itself: the answer is never
  // a request to run.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  mutable std::mutex fieldsMutex_;
  std::shared_ptr<DocRelation> docRelation_;
  std::string docID_;
};
