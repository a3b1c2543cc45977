// Errors as the platform reports them: a domain, a code, a description and a
// user-info dictionary (e.g. the failing URL, the response and its body).
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace ns {

// Carries a failure as a domain, a number and a dictionary, normally shared through ErrorPtr. A
// code means something only together with its domain, so a comparison has to test both, as
// File::isMissingFileError does. File.cpp turns an errno into a Cocoa code through withDescription
// and keeps the errno itself in the user info under NSUnderlyingErrorKey. Both enums are unscoped,
// so their values pass as the plain long that Error stores.
inline constexpr const char* NSURLErrorDomain = "NSURLErrorDomain";
inline constexpr const char* NSCocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr const char* NSPOSIXErrorDomain = "NSPOSIXErrorDomain";

// The URL-loading error codes the system's code compares against.
enum URLErrorCode : long {
  NSURLErrorUnknown = -1,
  NSURLErrorCancelled = -999,
  NSURLErrorBadURL = -1000,
  NSURLErrorTimedOut = -1001,
  NSURLErrorUnsupportedURL = -1002,
  NSURLErrorCannotFindHost = -1003,
  NSURLErrorCannotConnectToHost = -1004,
  NSURLErrorNetworkConnectionLost = -1005,
  NSURLErrorDNSLookupFailed = -1006,
  NSURLErrorHTTPTooManyRedirects = -1007,
  NSURLErrorResourceUnavailable = -1008,
  NSURLErrorNotConnectedToInternet = -1009,
  NSURLErrorBadServerResponse = -1011,
  NSURLErrorUserCancelledAuthentication = -1012,
  NSURLErrorUserAuthenticationRequired = -1013,
  NSURLErrorZeroByteResource = -1014,
  NSURLErrorCannotDecodeRawData = -1015,
  NSURLErrorCannotDecodeContentData = -1016,
  NSURLErrorCannotParseResponse = -1017,
  NSURLErrorAppTransportSecurityRequiresSecureConnection = -1022,
  NSURLErrorFileDoesNotExist = -1100,
  NSURLErrorDataLengthExceedsMaximum = -1103,
  NSURLErrorSecureConnectionFailed = -1200,
  NSURLErrorServerCertificateHasBadDate = -1201,
  NSURLErrorServerCertificateUntrusted = -1202,
  NSURLErrorServerCertificateHasUnknownRoot = -1203,
  NSURLErrorServerCertificateNotYetValid = -1204,
  NSURLErrorClientCertificateRejected = -1205,
  NSURLErrorCannotCreateFile = -3000,
  NSURLErrorCannotOpenFile = -3001,
  NSURLErrorCannotWriteToFile = -3003,
  NSURLErrorCannotRemoveFile = -3004,
  NSURLErrorCannotMoveFile = -3005,
  NSURLErrorDownloadDecodingFailedMidStream = -3006,
  NSURLErrorDownloadDecodingFailedToComplete = -3007,
};

// Codes of the file and property-list errors (NSCocoaErrorDomain).
enum CocoaErrorCode : long {
  // The missing-file code for writes: File::errorForErrno turns ENOENT into 4 when writing but
  // into 260 when reading, and File::isMissingFileError accepts only 260.
  NSFileNoSuchFileError = 4,
  // Also the fallback for a read errno without a case of its own, and the code for reading
  // something that is not a regular file.
  NSFileReadUnknownError = 256,
  NSFileReadNoPermissionError = 257,
  NSFileReadInvalidFileNameError = 258,
  NSFileReadCorruptFileError = 259,
  NSFileReadNoSuchFileError = 260,
  // Given for EFBIG on a read, which includes a file longer than the caller's limit; on a write
  // EFBIG becomes 512.
  NSFileReadTooLargeError = 263,
  NSFileWriteUnknownError = 512,
  NSFileWriteNoPermissionError = 513,
  NSFileWriteInvalidFileNameError = 514,
  NSFileWriteFileExistsError = 516,
  // Stands for a full volume (ENOSPC) and for an exhausted quota (EDQUOT) alike.
  NSFileWriteOutOfSpaceError = 640,
  NSFileWriteVolumeReadOnlyError = 642,
  NSPropertyListReadCorruptError = 3840,
  NSPropertyListWriteInvalidError = 3852,
};

// User-info keys.
inline constexpr const char* NSLocalizedDescriptionKey = "NSLocalizedDescription";
inline constexpr const char* NSURLErrorFailingURLStringErrorKey = "NSErrorFailingURLStringKey";
// File.cpp stores a Dictionary with "domain" and "code" here, not an Error object.
inline constexpr const char* NSUnderlyingErrorKey = "NSUnderlyingError";
inline constexpr const char* NSFilePathErrorKey = "NSFilePath";
// Resume data of a cancelled download travels in the error's user info.
inline constexpr const char* NSURLSessionDownloadTaskResumeData = "NSURLSessionDownloadTaskResumeData";

class Error {
 public:
  Error() = default;
  Error(std::string domain, long code, Dictionary userInfo = {})
      : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)) {}
  static std::shared_ptr<Error> errorWithDomain_code_userInfo(std::string domain, long code,
                                                              Dictionary userInfo = {}) {
    return std::make_shared<Error>(std::move(domain), code, std::move(userInfo));
  }
  // An error whose user info carries the given description.
  static std::shared_ptr<Error> withDescription(std::string domain, long code, std::string description,
                                                Dictionary userInfo = {}) {
    // Must come before the next line, which moves userInfo away.
    userInfo.set(NSLocalizedDescriptionKey, std::move(description));
    return std::make_shared<Error>(std::move(domain), code, std::move(userInfo));
  }

  const std::string& domain() const { return domain_; }
  long code() const { return code_; }
  const Dictionary& userInfo() const { return userInfo_; }
  // Changes the error in place, so everyone holding the same ErrorPtr sees it; nothing here locks.
  Dictionary& mutableUserInfo() { return userInfo_; }
  // The user-info description, or a generic text naming domain and code.
  std::string localizedDescription() const {
    const Value& d = userInfo_.get(NSLocalizedDescriptionKey);
    if (d.isString()) return d.string();
    // Reached when the description is not a string: domain NSCocoaErrorDomain with code 260 gives
    // "The operation couldn't be completed. (NSCocoaErrorDomain error 260.)".
    return "The operation couldn't be completed. (" + domain_ + " error " + std::to_string(code_) + ".)";
  }

 private:
  std::string domain_;
  // The initialiser matters for the default constructor, which would otherwise leave the code
  // indeterminate.
  long code_ = 0;
  Dictionary userInfo_;
};

using ErrorPtr = std::shared_ptr<Error>;

}  // namespace ns
