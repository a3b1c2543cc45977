// The capture devices' permission: whether the user lets the application use
// the camera (video) or the microphone (audio). A new device has not been
// asked; the answer the user gives when asked is a setting of the stand-in.
#pragma once

#include <functional>
#include <string>

namespace media {

inline constexpr const char* kMediaTypeVideo = "vide";
inline constexpr const char* kMediaTypeAudio = "soun";

// Stored numbers as the platform keeps them.
enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

class CaptureDevice {
 public:
  static AuthorizationStatus authorizationStatusForMediaType(const std::string& mediaType);
  // Asks the user when not asked yet; the handler gets whether access is
  // granted, on a queue of its own (never the main queue).
  static void requestAccessForMediaType_completionHandler(const std::string& mediaType,
                                                          std::function<void(bool granted)> handler);

  // The device's setting (what the user chose in the system's settings).
  static void setAuthorizationStatus(const std::string& mediaType, AuthorizationStatus status);
  // What the user answers when asked (Authorized unless set otherwise).
  static void setAnswerWhenAsked(const std::string& mediaType, AuthorizationStatus status);
  // Both media types back to not asked, answering Authorized.
  static void reset();
};

}  // namespace media
