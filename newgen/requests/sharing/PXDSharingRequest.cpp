/*
 * Compares the stored server version with kPerm2Version on every call and caches nothing, so a
 * changed version shows in the next request.
 */
#include "newgen/requests/sharing/PXDSharingRequest.h"

#include "newgen/store/PXDData.h"

std::string PXDSharingRequest::permissionResource() {
  return PXDData::compareVersionIsBiggerFirstNumBer_SecondNumber(PXDData::sharedInstance()->serverVersion(),
                                                                 std::string(kPerm2Version))
             ? "/perm2"
             : "/perm1";
}
