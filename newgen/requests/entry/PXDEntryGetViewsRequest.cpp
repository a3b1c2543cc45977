#include "newgen/requests/entry/PXDEntryGetViewsRequest.h"

#include "common/request/EntryDetailCalls.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"

kit::ClassTokenPtr PXDEntryGetViewsRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDEntryGetViewsRequest>("PXDEntryGetViewsRequest");
  return token;
}

ns::Array PXDEntryGetViewsRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  return FileServiceCall::pairOf(*manager, PXDFileServiceCall::writer(*this),
                                 EntryDetailCalls::entryViews(manager->sPortKORP()));
}

std::optional<ns::URLRequest> PXDEntryGetViewsRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return requestWithRequestString_isPOST_headFields_body(built.at(0).stringValue(), 0, std::nullopt, std::nullopt);
}
