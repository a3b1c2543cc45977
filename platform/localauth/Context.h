// Local authentication of the device's owner (biometrics, or biometrics and
// the device pass code), answered from the simulated device: its biometry
// kind, whether a finger or face is enrolled and whether a pass code is set
// (ns::DeviceSettings), and what the person does at the prompt
// (la::Simulation).
#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Error.h"

namespace la {

inline constexpr const char* LAErrorDomain = "LAErrorDomain";

// The platform's error codes, as the system's code compares them.
enum LAErrorCode : long {
  LAErrorAuthenticationFailed = -1,
  LAErrorUserCancel = -2,
  LAErrorUserFallback = -3,
  LAErrorSystemCancel = -4,
  LAErrorPasscodeNotSet = -5,
  LAErrorBiometryNotAvailable = -6,
  LAErrorBiometryNotEnrolled = -7,
  LAErrorBiometryLockout = -8,
  LAErrorAppCancel = -9,
  LAErrorInvalidContext = -10,
};

enum class Policy : long {
  DeviceOwnerAuthenticationWithBiometrics = 1,
  DeviceOwnerAuthentication = 2,  // biometrics or the device pass code
};

enum class BiometryType : long { None = 0, TouchID = 1, FaceID = 2 };

// What happens at the next prompts. Tests and the program's front set it.
struct Simulation {
  // How the person answers a prompt: 0 success, else one of LAErrorCode
  // (-1 no match, -2 cancel, -3 fallback, -4 system cancel).
  long outcome = 0;
  // Too many failed matches: biometrics are locked until the pass code is
  // given (a successful DeviceOwnerAuthentication prompt lifts it).
  bool biometryLockedOut = false;
  // How the person answers a prompt that offers the pass code while
  // biometrics are locked out (0 success, else an LAErrorCode).
  long passcodeOutcome = 0;

  static Simulation current();
  static void set(const Simulation& s);
};

class Context {
 public:
  Context() = default;

  // Whether the policy can be evaluated on this device now; error gets the
  // reason when not (-6 no biometry, -5 no pass code, -7 nothing enrolled,
  // -8 locked out).
  bool canEvaluatePolicy_error(Policy policy, ns::ErrorPtr* error);

  // As on the platform: None until canEvaluatePolicy_error has been asked,
  // then the device's biometry kind (also when nothing is enrolled).
  BiometryType biometryType() const { return biometryType_; }

  // Title of the prompt's fallback button; empty: no fallback button.
  const std::string& localizedFallbackTitle() const { return fallbackTitle_; }
  void setLocalizedFallbackTitle(std::string title) { fallbackTitle_ = std::move(title); }
  const std::string& localizedCancelTitle() const { return cancelTitle_; }
  void setLocalizedCancelTitle(std::string title) { cancelTitle_ = std::move(title); }

  // Shows the prompt with the reason; the reply comes once, on a queue of
  // the platform (never the caller's), with success or the error.
  void evaluatePolicy_localizedReason_reply(Policy policy, const std::string& localizedReason,
                                            std::function<void(bool success, ns::ErrorPtr error)> reply);

  // The reason shown at the last prompt (what a person would read).
  const std::string& lastLocalizedReason() const { return lastReason_; }

 private:
  BiometryType biometryType_ = BiometryType::None;
  std::string fallbackTitle_;
  std::string cancelTitle_;
  std::string lastReason_;
};

}  // namespace la
