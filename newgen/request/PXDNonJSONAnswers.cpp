#include "newgen/request/PXDNonJSONAnswers.h"

#include "common/transfer/TransferAnswers.h"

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
    // A sign-in answered by a page gives no session and tells nothing; the
    // sign-in code the class also asks for is not read so (its page is no
    // code sent).
    {"PXDLoginRequest", Shows::Nothing, TransferAnswers::kSignIn},
    {"PXDSecondSecurityDeviceCertifyRequest", Shows::Nothing},
    {"PXDLogoutThirdpartyReuqest", Shows::Nothing},
    // The wipe acknowledged by any body: the revocation follows.
    {"PXDDeviceOperationRequest", Shows::Success},
    // No team named: the flag stays.
    {"PXDGetUserOpRequest", Shows::Nothing},
    // No "ok": the terms page stays as it is.
    {"PXDAgreeUserAgreementRequest", Shows::Nothing},
    {"PXDGetDownloadUrlRequest", Shows::Nothing},
    {"PXDGetOAuthRequest", Shows::Nothing},
    {"PXDGetVcodeRequest", Shows::Nothing},
    // The owners' answer without owners; the ownership not held.
    {"PXDOwnerInfoRequset", Shows::NoMembers},
    // A tag taken off or added reads nothing of a 200.
    {"PXDDeleteDocumentTagRequest", Shows::Success},
    {"PXDAddDocumentTagsRequest", Shows::Success},
    // The waited check gives no answer; the bin's keeping starts no listing.
    {"PXDCheckWaterMarkRequest", Shows::Nothing},
    {"PXDRecycleGetRetentiondaysRequest", Shows::Nothing},
    // The lock's state, attempt and holder, the watermark's settings and
    // switch: the caller stops without an answer, nothing told.
    {"PXDLockRequest", Shows::Nothing},
    {"PXDLockInfoRequest", Shows::Nothing},
    {"PXDGetFileLockerRequest", Shows::Nothing},
    {"PXDGetWaterMarkRequest", Shows::Nothing},
    {"PXDGetEnableWaterMarkRequest", Shows::Nothing},
    // ---- the shared lookups: a page gives no entry and no path, nothing
    // told.
    {"PXDGetInfoByPathRequest", Shows::Nothing},
    {"PXDConvertPathRequest", Shows::Nothing},
    // ---- the shared screens' reads: a page marks no favourite, nothing
    // told (the check's callers judge it alone).
    {"PXDFavoriteCheckRequest", Shows::Nothing},
    // ---- the sharing screen's document type: a page names no kind of
    // library, nothing told.
    {"PXDGetDocTypeRequest", Shows::Nothing},
    // ---- the probes: only the status answers, a page under 200 too.
    {"PXDPingRequest", Shows::Success},
    // ---- the external-link template: a page is no template, the browsers'
    // share screen opening without one and the settings keeping theirs.
    {"PXDGetShareLinkTemplateRequest", Shows::Nothing},
    // ---- the external link's settings: a save or an opening answered by a
    // page names no link, only logged (the close's page is the server's
    // failure; the link host's caller tells a page as naming no host).
    {"PXDSetSharedLinkPropertyRequest", Shows::Nothing, TransferAnswers::kLinkSet},
    {"PXDCreateSharedLinkRequest", Shows::Nothing},
};

}  // namespace

NonJSONAnswers::Table table() { return kRows; }

}  // namespace PXDNonJSONAnswers
