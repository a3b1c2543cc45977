// Which of some documents are favourites: a POST of "/favorites" method
// "check" on the file service with {"docids"}, 15 seconds, built by
// sendRequestNativeSync and registered as live each time it is built. The
// ids go into the first body built, not copied (a large folder's are many
// megabytes): a later build carries none. Its callers judge its failures: it
// has no check of its own.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/requests/PXDTableCheckedRequest.h"

class PXDFavoriteCheckRequest : public PXDTableCheckedRequest {
 public:
  static constexpr double kTimeout = 15;

  explicit PXDFavoriteCheckRequest(ns::Array checkArray) : checkArray_(std::move(checkArray)) {}
  static std::shared_ptr<PXDFavoriteCheckRequest> initWithCheckArray(ns::Array checkArray);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDFavoriteCheckRequest"; }

  ns::Array checkArray() const;
  void setCheckArray(ns::Array checkArray);

  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }

 private:
  mutable std::mutex fieldsMutex_;
  mutable ns::Array checkArray_;
};
