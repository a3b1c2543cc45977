#include "common/request/NonJSONAnswers.h"

namespace NonJSONAnswers {

const Row* find(Table table, std::string_view request) {
  for (const Row& row : table)
    if (row.request == request) return &row;
  return nullptr;
}

RequestAnswer::Form formOf(Table table, std::string_view request, RequestAnswer::Form unlisted) {
  return find(table, request) ? RequestAnswer::Form::ReadByCaller : unlisted;
}

}  // namespace NonJSONAnswers
