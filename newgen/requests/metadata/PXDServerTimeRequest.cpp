#include "newgen/requests/metadata/PXDServerTimeRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"

kit::ClassTokenPtr PXDServerTimeRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDServerTimeRequest>("PXDServerTimeRequest");
  return token;
}

std::string PXDServerTimeRequest::urlString() const {
  return PXDFileServiceCall::urlString(*this, "/auth", "servertime", PXDRequestManager::sharedManager()->sPortKORP());
}
