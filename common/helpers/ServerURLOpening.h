// Addresses that a server hands the client to open in another application
// (an outside web application, an update package). Only http and https
// addresses are opened; any other gets a notice telling the user why
// nothing opened.
#pragma once

#include <string>
#include <string_view>

#include "common/store/DataStoreCore.h"

// The notice shown for an address that is not opened (a source text).
inline constexpr const char* kServerURLNotOpenedText = "无法打开该地址，只支持http或https地址";

// An absolute http or https URL with a host (scheme in any case).
bool isOpenableServerURL(std::string_view url);

// From any thread: on the main queue, hands an openable address to the
// application, or shows the notice of the generation's store with the
// failure face. Returns whether the address is openable.
bool openServerURL(const std::string& url, StoreGeneration generation);
