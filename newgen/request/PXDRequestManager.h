// The new generation's instance of the shared request manager
// (common/request/RequestManagerCore.h): the session every new-generation
// request builds its URL from and its live requests. The data store copies
// its session fields in; the sign-in screens set the user id and token
// directly.
#pragma once

#include "common/request/RequestManagerCore.h"
#include "newgen/request/PXDBaseRequest.h"

class PXDRequestManager : public GenerationRequestManager<PXDRequestManager, PXDBaseRequest> {
 private:
  friend class GenerationRequestManager<PXDRequestManager, PXDBaseRequest>;
  PXDRequestManager() = default;
};
