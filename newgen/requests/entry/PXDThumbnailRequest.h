// A document's small picture, 60 by 60: "/file" method "thumbnail" on the
// file service with {"docid", "width", "height"}. The class only describes
// the call: a sender builds the request from beforeSend with the frame's
// builders, sends it, and hands the answer to afterSend, which takes the
// request off the live list. No check of its own.
#pragma once

#include <memory>
#include <string>

#include "common/request/EntryDetailCalls.h"
#include "newgen/request/PXDBaseRequest.h"

class PXDThumbnailRequest : public PXDBaseRequest {
 public:
  static constexpr int kSide = EntryDetailCalls::kThumbnailSide;

  explicit PXDThumbnailRequest(std::string gns);
  static std::shared_ptr<PXDThumbnailRequest> initWithGNS(std::string gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDThumbnailRequest"; }
  // A picture.
  RequestAnswer::Form answerForm() const override { return RequestAnswer::Form::Bytes; }

  const std::string& gns() const { return gns_; }

  // Registers the request as live; [URL text, body dictionary].
  ns::Array beforeSend();
  // Takes the request off the live list; answers what it was given.
  ns::Value afterSend(ns::Value object);

 private:
  const std::string gns_;
};
