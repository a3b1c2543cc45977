// A gigabyte answer to a page, in a program of its own so that the
// process's peak memory is this case's alone: the answer is read no further
// than one answer a page is handed, so the peak grows by a few times that,
// whatever the answer's size, and the page and the browser go on.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/webkit/Browser.h"
#include "platform/webkit/WebView.h"
#include "tests/platform/webkit/browser/PageProbe.h"
#include "tests/support/StoredContent.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"
#include "tests/support/WebPages.h"

namespace corvane::test {
namespace {

constexpr std::uint64_t kGiB = std::uint64_t(1) << 30;
// The most one answer hands a page.
constexpr std::uint64_t kAnswerCap = std::uint64_t(32) << 20;

// The process's peak resident memory so far, in bytes.
std::uint64_t peakMemory() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  return 0;
}

class PageAnswerMemory : public ProbedWebView {};

TEST_F(PageAnswerMemory, AGigabyteAnswerRaisesThePeakByAFewAnswersAtMost) {
  // A file of a gigabyte that holds no disk: the server reads it in chunks.
  TempDir folder;
  const std::string path = folder.file("huge.bin");
  { std::ofstream(path, std::ios::binary); }
  std::filesystem::resize_file(path, kGiB);
  auto huge = StoredContent::hostedFrom(path);
  TestServer server;
  server.onPath("/page", "", [](const ServerRequest&, ServerResponse& r) {
    r.text("<html><body>the page</body></html>", "text/html");
  });
  // The whole, whatever range is asked.
  server.onPath("/huge", "", [&](const ServerRequest&, ServerResponse& r) { r.stored(huge, 0, kGiB); });

  probe->events.clear();
  ASSERT_TRUE(view->loadRequest(server.urlForPath("/page")));
  probe->waitForEnd();
  ASSERT_TRUE(probe->saw("finish")) << testing::PrintToString(probe->events);
  const std::uint64_t start = peakMemory();
  ASSERT_GT(start, 0u);

  // Each case may raise the peak by a few times the cap: what was read (the
  // cap at most), and, for a part handed over, its text on its way to the
  // browser. Never by the answer's size.
  struct Case {
    const char* what;
    std::string range;
    std::string read;
    std::uint64_t growth;
  };
  const std::string total = std::to_string(kGiB);
  const std::vector<Case> cases = {
      {"the whole, refused", "", "failed", 2 * kAnswerCap},
      {"a range the server does not honour: the asked part", "bytes=4096-",
       "206 bytes 4096-" + std::to_string(kAnswerCap + 4095) + "/" + total + " " + std::to_string(kAnswerCap),
       8 * kAnswerCap},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint64_t before = peakMemory();
    auto read = evaluate(*view, "var x = new XMLHttpRequest(); x.open('GET', '/huge', false);" +
                                    (c.range.empty() ? std::string() : "x.setRequestHeader('Range', '" + c.range + "');") +
                                    "try { x.send(); [x.status, x.getResponseHeader('Content-Range'),"
                                    " x.responseText.length].join(' ') } catch (e) { 'failed' }");
    EXPECT_EQ(read.value.stringValue(), c.read);
    EXPECT_TRUE(wk::detail::Browser::shared().isRunning());
    const std::uint64_t after = peakMemory();
    std::cout << c.what << ": peak " << (before >> 20) << " MiB before, " << (after >> 20) << " MiB after\n";
    EXPECT_LT(after - before, c.growth);
  }
  // As a page of its own it fails with its reason, and the view goes on.
  const std::uint64_t before = peakMemory();
  const std::string page = server.urlForPath("/huge");
  probe->events.clear();
  ASSERT_TRUE(view->loadRequest(page));
  probe->waitForEnd();
  EXPECT_EQ(probe->events, (std::vector<std::string>{"action " + page, "start", "fail-provisional NSURLErrorDomain -1103"}));
  EXPECT_LT(peakMemory() - before, 2 * kAnswerCap);
  std::cout << "peak memory: " << (start >> 20) << " MiB at the start, " << (peakMemory() >> 20) << " MiB after three "
            << (kGiB >> 20) << " MiB answers\n";
}

}  // namespace
}  // namespace corvane::test
