#include "oldgen/request/KMNonJSONAnswers.h"

#include "common/transfer/TransferAnswers.h"

namespace KMNonJSONAnswers {

namespace {

using NonJSONAnswers::Row;
using NonJSONAnswers::Shows;

constexpr Row kRows[] = {
    {"KMGetServerConfigRequest", Shows::Nothing},
    {"KMLogoutThirdpartyReuqest", Shows::Nothing},
    // A sign-in answered by a page gives no session and tells nothing.
    {"KMLoginRequest", Shows::Nothing},
    {"KMGetUserOpRequest", Shows::Nothing},
    {"KMGetUserAccountMessageRequest", Shows::Nothing},
    {"KMUnitCertifyRequest", Shows::Nothing},
    {"KMGetVcodeRequest", Shows::Nothing},
    {"KMSecondSecurityDeviceCertifyRequest", Shows::Nothing},
    // Nothing opens without "value"."url"; the sign-in page reads no key.
    {"KMGetExtAppInfoRequest", Shows::Nothing},
    {"KMGetOAuthRequest", Shows::Nothing},
    // The wipe acknowledged by any body: the revocation follows.
    {"KMDeviceOperationRequest", Shows::Success},
    // No "ok": the terms page stays as it is.
    {"KMAgreeUserAgreementRequest", Shows::Nothing},
    // Nothing found.
    {"KMDepartmentSearchRequest", Shows::EmptyList},
    {"KMGetDepartmentInfoRequest", Shows::EmptyList},
    // The sharing maps take such a 200 for a success; the screens then find
    // no rights, no link and no template in it.
    {"KMGetShareLinkAuthorityRequest", Shows::Nothing},
    {"KMGetSharedLinkRequest", Shows::Nothing},
    {"KMGetShareLinkTemplateRequest", Shows::Nothing},
    // The share screens read the link or the host from any 200 and only log
    // an answer that names neither.
    {"KMCreateSharedLinkRequest", Shows::Nothing},
    // The owners' answer without owners; the ownership not held.
    {"KMOwnerInfoRequset", Shows::NoMembers},
    // The holder's words are the server's own without a lock state.
    {"KMGetFileLockerRequest", Shows::Nothing},
    // The waited watermark check gives no answer.
    {"KMCheckWaterMarkRequest", Shows::Nothing},
    // ---- the shared lookups: a page gives no entry and no path, nothing
    // told.
    {"KMGetInfoByPathRequest", Shows::Nothing},
    {"KMConvertPathRequest", Shows::Nothing},
    // ---- the probes: only the status answers, a page under 200 too.
    {"KMPingRequest", Shows::Success},
    // ---- the external link's settings: a save answered by a page names no
    // link, only logged (the close's page is the server's failure).
    {"KMSetSharedLinkPropertyRequest", Shows::Nothing, TransferAnswers::kLinkSet},
};

}  // namespace

NonJSONAnswers::Table table() { return kRows; }

}  // namespace KMNonJSONAnswers
