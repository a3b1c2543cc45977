/*
 * Resolves one process-wide home path, guarded by a mutex and taken from the environment on first
 * use, and creates the folders beneath it as they are asked for.
 */
#include "platform/foundation/Sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace ns {

namespace fs = std::filesystem;

namespace {
std::mutex& homeMutex() {
  static std::mutex m;
  return m;
}
std::string& homeOverride() {
  static std::string h;
  return h;
}

std::string homeFromEnvironment() {
  // An empty variable counts as unset. XDG_DATA_HOME=/data, with CORVANE_HOME unset, gives
  // /data/corvane.
  if (const char* h = std::getenv("CORVANE_HOME"); h && *h) return h;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/corvane";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/corvane";
  return (fs::temp_directory_path() / "corvane").string();
}

std::string ensure(const std::string& path) {
  std::error_code ec;
  // A failure is not reported: the path is returned either way, and the caller meets the error
  // when using it.
  fs::create_directories(path, ec);
  return path;
}
}  // namespace

std::string Sandbox::homePath() {
  std::lock_guard<std::mutex> lock(homeMutex());
  // Kept after the first call, so later environment changes go unnoticed. Setting an empty home
  // clears it, and the next call reads the environment again.
  if (homeOverride().empty()) homeOverride() = homeFromEnvironment();
  return homeOverride();
}

std::string Sandbox::home() { return ensure(homePath()); }

std::string Sandbox::defaultHome() { return homeFromEnvironment(); }

void Sandbox::setHome(const std::string& path) {
  std::lock_guard<std::mutex> lock(homeMutex());
  homeOverride() = path;
}

std::string Sandbox::documentsDirectory() { return ensure(home() + "/Documents"); }
std::string Sandbox::libraryDirectory() { return ensure(home() + "/Library"); }
std::string Sandbox::cachesDirectory() { return ensure(home() + "/Library/Caches"); }
std::string Sandbox::preferencesDirectory() { return ensure(home() + "/Library/Preferences"); }
std::string Sandbox::temporaryDirectory() { return ensure(home() + "/tmp"); }
std::string Sandbox::containerForSecurityApplicationGroup(const std::string& group) {
  // A group name is one path component.
  std::string safe;
  // "a/b" becomes "a_b", and ".." becomes "_".
  for (char c : group) safe += (c == '/' || c == '\\' || c == '\0') ? '_' : c;
  if (safe.empty() || safe == "." || safe == "..") safe = "_";
  return ensure(home() + "/AppGroups/" + safe);
}

}  // namespace ns
