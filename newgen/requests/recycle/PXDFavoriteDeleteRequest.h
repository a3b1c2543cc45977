// Takes a document out of the favourites: a POST of "/favorites" method
// "delete" on the file service with {"docid"}, 15 seconds, built by
// sendRequestNativeSync and registered as live each time it is built. Its
// check is the favourites' table.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/requests/PXDTableCheckedRequest.h"

class PXDFavoriteDeleteRequest : public PXDTableCheckedRequest {
 public:
  static constexpr double kTimeout = 15;

  explicit PXDFavoriteDeleteRequest(std::string gns) : gns_(std::move(gns)) {}
  static std::shared_ptr<PXDFavoriteDeleteRequest> initWithGNS(std::string gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDFavoriteDeleteRequest"; }

  std::string gns() const;
  void setGns(std::string gns);

  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
};
