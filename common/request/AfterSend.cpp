#include "common/request/AfterSend.h"

#include "common/errors/KMRequestExceptions.h"
#include "common/request/AnswerReading.h"

std::optional<ns::Value> readAnswerOrRaiseProductionError(BaseRequestCore& request, const std::optional<ns::Data>& data) {
  auto answer = RequestAnswer::parse(data ? *data : request.receivedData());
  request.leaveLiveList();
  if (!answer || !answer->isDictionary() || !answer->dictionary().contains("errcode")) return answer;
  raiseErrorException(ErrorClass::KMRequestProductionException, "yvRequestProductionException",
                      (*answer)["causemsg"].stringValue(),
                      ns::Dictionary{{"errorCode", (*answer)["errcode"].integerValue()}});
}
