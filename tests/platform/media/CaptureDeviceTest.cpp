// The camera permission: asked once, the user's answer kept, the settings'
// choice read as it stands.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "platform/media/CaptureDevice.h"

namespace {

bool ask(const std::string& type) {
  std::promise<bool> answered;
  auto future = answered.get_future();
  media::CaptureDevice::requestAccessForMediaType_completionHandler(type, [&](bool granted) { answered.set_value(granted); });
  EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  return future.get();
}

class CaptureDeviceTest : public testing::Test {
 protected:
  void SetUp() override { media::CaptureDevice::reset(); }
  void TearDown() override { media::CaptureDevice::reset(); }
};

TEST_F(CaptureDeviceTest, TheFirstQuestionKeepsTheUsersAnswerAndLaterOnesDoNotAskAgain) {
  using media::AuthorizationStatus;
  EXPECT_EQ(media::CaptureDevice::authorizationStatusForMediaType(media::kMediaTypeVideo),
            AuthorizationStatus::NotDetermined);
  media::CaptureDevice::setAnswerWhenAsked(media::kMediaTypeVideo, AuthorizationStatus::Denied);
  EXPECT_FALSE(ask(media::kMediaTypeVideo));
  EXPECT_EQ(media::CaptureDevice::authorizationStatusForMediaType(media::kMediaTypeVideo), AuthorizationStatus::Denied);
  // Asked once: a changed answer is not asked for.
  media::CaptureDevice::setAnswerWhenAsked(media::kMediaTypeVideo, AuthorizationStatus::Authorized);
  EXPECT_FALSE(ask(media::kMediaTypeVideo));
  // The microphone is a question of its own.
  EXPECT_TRUE(ask(media::kMediaTypeAudio));
  // What the user sets in the settings stands.
  media::CaptureDevice::setAuthorizationStatus(media::kMediaTypeVideo, AuthorizationStatus::Authorized);
  EXPECT_TRUE(ask(media::kMediaTypeVideo));
  media::CaptureDevice::setAuthorizationStatus(media::kMediaTypeVideo, AuthorizationStatus::Restricted);
  EXPECT_FALSE(ask(media::kMediaTypeVideo));
}

}  // namespace
