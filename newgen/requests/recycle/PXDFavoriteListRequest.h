// The user's favourites: a body-less POST of "/favorites" method "list" on
// the file service, 15 seconds, built by sendRequestNativeSync (which sends
// nothing) and registered as live each time it is built. Its check is the
// favourites' table (also the removal's).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "newgen/requests/PXDTableCheckedRequest.h"

class PXDFavoriteListRequest : public PXDTableCheckedRequest {
 public:
  static constexpr double kTimeout = 15;

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDFavoriteListRequest"; }

  // A list of favourites: an answer without one is no empty list.
  RequestAnswer::Form answerForm() const override { return RequestAnswer::Form::RowList; }

  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }
};
