/*
 * Answers authentication requests from the device settings and a process-wide Simulation instead
 * of a real prompt. Both the availability check and the prompt go through refusal(), so they agree
 * on when a policy cannot run. A prompt then takes its result from the simulated answers, updates
 * the biometric lock-out that later prompts see, and replies on a global queue. The mutex guards
 * the Simulation only; a Context's own fields have no lock.
 */
#include "platform/localauth/Context.h"

#include <mutex>

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/Dispatch.h"

namespace la {

namespace {

std::mutex& simulationMutex() {
  static std::mutex m;
  return m;
}

Simulation& simulationStorage() {
  static Simulation s;
  return s;
}

// The default text also serves LAErrorInvalidContext and any other code a Simulation sets as its
// outcome.
ns::ErrorPtr makeError(long code) {
  const char* text = "";
  switch (code) {
    case LAErrorAuthenticationFailed: text = "The owner could not be recognised."; break;
    case LAErrorUserCancel: text = "The person cancelled."; break;
    case LAErrorUserFallback: text = "The person chose the fallback."; break;
    case LAErrorSystemCancel: text = "The system cancelled the prompt."; break;
    case LAErrorPasscodeNotSet: text = "The device has no pass code."; break;
    case LAErrorBiometryNotAvailable: text = "The device has no biometry."; break;
    case LAErrorBiometryNotEnrolled: text = "Nothing is enrolled for biometry."; break;
    case LAErrorBiometryLockout: text = "Biometry is locked after too many failures."; break;
    case LAErrorAppCancel: text = "The application cancelled the prompt."; break;
    default: text = "Authentication failed."; break;
  }
  return ns::Error::withDescription(LAErrorDomain, code, text);
}

// 0 when the policy can be evaluated, else the error code.
long refusal(Policy policy, const ns::DeviceSettings& device, const Simulation& sim) {
  bool hasBiometry = device.biometry != ns::BiometryKind::None;
  // Only the pass code matters for this policy: absent or locked biometrics do not refuse it.
  if (policy == Policy::DeviceOwnerAuthentication) return device.passcodeSet ? 0L : static_cast<long>(LAErrorPasscodeNotSet);
  // The order picks the code when several reasons hold. A device with a sensor, no pass code and
  // nothing enrolled gets -5, not -7.
  if (!hasBiometry) return LAErrorBiometryNotAvailable;
  if (!device.passcodeSet) return LAErrorPasscodeNotSet;
  if (!device.biometryEnrolled) return LAErrorBiometryNotEnrolled;
  if (sim.biometryLockedOut) return LAErrorBiometryLockout;
  return 0;
}

}  // namespace

Simulation Simulation::current() {
  std::lock_guard lock(simulationMutex());
  return simulationStorage();
}

void Simulation::set(const Simulation& s) {
  std::lock_guard lock(simulationMutex());
  simulationStorage() = s;
}

bool Context::canEvaluatePolicy_error(Policy policy, ns::ErrorPtr* error) {
  ns::DeviceSettings device = ns::DeviceSettings::current();
  Simulation sim = Simulation::current();
  // Recorded before the refusal is known, so the kind can be read even when the policy is refused.
  // The prompt itself does not set it.
  switch (device.biometry) {
    case ns::BiometryKind::None: biometryType_ = BiometryType::None; break;
    case ns::BiometryKind::TouchID: biometryType_ = BiometryType::TouchID; break;
    case ns::BiometryKind::FaceID: biometryType_ = BiometryType::FaceID; break;
  }
  long code = refusal(policy, device, sim);
  // A success overwrites an error left in the caller's variable by an earlier call.
  if (error) *error = code == 0 ? nullptr : makeError(code);
  return code == 0;
}

void Context::evaluatePolicy_localizedReason_reply(Policy policy, const std::string& localizedReason,
                                                   std::function<void(bool success, ns::ErrorPtr error)> reply) {
  lastReason_ = localizedReason;
  ns::DeviceSettings device = ns::DeviceSettings::current();
  long code = 0;
  {
    // Held from the check through the updates, so no other prompt or Simulation::set comes between
    // them. Simulation::current() would lock the same mutex again, hence the direct use of the
    // storage.
    std::lock_guard lock(simulationMutex());
    Simulation& sim = simulationStorage();
    // Taken before the lock-out changes below. With biometrics locked and passcodeOutcome 0, the
    // owner policy succeeds and clears the lock, and the next biometric prompt uses outcome again.
    const bool passcodeOffered = policy == Policy::DeviceOwnerAuthentication && sim.biometryLockedOut;
    code = refusal(policy, device, sim);
    if (code == 0) code = passcodeOffered ? sim.passcodeOutcome : sim.outcome;
    // A prompt that reports the lock-out leaves biometrics locked.
    if (code == LAErrorBiometryLockout) sim.biometryLockedOut = true;
    // The pass code lifts a biometric lock-out.
    if (code == 0 && policy == Policy::DeviceOwnerAuthentication) sim.biometryLockedOut = false;
  }
  // Without a reply the reason and the lock-out have still been updated.
  if (!reply) return;
  // Captures the reply and the code but not the Context, which may therefore be gone when the
  // reply runs.
  ns::DispatchQueue::global()->async([reply = std::move(reply), code] {
    if (code == 0) {
      reply(true, nullptr);
    } else {
      reply(false, makeError(code));
    }
  });
}

}  // namespace la
