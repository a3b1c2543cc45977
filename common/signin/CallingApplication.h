// The way back to the application that handed the session over: only URLs
// whose scheme is one of the edition's allowed calling schemes are opened.
// The list is a setting of the build ("AllowedCallingSchemes" of the
// package's "config", an array of scheme texts); a build that names none
// allows the customer's "ThirdURLScheme" of the store's certification
// settings. A refused URL gets a notice, never silence.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/store/DataStoreCore.h"

// The notice shown for a refused way back (a source text).
inline constexpr const char* kCallingURLRefusedText = "无法返回调用的应用，该地址不在允许的范围内";

// Schemes in lower case; empty when the build and the customer name none.
std::vector<std::string> allowedCallingSchemes(StoreGeneration generation);
// The URL parses and its scheme (any case) is allowed.
bool isAllowedCallingURL(std::string_view url, StoreGeneration generation);

enum class CallingReturn {
  Opened,      // handed to the application from the main queue
  CannotOpen,  // allowed, but no installed application takes it
  Refused,     // not allowed: the notice was shown
};
// From any thread.
CallingReturn openCallingApplication(const std::string& url, StoreGeneration generation);
