// The application package's own property lists: the configuration file
// "config" (the edition and the interface version) and the OEM configuration
// "CorvaneOEMConfig". Each file is read once and again only when it changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

inline constexpr const char* kPackageConfigName = "config";
inline constexpr const char* kOEMConfigName = "CorvaneOEMConfig";
// "APPName" of the cloud edition.
inline constexpr const char* kCloudEditionAppName = "PXC";

// The root dictionary of the package's "<name>.plist"; nothing when the file
// is missing or is not a dictionary.
std::optional<ns::Dictionary> packagePropertyList(std::string_view name);
// A key of "config"; Nil when the file or the key is missing.
ns::Value packageConfigValue(std::string_view key);
// The port under `key` in the "ports" dictionary of "config"; 0 when the
// file, the dictionary or the key is missing.
std::uint64_t packageConfiguredPort(std::string_view key);
// "APPName" of "config" is "PXC".
bool isCloudEdition();
// The cloud edition's fixed server, a setting of the build: "cloudServer" of
// "config", a dictionary with "address" (text), "korp" and "vlspformat"
// (ports) and "UseHttps" (boolean), "accountService" and "accountWebSite"
// (the account service's and the account web site's addresses). Empty when
// the build has none.
ns::Dictionary cloudServerSetting();
// The server host of a customer edition ("Hexmoor", "Nordvale"), a setting of
// the build: "EditionServerHosts" of "config", edition name to host text.
// Nothing when the build names none.
std::optional<std::string> editionServerHost(std::string_view edition);
