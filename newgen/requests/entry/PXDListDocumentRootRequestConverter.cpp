#include "newgen/requests/entry/PXDListDocumentRootRequestConverter.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/request/AnswerReading.h"

namespace {

// The kinds of top-level entries, numbered from 1.
constexpr std::array<std::string_view, 5> kKinds = {"userdoc", "groupdoc", "customdoc", "sharedoc", "archivedoc"};

}  // namespace

PXDBaseRequestConverter::Conversion PXDListDocumentRootRequestConverter::completion() const {
  return &PXDListDocumentRootRequestConverter::convert;
}

std::optional<ns::Value> PXDListDocumentRootRequestConverter::convert(const std::optional<ns::Data>& data) {
  if (!data) return std::nullopt;
  ns::Array records;
  std::optional<ns::Value> answer = RequestAnswer::parse(data);
  if (!answer || !(*answer)["docinfos"].isArray()) return ns::Value(std::move(records));
  for (const ns::Value& element : (*answer)["docinfos"].array()) {
    if (!element.isDictionary()) continue;
    ns::Dictionary record = element.dictionary();
    const ns::Value name = record.get("docname");
    if (name.isString()) {
      std::string slashed = name.string();
      std::replace(slashed.begin(), slashed.end(), '\\', '/');
      record.set("docname", slashed);
    }
    const ns::Value kind = record.get("doctype");
    auto known = kind.isString() ? std::find(kKinds.begin(), kKinds.end(), kind.string()) : kKinds.end();
    if (known == kKinds.end()) continue;
    record.set("newdoctype", kind);
    record.set("doctype", static_cast<std::int64_t>(known - kKinds.begin() + 1));
    records.push_back(ns::Value(std::move(record)));
  }
  return ns::Value(std::move(records));
}
