#include "common/request/SearchRequestConverter.h"

#include "common/request/AnswerReading.h"

BaseRequestConverter::Conversion SearchRequestConverter::completion() const {
  return &SearchRequestConverter::convert;
}

std::optional<ns::Value> SearchRequestConverter::convert(const std::optional<ns::Data>& data) {
  if (!data) return std::nullopt;
  std::optional<ns::Value> answer = RequestAnswer::parse(data);
  auto part = [&answer](const char* key) {
    if (answer && (*answer)[key].isDictionary()) return (*answer)[key].dictionary();
    return ns::Dictionary{};
  };
  ns::Dictionary response = part("response");
  const ns::Value hits = response.get("docs");
  if (hits.isArray()) {
    ns::Array docs;
    for (const ns::Value& hit : hits.array()) {
      if (hit.isDictionary() && !hit["ext"].isNil() && !hit["basename"].isNil()) {
        ns::Dictionary named = hit.dictionary();
        named.set("basename", hit["basename"].stringValue() + hit["ext"].stringValue());
        docs.push_back(ns::Value(std::move(named)));
      } else {
        docs.push_back(hit);
      }
    }
    response.set("docs", std::move(docs));
  }
  return ns::Value(ns::Array{ns::Value(std::move(response)), ns::Value(part("highlighting"))});
}
