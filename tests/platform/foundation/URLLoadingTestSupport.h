// Small helpers shared by the URL-loading suites: run a task to its end on
// the run loop, keep what its completion got, make bytes.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLSession.h"

namespace urltest {

struct DataResult {
  std::atomic<bool> done{false};
  std::atomic<int> calls{0};
  std::optional<ns::Data> data;
  ns::URLResponsePtr response;
  ns::ErrorPtr error;
  bool onMainThread = false;

  long status() const {
    auto http = ns::asHTTPURLResponse(response);
    return http ? http->statusCode() : 0;
  }
  long code() const { return error ? error->code() : 0; }
  std::string text() const { return data ? std::string(data->begin(), data->end()) : std::string(); }
};

inline ns::DataTaskCompletionHandler recordInto(const std::shared_ptr<DataResult>& r) {
  return [r](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
    r->data = std::move(data);
    r->response = std::move(response);
    r->error = std::move(error);
    r->onMainThread = ns::isMainThread();
    ++r->calls;
    r->done = true;
  };
}

// Starts a data task and answers what its completion will get.
inline std::shared_ptr<DataResult> startData(const ns::URLSessionPtr& session, const ns::URLRequest& request,
                                             ns::URLSessionDataTaskPtr* task = nullptr) {
  auto r = std::make_shared<DataResult>();
  auto t = session->dataTaskWithRequest_completionHandler(request, recordInto(r));
  t->resume();
  if (task) *task = t;
  return r;
}

inline void waitUntil(const std::function<bool()>& condition) { ns::RunLoop::main().runUntil(condition); }

inline std::shared_ptr<DataResult> runData(const ns::URLSessionPtr& session, const ns::URLRequest& request) {
  auto r = startData(session, request);
  waitUntil([&] { return r->done.load(); });
  return r;
}

inline ns::Data bytesOf(std::string_view s) { return ns::Data(s.begin(), s.end()); }

inline std::string randomBytes(std::size_t n, unsigned seed = 7) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(gen() & 0xff);
  return out;
}

// A loopback port nothing listens on.
inline int refusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace urltest
