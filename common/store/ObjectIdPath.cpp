/*
 * Works by narrowing string views over the caller's text and copying the result, so the input is
 * never modified.
 */
#include "common/store/ObjectIdPath.h"

namespace ObjectIdPath {

namespace {
std::string_view withoutLeadingSlashes(std::string_view text) {
  while (!text.empty() && text.front() == '/') text.remove_prefix(1);
  return text;
}
}  // namespace

std::string gnsWithNoPrefix(std::string_view text) {
  if (text.starts_with("gns:")) text.remove_prefix(4);
  return "/" + std::string(withoutLeadingSlashes(text));
}

std::string stringWithGNSPrefix(std::string_view text) { return "gns://" + std::string(withoutLeadingSlashes(text)); }

std::string objectId(std::string_view text) {
  if (text.empty()) return {};
  while (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
  if (text == "/") return "/";
  auto slash = text.rfind('/');
  return std::string(slash == std::string_view::npos ? text : text.substr(slash + 1));
}

}  // namespace ObjectIdPath
