/*
 * Cuts a build version down to its leading parts and puts it, with the host and language that the
 * alert view class supplies, into a help page address.
 */
#include "common/screens/HelpSitePages.h"

#include <vector>

#include "common/helpers/NSString+URLEncode.h"
#include "common/views/PXDCreateFileNameLongerAlertView.h"

namespace helpsite {

std::string shortVersion(const std::string& buildVersion) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = buildVersion.find('.', start);
    // For the last part dot is npos, and the oversized count makes substr stop at the end of the
    // string.
    parts.push_back(buildVersion.substr(start, dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (parts.size() < 3) return buildVersion;
  return parts[0] + "." + parts[1] + "." + parts[2];
}

std::optional<std::string> pageURL(Page page, const std::string& buildVersion) {
  auto host = PXDCreateFileNameLongerAlertView::helpSiteHost();
  if (!host) return std::nullopt;
  const char* document = page == Page::QuickStart ? "corvane-getting-started" : "corvane-user-manual";
  // Only the version is URL-encoded here; if encoding yields nothing, the parameter stays in place
  // with an empty value.
  return "https://" + *host + "/documents?document=" + document + "&platform=ios&language=" +
         PXDCreateFileNameLongerAlertView::manualLanguage() + "&version=" + URLEncode(shortVersion(buildVersion)).value_or("");
}

}  // namespace helpsite
