// Whether a page is at work: its requests in flight and a turn of its own
// queue with nothing new, seen by waits for idleness.
#include "platform/webkit/PageDriverParts.h"

#include <chrono>
#include <thread>

#include "platform/foundation/Dispatch.h"

namespace wk::detail {

namespace {

using json = nlohmann::json;

}  // namespace

// The page is busy until its requests have ended and a turn of its own
// queue has passed with nothing new: waits for idleness see its work.
void PageDriver::settle() {
  textCache.reset();
  if (!view || state != State::Ready || dialogOpen) return;
  if (!settling) settling = std::make_unique<ns::ActivityToken>("web page at work");
  unsettled = true;
  if (probing || workingRequests()) return;
  probing = true;
  unsettled = false;
  std::weak_ptr<PageDriver> weak = shared_from_this();
  const std::string count = std::string("typeof ") + kRequestsCount + " === 'function' ? " + kRequestsCount + "() : 0";
  send("Runtime.evaluate",
       {{"expression", "new Promise(function (r) { setTimeout(function () { setTimeout(function () { r(" + count +
                           "); }, 0); }, 0); })"},
        {"awaitPromise", true},
        {"returnByValue", true}},
       [weak](const Reply& reply) {
         bool requested = false;
         if (reply.result) {
           const json& result = objectField(*reply.result, "result");
           // No count where the page's script never ran in this document.
           if (auto value = result.find("value"); value != result.end() && value->is_number())
             requested = value->get<double>() > 0;
         }
         ns::DispatchQueue::main()->async([weak, requested] {
           auto self = weak.lock();
           if (!self || !self->view) return;
           self->probing = false;
           if (self->unsettled || self->workingRequests()) return self->settle();
           if (requested) return self->settleSoon();
           self->settling.reset();
         });
       });
}

// A request the page began and the browser has not told of yet: looked at
// again in a moment, the page still at work.
void PageDriver::settleSoon() {
  std::weak_ptr<PageDriver> weak = shared_from_this();
  std::thread([weak] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ns::DispatchQueue::main()->async([weak] {
      if (auto self = weak.lock()) self->settle();
    });
  }).detach();
}

// Whether a request still counts as work; the page hears again when the
// youngest would stop counting.
bool PageDriver::workingRequests() {
  const auto now = std::chrono::steady_clock::now();
  const auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(kLongRequestSeconds));
  std::optional<std::chrono::steady_clock::time_point> next;
  for (const auto& [id, since] : inflight) {
    if (now - since >= limit) continue;
    if (!next || since + limit < *next) next = since + limit;
  }
  if (!next) return false;
  if (!wakeScheduled) {
    wakeScheduled = true;
    std::weak_ptr<PageDriver> weak = shared_from_this();
    std::thread([weak, at = *next] {
      std::this_thread::sleep_until(at);
      ns::DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock()) {
          self->wakeScheduled = false;
          self->settle();
        }
      });
    }).detach();
  }
  return true;
}

// Our answer to a paused request: its time counts from now, and the page
// is at work again even where the wait for the answer outlasted its count.
void PageDriver::answered(const std::string& requestId) {
  auto it = networkIds.find(requestId);
  if (it == networkIds.end()) return;
  if (auto request = inflight.find(it->second); request != inflight.end())
    request->second = std::chrono::steady_clock::now();
  networkIds.erase(it);
  settle();
}

}  // namespace wk::detail
