// The device facts the launch records in both data stores: the language
// and guide progress from the user defaults, and biometrics through the
// local-authentication stand-in on the simulated device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "newgen/store/PXDData.h"
#include "oldgen/store/KMData.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/AppDelegate.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Drives both launch methods of an AppDelegate with device settings or user defaults that the test
// sets first, then reads the results back from the two shared stores. The settings and the log
// sink belong to the process, not to a test, so TearDown puts both back before the base fixture
// takes down the rest.
class DeviceFactsTest : public ShellFixture {
 protected:
  void TearDown() override {
    // The biometrics test's sink captures a local vector by reference. That vector is gone by now,
    // so a line logged during the remaining teardown would be written through a dangling
    // reference.
    ns::setLogSink(nullptr);
    ns::DeviceSettings::set(ns::DeviceSettings{});
    ShellFixture::TearDown();
  }
};

TEST_F(DeviceFactsTest, BiometricsThroughLocalAuthentication) {
  struct Case {
    const char* name;
    ns::BiometryKind biometry;
    bool enrolled;
    bool passcode;
    const char* systemVersion;
    // Needs Face ID hardware and a new enough system, but no enrolment: the same hardware gives
    // true at "12.4" and false at "10.3".
    bool faceID;
    // True in the Face ID rows too. Only the row without hardware expects false; a missing
    // enrolment or pass code does not change it.
    bool fingerprint;
  } cases[] = {
      {"no hardware", ns::BiometryKind::None, false, true, "12.4", false, false},
      {"touch, nothing enrolled", ns::BiometryKind::TouchID, false, true, "12.4", false, true},
      {"touch, no pass code", ns::BiometryKind::TouchID, true, false, "12.4", false, true},
      {"touch, enrolled", ns::BiometryKind::TouchID, true, true, "12.4", false, true},
      {"face, enrolled", ns::BiometryKind::FaceID, true, true, "12.4", true, true},
      {"face, nothing enrolled", ns::BiometryKind::FaceID, false, true, "12.4", true, true},
      {"face before system 11", ns::BiometryKind::FaceID, true, true, "10.3", false, true},
  };
  std::vector<std::string> log;
  ns::setLogSink([&](const std::string& line) { log.push_back(line); });
  auto delegate = std::make_shared<AppDelegate>();
  // The delegate and both stores are shared by the cases, so each launch call must overwrite what
  // the case before left: the last row has to turn Face ID from true back to false.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ns::DeviceSettings device;
    device.biometry = c.biometry;
    device.biometryEnrolled = c.enrolled;
    device.passcodeSet = c.passcode;
    device.systemVersion = c.systemVersion;
    ns::DeviceSettings::set(device);
    log.clear();
    delegate->newVersionInitDeviceMessage();
    delegate->oldVersionInitDeviceMessage();
    for (DataStoreCore* store : {static_cast<DataStoreCore*>(PXDData::sharedInstance().get()),
                                 static_cast<DataStoreCore*>(KMData::sharedInstance().get())}) {
      EXPECT_EQ(store->isSupportFaceID(), c.faceID);
      EXPECT_EQ(store->isSupportFingerprint(), c.fingerprint);
    }
    // Only the new generation's facts log a device that cannot evaluate.
    bool evaluates = c.biometry != ns::BiometryKind::None && c.enrolled && c.passcode;
    // The whole list is compared, so a second line would fail as well. "touch, no pass code"
    // supports fingerprints, yet expects exactly one line because it cannot evaluate.
    EXPECT_EQ(log, evaluates ? std::vector<std::string>{} : std::vector<std::string>{"不支持指纹识别"});
  }
}

TEST_F(DeviceFactsTest, LanguageAndGuideFromTheUserDefaults) {
  auto defaults = ns::UserDefaults::standardUserDefaults();
  auto delegate = std::make_shared<AppDelegate>();
  delegate->newVersionInitDeviceMessage();
  delegate->oldVersionInitDeviceMessage();
  // A language never set must stay empty instead of reading as 0, which a plain integer read would
  // give.
  EXPECT_EQ(PXDData::sharedInstance()->languageType(), std::nullopt);
  EXPECT_EQ(PXDData::sharedInstance()->currentGuideIndex(), std::nullopt);

  defaults->setInteger_forKey(3, "LanguageType");
  defaults->setObject_forKey("4", "GuideFunction");
  // The same delegate runs again, so the facts must be read afresh on each call, not kept from the
  // first one.
  delegate->newVersionInitDeviceMessage();
  delegate->oldVersionInitDeviceMessage();
  EXPECT_EQ(PXDData::sharedInstance()->languageType(), 3);
  EXPECT_EQ(KMData::sharedInstance()->languageType(), 3);
  EXPECT_EQ(PXDData::sharedInstance()->currentGuideIndex(), "4");
  // The old store has no guide.
  EXPECT_EQ(KMData::sharedInstance()->currentGuideIndex(), std::nullopt);
}

}  // namespace
