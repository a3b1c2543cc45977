// The error classes both generations report failed requests with. Each is a
// direct subclass of the platform exception (ns::Exception): a handler that
// wants every one of them catches ns::Exception and asks errorClassOf().
//
// init() (the default constructor) gives the class's exception name and its
// reason looked up in the old store's language choice; three classes look
// "提示" up in the package's default table instead. The response checkers use
// the three-argument constructor with their own name and reason.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Value.h"

// X(class, exception name, reason key, where the reason is looked up).
// Declaration order; the last eight are never raised.
#define CORVANE_KM_ERROR_CLASSES(X)                                                                            \
  X(KMConnectionFailedException, "yvConnectionFailedException", "无法连接网络", Store)                         \
  X(KMConnectionStatusCodeException, "yvConnectionStatusCodeException", "返回状态码错误 : %ld", Status)          \
  X(KMRequestProductionException, "yvLoginProductionException", "未知错误", Store)                             \
  X(KMRequestLoginInvalidAccountPasswordException, "yvRequestLoginInvalidAccountPasswordException", "未知错误", \
    Store)                                                                                                     \
  X(KMRequestLoginNoticeChangeInitPasswordException, "yvRequestLoginNoticeChangeInitPasswordException",       \
    "未知错误", Store)                                                                                          \
  X(KMRequestLoginNoticeChangeInvalidPasswordException, "yvRequestLoginNoticeChangeInvalidPasswordException", \
    "未知错误", Store)                                                                                          \
  X(KMRequestLoginNoticeChangeNoSecurityPasswordException,                                                     \
    "yvRequestLoginNoticeChangeNoSecurityPasswordException", "未知错误", Store)                                 \
  X(KMChangeNewPasswordException, "yvChangeNewPasswordException", "未知错误", Store)                           \
  X(KMRequestLoginInfoException, "yvRequestLoginInfoException", "用户名或密码不正确", Store)                   \
  X(KMRequestDeviceInfoException, "KMRequestDeviceInfoException", "提示", Store)                               \
  X(KMRequestFileNotExistException, "KMRequestFileNotExistException", "提示", Store)                           \
  X(KMRequestFileInvalidTypeNotRightException, "KMRequestFileInvalidTypeNotRightException", "提示", Store)     \
  X(KMRequestFilePreviewTooBigFailException, "KMRequestFilePreviewTooBigFailException", "提示", Store)         \
  X(KMRequestNotHandleAuthorizationException, "KMRequestNotHandleAuthorizationException", "提示", Store)       \
  X(KMRequestNotSpaceQuotaException, "KMRequestNotSpaceQuotaException", "提示", Store)                         \
  X(KMRequestHasUploded, "KMRequestHasUploded", "提示", Store)                                                 \
  X(KMRequestNotCompleteException, "KMRequestNotCompleteException", "提示", Store)                             \
  X(KMRequestCheckDataFailed, "KMRequestCheckDataFailed", "提示", Store)                                       \
  X(KMRequestJsonIncorrectException, "KMRequestJsonIncorrectException", "提示", Store)                         \
  X(KMRequestParametersIncorrectException, "KMRequestParametersIncorrectException", "提示", Store)             \
  X(KMRequestMethodInvalidException, "KMRequestMethodInvalidException", "请求方法不支持", Store)               \
  X(KMRequestPathNotExistException, "KMRequestPathNotExistException", "提示", Store)                           \
  X(KMRequestNotCreateAuthorizationException, "KMRequestNotCreateAuthorizationException", "提示", Store)       \
  X(KMRequestSameNameException, "KMRequestSameNameException", "提示", Store)                                   \
  X(KMRequestSameNameNoChangeException, "KMRequestSameNameNoChangeException", "提示", Store)                   \
  X(KMRequestIsLockedException, "KMRequestIsLockedException", "提示", Store)                                   \
  X(KMRequestNoClassificationException, "KMRequestNoClassificationException", "提示", Store)                   \
  X(KMRequestDifferentTypeSameNameException, "KMRequestDifferentTypeSameNameException", "提示", Store)         \
  X(KMRequestIPDisabled, "KMRequestIPDisabled", "提示", Store)                                                 \
  X(KMRequestLoginAccountOnlyBoundedDevice, "KMRequestLoginAccountOnlyBoundedDevice", "提示", Store)           \
  X(KMRequestAdminHasDisabledTheClientLogin, "KMRequestAdminHasDisabledTheClientLogin", "提示", Store)         \
  X(KMRequestCommentNotOpen, "KMRequestCommentNotOpen", "提示", Store)                                         \
  X(KMRequestCommentNotOpenWhenDelete, "KMRequestCommentNotOpenWhenDelete", "提示", Store)                     \
  X(KMRequestLinkNotMatchAuditor, "KMRequestLinkNotMatchAuditor", "提示", Store)                               \
  X(KMRequestLinkAuditorNotClassification, "KMRequestLinkAuditorNotClassification", "提示", Store)             \
  X(KMRequestLinkOutAdminSettedExpiredays, "KMRequestLinkOutAdminSettedExpiredays", "提示", Store)             \
  X(KMRequestLinkOutAdminSettedOpenTimes, "KMRequestLinkOutAdminSettedOpenTimes", "提示", Store)               \
  X(KMRequestLinkNotSetSharedPassword, "KMRequestLinkNotSetSharedPassword", "提示", Store)                     \
  X(KMRequestLinkVisitClassificationOutMaxClassification, "KMRequestLinkVisitClassificationOutMaxClassification", \
    "提示", Store)                                                                                              \
  X(KMRequestDownloadTimesOutThresholdValueException, "KMRequestDownloadTimesOutThresholdValueException", "提示", \
    Store)                                                                                                     \
  X(KMRequestNotSendFileBoxHandleClassificationException, "KMRequestNotSendFileBoxHandleClassificationException", \
    "提示", Store)                                                                                              \
  X(KMRequestUserLinkNotAuthorityException, "KMRequestUserLinkNotAuthorityException", "提示", Store)           \
  X(KMRequestGroupLinkNotAuthorityException, "KMRequestGroupLinkNotAuthorityException", "提示", Store)         \
  X(KMRequestManagerObjectNotExistException, "KMRequestManagerObjectNotExistException", "提示", Store)         \
  X(KMRequestUseInvalidAPIException, "KMRequestUseInvalidAPIException", "提示", Store)                         \
  X(KMRequestNetWorkChangedLoginAgainException, "KMRequestNetWorkChangedLoginAgainException", "提示", Store)   \
  X(KMRequestCannotCopyToException, "KMRequestCannotCopyToException", "提示", Store)                           \
  X(KMRequestCannotMoveToException, "KMRequestCannotMoveToException", "提示", Store)                           \
  X(KMRequestAddWatermarkFailureException, "KMRequestAddWatermarkFailureException", "提示", Store)             \
  X(KMRequestAddingDownloadWatermarkException, "KMRequestAddingDownloadWatermarkException", "提示", Store)     \
  X(KMRequestInterLinkCannotSetOwnerException, "KMRequestInterLinkCannotSetOwnerException", "提示", Store)     \
  X(KMRequestServerInternalErrorException, "KMRequestServerInternalErrorException", "提示", Store)             \
  X(KMRequestInterLinkSetOverMaxPermeException, "KMRequestInterLinkSetOverMaxPermeException", "提示", Store)   \
  X(KMRequestInterLinkSetOverMaxTimeException, "KMRequestInterLinkSetOverMaxTimeException", "提示", Store)     \
  X(KMRequestOnlyOwnerHasAuthorityException, "KMRequestOnlyOwnerHasAuthorityException", "提示", Store)         \
  X(KMRequestNotOpenShareMyDocumentException, "KMRequestNotOpenShareMyDocumentException", "提示", Store)       \
  X(KMRequestNotOpenShareGroupDocumentException, "KMRequestNotOpenShareGroupDocumentException", "提示", Store) \
  X(KMRequestServerAccountHaveFrozenException, "KMRequestServerAccountHaveFrozenException", "提示", Store)     \
  X(KMRequestServerFileCreatorHaveFrozenException, "KMRequestServerFileCreatorHaveFrozenException", "提示",    \
    Store)                                                                                                     \
  X(KMRequestServerDestinationFileLocked, "KMRequestServerDestinationFileLocked", "提示", Store)               \
  X(KMRequestServerSourceFileLocked, "KMRequestServerSourceFileLocked", "提示", Store)                         \
  X(KMRequestServerFormatErrorException, "KMRequestServerFormatError", "提示", Store)                          \
  X(KMRequestNotPhysicalSpaceException, "KMRequestNotPhysicalSpaceException", "提示", Store)                   \
  X(KMRequestTransferFileLimitSizeException, "KMRequestTransferFileLimitSizeException", "提示", Store)         \
  X(KMRequestTransferFileLimitFormatException, "KMRequestTransferFileLimitFormatException", "提示", Store)     \
  X(KMRequestFileLimitRenameFormatException, "KMRequestFileLimitRenameFormatException", "提示", Store)         \
  X(KMRequestStartMakeWatermarkException, "KMRequestStartMakeWatermarkException", "提示", Store)               \
  X(KMRequestInsufficientSystemResourcesException, "KMRequestInsufficientSystemResourcesException", "提示",    \
    Store)                                                                                                     \
  X(KMRequestUserNotCompletedRealNameException, "KMRequestUserNotCompletedRealNameException", "提示", Store)   \
  X(KMRequestOtherNotCompletedRealNameException, "KMRequestOtherNotCompletedRealNameException", "提示", Store) \
  X(KMRequestNotInstallSearchException, "KMRequestNotInstallSearchException", "提示", Bundle)                  \
  X(KMRequestTagsNumberReacheUpperLimitException, "KMRequestTagsNumberReacheUpperLimitException", "提示",      \
    Bundle)                                                                                                    \
  X(KMRequestVersionCoverageVersionNumberConflictException,                                                    \
    "KMRequestVersionCoverageVersionNumberConflictException", "提示", Bundle)                                   \
  X(KMRequestStartScanningForVirusesException, "KMRequestStartScanningForVirusesException", "提示", Store)     \
  X(KMRequestDualFactorException, "KMRequestDualFactorException", "提示", Store)                               \
  X(KMRequestOnlyOwnerLockerCanUnlockException, "KMRequestOnlyOwnerLockerCanUnlockException", "提示", Store)   \
  X(KMRequestModifiedPwdException, "KMRequestModifiedPwdException", "提示", Store)                             \
  X(KMRequestCannotModifiedPwdForControlException, "KMRequestCannotModifiedPwdForControlException", "提示",    \
    Store)                                                                                                     \
  X(KMRequestNewPasswordCannotBeTheInitialPasswordException,                                                   \
    "KMRequestNewPasswordCannotBeTheInitialPasswordException", "提示", Store)                                   \
  X(KMRequestOldPasswordErrorExceedsSpecifiedNumberOfTimesException,                                           \
    "KMRequestOldPasswordErrorExceedsSpecifiedNumberOfTimesException", "提示", Store)                           \
  X(KMRequestDidNotUploadTheUpgradePackageException, "KMRequestDidNotUploadTheUpgradePackageException", "提示", \
    Store)                                                                                                     \
  X(KMRequestOtherException, "KMRequestOtherException", "其它异常", Store)                                     \
  X(KMReadFileStructCacheFailedException, "yvReadFileStructCacheFailedException", "读取文件错误或文件不存在",  \
    Store)                                                                                                     \
  X(KMConnectionTimedOutException, "yvConnectionTimedOutException", "请求超时，请检查网络并重试。", Store)     \
  X(KMRequestFailedException, "yvRequestFailedException", "未知错误", Store)                                   \
  X(KMRequestSystemException, "yvLoginSystemException", "未知错误", Store)                                     \
  X(KMRequestServiceException, "yvLoginServiceException", "未知错误", Store)                                   \
  X(KMCreateFolderFailedException, "yvCreateFolderFailedException", "未知错误", Store)                         \
  X(KMRequestServerException, "yvRequestServerException", "未知错误", Store)                                   \
  X(KMRequestAccessTokenInvalidException, "KMRequestAccessTokenInvalidException", "Access Token 无效，或已过期", \
    Store)

