// The requests whose status-200 answer may be something other than JSON
// (an HTML page, an XML document, a text) and what such an answer shows:
// each such request's caller reads the body itself and takes what it cannot
// parse as no object, an empty list or a success, as the request says;
// nothing is told. Every request a generation's table does not list takes
// such an answer for the server's failure (RequestAnswer::isUnreadableAnswer).
// Each generation hands its own table.
#pragma once

#include <span>
#include <string_view>

#include "common/request/AnswerReading.h"

namespace NonJSONAnswers {

enum class Shows {
  // The caller gets no object and nothing is shown.
  Nothing,
  // The caller shows an empty list (nothing found).
  EmptyList,
  // The request has done what it was asked.
  Success,
  // The caller reads it as an answer without members.
  NoMembers,
};

struct Row {
  std::string_view request;  // the request class's name
  Shows shows;
  // The judge's row (TransferAnswers) the entry holds for, where the class
  // sends requests whose pages mean different things; empty: every answer
  // of the class.
  std::string_view answerRow = {};
};
using Table = std::span<const Row>;

// The entry of a request class's answer of the judge's row `answerRow`
// (empty: a run of the class that names no row, which no entry limited to
// a row takes).
const Row* find(Table table, std::string_view request, std::string_view answerRow = {});
// The answer form of a request of the table: ReadByCaller for a listed one,
// otherwise `unlisted`.
RequestAnswer::Form formOf(Table table, std::string_view request, RequestAnswer::Form unlisted,
                           std::string_view answerRow = {});

}  // namespace NonJSONAnswers
