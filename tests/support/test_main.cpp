// Every test process starts in a fresh sandbox of its own, with the watchdog
// that reports waits which cannot end, on the virtual clock (the real-clock
// suites are built with CORVANE_TEST_REAL_CLOCK).
#include <dlfcn.h>
#include <execinfo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/QuickExit.h"
#include "platform/foundation/Sandbox.h"
#include "tests/support/FolderRemoval.h"
#include "tests/support/Sanitizer.h"

// Defined by the test support's stored contents where a binary links them.
extern "C" void corvaneTestSupportStopRemovals() __attribute__((weak));

namespace {

// A test that dies by a signal leaves only "SEGFAULT" in the run's log: the
// test it was in and where it stood are told here, on the error stream,
// before the signal takes its default course.
char gRunningTest[512] = "(before any test)";

class RunningTestName : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& info) override {
    std::snprintf(gRunningTest, sizeof gRunningTest, "%s.%s", info.test_suite_name(), info.name());
  }
  void OnTestEnd(const testing::TestInfo&) override {
    std::snprintf(gRunningTest, sizeof gRunningTest, "(between tests)");
  }
};

// Each test finds the device a fresh process finds (its screen, idiom,
// network, language), whatever a test before it in the process set: run
// whole, a suite is then what ctest's one test a process is.
class FreshDevice : public testing::EmptyTestEventListener {
 public:
  FreshDevice() : atStart_(ns::DeviceSettings::current()) {}
  void OnTestStart(const testing::TestInfo&) override { ns::DeviceSettings::set(atStart_); }

 private:
  const ns::DeviceSettings atStart_;
};

// The watchdog's limits and the clock's auto-advance a fresh process has.
void startingClockSettings() {
  ns::Clock::setAutoAdvance(false);
  ns::Clock::setStallLimit(30);
#ifndef CORVANE_TEST_REAL_CLOCK
  // A silent network moves time only where the watchdog would otherwise
  // report a stall: no test sees time jump while its server is answering.
  ns::Clock::setNetworkWaitLimit(30);
#endif
}

// Likewise the clock's settings: a test that shortened the stall limit
// must not turn the next one's deadlock into a stall.
class FreshClockSettings : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { startingClockSettings(); }
};

void writeText(const char* text) {
  for (std::size_t left = std::strlen(text); left > 0;) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

void writeHex(std::uintptr_t value) {
  char text[2 + 2 * sizeof value + 1];
  char* end = text + sizeof text - 1;
  *end = '\0';
  char* at = end;
  do {
    *--at = "0123456789abcdef"[value & 0xf];
    value >>= 4;
  } while (value && at > text + 2);
  *--at = 'x';
  *--at = '0';
  writeText(at);
}

void tellFatalSignal(int signal, siginfo_t* info, void* context) {
  writeText("\n*** fatal signal ");
  writeText(strsignal(signal));
  writeText(" in ");
  writeText(gRunningTest);
  writeText(" at address ");
  writeHex(reinterpret_cast<std::uintptr_t>(info->si_addr));
#if defined(__x86_64__)
  // The faulting instruction, should the unwinder not get past the signal.
  const auto pc = static_cast<std::uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
  Dl_info where{};
  if (dladdr(reinterpret_cast<void*>(pc), &where) && where.dli_fname) {
    writeText(", instruction ");
    writeText(where.dli_fname);
    writeText("(+");
    writeHex(pc - reinterpret_cast<std::uintptr_t>(where.dli_fbase));
    writeText(")");
  }
#else
  (void)context;
#endif
  writeText("; the stack (module(+offset), for addr2line -f -e):\n");
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  ::raise(signal);
}

void tellFatalSignals() {
  // The sanitizers tell these themselves, better.
  if (corvane::test::kUnderAddressSanitizer) return;
  // backtrace loads its unwinder on first use, which a handler must not.
  void* warm[1];
  backtrace(warm, 1);
  static char altStack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = altStack;
  stack.ss_size = sizeof altStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = tellFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // What a test printed before it died stays in the log.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new RunningTestName);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshDevice);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshClockSettings);
  tellFatalSignals();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ns::Clock::setWatchdogEnabled(true);
#ifndef CORVANE_TEST_REAL_CLOCK
  ns::Clock::useVirtualClock();
#endif
  startingClockSettings();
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
  // What the test support removes on a thread of its own stops first, and
  // the walk passes over whatever another thread took away meanwhile.
  if (corvaneTestSupportStopRemovals) corvaneTestSupportStopRemovals();
  if (!std::getenv("CORVANE_KEEP_TEST_HOME")) corvane::test::removeWhole(dir);
  // The network worker is a detached thread that may still be finishing a
  // transfer a test left in flight; exit handlers would tear the transfer
  // library down under it. Every result is written by now.
  ns::quickExit(rc);
}
