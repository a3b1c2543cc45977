#include "common/request/AnswerReading.h"

#include "platform/foundation/JSON.h"

namespace RequestAnswer {

std::optional<ns::Value> parse(const std::optional<ns::Data>& data) {
  if (!data || data->empty()) return std::nullopt;
  return ns::JSONSerialization::JSONObjectWithData_options_error(
      *data, ns::JSONReadingMutableContainers | ns::JSONReadingMutableLeaves | ns::JSONReadingReplacingIllFormedUTF8);
}

std::optional<ns::Dictionary> dictionary(const std::optional<ns::Data>& data) {
  auto json = parse(data);
  if (!json || !json->isDictionary()) return std::nullopt;
  return std::move(*json->dictionaryPtr());
}

bool isReadable(const std::optional<ns::Data>& data, Form form) {
  switch (form) {
    case Form::Bytes:
      return true;
    case Form::JSONOrEmpty:
      if (!data || data->empty()) return true;
      break;
    case Form::Object:
      break;
  }
  if (!data || data->empty()) return false;
  return ns::JSONSerialization::isJSONContainerText(
      std::string_view(reinterpret_cast<const char*>(data->data()), data->size()),
      ns::JSONReadingReplacingIllFormedUTF8, form == Form::Object);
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
