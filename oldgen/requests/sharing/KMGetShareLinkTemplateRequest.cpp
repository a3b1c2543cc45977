#include "oldgen/requests/sharing/KMGetShareLinkTemplateRequest.h"

#include "common/request/RequestTableCheck.h"
#include "common/sharing/LinkTemplateAnswers.h"
#include "common/transfer/JudgedReading.h"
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
  Template taken;
  const TransferAnswers::Reading reading = TransferAnswers::read(
      KMTransferAnswers::table().row(TransferAnswers::kLinkTemplate), outcome, [&](const RequestOutcome& failed) {
        // A server without the query: the built-in template, nothing told.
        if (RequestTableCheck::hasErrcodeIn(failed.data, {400003, 501002})) {
          taken.builtIn = true;
          taken.linkTemplate = LinkTemplateAnswers::externalFallback();
        } else if (tells) {
          checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
        }
      });
  if (reading.succeeded()) {
    taken.answered = true;
    taken.linkTemplate = reading.object;
  }
  return taken;
}
