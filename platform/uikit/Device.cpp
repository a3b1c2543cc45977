#include "platform/uikit/Device.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"

namespace ui {

namespace {
std::string makeUUID() {
  std::random_device rd;
  std::uint8_t b[16];
  for (auto& x : b) x = static_cast<std::uint8_t>(rd());
  b[6] = (b[6] & 0x0F) | 0x40;  // version 4
  b[8] = (b[8] & 0x3F) | 0x80;  // variant
  char out[37];
  std::snprintf(out, sizeof out, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

bool looksLikeUUID(const std::string& s) {
  if (s.size() != 36) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (s[i] == '-')) return false;
    if (!dash && !((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'A' && s[i] <= 'F'))) return false;
  }
  return true;
}
}  // namespace

Device& Device::currentDevice() {
  static Device device;
  return device;
}

UserInterfaceIdiom Device::userInterfaceIdiom() const {
  return ns::DeviceSettings::current().idiom == ns::Idiom::Pad ? UserInterfaceIdiom::Pad : UserInterfaceIdiom::Phone;
}

std::string Device::systemVersion() const { return ns::DeviceSettings::current().systemVersion; }
std::string Device::name() const { return ns::DeviceSettings::current().deviceName; }
std::string Device::model() const { return ns::DeviceSettings::current().model; }

std::string Device::identifierForVendor() const {
  namespace fs = std::filesystem;
  fs::path file = fs::path(ns::Sandbox::preferencesDirectory()) / ".vendor-identifier";
  {
    std::ifstream in(file);
    std::string id;
    if (in && std::getline(in, id) && looksLikeUUID(id)) return id;
  }
  std::string id = makeUUID();
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  ns::ErrorPtr error;
  if (!ns::File::writeAtomically(file.string(), id + "\n", &error))
    ns::Log("the vendor identifier cannot be kept: " + error->localizedDescription());
  return id;
}

}  // namespace ui
