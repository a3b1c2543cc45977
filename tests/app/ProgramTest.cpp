// The corvane program run as people and the main-road command run it: a
// script in, the screen tree out.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string shellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class ProgramTest : public testing::Test {
 protected:
  // Runs the program with the arguments (already quoted) and the script on
  // standard input when `stdinScript` is set.
  ProgramRun run(const std::string& args, const std::string& stdinScript = {}) {
    std::string errFile = dir.file("stderr.txt");
    std::string cmd = shellQuote(CORVANE_PROGRAM) + " --home " + shellQuote(dir.file("home")) + " " + args;
    if (!stdinScript.empty()) cmd += " < " + shellQuote(write("stdin.txt", stdinScript));
    cmd += " 2> " + shellQuote(errFile);
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream e(errFile);
    std::stringstream ss;
    ss << e.rdbuf();
    r.err = ss.str();
    return r;
  }
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir.file(name)) << text;
    return dir.file(name);
  }
  std::string script(const std::string& text) { return "--script " + shellQuote(write("script.txt", text)); }

  corvane::test::TempDir dir;
};

const char* kPhoneTree =
    "Window (0,0,375,667) [key]\n"
    "  View (0,0,375,667) <StartViewController>\n"
    "    Label (87.5,323,200,21) \"Corvane\"\n";

TEST_F(ProgramTest, AScriptPrintsTheScreenTree) {
  ProgramRun r = run(script("# the first screen\ndump\nwait 2\n\ndump\nquit\ndump\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string(kPhoneTree) + kPhoneTree) << "nothing after quit runs";
  EXPECT_EQ(r.err, "");
}

TEST_F(ProgramTest, TheMainRoadScriptPrintsTheFirstWindow) {
  std::string top = CORVANE_SOURCE_DIR;
  ProgramRun r = run("--resources " + shellQuote(top + "/resources") + " --script " +
              shellQuote(top + "/app/scripts/main-road.txt"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Window (0,0,375,667) [key]\n", 0), 0u) << r.out;
}

TEST_F(ProgramTest, TheDeviceFollowsTheOptions) {
  ProgramRun r = run("--device pad --size 1024x768 --scale 1 --language en-US " + script("dump\npng " + dir.file("s.png") + "\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Window (0,0,1024,768) [key]\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("Label (412,373.5,200,21) \"Corvane\""), std::string::npos) << r.out;
  std::ifstream png(dir.file("s.png"), std::ios::binary);
  char magic[8] = {};
  png.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(ProgramTest, AFailingStepStopsAScriptButNotAPerson) {
  ProgramRun r = run(script("dump\ntap \"Sign in\"\ndump\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kPhoneTree);
  EXPECT_NE(r.err.find("script.txt:2: nothing on screen matches the view showing \"Sign in\""), std::string::npos)
      << r.err;

  r = run("", "tap \"Sign in\"\nfly\npick OK\ndump\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kPhoneTree);
  EXPECT_NE(r.err.find("<stdin>:1:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("<stdin>:2: unknown command \"fly\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("<stdin>:3:"), std::string::npos) << "no alert to pick from: " << r.err;
  EXPECT_EQ(r.err.find("unknown command \"pick\""), std::string::npos) << "the list verbs are there: " << r.err;
}

TEST_F(ProgramTest, BadOptionsAreRefusedWithUsage) {
  const char* cases[] = {"--device watch", "--size 375", "--size 0x10", "--scale 4", "--bogus", "--script",
                         "--resources /nonexistent/corvane"};
  for (const char* args : cases) {
    ProgramRun r = run(args, "dump\n");
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("usage: corvane"), std::string::npos) << args;
    EXPECT_EQ(r.out, "") << args;
  }
}

}  // namespace
