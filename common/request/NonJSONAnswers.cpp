/*
 * Looks up a request class in a generation's table and derives its answer form from whether an
 * entry is found.
 */
#include "common/request/NonJSONAnswers.h"

namespace NonJSONAnswers {

const Row* find(Table table, std::string_view request, std::string_view answerRow) {
  // The first match wins, so an entry limited to an answer row must stand before a general entry
  // of the same request.
  for (const Row& row : table)
    if (row.request == request && (row.answerRow.empty() || row.answerRow == answerRow)) return &row;
  return nullptr;
}

RequestAnswer::Form formOf(Table table, std::string_view request, RequestAnswer::Form unlisted,
                           std::string_view answerRow) {
  return find(table, request, answerRow) ? RequestAnswer::Form::ReadByCaller : unlisted;
}

}  // namespace NonJSONAnswers
