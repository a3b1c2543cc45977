// What the old external-link screens share: their texts, looked up in the
// old store, and their column (321 points on a pad, the screen's width on
// a phone) under the status and navigation bars.
#pragma once

#include <string>
#include <string_view>

namespace kmexternallink {

std::string localized(std::string_view key);
double columnWidth();
// The status bar's height plus a standard navigation bar's.
double screenTop();
// The main screen's height less screenTop().
double tableHeight();

}  // namespace kmexternallink
