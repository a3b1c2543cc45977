// What a transfer session's one connection per host means on the wire: the
// local server never sees two of its transfers to one host at once, the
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

// What the session sends: downloads, or uploads of a few bytes.
enum class Sent { Downloads, Uploads };

inline void expectOneConnectionPerHost(const ns::URLSessionPtr& session, Sent sent = Sent::Downloads) {
  ASSERT_TRUE(session);
  TestServer server, other;
  for (TestServer* s : {&server, &other}) {
    s->putFile("/files/one.bin", std::string(4096, 'o'));
    s->onPath("/parts/one", "", [](const ServerRequest&, ServerResponse& r) { r.text("", "text/plain"); });
  }
  const std::string path = sent == Sent::Downloads ? "/files/one.bin" : "/parts/one";
  const auto task = [&](const TestServer& to) -> ns::URLSessionTaskPtr {
    ns::URLRequest request(to.urlForPath(path));
    if (sent == Sent::Downloads) return session->downloadTaskWithRequest(request);
    request.setHTTPMethod("PUT");
    return session->uploadTaskWithRequest_fromData(request, ns::Data(64, 'u'));
  };
  auto hold = server.hold(path);
  std::vector<ns::URLSessionTaskPtr> tasks;
  for (int i = 0; i < 3; ++i) {
    tasks.push_back(task(server));
    tasks.back()->resume();
  }
  const auto ended = [](const ns::URLSessionTaskPtr& t) { return t->state() == ns::NSURLSessionTaskStateCompleted; };
  ASSERT_TRUE(hold.runMainUntilHeld(1));
  // By the time another host's transfer has ended, the two behind the held
  // one would have been sent too, had the session opened more connections.
  auto elsewhere = task(other);
  elsewhere->resume();
  ns::RunLoop::main().runUntil([&] { return ended(elsewhere); });
  EXPECT_EQ(other.requestsFor(path).size(), 1u) << "another host is not held back";
  EXPECT_EQ(hold.heldCount(), 1u) << "one connection to the host at a time";
  hold.release();
  ns::RunLoop::main().runUntil([&] { return std::all_of(tasks.begin(), tasks.end(), ended); });
  EXPECT_EQ(server.mostConnectionsAtOnce(), 1u);
  EXPECT_EQ(server.requestsFor(path).size(), 3u) << "each went in its turn";
}

}  // namespace corvane::test