// One value per class, named as the class.
enum class ErrorClass {
#define CORVANE_KM_ERROR_ENUM(Class, Name, Reason, Lookup) Class,
  CORVANE_KM_ERROR_CLASSES(CORVANE_KM_ERROR_ENUM)
#undef CORVANE_KM_ERROR_ENUM
};

// Where init() looks its reason up: the old store's language choice, the
// package's default table, or the old store with the status code filled in.
enum class ReasonLookup { Store, Bundle, Status };

struct ErrorClassInfo {
  ErrorClass errorClass;
  const char* className;
  const char* exceptionName;
  const char* reasonKey;
  ReasonLookup lookup;
};

// Every class, in declaration order.
std::span<const ErrorClassInfo> allErrorClasses();
const ErrorClassInfo& errorClassInfo(ErrorClass errorClass);
std::optional<ErrorClass> errorClassNamed(std::string_view className);
// The class of a caught exception; nothing for one outside the family.
std::optional<ErrorClass> errorClassOf(const ns::Exception& exception);
// The reason init() gives the class, looked up now.
std::string initReasonForErrorClass(ErrorClass errorClass);

// A new exception of the class with the name, reason and user information given.
std::shared_ptr<ns::Exception> makeErrorException(ErrorClass errorClass, std::string name, std::string reason,
                                                  ns::Dictionary userInfo = {});
