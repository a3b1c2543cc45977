#include "oldgen/request/KMRequestManager.h"

#include "common/errors/KMRequestExceptions.h"
#include "common/request/SessionChallengeHandler.h"
#include "oldgen/store/KMData.h"

void KMRequestManager::checkError(const ns::Dictionary& answer) const {
  auto store = KMData::sharedInstance();
  const ns::Value& exception = answer.get("exception");
  if (!exception.isString() || exception.stringValue() != store->getLocalizableStringForKey_withTable("用户名或密码不正确"))
    return;
  throw KMRequestProductionException("yvLoginProductionException", store->getLocalizableStringForKey_withTable("密码不正确"),
                                     ns::Dictionary{{"errorCode", 30305}});
}

