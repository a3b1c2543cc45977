// Turns a document id into its name path on the old server: a POST of
// "/file" method "convertpath" with {"docid"}, the builder's 3 seconds,
// sent and waited for. No check of its own: the caller gets the answer, the
// server's "errcode" and "errmsg", or nothing, and decides.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMConvertPathRequest : public KMTableCheckedRequest {
 public:
  explicit KMConvertPathRequest(std::string gns);
  static std::shared_ptr<KMConvertPathRequest> initWithGNS(std::string gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMConvertPathRequest"; }

  std::string gns() const;
  void setGns(std::string gns);

  // The synchronous send (the base's sendRequestNativeSync names a built
  // request): the answer on 200, the error pair (both "errcode" and
  // "errmsg") otherwise, nothing without a body or for an empty id (then
  // nothing is built or sent).
  std::optional<ns::Value> sendRequestNativeSyncResult();

 protected:
  Call call() const override;

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
};
