#include "common/request/HandedOnAnswer.h"

#include "common/transfer/JudgedReading.h"

void HandedOnAnswer::keep(const RequestOutcome& outcome) {
  std::lock_guard lock(mutex_);
  kept_ = outcome;
}

bool HandedOnAnswer::proves(const TransferAnswers::Row& row,
                            const std::function<void(const RequestOutcome&)>& check) const {
  std::optional<RequestOutcome> kept;
  {
    std::lock_guard lock(mutex_);
    kept = kept_;
  }
  if (!kept) return false;
  return TransferAnswers::read(row, *kept, check,
                               {.checksFailures = true, .checksErrcodeUnder200 = true, .checksUnproven = true})
      .succeeded();
}
