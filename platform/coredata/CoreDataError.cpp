#include "platform/coredata/CoreDataError.h"

namespace cd {

StoreFailureKind storeFailureKind(const ns::ErrorPtr& error) {
  if (!error) return StoreFailureKind::None;
  if (error->domain() != kCoreDataErrorDomain) return StoreFailureKind::Other;
  switch (error->code()) {
    case StoreCorruptError:
      return StoreFailureKind::Corrupt;
    case StoreIncompatibleModelError:
      return StoreFailureKind::IncompatibleModel;
    case StoreFullError:
      return StoreFailureKind::NoRoom;
    default:
      return StoreFailureKind::Other;
  }
}

ns::ErrorPtr makeError(CoreDataErrorCode code, const std::string& message, ns::Dictionary userInfo) {
  userInfo.set(ns::NSLocalizedDescriptionKey, ns::Value(message));
  return ns::Error::errorWithDomain_code_userInfo(kCoreDataErrorDomain, code, std::move(userInfo));
}

}  // namespace cd
