// The start of the program: what its command line names is checked before
// anything runs, and one program at a time owns a home.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Sanitizer.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Ended {
  int status = -1;  // the exit status; -1 for an end by a signal
  std::string out;
  std::string err;
};

// A copy of the program with its standard input and output on pipes.
struct Copy {
  pid_t pid = -1;
  int in = -1;
  int out = -1;
  std::string errFile;
};

class StartTest : public testing::Test {
 protected:
  // A copy that stops at its start may be gone before its input is written.
  void SetUp() override { previousPipeAction_ = ::signal(SIGPIPE, SIG_IGN); }
  void TearDown() override { ::signal(SIGPIPE, previousPipeAction_); }

  // `within`: killed after that many seconds should it hang. `addressSpace`:
  // the most memory the copy may map, in bytes (none: as much as the test's).
  Copy start(const std::vector<std::string>& options, const std::string& name, int within = 0,
             rlim_t addressSpace = 0) {
    int in[2], out[2];
    EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    Copy c;
    c.errFile = dir.file(name + ".err");
    std::vector<std::string> args;
    if (within) args = {"/usr/bin/timeout", "-s", "KILL", std::to_string(within)};
    args.push_back(CORVANE_PROGRAM);
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (addressSpace) {
      // The limit is set in the child alone, between its fork and its exec.
      const int err = ::open(c.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      EXPECT_GE(err, 0);
      c.pid = ::fork();
      if (c.pid == 0) {
        const rlimit limit{addressSpace, addressSpace};
        if (::dup2(in[0], 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(err, 2) < 0 ||
            ::setrlimit(RLIMIT_AS, &limit) != 0)
          ::_exit(126);
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
      }
      EXPECT_GT(c.pid, 0);
      ::close(err);
    } else {
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_adddup2(&actions, in[0], 0);
      posix_spawn_file_actions_adddup2(&actions, out[1], 1);
      posix_spawn_file_actions_addopen(&actions, 2, c.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      EXPECT_EQ(posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
      posix_spawn_file_actions_destroy(&actions);
    }
    close(in[0]);
    close(out[1]);
    c.in = in[1];
    c.out = out[0];
    return c;
  }

  static void type(const Copy& c, const std::string& lines) {
    ASSERT_EQ(::write(c.in, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  }

  // What the copy prints up to and with `marker`, or to its end.
  static std::string readUntil(const Copy& c, const std::string& marker = {}) {
    std::string text;
    char buffer[4096];
    while (marker.empty() || text.find(marker) == std::string::npos) {
      const ssize_t n = read(c.out, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

  // Closes its input, reads the rest and waits for its end.
  static Ended finish(Copy& c) {
    if (c.in >= 0) close(c.in);
    c.in = -1;
    Ended e;
    e.out = readUntil(c);
    close(c.out);
    int st = 0;
    while (waitpid(c.pid, &st, 0) < 0 && errno == EINTR) {
    }
    e.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream err(c.errFile);
    std::stringstream text;
    text << err.rdbuf();
    e.err = text.str();
    return e;
  }

  Ended runWith(const std::vector<std::string>& options, const std::string& input = {}, int within = 0,
                rlim_t addressSpace = 0) {
    Copy c = start(options, "run", within, addressSpace);
    // Written as far as the copy takes it: one that stops at once reads none.
    if (!input.empty()) (void)!::write(c.in, input.data(), input.size());
    return finish(c);
  }

  std::string put(const std::string& name, const std::string& text) {
    std::ofstream(dir.file(name)) << text;
    return dir.file(name);
  }

  corvane::test::TempDir dir;
  sighandler_t previousPipeAction_ = SIG_DFL;
};

// Everything under a folder as the program would find it: each entry's
// type, mode, size, time of change and file number.
std::map<std::string, std::string> stateOf(const std::string& folder) {
  std::map<std::string, std::string> state;
  auto note = [&](const std::string& path, const std::string& name) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;
    std::ostringstream line;
    line << std::oct << st.st_mode << std::dec << " " << st.st_size << " " << st.st_ino << " " << st.st_mtim.tv_sec
         << "." << st.st_mtim.tv_nsec << " " << st.st_ctim.tv_sec << "." << st.st_ctim.tv_nsec;
    state[name] = line.str();
  };
  note(folder, ".");
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    note(it->path().string(), fs::relative(it->path(), folder).string());
  return state;
}

// Each fault of the command line, or of what it names, stops the start with
// its reason on standard error and a failing status: nothing runs, and the
// home is not made or is left as it was.
TEST_F(StartTest, EachFaultOfTheCommandLineIsToldBeforeAnythingRuns) {
  const std::string package = CORVANE_RESOURCES_DIR;
  const std::string script = put("script.txt", "generation\n");
  fs::create_directories(dir.file("folder-script"));
  fs::create_directories(dir.file("empty-package"));
  put("a-file", "");
  fs::create_directories(dir.file("closed-home"));
  fs::permissions(dir.file("closed-home"), fs::perms::none);
  fs::create_directories(dir.file("strangers-home"));
  ASSERT_EQ(::chown(dir.file("strangers-home").c_str(), 65534, 65534), 0);
  const std::string home = dir.file("home");

  struct Case {
    std::vector<std::string> options;
    const char* reason;
    std::string homeUsed;  // a home that must stay as it was
  } cases[] = {
      {{"--home", home, "--bogus"}, "unknown option '--bogus'", home},
      {{"--home", home, "--script"}, "--script needs a value", home},
      {{"--home", home, "--script", dir.file("no-such-script")}, "cannot read the script", home},
      {{"--home", home, "--script", dir.file("folder-script")}, "is a folder", home},
      {{"--home", home, "--script", ""}, "the script file cannot be empty", home},
      {{"--home", "", "--script", script}, "the home folder cannot be empty", ""},
      {{"--home", dir.file("a-file") + "/home", "--script", script}, "as the home folder", ""},
      {{"--home", dir.file("closed-home"), "--script", script}, "cannot be read and written",
       dir.file("closed-home")},
      {{"--home", dir.file("strangers-home"), "--script", script}, "belongs to another user",
       dir.file("strangers-home")},
      {{"--home", home, "--resources", dir.file("no-such-package"), "--script", script}, "no package folder", home},
      {{"--home", home, "--resources", dir.file("empty-package"), "--script", script}, "no application package",
       home},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& o : c.options) line += "'" + o + "' ";
    SCOPED_TRACE(line);
    const auto before = c.homeUsed.empty() ? std::map<std::string, std::string>{} : stateOf(c.homeUsed);
    // The case's own options last: "--script" may be the one with no value.
    std::vector<std::string> options = {"--virtual-clock"};
    if (std::find(c.options.begin(), c.options.end(), "--resources") == c.options.end())
      options.insert(options.end(), {"--resources", package});
    options.insert(options.end(), c.options.begin(), c.options.end());
    const Ended e = runWith(options, "generation\n");
    EXPECT_EQ(e.status, 2) << e.err;
    EXPECT_EQ(e.out, "") << "nothing ran";
    EXPECT_NE(e.err.find(std::string("corvane: ")), std::string::npos) << e.err;
    EXPECT_NE(e.err.find(c.reason), std::string::npos) << e.err;
    if (!c.homeUsed.empty()) EXPECT_EQ(stateOf(c.homeUsed), before);
    EXPECT_FALSE(fs::exists(dir.file("a-file") + "/home"));
  }
}

// A second copy on a home in use says so and ends at once, before it reads
// or writes anything there; the first goes on as if alone. Once the first
// has ended, the home is free again. Either copy may be the first.
TEST_F(StartTest, OneCopyOwnsAHomeAndASecondIsRefused) {
  const std::string home = dir.file("home");
  const std::vector<std::string> common = {"--home", home, "--virtual-clock", "--resources", CORVANE_RESOURCES_DIR};
  const std::vector<std::string> phone = {"--device", "phone"};
  const std::vector<std::string> pad = {"--device", "pad", "--language", "en-US"};
  const std::vector<std::vector<std::string>> orders[] = {{phone, pad}, {pad, phone}};
  for (const auto& order : orders) {
    SCOPED_TRACE(order[0][1] + " first");
    auto with = [&](const std::vector<std::string>& own) {
      auto options = common;
      options.insert(options.end(), own.begin(), own.end());
      return options;
    };
    Copy first = start(with(order[0]), "first");
    type(first, "idle\ngeneration\n");
    ASSERT_NE(readUntil(first, "generation: ").find("generation: "), std::string::npos) << "the first copy is up";
    const auto before = stateOf(home);

    const Ended second = runWith(with(order[1]), "idle\ngeneration\ndump\n");
    EXPECT_EQ(second.status, 2) << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_NE(second.err.find("corvane: the home folder '" + home + "' is in use by another copy of the program"),
              std::string::npos)
        << second.err;
    EXPECT_EQ(stateOf(home), before) << "the second copy touched the home";

    // The first goes on untouched.
    type(first, "generation\ndump\nquit\n");
    const Ended firstEnd = finish(first);
    EXPECT_EQ(firstEnd.status, 0) << firstEnd.err;
    EXPECT_NE(firstEnd.out.find("generation: old"), std::string::npos) << firstEnd.out;
    EXPECT_NE(firstEnd.out.find("Window (0,0"), std::string::npos) << firstEnd.out;
    EXPECT_EQ(firstEnd.err.find("in use"), std::string::npos) << firstEnd.err;

    const Ended again = runWith(with(order[1]), "idle\ngeneration\n");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("generation: old"), std::string::npos) << again.out;
  }
}

// The face library opens every entry of the cache folders it is pointed
// at, and a pipe there would stop the launch for ever: what is no file in
// the home's face cache is put aside before, a face cache that is no folder
// is made again, and the package's, which is only read, is left out while
// it holds anything but files.
TEST_F(StartTest, WhatIsNoFileInAFaceCacheStopsNoLaunch) {
  const std::string package = dir.file("package");
  fs::copy(CORVANE_RESOURCES_DIR, package, fs::copy_options::recursive);
  const std::string elsewhere = dir.file("elsewhere");
  fs::create_directories(elsewhere);
  const std::string target = put("elsewhere/faces.cache-9", "not the program's");
  // The name fontconfig gives its scan of the faces' folder: the one it
  // opens in every cache folder.
  std::string scan;
  for (const auto& entry : fs::directory_iterator(package + "/FaceCache"))
    if (entry.path().filename().string().find(".cache-") != std::string::npos) scan = entry.path().filename();
  ASSERT_FALSE(scan.empty()) << "the build scanned the faces";
  const std::string scanBytes = [&] {
    std::ifstream in(package + "/FaceCache/" + scan, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  auto fifo = [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); };
  struct Case {
    const char* name;
    bool inPackage;
    std::function<void(const std::string& folder)> damage;
    std::string entry;  // what was put in the folder; empty: the folder itself
  } cases[] = {
      {"FIFO", false, [&](const std::string& f) { fifo(f + "/" + scan); }, scan},
      {"FIFO for its tag", false, [&](const std::string& f) { fifo(f + "/CACHEDIR.TAG"); }, "CACHEDIR.TAG"},
      {"link to a file", false, [&](const std::string& f) { fs::create_symlink(target, f + "/" + scan); }, scan},
      {"link to a folder", false, [&](const std::string& f) { fs::create_directory_symlink(elsewhere, f + "/x"); }, "x"},
      {"folder", false, [](const std::string& f) { fs::create_directories(f + "/x/y"); }, "x"},
      {"the folder a FIFO", false, [&](const std::string& f) { fifo(f); }, ""},
      {"FIFO in the package's", true,
       [&](const std::string& f) {
         fs::remove(f + "/" + scan);
         fifo(f + "/" + scan);
       },
       scan},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string home = dir.file("home" + std::to_string(++n));
    const std::string folder = c.inPackage ? package + "/FaceCache" : home + "/Library/Caches/fontconfig";
    fs::create_directories(fs::path(folder).parent_path());
    if (!c.entry.empty()) fs::create_directories(folder);
    c.damage(folder);
    const Ended e = runWith({"--home", home, "--virtual-clock", "--resources", package}, "dump\n", 30);
    ASSERT_EQ(e.status, 0) << "the launch did not end\n" << e.err;
    EXPECT_NE(e.out.find("<KMServerSettingsViewController>"), std::string::npos) << e.out;
    EXPECT_NE(e.out.find("服务器设置"), std::string::npos) << "the text is drawn\n" << e.out;
    if (c.inPackage) {
      EXPECT_EQ(fs::symlink_status(folder + "/" + c.entry).type(), fs::file_type::fifo) << "the package is only read";
      fs::remove(folder + "/" + c.entry);
      std::ofstream(folder + "/" + c.entry, std::ios::binary) << scanBytes;
    } else if (!c.entry.empty()) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/" + c.entry))) << "put aside";
    } else {
      EXPECT_EQ(fs::symlink_status(folder).type(), fs::file_type::directory);
    }
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not the program's");
  }
}

// Under an address space too small for it, a launch and its road end with
// the reason told and a failing status: never by a signal, an uncaught
// exception or a hang. Where the room suffices (which threads the libraries
// start, each with its stack, decides it), the road ends as it does
// anywhere. The bound on the wall clock only stops a hang.
TEST_F(StartTest, AnAddressSpaceTooSmallEndsTheProgramWithItsReason) {
  if (corvane::test::kUnderAddressSanitizer)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than any cap here leaves";
  struct Case {
    rlim_t mebibytes;
    bool fails;  // whatever the libraries' threads
  } cases[] = {{120, true}, {150, false}, {300, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mebibytes) + " MiB");
    const std::string home = dir.file("home-" + std::to_string(c.mebibytes));
    const Ended e = runWith({"--home", home, "--virtual-clock", "--resources", CORVANE_RESOURCES_DIR},
                            "generation\ndump\n", 120, c.mebibytes << 20);
    ASSERT_NE(e.status, -1) << "ended by a signal or stopped as hanging\n" << e.err;
    EXPECT_EQ(e.err.find("terminate called"), std::string::npos) << e.err;
    if (e.status == 0) {
      EXPECT_FALSE(c.fails) << e.out;
      EXPECT_NE(e.out.find("generation: old"), std::string::npos) << e.out;
      EXPECT_NE(e.out.find("<KMServerSettingsViewController>"), std::string::npos) << e.out;
    } else {
      EXPECT_EQ(e.status, 70) << e.err;
      EXPECT_NE(e.err.find("corvane: the program cannot go on: "), std::string::npos) << e.err;
    }
  }
}

// The launch clears what killed conversions left in the caches' folders of
// the converter. A link in the place of such a folder names what is not the
// program's: the launch goes on, removes the link and nothing it names.
TEST_F(StartTest, ALinkInThePlaceOfAFolderTheLaunchClearsLeavesWhatItNamesAlone) {
  struct Case {
    const char* folder;
    std::vector<std::string> leftovers;  // what a conversion killed there leaves
  } cases[] = {
      {"Library/Caches/ConvertedPreviewDocuments", {"1-1.download", "2-1.download/x"}},
      {"Library/Caches/DocumentConverter", {"slot-0/job-abc/document.docx", "slot-0/profile/user/x"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string home = dir.file("home" + std::to_string(++n));
    const std::string elsewhere = dir.file("elsewhere" + std::to_string(n));
    for (const std::string& leftover : c.leftovers) {
      fs::create_directories(fs::path(elsewhere + "/" + leftover).parent_path());
      put("elsewhere" + std::to_string(n) + "/" + leftover, "not the program's");
    }
    const fs::path place = fs::path(home) / c.folder;
    fs::create_directories(place.parent_path());
    fs::create_directory_symlink(elsewhere, place);
    const auto before = stateOf(elsewhere);
    const Ended e = runWith({"--home", home, "--virtual-clock", "--resources", CORVANE_RESOURCES_DIR},
                            "idle\ngeneration\ndump\n", 120);
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_NE(e.out.find("generation: old"), std::string::npos) << e.out;
    EXPECT_EQ(stateOf(elsewhere), before) << "what the link named was changed";
    EXPECT_NE(fs::symlink_status(place).type(), fs::file_type::symlink) << "the link is put aside";
  }
}

}  // namespace
