/*
 * Describes the external-link template query and reads its answer. templateOf() passes the outcome
 * of a finished run to the shared reader together with the old generation's judge row, and can
 * route a failure back into this request's own check, which uses errorTable().
 */
#include "oldgen/requests/sharing/KMGetShareLinkTemplateRequest.h"

#include "common/sharing/LinkTemplateAnswers.h"
#include "common/transfer/TransferAnswers.h"
#include "oldgen/requests/sharing/KMSharingTables.h"
#include "oldgen/transfer/KMTransferAnswers.h"

kit::ClassTokenPtr KMGetShareLinkTemplateRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<KMGetShareLinkTemplateRequest>("KMGetShareLinkTemplateRequest");
  return token;
}

KMTableCheckedRequest::Call KMGetShareLinkTemplateRequest::call() const {
  return {"/perm1", "getexternallinktemplate", accessControlPort(), std::nullopt};
}

std::shared_ptr<const ErrorTable> KMGetShareLinkTemplateRequest::errorTable() const {
  return KMSharingTables::map(KMSharingMap::Template);
}

KMGetShareLinkTemplateRequest::Template KMGetShareLinkTemplateRequest::templateOf(const RequestOutcome& outcome,
                                                                                 bool tells) {
  // With `tells` false the reader gets an empty function, so no failure reaches the check from
  // here. The explicit std::function is needed because a lambda and nullptr have no common type.
  // The callback captures this, so the request must live as long as the callback can run.
  return LinkTemplateAnswers::externalTemplateOf(
      KMTransferAnswers::table().row(TransferAnswers::kLinkTemplate), outcome,
      tells ? std::function<void(const RequestOutcome&)>([this](const RequestOutcome& failed) {
        checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
      })
            : nullptr);
}
