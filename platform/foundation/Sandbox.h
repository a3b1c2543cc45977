// The application's home on this machine: the device's sandbox folders.
//
// The root comes from CORVANE_HOME, or a per-user default
// ($XDG_DATA_HOME/corvane, else ~/.local/share/corvane); tests set it.
// Folders are created on first use.
#pragma once

#include <string>

namespace ns {

class Sandbox {
 public:
  static std::string home();
  // The same, not made when missing.
  static std::string homePath();
  static void setHome(const std::string& path);
  // The home used when none is set, not made.
  static std::string defaultHome();

  static std::string documentsDirectory();  // <home>/Documents
  static std::string libraryDirectory();    // <home>/Library
  static std::string cachesDirectory();     // <home>/Library/Caches
  static std::string preferencesDirectory();  // <home>/Library/Preferences
  static std::string temporaryDirectory();  // <home>/tmp
  // Shared container of an App Group: <home>/../AppGroups/<group> would leak
  // outside the home, so groups live under <home>/AppGroups/<group>.
  static std::string containerForSecurityApplicationGroup(const std::string& group);
};

}  // namespace ns
