// Facts of the simulated device that the stand-ins answer from. Tests and the
// program's front set them; the defaults describe a phone in Simplified
// Chinese on Wi-Fi.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ns {

enum class NetworkKind { None = 0, Cellular = 1, WiFi = 2 };
enum class Idiom { Phone, Pad };
enum class BiometryKind { None, TouchID, FaceID };

struct DeviceSettings {
  // The device's language list, most preferred first, as language tags
  // ("zh-Hans-CN", "en-US"). "AppleLanguages" answers this.
  std::vector<std::string> languages{"zh-Hans-CN"};
  // The device's time zone by name ("Asia/Shanghai"); empty: the machine's.
  std::string timeZone = "";
  Idiom idiom = Idiom::Phone;
  double screenWidth = 375;   // points
  double screenHeight = 667;  // points
  double screenScale = 2;
  std::string systemVersion = "12.4";
  std::string deviceName = "Corvane Device";
  std::string model = "iPhone";
  // Empty: the reachability stand-in checks the machine's interfaces.
  bool networkOverridden = false;
  NetworkKind network = NetworkKind::WiFi;
  BiometryKind biometry = BiometryKind::None;
  bool biometryEnrolled = false;
  bool passcodeSet = true;

  static DeviceSettings& current();
  // Replaces the settings (tests, the program's front): a new device, whose
  // orientation and interface start again as a new device's do.
  static void set(const DeviceSettings& s);
  // Counts the replacements, so that what was derived from the settings can
  // tell a new device.
  static std::uint64_t revision();
};

}  // namespace ns
