#include "common/request/AnsweredSuccess.h"

#include <cctype>

#include "common/request/AnswerReading.h"
#include "common/transfer/JudgedReading.h"

namespace RequestAnswer {

namespace {
// An error object is a few members long; a longer body is no error object
// and is not parsed here.
constexpr std::size_t kLongestErrorObject = 64 * 1024;
}  // namespace

bool answeredSuccess(const RequestOutcome& outcome) {
  if (!outcome.isSuccess()) return false;
  const auto& data = outcome.data;
  if (!data || data->size() > kLongestErrorObject) return true;
  std::size_t first = 0;
  while (first < data->size() && std::isspace(static_cast<unsigned char>((*data)[first]))) ++first;
  if (first == data->size() || (*data)[first] != '{') return true;
  const auto object = dictionary(data);
  return !object || !object->contains("errcode");
}

ActionAnswer judgedAction(const TransferAnswers::Row* row, const RequestOutcome& outcome) {
  if (!row) return {answeredSuccess(outcome), outcome};
  return {TransferAnswers::judge(*row, outcome) == TransferAnswers::Verdict::Success,
          TransferAnswers::asFailure(*row, outcome)};
}

}  // namespace RequestAnswer
