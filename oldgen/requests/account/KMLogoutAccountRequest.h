// The old generation's sign-out request, declared for the base mapping,
// which only asks whether a request is one (its 400003 is silent). Its
// sending joins it with the old account requests.
#pragma once

#include <memory>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class KMLogoutAccountRequest : public KMBaseRequest {
 public:
  static std::shared_ptr<KMLogoutAccountRequest> init() { return std::make_shared<KMLogoutAccountRequest>(); }
  std::string className() const override { return "KMLogoutAccountRequest"; }
};
