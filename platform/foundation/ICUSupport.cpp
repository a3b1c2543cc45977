/*
 * Turns the device's first language, or a given identifier, into an ICU locale; the first function
 * goes through the second and answers "en" when there is no language.
 */
#include "platform/foundation/ICUSupport.h"

#include "platform/foundation/DeviceSettings.h"

namespace ns::icu_support {

std::string currentLocaleIdentifier() {
  const auto& languages = DeviceSettings::current().languages;
  if (languages.empty() || languages.front().empty()) return "en";
  return localeFromIdentifier(languages.front()).getName();
}

icu::Locale localeFromIdentifier(std::string_view identifier) {
  std::string id(identifier);
  // A hyphen marks a language tag; a tag ICU rejects is tried again below as a plain identifier.
  if (id.find('-') != std::string::npos) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale tagged = icu::Locale::forLanguageTag(id, status);
    if (U_SUCCESS(status) && !tagged.isBogus()) return tagged;
  }
  icu::Locale plain(id.c_str());
  return plain.isBogus() ? icu::Locale::getRoot() : plain;
}

}  // namespace ns::icu_support
