/*
 * Reshapes a search answer into a two-element array, the result part first and the highlighting
 * second. The same test decides both holdsResult and convert, so a body that passes the first also
 * gives a page in the second.
 */
#include "common/request/SearchRequestConverter.h"

#include "common/request/AnswerReading.h"

BaseRequestConverter::Conversion SearchRequestConverter::completion() const {
  return &SearchRequestConverter::convert;
}

namespace {

bool namesResult(const std::optional<ns::Dictionary>& answer) {
  return answer && answer->get("response").isDictionary();
}

}  // namespace

bool SearchRequestConverter::holdsResult(const std::optional<ns::Data>& data) {
  return namesResult(RequestAnswer::rowsAnswer(data));
}

std::optional<ns::Value> SearchRequestConverter::convert(const std::optional<ns::Data>& data) {
  std::optional<ns::Dictionary> answer = RequestAnswer::rowsAnswer(data);
  // An answer without its result part is no search: never one without hits.
  if (!namesResult(answer)) return std::nullopt;
  auto part = [&answer](const char* key) {
    if (answer->get(key).isDictionary()) return answer->get(key).dictionary();
    return ns::Dictionary{};
  };
  ns::Dictionary response = part("response");
  // A copy of the hits, independent of the response whose "docs" is replaced below.
  const ns::Value hits = response.get("docs");
  if (hits.isArray()) {
    ns::Array docs;
    for (const ns::Value& hit : RequestAnswer::keptRows(hits.array(), "A search")) {
      // Both fields are needed to join a name: "report" with ".docx" becomes "report.docx". A hit
      // lacking either one is passed on unchanged, in its place.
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
