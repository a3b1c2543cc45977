// What both generations' web player tests check of the screen's first
// load: the play address asked for with cached data taken when there is
// any and a 30-second time-out, which the reload right after it keeps: a
// page that never comes fails then.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/URLSessionTask.h"
#include "platform/webkit/WebView.h"

namespace webplayertest {

inline void expectTheLoadsRequest(const wk::WebView& web, const std::string& address) {
  ASSERT_TRUE(web.loadedRequest());
  EXPECT_EQ(web.loadedRequest()->URLString(), address);
  EXPECT_EQ(web.loadedRequest()->cachePolicy(), ns::NSURLRequestReturnCacheDataElseLoad);
  EXPECT_EQ(web.loadedRequest()->timeoutInterval(), 30);
}

// The sessions made while it lives, for a look at what their tasks in
// flight were asked: on the real engine the page's own loading makes one.
class SessionsMade {
 public:
  SessionsMade() {
    ns::URLSession::setCreationHook([made = made_](const ns::URLSessionConfiguration& configuration,
                                                   std::shared_ptr<ns::URLSessionDelegate> delegate,
                                                   std::shared_ptr<ns::Executor> queue) {
      auto session = ns::URLSession::makeSessionWithConfiguration_delegate_delegateQueue(configuration,
                                                                                         std::move(delegate), queue);
      std::lock_guard lock(made->mutex);
      made->sessions.push_back(session);
      return session;
    });
  }
  ~SessionsMade() { ns::URLSession::setCreationHook({}); }
  SessionsMade(const SessionsMade&) = delete;
  SessionsMade& operator=(const SessionsMade&) = delete;

  // The request of a task still in flight for the address.
  std::optional<ns::URLRequest> inFlightFor(const std::string& address) const {
    std::vector<std::weak_ptr<ns::URLSession>> sessions;
    {
      std::lock_guard lock(made_->mutex);
      sessions = made_->sessions;
    }
    for (const auto& weak : sessions) {
      auto session = weak.lock();
      if (!session) continue;
      for (const auto& task : session->allTasks())
        if (auto request = task->originalRequest(); request && request->URLString() == address) return request;
    }
    return std::nullopt;
  }

 private:
  struct Made {
    std::mutex mutex;
    std::vector<std::weak_ptr<ns::URLSession>> sessions;
  };
  std::shared_ptr<Made> made_ = std::make_shared<Made>();
};

// On the real engine, while the server holds the answer: the page's loading
// was asked for the address with the screen's cache policy and time-out.
inline void expectTheEngineAskedForTheLoadsRequest(const SessionsMade& made, const std::string& address) {
  ns::RunLoop::main().runUntil([&] { return made.inFlightFor(address).has_value(); });
  const auto asked = made.inFlightFor(address);
  ASSERT_TRUE(asked) << "the page's loading never asked for " << address;
  EXPECT_EQ(asked->cachePolicy(), ns::NSURLRequestReturnCacheDataElseLoad);
  EXPECT_EQ(asked->timeoutInterval(), 30);
}

// The page of the screen's load, begun at `loadBegan` on the clock, never
// comes.
inline void expectTheLoadTimesOutAfterThirtySeconds(const wk::WebView& web, double loadBegan) {
  ASSERT_TRUE(web.isLoading());
  ns::Clock::advance(loadBegan + 29.9 - ns::Clock::now());
  ns::RunLoop::main().drain();
  EXPECT_TRUE(web.isLoading());
  ns::Clock::advance(0.1);
  ns::RunLoop::main().drain();
  EXPECT_FALSE(web.isLoading()) << "timed out";
}

}  // namespace webplayertest
