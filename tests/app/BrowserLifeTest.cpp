// The program's browser leaves nothing behind, however the program ends: no
// process, no folder of its own and nothing in the temporary folder. The
// program shows a package page (the new generation's forgotten-password
// page), which starts the browser, and is then ended.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/media/TestMedia.h"

extern char** environ;

namespace {

// A line of the forgotten-password page.
constexpr const char* kPageText = "通过已绑定的手机号或邮箱重置密码";

struct Running {
  pid_t pid = -1;
  int in = -1;
  int out = -1;
};

class BrowserLife : public testing::Test {
 protected:
  void SetUp() override {
    // What the program leaves running becomes this process's to wait for.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    server.setServerConfigChanges(
        ns::Dictionary{{"vcode_server_status", ns::Dictionary{{"send_vcode_by_sms", 1}, {"send_vcode_by_email", 0}}}});
    // Short, as a temporary folder usually is (the browser's sockets live
    // there).
    char made[] = "/tmp/cvlife-XXXXXX";
    ASSERT_TRUE(mkdtemp(made));
    temp = made;
    storeServer(server, "home");
  }
  // The home's settings name the server.
  void storeServer(corvane::test::TestCorvane& named, const std::string& home) {
    std::filesystem::create_directories(dir.file(home + "/Documents"));
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"ip", "127.0.0.1"},
                                                                    {"korp", named.korp().port()},
                                                                    {"vlspformat", named.vlsp().port()},
                                                                    {"UseHttps", false}}),
                                           dir.file(home + "/Documents/Data.txt")));
  }
  void TearDown() override {
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    std::error_code ec;
    std::filesystem::remove_all(temp, ec);
  }

  // The program, in a process group of its own as a shell's job is, with
  // the test's temporary folder; its package as named from its working
  // folder.
  // `set` names variables ("NAME=value") in place of the test process's.
  Running start(const std::string& workingFolder = "/", const std::string& package = CORVANE_RESOURCES_DIR,
                const std::string& home = "home", const std::vector<std::string>& set = {}) {
    int in[2], out[2];
    EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    std::vector<std::string> env = set;
    env.push_back("TMPDIR=" + temp);
    auto named = [&](const std::string& entry) {
      for (const auto& own : env)
        if (entry.substr(0, entry.find('=') + 1) == own.substr(0, own.find('=') + 1)) return true;
      return false;
    };
    // Pages run in the browser, whatever the test process's own views do.
    for (char** e = environ; *e; ++e)
      if (!named(*e) && std::string(*e).rfind("CORVANE_WEB_PAGES=", 0) != 0) env.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {CORVANE_PROGRAM, "--virtual-clock", "--home", dir.file(home), "--resources",
                                     package};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, dir.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    Running r;
    EXPECT_EQ(posix_spawn(&r.pid, CORVANE_PROGRAM, &actions, &attributes, argv.data(), envp.data()), 0);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    r.in = in[1];
    r.out = out[0];
    return r;
  }

  void type(const Running& r, const std::string& lines) {
    ASSERT_EQ(write(r.in, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  }

  // What the program prints up to and with `marker` (or to its end).
  std::string readUntil(const Running& r, const std::string& marker) {
    std::string text;
    char buffer[4096];
    while (text.find(marker) == std::string::npos) {
      const ssize_t n = read(r.out, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

  // Shows the page; answers what the program printed.
  std::string showPage(const Running& r) {
    type(r, "idle\ntap 忘记密码\nidle\ndump\ngeneration\n");
    return readUntil(r, "generation: new\n");
  }

  // The program's pid, the processes it started, every one of theirs: waited
  // for until none is left.
  void waitForEveryProcess() {
    for (;;) {
      const pid_t gone = waitpid(-1, nullptr, 0);
      if (gone > 0 || (gone < 0 && errno == EINTR)) continue;
      ASSERT_EQ(errno, ECHILD);
      return;
    }
  }

  std::string errors() const {
    std::ifstream in(dir.file("stderr.txt"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::vector<std::string> leftInTemp() const {
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(temp)) left.push_back(entry.path().filename());
    return left;
  }

  // The keeper of the program's browser (its child that owns the browser).
  pid_t keeperOf(pid_t program) const {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
      std::istringstream rest(line.substr(line.rfind(')') + 2));
      char state;
      pid_t parent = 0;
      rest >> state >> parent;
      if (parent == program) return std::stoi(name);
    }
    return -1;
  }

  corvane::test::TempDir dir;
  std::string temp;
  corvane::test::TestCorvane server;
};

TEST_F(BrowserLife, EveryEndOfTheProgramTakesItsBrowserAndItsFoldersWithIt) {
  struct Case {
    const char* how;
    std::function<void(const Running&)> end;
  };
  const std::vector<Case> cases = {
      {"quit, then the end of input", [&](const Running& r) {
         type(r, "quit\n");
         close(r.in);
       }},
      {"end of input", [](const Running& r) { close(r.in); }},
      {"Ctrl-C (SIGINT to its group)", [](const Running& r) { kill(-r.pid, SIGINT); }},
      {"SIGTERM", [](const Running& r) { kill(r.pid, SIGTERM); }},
      {"SIGKILL", [](const Running& r) { kill(r.pid, SIGKILL); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Running r = start();
    const std::string shown = showPage(r);
    EXPECT_NE(shown.find(kPageText), std::string::npos) << shown;
    // The browser runs, its folder is there and its temporary files in it.
    const auto running = leftInTemp();
    ASSERT_EQ(running.size(), 1u) << testing::PrintToString(running) << shown << errors();
    EXPECT_EQ(running[0].rfind("corvane-browser-", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(temp + "/" + running[0] + "/profile"));
    c.end(r);
    waitForEveryProcess();
    EXPECT_EQ(leftInTemp(), std::vector<std::string>{});
    close(r.out);
    if (std::string(c.how).find("end of input") == std::string::npos) close(r.in);
  }
}

// With the user's home and every folder of the desktop's base directories
// named (settings, caches, data, state, runtime files), a run that shows a
// page in the browser and ends leaves each of them as it found it: the
// browser's own (its crash reports, its settings' store) were in its folder
// and went with it.
TEST_F(BrowserLife, ARunWithItsBrowserWritesNothingInTheUsersFolders) {
  const std::string user = dir.file("user");
  std::vector<std::string> set = {"HOME=" + user};
  for (const auto& [variable, folder] : std::vector<std::pair<std::string, std::string>>{{"XDG_CONFIG_HOME", ".config"},
                                                                                         {"XDG_CACHE_HOME", ".cache"},
                                                                                         {"XDG_DATA_HOME", ".local/share"},
                                                                                         {"XDG_STATE_HOME", ".local/state"},
                                                                                         {"XDG_RUNTIME_DIR", "run"}}) {
    std::filesystem::create_directories(user + "/" + folder);
    std::filesystem::permissions(user + "/" + folder, std::filesystem::perms::owner_all);
    set.push_back(variable + "=" + user + "/" + folder);
  }
  auto made = [&] {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(user))
      if (!entry.is_directory()) files.push_back(entry.path());
    return files;
  };
  Running r = start("/", CORVANE_RESOURCES_DIR, "home", set);
  const std::string shown = showPage(r);
  EXPECT_NE(shown.find(kPageText), std::string::npos) << shown << errors();
  type(r, "quit\n");
  close(r.in);
  waitForEveryProcess();
  close(r.out);
  EXPECT_EQ(made(), std::vector<std::string>{});
  EXPECT_EQ(leftInTemp(), std::vector<std::string>{});
}

// Killed together with the browser's keeper, the program leaves the folder;
// the browser dies with its keeper, and the next start sweeps the folder.
TEST_F(BrowserLife, AFolderLeftByAProgramKilledWholeIsSweptAtTheNextStart) {
  Running first = start();
  showPage(first);
  const pid_t keeper = keeperOf(first.pid);
  ASSERT_GT(keeper, 0);
  kill(keeper, SIGKILL);
  kill(first.pid, SIGKILL);
  waitForEveryProcess();
  close(first.in);
  close(first.out);
  const auto left = leftInTemp();
  ASSERT_EQ(left.size(), 1u) << testing::PrintToString(left);
  // Left an hour ago: a folder just made is never taken for a leftover.
  std::filesystem::last_write_time(temp + "/" + left[0],
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

  Running second = start();
  showPage(second);
  const auto now = leftInTemp();
  ASSERT_EQ(now.size(), 1u) << testing::PrintToString(now);
  EXPECT_NE(now[0], left[0]);
  close(second.in);
  waitForEveryProcess();
  EXPECT_EQ(leftInTemp(), std::vector<std::string>{});
  close(second.out);
}

// A package named relative to the working folder serves its pages as one
// named by its absolute path does.
TEST_F(BrowserLife, APackageNamedByARelativePathShowsItsPages) {
  const std::filesystem::path package(CORVANE_RESOURCES_DIR);
  for (const std::string& relative : {package.filename().string(), "./" + package.filename().string() + "/"}) {
    SCOPED_TRACE(relative);
    Running r = start(package.parent_path().string(), relative);
    const std::string shown = showPage(r);
    EXPECT_NE(shown.find(kPageText), std::string::npos) << shown << errors();
    close(r.in);
    waitForEveryProcess();
    close(r.out);
  }
}

// A script that opens the web player goes on, in either generation: its
// "idle" comes back while the player plays, and the next command runs.
TEST_F(BrowserLife, AScriptThatOpensTheWebPlayerGoesOnWhileItPlays) {
  const auto& keys = corvane::test::sharedPasswordKeyPair();
  const std::string package = dir.file("package");
  std::filesystem::copy(CORVANE_RESOURCES_DIR, package, std::filesystem::copy_options::recursive);
  std::ofstream(package + "/public_key.der", std::ios::binary)
      .write(reinterpret_cast<const char*>(keys.certificateDer().data()),
             static_cast<std::streamsize>(keys.certificateDer().size()));
  const std::string signIn =
      "idle\ntype text:请输入账号 alice\ntype text:请输入密码 alice-test-fixture-1\ntap 登录\nidle\n";
  struct Case {
    const char* generation;
    corvane::test::TestCorvaneOptions options;
    std::string script;
    const char* player;
    const char* file;
    corvane::test::TestMediaSpec media;
  };
  const std::vector<Case> cases = {
      {"new", {},
       signIn + "tap path:0/0/2\ntap path:0/0/2\ntap path:0/0/2\ntap path:0/0/2\ntap path:0/0/2\n"
                "tap Alice\nidle\ntap path:0/0/2\ntap Media\nidle\ntap song.mp3\n",
       // This generation offers the browser for songs only.
       "<PXDWebPlayerViewController>", "song.mp3", {.seconds = 30, .video = false, .audio = true}},
      {"old", corvane::test::oldGenerationServer(),
       signIn + "tap text:Alice\nidle\ntap text:Media\nidle\ntap text:clip.mp4\n", "<KMWebPlayerViewController>",
       "clip.mp4", {.seconds = 30, .width = 160, .height = 120, .webm = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.generation);
    corvane::test::TestCorvane corvane(c.options);
    corvane.addSigningInClientResources(keys.privateKeyPem());
    corvane.addPlayAddressResources();
    corvane.setPlayMedia(corvane.organisation().entryAtNamePath(std::string("Alice/Media/") + c.file)->docid,
                         corvane::test::testMedia(c.media));
    const std::string home = std::string("home-") + c.generation;
    storeServer(corvane, home);
    Running r = start("/", package, home);
    type(r, c.script + "idle\nwait 2\ntap 浏览器\nidle\nwait 1\nidle\ndump\ngeneration\n");
    const std::string shown = readUntil(r, std::string("generation: ") + c.generation + "\n");
    EXPECT_NE(shown.find(c.player), std::string::npos) << shown << errors();
    EXPECT_NE(shown.find("WebView ("), std::string::npos) << shown;
    close(r.in);
    waitForEveryProcess();
    close(r.out);
    EXPECT_EQ(errors().find("corvane: <stdin>"), std::string::npos) << errors();
  }
}

}  // namespace
