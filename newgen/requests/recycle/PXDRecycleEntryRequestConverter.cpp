/*
 * Filters the libraries of the top-level answer and tidies their names. convert is static and
 * keeps no state, so completion can hand it out as a plain function pointer. An item that does not
 * fit is dropped by itself and does not fail the conversion.
 */
#include "newgen/requests/recycle/PXDRecycleEntryRequestConverter.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/request/AnswerReading.h"

PXDBaseRequestConverter::Conversion PXDRecycleEntryRequestConverter::completion() const {
  return &PXDRecycleEntryRequestConverter::convert;
}

std::optional<ns::Value> PXDRecycleEntryRequestConverter::convert(const std::optional<ns::Data>& data) {
  if (!data) return std::nullopt;
  static constexpr std::array<std::string_view, 5> kKinds{"userdoc", "groupdoc", "customdoc", "sharedoc", "archivedoc"};
  ns::Array libraries;
  auto answer = RequestAnswer::dictionary(data);
  if (answer && answer->get("docinfos").isArray()) {
    for (const ns::Value& item : answer->get("docinfos").array()) {
      if (!item.isDictionary()) continue;
      ns::Dictionary entry = item.dictionary();
      // A missing or non-text doctype becomes an empty string, which matches none of the kinds, so
      // the item is left out.
      const std::string kind = entry.get("doctype").isString() ? entry.get("doctype").stringValue() : std::string();
      if (std::find(kKinds.begin(), kKinds.end(), kind) == kKinds.end()) continue;
      if (entry.get("docname").isString()) {
        std::string name = entry.get("docname").stringValue();
        // A name such as team\plans becomes team/plans. An entry whose docname is missing or not
        // text skips this step but is still listed.
        std::replace(name.begin(), name.end(), '\\', '/');
        entry.set("docname", name);
      }
      libraries.push_back(ns::Value(std::move(entry)));
    }
  }
  return ns::Value(std::move(libraries));
}
