/*
 * Cuts a text at its last ".", so "a.tar.gz" gives "gz" and "a.tar"; a "/" has no special role.
 */
#include "common/helpers/NSString+FileString.h"

std::optional<std::string> extensionName(std::string_view text) {
  auto dot = text.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  return std::string(text.substr(dot + 1));
}

std::string mainName(std::string_view text) {
  auto dot = text.rfind('.');
  if (dot == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, dot));
}
