#include "common/helpers/PackageConfig.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"

std::optional<ns::Dictionary> packagePropertyList(std::string_view name) {
  auto bundle = ns::Bundle::mainBundle();
  if (!bundle) return std::nullopt;
  auto path = bundle->pathForResource_ofType(name, "plist");
  if (!path) return std::nullopt;
  return ns::dictionaryWithContentsOfFile(*path);
}

ns::Value packageConfigValue(std::string_view key) {
  auto config = packagePropertyList(kPackageConfigName);
  return config ? config->get(key) : ns::Value();
}

std::uint64_t packageConfiguredPort(std::string_view key) {
  const ns::Value ports = packageConfigValue("ports");
  if (!ports.isDictionary()) return 0;
  const ns::Value& port = ports.dictionary().get(key);
  return port.isNumber() || port.isString() ? static_cast<std::uint64_t>(port.integerValue()) : 0;
}

bool isCloudEdition() {
  ns::Value name = packageConfigValue("APPName");
  return name.isString() && name.string() == kCloudEditionAppName;
}

ns::Dictionary cloudServerSetting() {
  ns::Value setting = packageConfigValue("cloudServer");
  return setting.isDictionary() ? setting.dictionary() : ns::Dictionary{};
}

std::optional<std::string> editionServerHost(std::string_view edition) {
  ns::Value host = packageConfigValue("EditionServerHosts")[edition];
  if (!host.isString() || host.string().empty()) return std::nullopt;
  return host.string();
}
