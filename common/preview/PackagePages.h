// What the client hands a page of its application package, and where such a
// page may go. Both generations' package pages use these, so the page call
// and the navigation rule are the same in each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/uikit/Color.h"

class RequestManagerCore;

// A text as a script string literal (JSON, with U+2028 and U+2029 escaped
// too), so no value can end the string or the line and add script.
std::string scriptStringLiteral(std::string_view text);

// The page locale of a preferred localisation: "en-us" for "en" and
// "en-CN", "zh-tw" for "zh-Hant" and "zh-Hant-CN", "zh-cn" for anything else.
std::string localeForPreferredLanguage(const std::string& language);
// The page locale of the stored language setting (3 "en-us", 2 "zh-tw",
// anything else "zh-cn"); without one, of the preferred localisation.
std::string packagePageLocale(std::optional<std::int64_t> languageType, const std::string& preferredLanguage);

// "RRGGBB", upper-case hexadecimal.
std::string colourHexDigits(const ui::Color& colour);

// The preview page's call: the server, its two ports and the session from the
// generation's request manager, the locale, the theme colour's digits (the
// member is left out without one) and the document's name and id. Without
// `withUserID` the user id is empty, and the page sends none.
std::string previewFileCall(const RequestManagerCore& manager, bool withUserID, const std::string& locale,
                            const std::optional<std::string>& themeDigits, const std::optional<std::string>& name,
                            const std::optional<std::string>& docid);

// Readies the page engine for a launch's first preview: the browser starts,
// and a page of the package runs the scripts the previews draw PDF with, so
// that what the browser compiles of them is kept before a document opens.
void readyForFirstPreview();

// A file URL inside the application package (after its path is standardised).
bool isPackageFileURL(const std::string& url);

enum class PackagePageRoute {
  Allow,        // inside the package, or the configured server
  OpenOutside,  // another http or https address: the application opens it
  Refuse,       // any other scheme
};
// Where a package page holding the session may go.
PackagePageRoute packagePageRoute(const std::string& url, const RequestManagerCore& manager);
