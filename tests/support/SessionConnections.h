// What a transfer session's one connection per host means on the wire: the
// local server never sees two of its downloads to one host at once, the
// next one starts when the one before ends, and another host is not held
// back meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/URLSessionTask.h"
#include "tests/support/TestServer.h"

namespace corvane::test {

inline void expectOneConnectionPerHost(const ns::URLSessionPtr& session) {
  ASSERT_TRUE(session);
  TestServer server, other;
  server.putFile("/files/one.bin", std::string(4096, 'o'));
  other.putFile("/files/other.bin", std::string(512, 'x'));
  auto hold = server.hold("/files/one.bin");
  std::vector<ns::URLSessionDownloadTaskPtr> tasks;
  for (int i = 0; i < 3; ++i) {
    tasks.push_back(session->downloadTaskWithRequest(ns::URLRequest(server.urlForPath("/files/one.bin"))));
    tasks.back()->resume();
  }
  const auto ended = [](const ns::URLSessionTaskPtr& task) { return task->state() == ns::NSURLSessionTaskStateCompleted; };
  ASSERT_TRUE(hold.runMainUntilHeld(1));
  // By the time another host's download has ended, the two behind the held
  // one would have been sent too, had the session opened more connections.
  auto elsewhere = session->downloadTaskWithRequest(ns::URLRequest(other.urlForPath("/files/other.bin")));
  elsewhere->resume();
  ns::RunLoop::main().runUntil([&] { return ended(elsewhere); });
  EXPECT_EQ(other.requestsFor("/files/other.bin").size(), 1u) << "another host is not held back";
  EXPECT_EQ(hold.heldCount(), 1u) << "one connection to the host at a time";
  hold.release();
  ns::RunLoop::main().runUntil([&] { return std::all_of(tasks.begin(), tasks.end(), ended); });
  EXPECT_EQ(server.mostConnectionsAtOnce(), 1u);
  EXPECT_EQ(server.requestsFor("/files/one.bin").size(), 3u) << "each went in its turn";
}

}  // namespace corvane::test
