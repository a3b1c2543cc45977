#include "newgen/requests/metadata/PXDReadMessageRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/request/MetadataCalls.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDReadMessageRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDReadMessageRequest>("PXDReadMessageRequest");
  return token;
}

std::optional<std::vector<std::string>> PXDReadMessageRequest::msgidArr() const {
  std::lock_guard lock(fieldsMutex_);
  return msgidArr_;
}

void PXDReadMessageRequest::setMsgidArr(std::optional<std::vector<std::string>> msgidArr) {
  std::lock_guard lock(fieldsMutex_);
  msgidArr_ = std::move(msgidArr);
}

ns::Array PXDReadMessageRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  if (!msgidArr()) setMsgidArr(std::vector<std::string>{});
  auto manager = PXDRequestManager::sharedManager();
  return FileServiceCall::pairOf(*manager, PXDFileServiceCall::writer(*this),
                                 MetadataCalls::messageRead(msgidArr().value_or(std::vector<std::string>{}),
                                                            manager->sPortKORP()));
}

std::optional<ns::URLRequest> PXDReadMessageRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  return PXDKorpCall::post(built.at(0).stringValue(), built.at(1).dictionary(), std::nullopt, kTimeout);
}

std::shared_ptr<const ErrorTable> PXDReadMessageRequest::errorTable() {
  static const std::shared_ptr<const ErrorTable> table = std::make_shared<const ErrorTable>(
      PXDMetadataCheckTables::withDisabledClientOnlyWhileSignedIn(*PXDMetadataCheckTables::commonCheck())
          .withoutCodes({403171, 403172})
          .withoutReactions({ErrorClass::KMRequestServerAccountHaveFrozenException,
                             ErrorClass::KMRequestServerFileCreatorHaveFrozenException,
                             ErrorClass::KMConnectionFailedException})
          .withReactions({ErrorTables::notice(ErrorClass::KMConnectionFailedException, TextSpec::reason(true))})
          .named("message read"));
  return table;
}

void PXDReadMessageRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                      const ns::URLResponsePtr& response,
                                                                      const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}
