// Every test process starts in a fresh sandbox of its own, with the watchdog
// that reports waits which cannot end, on the virtual clock (the real-clock
// suites are built with CORVANE_TEST_REAL_CLOCK).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/QuickExit.h"
#include "platform/foundation/Sandbox.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ns::Clock::setWatchdogEnabled(true);
#ifndef CORVANE_TEST_REAL_CLOCK
  ns::Clock::useVirtualClock();
  // A silent network moves time only where the watchdog would otherwise
  // report a stall: no test sees time jump while its server is answering.
  ns::Clock::setNetworkWaitLimit(30);
#endif
  // A death test's child runs this main again and may end the process in the
  // program's own way; its folder lies inside the parent's, which removes it.
  const char* parent = std::getenv("CORVANE_TEST_PARENT_DIR");
  std::filesystem::path base = parent ? std::filesystem::path(parent) : std::filesystem::temp_directory_path();
  std::string tmpl = (base / "corvane-test-XXXXXX").string();
  char* dir = mkdtemp(tmpl.data());
  if (!dir) return 2;
  if (!parent) {
    setenv("CORVANE_TEST_PARENT_DIR", dir, 1);
    // Tests that drop to another user's file rights must still reach the
    // folders made inside this one.
    std::filesystem::permissions(dir, std::filesystem::perms::others_exec | std::filesystem::perms::group_exec,
                                 std::filesystem::perm_options::add);
  }
  ns::Sandbox::setHome(std::string(dir) + "/home");
  {
    // The faces' scan is the build's, not each process's: the home's font
    // cache folder is the one the build's test processes share.
    std::error_code ec;
    const std::filesystem::path shared = std::filesystem::path(CORVANE_TEST_CACHE_DIR) / "fontconfig";
    const std::filesystem::path caches = std::filesystem::path(dir) / "home/Library/Caches";
    std::filesystem::create_directories(shared, ec);
    std::filesystem::create_directories(caches, ec);
    std::filesystem::create_directory_symlink(shared, caches / "fontconfig", ec);
  }
  // Web views' pages are driven by the tests themselves unless a test asks
  // for the browser (one per process, and only in the tests that need it).
  setenv("CORVANE_WEB_PAGES", "scripted", 0);
  setenv("CORVANE_HOME", (std::string(dir) + "/home").c_str(), 1);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  if (!std::getenv("CORVANE_KEEP_TEST_HOME")) std::filesystem::remove_all(dir, ec);
  // The network worker is a detached thread that may still be finishing a
  // transfer a test left in flight; exit handlers would tear the transfer
  // library down under it. Every result is written by now.
  ns::quickExit(rc);
}
