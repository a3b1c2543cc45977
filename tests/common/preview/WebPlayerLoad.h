// What both generations' web player tests check of the screen's first
// load: the play address asked for with cached data taken when there is
// any and a 30-second time-out, which the reload right after it keeps: a
// page that never comes fails then.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/webkit/WebView.h"

namespace webplayertest {

inline void expectTheLoadsRequest(const wk::WebView& web, const std::string& address) {
  ASSERT_TRUE(web.loadedRequest());
  EXPECT_EQ(web.loadedRequest()->URLString(), address);
  EXPECT_EQ(web.loadedRequest()->cachePolicy(), ns::NSURLRequestReturnCacheDataElseLoad);
  EXPECT_EQ(web.loadedRequest()->timeoutInterval(), 30);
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
