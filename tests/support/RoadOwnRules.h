// The account, upload, rendition and download rows of a generation's judge
// table against their requests' own rules, read as OwnRuleRows.h reads the
// metadata road's. The account requests are read by the one reader; a
// transfer road reads the judge's verdict itself: an upload step or a
// download stage that is no success is the transfer's failure, told by its
// map ("told"); a rendition that is no picture leaves the record failed,
// asked again when next shown, nothing told ("nothing"), but the large
// rendition's failed exchange, or a body of its that is no picture, goes to
// the preview's map ("told").
#pragma once

#include <string>
#include <vector>

#include "common/transfer/UploadSteps.h"
#include "tests/support/OwnRuleRows.h"

namespace corvane::test::ownrule {

inline Seen seenOnTransferRoad(const TransferAnswers::Row& row, const RequestOutcome& outcome, bool) {
  // A transfer reads its bytes as they came: no run marks them unreadable.
  RequestOutcome asCame = outcome;
  if (RequestAnswer::isUnreadableAnswerError(asCame.error)) asCame.error = nullptr;
  if (TransferAnswers::judge(row, asCame) == TransferAnswers::Verdict::Success) return Seen::Answer;
  if (row.road != TransferAnswers::Road::Rendition) return Seen::Told;
  const bool mapped = row.request == TransferAnswers::kLargeRendition &&
                      (!asCame.isSuccess() || (asCame.data && !asCame.data->empty()));
  return mapped ? Seen::Told : Seen::Nothing;
}

// The account road's rows but the user's record (metadataRules holds it).
inline std::vector<TransferAnswers::Row> accountRowsCovered(const TransferAnswers::Table& table) {
  std::vector<TransferAnswers::Row> rows;
  for (const TransferAnswers::Row& row : table.rowsOf(TransferAnswers::Road::Account))
    if (row.request != TransferAnswers::kUserRecord) rows.push_back(row);
  return rows;
}

// The upload, rendition and download roads' rows.
inline std::vector<TransferAnswers::Row> transferRowsCovered(const TransferAnswers::Table& table) {
  return rowsCovered(table,
                     {TransferAnswers::Road::Upload, TransferAnswers::Road::Rendition, TransferAnswers::Road::Download},
                     {});
}

// The sign-in and account requests. The check runs only on a failed
// exchange; what a 200 brings each request reads itself.
inline const std::vector<Rule>& accountRules() {
  constexpr Seen A = Seen::Answer, H = Seen::HandedOn, N = Seen::Nothing, T = Seen::Told;
  namespace K = TransferAnswers;
  static const std::vector<Rule> rules{
      // A 200 without a body or with one that is no JSON gives no result;
      // the errcode under 200 raises where nothing catches it, and the
      // sign-in must end as a failure (told here as the server's refusal).
      {K::kSignIn, "PXDLoginRequest", "KMLoginRequest", false, {N, A, N, T, T}},
      // The new generation reads its ticket sign-in by the account sign-in's
      // row.
      {K::kTicketSignIn, nullptr, "KMLoginRequest", false, {N, A, N, T, T}},
      // Any 200 is the refresh done; its body is not read.
      {K::kTokenRefresh, "PXDRefreshTokenRequest", "KMRefreshTokenRequest", true, {A, A, A, A, T}},
      // A 200 is the configuration as parsed, an error object too.
      {K::kServerConfig, "PXDGetServerConfigRequest", "KMGetServerConfigRequest", false, {N, A, N, H, T}},
      // A 200 is the session as parsed; its "errcode" is not looked at.
      {K::kOutsidePartySignIn, "PXDUnitCertifyRequest", "KMUnitCertifyRequest", false, {N, A, N, H, T}},
      // The picture as parsed, handed on unchecked; no body or no JSON: an
      // absent answer, nothing shown.
      {K::kImageCode, "PXDGetVcodeRequest", "KMGetVcodeRequest", false, {N, A, N, H, T}},
      // Any 200 is the code sent, no body and no JSON too.
      {K::kSignInCode, "PXDLoginRequest", nullptr, true, {A, A, A, H, T}},
      // A body, its content not read, is the change done; a 200 without one
      // shows nothing; of one the old generation's rule says nothing, and the
      // person waiting on the change is told.
      {K::kPasswordChange, "PXDChangeLoginPasswordRequest", "KMChangeLoginPasswordRequest", true, {N, A, A, A, T},
       std::array<Seen, 5>{T, A, A, A, T}},
      // The parsed object goes back whole, an error object too; no body or
      // no JSON: nothing, the dialog stays.
      {K::kSecurityDevice, "PXDSecondSecurityDeviceCertifyRequest", "KMSecondSecurityDeviceCertifyRequest", false,
       {N, A, N, H, T}},
      // Nothing opens without "value"."url"; a 200 never reaches the map.
      {K::kOutsideApp, "PXDGetExtAppInfoRequest", "KMGetExtAppInfoRequest", false, {N, A, N, H, T}},
      {K::kOAuthInfo, "PXDGetOAuthRequest", "KMGetOAuthRequest", false, {N, A, N, H, T}},
      // Only "result" "ok" takes the consent; any other 200, an error object
      // too, leaves the page as it is, nothing shown.
      {K::kTermsConsent, "PXDAgreeUserAgreementRequest", "KMAgreeUserAgreementRequest", false, {N, N, N, H, T}},
      // The settings screens add up "quotainfos": any 200 shows the sums.
      {K::kQuota, "PXDQuotaRequest", "KMQuotaRequest", false, {A, A, A, A, T}},
      // The sign-in reads "autoPopUserAgreement" of any 200; none: no terms.
      {K::kBranding, "PXDGetOEMConfigRequest", "KMGetOEMConfigRequest", false, {N, A, N, H, T}},
      // A 200 with a body of any length, none too, lets the revocation
      // follow, one carrying "errcode" too (handed to the sign-out, which
      // revokes); the old generation's revokes only after a 200 with data.
      {K::kEraseAcknowledgement, "PXDDeviceOperationRequest", "KMDeviceOperationRequest", true, {A, A, A, H, T},
       std::array<Seen, 5>{N, A, A, H, T}},
      {K::kUpdateCheck, "PXDCheckVersionUpdateRequest", nullptr, false, {N, A, N, H, T}},
      {K::kUpdatePackage, "PXDGetDownloadUrlRequest", nullptr, false, {N, A, N, H, T}},
      {K::kTeamQuery, "PXDGetUserOpRequest", "KMGetUserOpRequest", false, {N, A, N, H, T}},
      // ---- the settings' sign-out: "HTTP status 200 and no error" is its
      // success, the body not examined; its own session marks no body.
      {K::kSignOut, "PXDLogoutAccountRequest", "KMLogoutAccountRequest", true, {A, A, A, A, T}, std::nullopt,
       RequestAnswer::Form::Bytes},
      // ---- the revocation: no error and status 200 is all it reads, a body
      // with an "errcode" ignored by a sender nobody waits for.
      {K::kTokenRevocation, "PXDAuthRemoveRequest", "KMAuthRemoveRequest", true, {A, A, T, H, T}},
  };
  return rules;
}

// The upload steps, the storage's part and join, the ask after an end, the
// renditions and the download stages.
inline const std::vector<Rule>& transferRules() {
  constexpr Seen A = Seen::Answer, N = Seen::Nothing, T = Seen::Told;
  namespace K = TransferAnswers;
  const char* up = "PXDUploadRequest";
  const char* oldUp = "KMUploadRequest";
  static const std::vector<Rule> rules{
      // A step's 200 is its parsed answer; without one (no body, no JSON)
      // the step gives nothing, which its driver takes for its failure.
      {UploadSteps::kPartMinSize, up, oldUp, false, {T, A, T, A, T}},
      {UploadSteps::kInitMultiUpload, up, oldUp, false, {T, A, T, A, T}},
      // No storage request can be made of an answer without its
      // description: the step's failure.
      {UploadSteps::kUploadPart, up, oldUp, false, {T, T, T, T, T}},
      // The storage's 200 stores the part, "" for a missing ETag.
      {K::kStoragePart, up, oldUp, true, {A, A, A, A, T}},
      // An empty answer ends the completion; one without its two sections
      // must not go on to the storage.
      {UploadSteps::kCompleteUpload, up, oldUp, false, {T, T, T, T, T}},
      // The storage's 200 is the join done.
      {K::kStorageJoin, up, oldUp, true, {A, A, A, A, T}},
      {UploadSteps::kEndUpload, up, oldUp, false, {T, A, T, A, T}},
      // The file's metadata as parsed; an error object or none: the file is
      // not shown.
      {K::kEndedFileCheck, up, oldUp, false, {T, A, T, T, T}},
      // A small thumbnail's 200 with bytes is its picture; an empty one, or
      // any failure, fails the record, nothing shown.
      {K::kThumbnail, "PXDPreviewDownloadRequest", "KMPreviewDownloadRequest", false, {N, A, A, A, N}},
      {K::kVideoThumbnail, "PXDPreviewDownloadRequest", "KMPreviewDownloadRequest", false, {N, A, A, A, N}},
      // The large rendition's 200 is a success, an empty body too; a failed
      // exchange goes to the preview's map.
      {K::kLargeRendition, "PXDPreviewDownloadRequest", "KMPreviewDownloadRequest", false, {A, A, A, A, T}},
      // A stage's success that names no storage request fails (or pauses)
      // the download; it never goes on with empty values.
      {K::kDownloadTicket, "PXDDownloadRequest", "KMDownloadRequest", false, {T, T, T, T, T}},
      {K::kWatermarkStage, "PXDDownloadRequest", "KMDownloadRequest", false, {T, T, T, T, T}},
  };
  return rules;
}

// The account and transfer departures left as they are, each with why:
// none; a row that departs either follows its request's rule or names its
// mend.
inline const std::vector<Open>& roadOpenDepartures() {
  static const std::vector<Open> open;
  return open;
}

}  // namespace corvane::test::ownrule
