#include "newgen/requests/account/PXDAfterSend.h"

#include "common/errors/KMRequestExceptions.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDAnswerReading.h"

std::optional<ns::Value> readAnswerOrRaiseProductionError(PXDBaseRequest& request, const std::optional<ns::Data>& data) {
  auto answer = PXDAnswerReading::parse(data ? *data : request.receivedData());
  PXDRequestManager::sharedManager()->removeRequest(&request);
  if (!answer || !answer->isDictionary() || !answer->dictionary().contains("errcode")) return answer;
  raiseErrorException(ErrorClass::KMRequestProductionException, "yvRequestProductionException",
                      (*answer)["causemsg"].stringValue(),
                      ns::Dictionary{{"errorCode", (*answer)["errcode"].integerValue()}});
}
