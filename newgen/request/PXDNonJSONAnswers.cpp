#include "newgen/request/PXDNonJSONAnswers.h"

namespace PXDNonJSONAnswers {

namespace {

using NonJSONAnswers::Row;
using NonJSONAnswers::Shows;

constexpr Row kRows[] = {
    // A level whose answer names no departments or users has none.
    {"PXDGetDepartmentInfoRequest", Shows::EmptyList},
    // The refresh reads nothing of a 200.
    {"PXDRefreshTokenRequest", Shows::Success},
    {"PXDCheckVersionUpdateRequest", Shows::Nothing},
    {"PXDGetExtAppInfoRequest", Shows::Nothing},
    {"PXDGetServerConfigRequest", Shows::Nothing},
    {"PXDUnitCertifyRequest", Shows::Nothing},
    {"PXDSecondSecurityDeviceCertifyRequest", Shows::Nothing},
    {"PXDLogoutThirdpartyReuqest", Shows::Nothing},
    {"PXDGetDownloadUrlRequest", Shows::Nothing},
    {"PXDGetOAuthRequest", Shows::Nothing},
    {"PXDGetVcodeRequest", Shows::Nothing},
};

}  // namespace

NonJSONAnswers::Table table() { return kRows; }

}  // namespace PXDNonJSONAnswers
