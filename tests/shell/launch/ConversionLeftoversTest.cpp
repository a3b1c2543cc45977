// A conversion for a preview page killed with its process at its busiest (the
// document fetched, copied into the converter's work folder, the office
// program writing its temporary files), then the program's next start: what
// the conversion wrote goes, and where conversions write is as it was before.
// The conversion runs in a child process of the test (this program again),
// which is killed. And every conversion clears the same, leaving the work of
// those that run alone.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/preview/ConvertedPreviewPDF.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/quicklook/DocumentConverter.h"
#include "platform/webkit/WebView.h"
#include "tests/platform/quicklook/ConverterFixture.h"
#include "tests/shell/launch/LaunchFixture.h"
#include "tests/support/TestServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using launchtest::LaunchFixture;

constexpr const char* kChildHome = "CORVANE_KILLED_CONVERSION_HOME";
constexpr const char* kChildFifo = "CORVANE_KILLED_CONVERSION_FIFO";

// The user's file cache of these conversions.
std::string userCache() { return ns::Sandbox::documentsDirectory() + "/u-1/Caches"; }

// The places conversions write: every file and folder with its size.
std::map<std::string, std::uintmax_t> placesConversionsWrite() {
  std::map<std::string, std::uintmax_t> found;
  for (const std::string& root : {ns::Sandbox::cachesDirectory() + "/DocumentConverter",
                                  ns::Sandbox::cachesDirectory() + "/ConvertedPreviewDocuments", userCache()}) {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root, ec))
      found[e.path().string()] = e.is_regular_file() ? e.file_size() : 0;
  }
  return found;
}

// The page's ask for the copy of the document its view shows.
std::shared_ptr<wk::URLSchemeTask> copyAsked(const std::string& docid) {
  ns::URLRequest request(std::string(ConvertedPreviewPDF::kScheme) + "://document");
  request.setHTTPMethod("POST");
  request.setHTTPBody(ns::JSONSerialization::dataWithJSONObject_options_error(ns::Value(ns::Dictionary{{"docid", docid}})));
  return std::make_shared<wk::URLSchemeTask>(request);
}

// The copy of a document of the test's own storage server, whose ticket it
// also serves, converted by the stand-in office program as its orders say.
struct Conversion {
  corvane::test::TestServer storage;
  std::shared_ptr<ConvertedPreviewPDF> handler;
  std::shared_ptr<wk::WebView> web = wk::WebView::create();
  std::shared_ptr<wk::URLSchemeTask> task;

  void start(const std::string& docid, const std::string& orders) {
    ql::DocumentConverter::setProgramPath(CORVANE_FAKE_OFFICE);
    storage.putFile("/" + docid + ".docx", "PK\x03\x04\n" + orders + "\n");
    const auto ticket = *ns::JSONSerialization::dataWithJSONObject_options_error(ns::Value(ns::Dictionary{
        {"authrequest", ns::Array{"GET", storage.urlForPath("/" + docid + ".docx")}},
        {"name", docid + ".docx"},
        {"rev", "r1"}}));
    storage.putFile("/" + docid + ".ticket", std::string(ticket.begin(), ticket.end()));
    const std::string ticketURL = storage.urlForPath("/" + docid + ".ticket");
    handler = std::make_shared<ConvertedPreviewPDF>(
        [] { return userCache(); }, ConvertedPreviewPDF::Shown{"gns://" + docid, docid + ".docx"},
        [ticketURL](const ConvertedPreviewPDF::Shown&) {
          return std::optional<ns::URLRequest>(ns::URLRequest(ticketURL));
        },
        PXDTransferAnswers::table());
    task = copyAsked("gns://" + docid);
    handler->webView_startURLSchemeTask(*web, task);
  }
};

class ConversionLeftoversTest : public LaunchFixture {};

