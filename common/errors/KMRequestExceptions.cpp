#include "common/errors/KMRequestExceptions.h"

#include <array>

#include "common/errors/TextPlaceholders.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Bundle.h"

namespace {

constexpr ErrorClassInfo kClasses[] = {
#define CORVANE_KM_ERROR_INFO(Class, Name, Reason, Lookup) \
  {ErrorClass::Class, #Class, Name, Reason, ReasonLookup::Lookup},
    CORVANE_KM_ERROR_CLASSES(CORVANE_KM_ERROR_INFO)
#undef CORVANE_KM_ERROR_INFO
};

std::string lookUp(const ErrorClassInfo& info) {
  if (info.lookup == ReasonLookup::Bundle) {
    auto bundle = ns::Bundle::mainBundle();
    return bundle ? bundle->localizedStringForKey_value_table(info.reasonKey, "", "") : std::string(info.reasonKey);
  }
  return DataStoreCore::oldGeneration().getLocalizableStringForKey_withTable(info.reasonKey);
}

}  // namespace

std::span<const ErrorClassInfo> allErrorClasses() { return kClasses; }

const ErrorClassInfo& errorClassInfo(ErrorClass errorClass) { return kClasses[static_cast<std::size_t>(errorClass)]; }

std::optional<ErrorClass> errorClassNamed(std::string_view className) {
  for (const ErrorClassInfo& info : kClasses) {
    if (className == info.className) return info.errorClass;
  }
  return std::nullopt;
}

std::optional<ErrorClass> errorClassOf(const ns::Exception& exception) { return errorClassNamed(exception.className()); }

std::string initReasonForErrorClass(ErrorClass errorClass) {
  const ErrorClassInfo& info = errorClassInfo(errorClass);
  std::string text = lookUp(info);
  if (info.lookup == ReasonLookup::Status) return fillTextPlaceholders(text, {"0"});
  return text;
}

#define CORVANE_KM_ERROR_DEFINE_Store(Class)                                                    \
  Class::Class()                                                                                \
      : ns::Exception(errorClassInfo(ErrorClass::Class).exceptionName,                          \
                      initReasonForErrorClass(ErrorClass::Class)) {}
#define CORVANE_KM_ERROR_DEFINE_Bundle(Class) CORVANE_KM_ERROR_DEFINE_Store(Class)
#define CORVANE_KM_ERROR_DEFINE_Status(Class)
#define CORVANE_KM_ERROR_DEFINE(Class, Name, Reason, Lookup) CORVANE_KM_ERROR_DEFINE_##Lookup(Class)
CORVANE_KM_ERROR_CLASSES(CORVANE_KM_ERROR_DEFINE)
#undef CORVANE_KM_ERROR_DEFINE

KMConnectionStatusCodeException::KMConnectionStatusCodeException()
    : ns::Exception(errorClassInfo(kErrorClass).exceptionName, initReasonForErrorClass(kErrorClass)) {}

KMConnectionStatusCodeException KMConnectionStatusCodeException::initWithErrorCode(std::int64_t errorCode) {
  const ErrorClassInfo& info = errorClassInfo(kErrorClass);
  KMConnectionStatusCodeException e(info.exceptionName, fillTextPlaceholders(lookUp(info), {std::to_string(errorCode)}));
  e.setErrorCode(errorCode);
  return e;
}

std::shared_ptr<ns::Exception> makeErrorException(ErrorClass errorClass, std::string name, std::string reason,
                                                  ns::Dictionary userInfo) {
  switch (errorClass) {
#define CORVANE_KM_ERROR_MAKE(Class, Name, Reason, Lookup) \
  case ErrorClass::Class:                                  \
    return std::make_shared<Class>(std::move(name), std::move(reason), std::move(userInfo));
    CORVANE_KM_ERROR_CLASSES(CORVANE_KM_ERROR_MAKE)
#undef CORVANE_KM_ERROR_MAKE
  }
  return std::make_shared<ns::Exception>(std::move(name), std::move(reason), std::move(userInfo));
}

void raiseErrorException(ErrorClass errorClass, std::string name, std::string reason, ns::Dictionary userInfo) {
  switch (errorClass) {
#define CORVANE_KM_ERROR_RAISE(Class, Name, Reason, Lookup) \
  case ErrorClass::Class:                                   \
    throw Class(std::move(name), std::move(reason), std::move(userInfo));
    CORVANE_KM_ERROR_CLASSES(CORVANE_KM_ERROR_RAISE)
#undef CORVANE_KM_ERROR_RAISE
  }
  throw ns::Exception(std::move(name), std::move(reason), std::move(userInfo));
}
