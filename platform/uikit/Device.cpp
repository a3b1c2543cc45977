/*
 * Answers questions about the device from the current ns::DeviceSettings on each call, so replaced
 * settings show at once. Two answers have state of their own: the vendor identifier, kept in a
 * file in the preferences folder, and the orientation, held in the one shared Device and tied to
 * the settings revision. A changed orientation is passed on to Application.
 */
#include "platform/uikit/Device.h"

#include <filesystem>

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UUID.h"
#include "platform/uikit/Application.h"

namespace ui {

namespace {
// Dashes must stand at 8, 13, 18 and 23 and nowhere else, which gives groups of 8-4-4-4-12. A
// lower-case letter fails, so identifierForVendor() replaces such a text.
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
  ns::ErrorPtr unreadable;
  if (auto kept = ns::File::readOwnFile(file.string(), 4096, &unreadable)) {
    std::string id(kept->begin(), kept->end());
    // The kept text is 36 characters and a newline; without a newline find() gives npos and the
    // whole text stays.
    id = id.substr(0, id.find('\n'));
    if (looksLikeUUID(id)) return id;
    ns::Log("the kept vendor identifier is none: a new one is made");
  } else if (!ns::File::isMissingFileError(unreadable)) {
    ns::Log("the vendor identifier is not read: " + unreadable->localizedDescription());
  }
  std::string id = ns::UUID().UUIDString();
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  ns::ErrorPtr error;
  if (!ns::File::writeAtomically(file.string(), id + "\n", &error, ns::File::Access::OwnerOnly))
    ns::Log("the vendor identifier cannot be kept: " + error->localizedDescription());
  return id;
}

DeviceOrientation Device::orientation() const {
  if (const std::uint64_t revision = ns::DeviceSettings::revision(); revision != settingsRevision_) {
    settingsRevision_ = revision;
    orientation_ = DeviceOrientation::Portrait;
  }
  return orientation_;
}

void Device::setValue_forKey(const ns::Value& value, std::string_view key) {
  if (key != "orientation" || !value.isNumber()) return;
  const std::int64_t n = value.integerValue();
  // Checked as a 64-bit number before the cast: -1 or 7 leaves the orientation as it was.
  if (n < 0 || n > static_cast<std::int64_t>(DeviceOrientation::FaceDown)) return;
  const auto turned = static_cast<DeviceOrientation>(n);
  // orientation() also takes up the current settings revision. Without that call first, the next
  // read could put the value stored below back to Portrait.
  if (turned == orientation()) return;
  orientation_ = turned;
  Application::sharedApplication().attemptRotationToDeviceOrientation();
}

ns::Value Device::valueForKey(std::string_view key) const {
  if (key == "orientation") return ns::Value(static_cast<std::int64_t>(orientation()));
  return ns::Value();
}

}  // namespace ui