// Throws an exception of the class (as its own C++ type).
[[noreturn]] void raiseErrorException(ErrorClass errorClass, std::string name, std::string reason,
                                      ns::Dictionary userInfo = {});

// The classes themselves; the status class is declared by hand below.
#define CORVANE_KM_ERROR_CLASS_BODY(Class)                                            \
  class Class : public ns::Exception {                                                \
   public:                                                                            \
    static constexpr ErrorClass kErrorClass = ErrorClass::Class;                      \
    Class();                                                                          \
    Class(std::string name, std::string reason, ns::Dictionary userInfo = {})         \
        : ns::Exception(std::move(name), std::move(reason), std::move(userInfo)) {}  \
    std::string_view className() const override { return #Class; }                   \
  };
#define CORVANE_KM_ERROR_DECLARE_Store(Class) CORVANE_KM_ERROR_CLASS_BODY(Class)
#define CORVANE_KM_ERROR_DECLARE_Bundle(Class) CORVANE_KM_ERROR_CLASS_BODY(Class)
#define CORVANE_KM_ERROR_DECLARE_Status(Class)
#define CORVANE_KM_ERROR_DECLARE(Class, Name, Reason, Lookup) CORVANE_KM_ERROR_DECLARE_##Lookup(Class)
CORVANE_KM_ERROR_CLASSES(CORVANE_KM_ERROR_DECLARE)
#undef CORVANE_KM_ERROR_DECLARE

// The status class carries the HTTP status of the answer.
class KMConnectionStatusCodeException : public ns::Exception {
 public:
  static constexpr ErrorClass kErrorClass = ErrorClass::KMConnectionStatusCodeException;
  // Reason: the looked-up "返回状态码错误 : %ld" with code 0.
  KMConnectionStatusCodeException();
  KMConnectionStatusCodeException(std::string name, std::string reason, ns::Dictionary userInfo = {})
      : ns::Exception(std::move(name), std::move(reason), std::move(userInfo)) {}
  // Reason: "返回状态码错误 : %ld" looked up, the code in its placeholder.
  static KMConnectionStatusCodeException initWithErrorCode(std::int64_t errorCode);

  std::int64_t errorCode() const { return errorCode_; }
  // Changes the code, not the reason.
  void setErrorCode(std::int64_t code) { errorCode_ = code; }
  std::string_view className() const override { return "KMConnectionStatusCodeException"; }

 private:
  std::int64_t errorCode_ = 0;
};
