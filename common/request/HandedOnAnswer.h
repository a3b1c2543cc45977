// A 200 a request hands its caller as it came (its judge row hands an
// "errcode" on, nothing told), kept so that a caller that shows a success
// can have it judged first: the row's success, or the request's check
// tells why not.
#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "common/request/BaseRequestCore.h"

namespace TransferAnswers {
struct Row;
}

class HandedOnAnswer {
 public:
  void keep(const RequestOutcome& outcome);
  // Whether the kept answer is the row's success; one that is not goes to
  // `check` (as a failed exchange's check takes it). With none kept (the
  // run failed, and its check told it) false, nothing more told.
  bool proves(const TransferAnswers::Row& row, const std::function<void(const RequestOutcome&)>& check) const;

 private:
  mutable std::mutex mutex_;
  std::optional<RequestOutcome> kept_;
};
