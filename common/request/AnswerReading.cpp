#include "common/request/AnswerReading.h"

#include <cmath>
#include <string>

#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"

namespace RequestAnswer {

namespace {

constexpr unsigned kReading =
    ns::JSONReadingMutableContainers | ns::JSONReadingMutableLeaves | ns::JSONReadingReplacingIllFormedUTF8;

std::optional<ns::Value> parseWith(const std::optional<ns::Data>& data, unsigned options) {
  if (!data || data->empty()) return std::nullopt;
  return ns::JSONSerialization::JSONObjectWithData_options_error(*data, options);
}

bool holdsOutOfRange(const ns::Value& v) {
  if (v.isArray()) {
    for (const ns::Value& e : v.array())
      if (holdsOutOfRange(e)) return true;
    return false;
  }
  if (const ns::Dictionary* d = v.dictionaryPtr()) {
    for (const auto& [key, value] : *d)
      if (holdsOutOfRange(value)) return true;
    return false;
  }
  return v.type() == ns::Value::Type::Real && !std::isfinite(v.doubleValue());
}

}  // namespace

std::optional<ns::Value> parse(const std::optional<ns::Data>& data) { return parseWith(data, kReading); }

std::optional<ns::Dictionary> rowsAnswer(const std::optional<ns::Data>& data) {
  auto json = parseWith(data, kReading | ns::JSONReadingAllowingOutOfRangeNumbers);
  if (!json || !json->isDictionary()) return std::nullopt;
  return std::move(*json->dictionaryPtr());
}

std::optional<ns::Array> rowListAnswer(const std::optional<ns::Data>& data) {
  auto json = parseWith(data, kReading | ns::JSONReadingAllowingOutOfRangeNumbers);
  if (!json || !json->isArray()) return std::nullopt;
  return std::move(*json->arrayPtr());
}

ns::Array keptRows(const ns::Array& rows, std::string_view list) { return keptRows(ns::Array(rows), list); }

ns::Array keptRows(ns::Array&& rows, std::string_view list) {
  ns::Array kept;
  kept.reserve(rows.size());
  for (ns::Value& row : rows) {
    if (!holdsOutOfRange(row)) {
      kept.push_back(std::move(row));
      continue;
    }
    const ns::Value& id = row["docid"];
    ns::Log(std::string(list) + ": a row with a number out of range was left out" +
            (id.isString() ? " (" + id.string() + ")" : std::string()));
  }
  return kept;
}

std::optional<ns::Dictionary> dictionary(const std::optional<ns::Data>& data) {
  auto json = parse(data);
  if (!json || !json->isDictionary()) return std::nullopt;
  return std::move(*json->dictionaryPtr());
}

bool readsRows(Form form) { return form == Form::Rows || form == Form::Listing; }

bool isReadable(const std::optional<ns::Data>& data, Form form) {
  switch (form) {
    case Form::Bytes:
    case Form::ReadByCaller:
      return true;
    case Form::JSONOrEmpty:
    case Form::Listing:
      if (!data || data->empty()) return true;
      break;
    case Form::Object:
    case Form::Rows:
      break;
    case Form::RowList:
      return rowListAnswer(data).has_value();
  }
  if (!data || data->empty()) return false;
  return ns::JSONSerialization::isJSONContainerText(
      std::string_view(reinterpret_cast<const char*>(data->data()), data->size()),
      ns::JSONReadingReplacingIllFormedUTF8 | (readsRows(form) ? ns::JSONReadingAllowingOutOfRangeNumbers : 0u),
      form != Form::JSONOrEmpty);
}

std::int64_t longestAnswerOf(Form form) { return form == Form::Bytes ? 0 : kLongestJSONAnswer; }

ns::URLRequest boundedFor(ns::URLRequest request, Form form) {
  // A bound the request was built with only lowers the form's.
  const std::int64_t own = request.answerLengthLimit();
  const std::int64_t longest = longestAnswerOf(form);
  request.setAnswerLengthLimit(own > 0 && (longest == 0 || own < longest) ? own : longest);
  return request;
}

std::int64_t inMemoryBoundOf(const ns::URLRequest& request) {
  const std::int64_t own = request.answerLengthLimit();
  return own > 0 && own < ns::URLRequest::kLongestAnswerInMemory ? own : ns::URLRequest::kLongestAnswerInMemory;
}

bool takeTooLongAsUnreadable(std::optional<ns::Data>& data, ns::ErrorPtr& error) {
  if (!error || error->domain() != ns::NSURLErrorDomain || error->code() != ns::NSURLErrorDataLengthExceedsMaximum)
    return false;
  data = ns::Data{};
  error = unreadableAnswerError();
  return true;
}

bool isAnswerStatus(long status) { return status == 200 || status == 201; }

bool isUnreadableAnswer(long status, const std::optional<ns::Data>& data, Form form) {
  return isAnswerStatus(status) && !isReadable(data, form);
}

ns::ErrorPtr unreadableAnswerError() {
  return ns::Error::withDescription(ns::NSURLErrorDomain, ns::NSURLErrorCannotParseResponse,
                                    "The server's answer could not be read.");
}

bool isUnreadableAnswerError(const ns::ErrorPtr& error) {
  return error && error->domain() == ns::NSURLErrorDomain && error->code() == ns::NSURLErrorCannotParseResponse;
}

std::optional<ns::Value> errorPair(const std::optional<ns::Value>& answer) {
  if (!answer || !answer->isDictionary()) return std::nullopt;
  ns::Dictionary pair;
  for (const char* key : {"errcode", "errmsg"}) {
    const ns::Value& value = (*answer)[key];
    if (!value.isNil()) pair.set(key, value);
  }
  return ns::Value(pair);
}

}  // namespace RequestAnswer
