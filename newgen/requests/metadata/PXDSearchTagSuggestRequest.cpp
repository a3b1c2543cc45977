#include "newgen/requests/metadata/PXDSearchTagSuggestRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDSearchTagSuggestRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDSearchTagSuggestRequest>("PXDSearchTagSuggestRequest");
  return token;
}

ns::Array PXDSearchTagSuggestRequest::beforeSend() const {
  return PXDKorpCall::pair(PXDFileServiceCall::urlString(*this, "/search", "tagsuggest",
                                                         PXDRequestManager::sharedManager()->sPortVLSPFORMAT(), false),
                           ns::Dictionary{{"prefix", LabelKey_.value_or("")}, {"count", kCount}});
}

std::optional<ns::URLRequest> PXDSearchTagSuggestRequest::sendRequestNativeSync() {
  return PXDFileServiceCall::postPair(beforeSend());
}

void PXDSearchTagSuggestRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                           const ns::URLResponsePtr& response,
                                                                           const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, PXDMetadataCheckTables::tagSuggestCheck(), data, response, error);
}
