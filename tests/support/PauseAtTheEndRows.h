// The moments a person's pause can meet a download at its end, the storage
// holding the last byte: the end already heard by the session (its events
// not yet run on the main queue), the last byte let go as the pause comes
// (which of the two is first is the machine's), and the pause before the
// last byte. Whichever came first, nothing is lost: the end that is in wins,
// or the pause keeps the bytes for a resume.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLSessionTask.h"
#include "tests/support/SessionEnds.h"
#include "tests/support/TestServer.h"

namespace corvane::test {

enum class PauseMoment { EndIn, EndOnItsWay, LastByteHeld };

struct PauseAtTheEndRow {
  const char* name;
  PauseMoment moment;
  // Rounds of a row whose order the machine decides.
  int rounds;
};

inline constexpr PauseAtTheEndRow kPauseAtTheEndRows[] = {
    {"the session has the task's end, its events not yet run", PauseMoment::EndIn, 1},
    {"the last byte let go as the pause comes", PauseMoment::EndOnItsWay, 8},
    {"the pause before the last byte", PauseMoment::LastByteHeld, 1},
};

// With the last byte held and the rest received: the pause at the row's
// moment; false when the session never had the end.
inline bool pauseAtTheEnd(const PauseAtTheEndRow& row, TestServer::Hold& lastByte, const ns::URLSessionTaskPtr& task,
                          const std::function<void()>& pause) {
  if (row.moment == PauseMoment::LastByteHeld) {
    pause();
    // The cancel reaches the transfer on the network's thread: the byte goes
    // once it has, or on a busy machine this row would be the one above.
    ns::RunLoop::main().runUntil([&] { return task->state() == ns::NSURLSessionTaskStateCompleted; });
    lastByte.release();
    return true;
  }
  lastByte.release();
  // Without running the main queue, where the session's events go.
  if (row.moment == PauseMoment::EndIn && !sessionHasTheEndOf(task)) return false;
  pause();
  return true;
}

}  // namespace corvane::test
