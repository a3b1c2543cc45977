// A file's small picture, 60 by 60, from the old server: "/file" method
// "thumbnail" on the file service with {"docid", "width", "height"}, the
// builder's 3 seconds. Two sends, both answering the bytes as they came:
// over the request's connection, where the base's chunk check tells an
// error answer as it arrives, and a plain synchronous one that tells
// nothing. No check of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMThumbnailRequest : public KMTableCheckedRequest {
 public:
  explicit KMThumbnailRequest(std::string gns);
  static std::shared_ptr<KMThumbnailRequest> initWithGNS(std::string gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMThumbnailRequest"; }
  // A picture.
  RequestAnswer::Form answerForm() const override { return RequestAnswer::Form::Bytes; }

  const std::string& gns() const { return gns_; }

  // Over the connection, waiting for its end: whatever bytes arrived, also
  // after a failed or refused exchange (data). Throws
  // KMConnectionFailedException before sending when the device has no
  // connection; the request then stays listed.
  std::optional<ns::Value> sendRequest() override;
  // The synchronous send: the answer bytes, nothing when none came. (The
  // base's sendRequestNativeSync names the built request.)
  std::optional<ns::Data> sendRequestNativeSyncResult();
  // Takes the request off the live list; answers the bytes unchanged.
  std::optional<ns::Data> afterSend(std::optional<ns::Data> data);

 protected:
  Call call() const override;

 private:
  const std::string gns_;
};
