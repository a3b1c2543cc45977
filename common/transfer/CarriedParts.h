// Part tasks an earlier run left on a background session, each naming its
// upload and part in its description (UploadParts::PartTaskName). Such a
// task is its part's one transfer: from the session's making it waits here
// until it ends or the resume of its upload takes it over. Both
// generations' uploads and album backups use it. Safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/transfer/UploadParts.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"

namespace CarriedParts {

// The part tasks of a background session just made (what was noted for an
// earlier session object of its identifier is forgotten).
void note(const ns::URLSessionPtr& session);

// Whether the upload has a carried part that has not ended: its staging
// file may still be read.
bool hasRunning(const std::string& docID, const std::string& uploadid);

struct TakeOver {
  // Still running: its end comes as the part's. Ended: the storage
  // acknowledged it; `etag` is its ETag ({"Etag": value}, or none).
  enum class Kind { Running, Ended };
  Kind kind = Kind::Running;
  ns::URLSessionTaskPtr task;
  std::optional<ns::Dictionary> etag;
};
// The resume of the upload at part `index`: its carried part of that
// number, when it runs or the storage acknowledged it; `install` makes it
// the part the upload waits for before its end can be taken. Nothing when
// the part is to be sent. Every other carried part of the upload is
// cancelled (index 0: all of them), but a later one: a part's bytes go
// while the record of the part before it commits, so a kill can leave the
// part after the resume's carried. One the storage acknowledged is kept for
// its own take-over; one still running only with `keepRunningLater` (the
// resume cuts no part into the file it reads).
std::optional<TakeOver> takeOver(const std::string& docID, const std::string& uploadid, std::uint64_t index,
                                 const std::function<void(const ns::URLSessionTaskPtr&)>& install,
                                 bool keepRunningLater = false);
// Whether part `index` of the upload is carried (running, or ended and
// acknowledged): its take-over, not a new send, goes on after the part
// before it.
bool holds(const std::string& docID, const std::string& uploadid, std::uint64_t index);

// A task's end, before anything else looks at it.
enum class End {
  NotCarried,  // not a carried part: it goes as any end
  TakenOver,   // the part the upload waits for: it goes as any end
  Settled,     // kept for the resume of its upload; nothing else is to be done with it
};
struct Settled {
  UploadParts::PartTaskName name;
  bool acknowledged = false;
  std::optional<ns::Dictionary> etag;
  std::int64_t length = 0;
};
End ended(const ns::URLSessionTaskPtr& task, const ns::ErrorPtr& error, Settled* settled = nullptr);

}  // namespace CarriedParts
