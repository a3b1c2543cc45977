/*
 * Flattens a listing answer into one array, the entries of "dirs" before those of "files".
 */
#include "newgen/requests/entry/PXDListRequestConverter.h"

#include "newgen/requests/PXDAnswerReading.h"

PXDBaseRequestConverter::Conversion PXDListRequestConverter::completion() const { return &PXDListRequestConverter::convert; }

std::optional<ns::Value> PXDListRequestConverter::convert(const std::optional<ns::Data>& data) {
  // No data gives no value, whereas data that is not a dictionary gives an empty array.
  if (!data) return std::nullopt;
  ns::Array entries;
  std::optional<ns::Value> answer = PXDAnswerReading::parse(data);
  if (answer && answer->isDictionary()) {
    for (const char* group : {"dirs", "files"}) {
      const ns::Value& list = (*answer)[group];
      if (list.isArray()) entries.insert(entries.end(), list.array().begin(), list.array().end());
    }
  }
  return ns::Value(std::move(entries));
}
