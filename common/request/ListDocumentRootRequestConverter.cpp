#include "common/request/ListDocumentRootRequestConverter.h"

#include <algorithm>

#include "common/request/AnswerReading.h"

BaseRequestConverter::Conversion ListDocumentRootRequestConverter::completion() const {
  return [kinds = kinds_](const std::optional<ns::Data>& data) { return convert(data, kinds); };
}

std::optional<ns::Value> ListDocumentRootRequestConverter::convert(const std::optional<ns::Data>& data,
                                                                   const std::vector<std::string>& kinds) {
  std::optional<ns::Dictionary> answer = RequestAnswer::rowsAnswer(data);
  // No list of libraries is no answer: it must never read as none.
  if (!answer || !answer->get("docinfos").isArray()) return std::nullopt;
  ns::Array records;
  for (const ns::Value& element : RequestAnswer::keptRows(answer->get("docinfos").array(), "The libraries' listing")) {
    if (!element.isDictionary()) continue;
    ns::Dictionary record = element.dictionary();
    const ns::Value name = record.get("docname");
    if (name.isString()) {
      std::string slashed = name.string();
      std::replace(slashed.begin(), slashed.end(), '\\', '/');
      record.set("docname", slashed);
    }
    const ns::Value kind = record.get("doctype");
    auto known = kind.isString() ? std::find(kinds.begin(), kinds.end(), kind.string()) : kinds.end();
    if (known == kinds.end()) continue;
    record.set("newdoctype", kind);
    record.set("doctype", static_cast<std::int64_t>(known - kinds.begin() + 1));
    records.push_back(ns::Value(std::move(record)));
  }
  return ns::Value(std::move(records));
}
