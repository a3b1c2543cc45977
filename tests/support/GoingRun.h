// A run that goes on, for the tests that hand a screen an event themselves.
#pragma once

#include "common/transfer/TransferRun.h"

namespace corvane::test {

inline TransferRun aRunGoingOn() {
  return TransferRun::judgedBy([] { return true; });
}

}  // namespace corvane::test
