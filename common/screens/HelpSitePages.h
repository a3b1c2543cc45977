// The pages of the help site that the help screens of both generations open:
// the quick start and the user manual, in the manual's language and for the
// installed client's version.
#pragma once

#include <optional>
#include <string>

namespace helpsite {

enum class Page { QuickStart = 0, UserManual = 1 };

// The first three dot-separated components of a build version ("6.2.0.108"
// gives "6.2.0"); a version of fewer components is kept whole.
std::string shortVersion(const std::string& buildVersion);

// The page on the build's help site in the manual's language
// (PXDCreateFileNameLongerAlertView::manualLanguage) for that version;
// nothing when the build names no help site.
std::optional<std::string> pageURL(Page page, const std::string& buildVersion);

}  // namespace helpsite