TEST_F(ConversionLeftoversTest, AConversionKilledWithItsProcessLeavesNothingAfterTheNextStart) {
  if (const char* home = std::getenv(kChildHome)) {
    // The child: converts in the test's home until it is killed.
    ns::Sandbox::setHome(home);
    Conversion conversion;
    conversion.start("C0FFEE", "hold " + std::string(std::getenv(kChildFifo)) + " " + std::to_string(8 << 20));
    ns::RunLoop::main().runUntil([] { return false; });
    return;
  }

  // A conversion that ended well first: the office program's profile and
  // the copy are what those places hold before.
  {
    Conversion earlier;
    earlier.start("BEEF01", "pdf");
    ns::RunLoop::main().runUntil([] {
      bool copy = false, working = false;
      for (const auto& [path, size] : placesConversionsWrite()) {
        copy = copy || fs::path(path).extension() == ".pdf";
        working = working || fs::path(path).extension() == ".download" ||
                  fs::path(path).filename().string().rfind("job-", 0) == 0;
      }
      return copy && !working;
    });
  }
  const auto before = placesConversionsWrite();
  ASSERT_FALSE(before.empty());

  corvane::test::TempDir pipes;
  corvane::test::OfficeHold hold(pipes.file("office.fifo"));
  const std::string filter = "--gtest_filter=" + std::string(testing::UnitTest::GetInstance()->current_test_suite()->name()) +
                             "." + testing::UnitTest::GetInstance()->current_test_info()->name();
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(std::string(kChildHome) + "=" + ns::Sandbox::home());
  env.push_back(std::string(kChildFifo) + "=" + pipes.file("office.fifo"));
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::vector<char*> argv{self.data(), const_cast<char*>(filter.c_str()), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
  const pid_t office = hold.waitUntilItHolds();
  if (office <= 0) kill(child, SIGKILL);
  ASSERT_GT(office, 0) << "the child's conversion never reached the office program";

  // At its busiest: the fetched document, its copy in a work folder, the
  // office program's temporary file.
  const auto busy = placesConversionsWrite();
  auto holds = [&](const std::string& ending) {
    for (const auto& [path, size] : busy)
      if (path.size() >= ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
        return true;
    return false;
  };
  EXPECT_TRUE(holds(".download"));
  EXPECT_TRUE(holds("/document.docx"));
  EXPECT_TRUE(holds("/tmp/office-work.tmp"));
  EXPECT_NE(busy, before);

  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(corvane::test::processEnds(office)) << "the office program goes with the process";
  EXPECT_EQ(placesConversionsWrite(), busy) << "nothing went by itself";

  // The next start.
  auto delegate = launch(true);
  ASSERT_TRUE(delegate);
  bool swept = false;
  ConvertedPreviewPDF::whenLeftoversRemoved([&] { swept = true; });
  ns::RunLoop::main().runUntil([&] { return swept; });
  EXPECT_EQ(placesConversionsWrite(), before);
}

TEST_F(ConversionLeftoversTest, EveryConversionClearsWhatKilledOnesLeftButNotTheRunningOnesWork) {
  corvane::test::TempDir pipes;
  corvane::test::OfficeHold hold(pipes.file("office.fifo"));
  Conversion running;
  running.start("FEED01", hold.orders(1 << 20));
  const std::string fetched = ns::Sandbox::cachesDirectory() + "/ConvertedPreviewDocuments/";
  // The fetched document goes to the converter on the main queue; the
  // conversion then runs by itself.
  ns::RunLoop::main().runUntil([&] {
    std::error_code ec;
    return fs::exists(fetched, ec) && !fs::is_empty(fetched, ec);
  });
  ns::RunLoop::main().drain();
  const pid_t office = hold.waitUntilItHolds();
  ASSERT_GT(office, 0);
  const auto live = placesConversionsWrite();

  const std::string stale = ns::Sandbox::cachesDirectory() + "/DocumentConverter/slot-4/job-dead/document.docx";
  fs::create_directories(fs::path(stale).parent_path());
  for (const std::string& path : {fetched + "77.download", stale}) std::ofstream(path) << std::string(4096, 's');

  Conversion next;
  next.start("FEED02", "pdf");
  const std::string copy = ConvertedPreviewPDF::convertedPath(userCache(), "gns://FEED02", "r1");
  ns::RunLoop::main().runUntil([&] { return fs::exists(copy); });
  bool swept = false;
  ConvertedPreviewPDF::whenLeftoversRemoved([&] { swept = true; });
  ns::RunLoop::main().runUntil([&] { return swept; });
  EXPECT_FALSE(fs::exists(fetched + "77.download"));
  EXPECT_FALSE(fs::exists(stale));
  for (const auto& [path, size] : live) EXPECT_TRUE(fs::exists(path)) << path << " of the running conversion";

  kill(office, SIGKILL);
  ns::RunLoop::main().runUntil([&] {
    std::error_code ec;
    return fs::is_empty(fetched, ec);
  });
  EXPECT_FALSE(fs::exists(ConvertedPreviewPDF::convertedPath(userCache(), "gns://FEED01", "r1")));
}

}  // namespace
