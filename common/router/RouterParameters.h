// Reading and writing the values of a router parameter dictionary by the
// program's rules: the null placeholder stands for a missing argument, and a
// boolean an action is given is the boolean YES or the integer 0.
#pragma once

#include <memory>
#include <string_view>

#include "platform/foundation/Value.h"

// The object under key, or nullptr when the key is missing, holds the null
// placeholder or an object of another class (what a target's action reads
// from "crl" or "viewController" before it acts on that screen).
template <class T = ns::Object>
std::shared_ptr<T> routerObjectParameter(const ns::Value& params, std::string_view key) {
  return params[key].objectAs<T>();
}

// A wrapper's argument that may be missing: the null placeholder in its place.
inline ns::Value routerArgumentOrNull(ns::Value argument) {
  return argument.isNil() ? ns::Value::null() : std::move(argument);
}

// A wrapper's boolean argument: YES as the boolean YES, NO as the integer 0.
inline ns::Value routerBoolean(bool value) { return value ? ns::Value(true) : ns::Value(0); }

// The module targets the wrappers call by name.
namespace router_target {
inline constexpr std::string_view kTransfer = "PXDTransfer";
inline constexpr std::string_view kDownload = "PXDDownload";
inline constexpr std::string_view kUpload = "PXDUpload";
inline constexpr std::string_view kAutoSave = "PXDAutoSave";
}  // namespace router_target
