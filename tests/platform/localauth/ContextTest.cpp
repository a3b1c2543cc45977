// Local authentication answered from the simulated device and the person at
// the prompt.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/localauth/Context.h"

namespace la {
namespace {

void setDevice(ns::BiometryKind kind, bool enrolled, bool passcode) {
  ns::DeviceSettings d = ns::DeviceSettings::current();
  d.biometry = kind;
  d.biometryEnrolled = enrolled;
  d.passcodeSet = passcode;
  ns::DeviceSettings::set(d);
}

struct Reply {
  std::atomic<int> calls{0};
  std::atomic<bool> success{false};
  std::atomic<long> code{0};
  std::atomic<bool> onCallerThread{false};
};

// Evaluates and waits for the reply.
std::shared_ptr<Reply> evaluate(Context& context, Policy policy) {
  auto reply = std::make_shared<Reply>();
  auto caller = std::this_thread::get_id();
  context.evaluatePolicy_localizedReason_reply(policy, "unlock", [reply, caller](bool ok, ns::ErrorPtr error) {
    reply->success = ok;
    reply->code = error ? error->code() : 0;
    reply->onCallerThread = std::this_thread::get_id() == caller;
    ++reply->calls;
  });
  ns::RunLoop::main().runUntil([reply] { return reply->calls.load() > 0; });
  ns::RunLoop::main().drain();
  return reply;
}

TEST(LocalAuthContext, CanEvaluateFollowsTheDevice) {
  using K = ns::BiometryKind;
  struct Case {
    K kind;
    bool enrolled, passcode;
    Policy policy;
    long code;  // 0: can evaluate
    BiometryType type;
  } cases[] = {
      {K::TouchID, true, true, Policy::DeviceOwnerAuthenticationWithBiometrics, 0, BiometryType::TouchID},
      {K::FaceID, true, true, Policy::DeviceOwnerAuthenticationWithBiometrics, 0, BiometryType::FaceID},
      {K::None, false, true, Policy::DeviceOwnerAuthenticationWithBiometrics, LAErrorBiometryNotAvailable,
       BiometryType::None},
      // Hardware without anything enrolled still reports its kind.
      {K::FaceID, false, true, Policy::DeviceOwnerAuthenticationWithBiometrics, LAErrorBiometryNotEnrolled,
       BiometryType::FaceID},
      {K::TouchID, true, false, Policy::DeviceOwnerAuthenticationWithBiometrics, LAErrorPasscodeNotSet,
       BiometryType::TouchID},
      {K::None, false, true, Policy::DeviceOwnerAuthentication, 0, BiometryType::None},
      {K::TouchID, true, false, Policy::DeviceOwnerAuthentication, LAErrorPasscodeNotSet, BiometryType::TouchID},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " enrolled " << c.enrolled
                                    << " passcode " << c.passcode << " policy " << static_cast<long>(c.policy));
    setDevice(c.kind, c.enrolled, c.passcode);
    Context context;
    EXPECT_EQ(context.biometryType(), BiometryType::None);  // not known before the question
    ns::ErrorPtr error = std::make_shared<ns::Error>("stale", 1);
    EXPECT_EQ(context.canEvaluatePolicy_error(c.policy, &error), c.code == 0);
    if (c.code == 0) {
      EXPECT_EQ(error, nullptr);
    } else {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->domain(), LAErrorDomain);
      EXPECT_EQ(error->code(), c.code);
    }
    EXPECT_EQ(context.biometryType(), c.type);
  }
}

TEST(LocalAuthContext, ThePromptRepliesOnceOffTheCallersThreadWithWhatThePersonDid) {
  setDevice(ns::BiometryKind::TouchID, true, true);
  struct Case {
    long outcome;
    bool success;
  } cases[] = {{0, true}, {LAErrorUserCancel, false}, {LAErrorAuthenticationFailed, false},
               {LAErrorUserFallback, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    Simulation::set({c.outcome, false});
    Context context;
    context.setLocalizedFallbackTitle("");
    auto reply = evaluate(context, Policy::DeviceOwnerAuthenticationWithBiometrics);
    EXPECT_EQ(reply->calls, 1);
    EXPECT_EQ(reply->success, c.success);
    EXPECT_EQ(reply->code, c.outcome);
    EXPECT_FALSE(reply->onCallerThread);
    EXPECT_EQ(context.lastLocalizedReason(), "unlock");
  }
}

TEST(LocalAuthContext, ADeviceThatCannotEvaluateRefusesThePromptWithTheSameCode) {
  setDevice(ns::BiometryKind::FaceID, false, true);
  Simulation::set({0, false});
  Context context;
  auto reply = evaluate(context, Policy::DeviceOwnerAuthenticationWithBiometrics);
  EXPECT_FALSE(reply->success);
  EXPECT_EQ(reply->code, LAErrorBiometryNotEnrolled);
}

TEST(LocalAuthContext, ThePassCodeLiftsABiometricLockout) {
  setDevice(ns::BiometryKind::TouchID, true, true);
  Simulation::set({0, true});
  Context context;
  ns::ErrorPtr error;
  EXPECT_FALSE(context.canEvaluatePolicy_error(Policy::DeviceOwnerAuthenticationWithBiometrics, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), LAErrorBiometryLockout);
  EXPECT_EQ(evaluate(context, Policy::DeviceOwnerAuthenticationWithBiometrics)->code, LAErrorBiometryLockout);

  EXPECT_TRUE(evaluate(context, Policy::DeviceOwnerAuthentication)->success);
  EXPECT_TRUE(context.canEvaluatePolicy_error(Policy::DeviceOwnerAuthenticationWithBiometrics, &error));
  EXPECT_TRUE(evaluate(context, Policy::DeviceOwnerAuthenticationWithBiometrics)->success);
}

TEST(LocalAuthContext, APromptThatReportsTheLockoutLeavesBiometricsLockedUntilThePassCode) {
  setDevice(ns::BiometryKind::FaceID, true, true);
  Simulation sim;
  sim.outcome = LAErrorBiometryLockout;
  sim.passcodeOutcome = LAErrorUserCancel;
  Simulation::set(sim);
  Context context;
  ns::ErrorPtr error;
  EXPECT_TRUE(context.canEvaluatePolicy_error(Policy::DeviceOwnerAuthenticationWithBiometrics, &error));
  EXPECT_EQ(evaluate(context, Policy::DeviceOwnerAuthenticationWithBiometrics)->code, LAErrorBiometryLockout);
  EXPECT_TRUE(Simulation::current().biometryLockedOut);
  EXPECT_FALSE(context.canEvaluatePolicy_error(Policy::DeviceOwnerAuthenticationWithBiometrics, &error));
  EXPECT_EQ(error->code(), LAErrorBiometryLockout);

  // The pass-code prompt is answered apart from the biometric one.
  EXPECT_EQ(evaluate(context, Policy::DeviceOwnerAuthentication)->code, LAErrorUserCancel);
  EXPECT_TRUE(Simulation::current().biometryLockedOut);
  sim = Simulation::current();
  sim.passcodeOutcome = 0;
  Simulation::set(sim);
  EXPECT_TRUE(evaluate(context, Policy::DeviceOwnerAuthentication)->success);
  EXPECT_FALSE(Simulation::current().biometryLockedOut);
}

}  // namespace
}  // namespace la
