// The application package (the `resources/` folder) and bundles made of its
// folders: resource paths, the Info property list, the language folders
// (`xx.lproj`) and localised texts from their ".strings" tables.
//
// The main bundle's folder is, in this order: the path set with
// setMainBundlePath, the environment variable CORVANE_RESOURCES, or a
// `resources` folder beside the executable, one level up or two levels up
// (build trees).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace ns {

using StringsTable = std::map<std::string, std::string, std::less<>>;

class Bundle {
 public:
  static std::shared_ptr<Bundle> mainBundle();
  // Points the main bundle at a folder (an empty path restores the default
  // search); the next mainBundle() call answers a fresh bundle.
  static void setMainBundlePath(const std::string& path);
  // A bundle of the folder; nullptr when it is not a folder.
  static std::shared_ptr<Bundle> bundleWithPath(const std::string& path);

  explicit Bundle(std::string path);

  const std::string& bundlePath() const { return path_; }
  const std::string& resourcePath() const { return path_; }

  // Looks in the preferred language folder, then Base.lproj, then the
  // package itself. type may be empty (name then carries any extension).
  // A name that would leave the package gives nothing.
  std::optional<std::string> pathForResource_ofType(std::string_view name, std::string_view type) const;
  std::optional<std::string> pathForResource_ofType_inDirectory(std::string_view name, std::string_view type,
                                                                std::string_view directory) const;

  // Info.plist of the package; empty when it has none.
  const Dictionary& infoDictionary() const;
  Value objectForInfoDictionaryKey(std::string_view key) const;
  // "CFBundleIdentifier"; empty when none.
  std::string bundleIdentifier() const;
  // "CFBundleDevelopmentRegion", or "en".
  std::string developmentLocalization() const;

  // The language folders of the package, without ".lproj", in name order
  // ("Base" included).
  std::vector<std::string> localizations() const;
  // The package's language chosen for the device's languages, first; the
  // development language (or "Base") when none of them is offered.
  std::vector<std::string> preferredLocalizations() const;
  // The platform's matching of offered languages against a preference list:
  // the first preference that some offered language serves decides
  // ("zh-Hans-CN" is served by "zh-Hans", "zh-HK" and "zh-Hant-TW" by
  // "zh-Hant", "en-US" by "en"). Empty when none matches.
  static std::vector<std::string> preferredLocalizationsFromArray_forPreferences(
      const std::vector<std::string>& offered, const std::vector<std::string>& preferences);

  // The text of key in `<first preferred>.lproj/<table>.strings` (table
  // "Localizable" when empty), else in `<table>.strings` of the package
  // itself; when absent, value if not empty, else key.
  std::string localizedStringForKey_value_table(std::string_view key, std::string_view value,
                                                std::string_view table) const;

  // Parses the ".strings" text format: UTF-8, or UTF-16 with a byte-order
  // mark; `"key" = "value";` pairs (or `"key";`, whose value is the key),
  // /* */ and // comments, escapes, unquoted words. Nothing when malformed;
  // why names the place.
  static std::optional<StringsTable> parseStringsFileData(std::span<const std::uint8_t> bytes,
                                                          std::string* why = nullptr);

 private:
  std::shared_ptr<const StringsTable> tableAtPath(const std::string& path) const;
  std::optional<std::string> findResource(const std::string& relative) const;
  std::optional<std::string> inside(const std::string& relative) const;

  std::string path_;
  mutable std::mutex mutex_;
  mutable std::optional<Dictionary> info_;
  mutable std::optional<std::vector<std::string>> localizations_;
};

}  // namespace ns
