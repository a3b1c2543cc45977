// The corvane program run as people and the main-road command run it: a
// script in, the screen tree out.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/uikit/Image.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestCorvane.h"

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
  // standard input when `stdinScript` is set, in the home folder `home` of
  // the test's folder.
  ProgramRun run(const std::string& args, const std::string& stdinScript = {}, const std::string& home = "home",
                 const std::string& environment = {}) {
    std::string errFile = dir.file("stderr.txt");
    std::string cmd = (environment.empty() ? "" : environment + " ") + shellQuote(CORVANE_PROGRAM) + " --home " +
                      shellQuote(dir.file(home)) + " " + args;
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

// With no stored server the old generation starts at once: its sign-in
// screen inside a navigation controller.
const char* kPhoneTree =
    "Window (0,0,375,667) [key]\n"
    "  LayoutContainerView (0,0,375,667) <NavigationController>\n"
    "    View (0,0,375,667) <KMLoginController>\n"
    "    NavigationBar (0,20,375,44)\n";
// What the launch logs on a device without biometry.
const char* kLaunchLog = "不支持指纹识别\n";

// The frames, in window points, of the nodes of a printed screen tree whose
// class is `className`: each line's frame is in its parent's coordinates.
std::vector<ui::Rect> framesOfTreeNodes(const std::string& tree, const std::string& className) {
  static const std::regex line(R"(^( *)(\S+) \(([-\d.]+),([-\d.]+),([-\d.]+),([-\d.]+)\))");
  std::vector<std::pair<std::size_t, ui::Point>> origins;  // indent, origin in the window
  std::vector<ui::Rect> found;
  std::istringstream in(tree);
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (!std::regex_search(text, m, line)) continue;
    const std::size_t indent = m[1].length();
    while (!origins.empty() && origins.back().first >= indent) origins.pop_back();
    const ui::Point parent = origins.empty() ? ui::Point{0, 0} : origins.back().second;
    const ui::Rect frame = ui::RectMake(parent.x + std::stod(m[3]), parent.y + std::stod(m[4]), std::stod(m[5]),
                                        std::stod(m[6]));
    origins.push_back({indent, frame.origin});
    if (m[2] == className) found.push_back(frame);
  }
  return found;
}

// What is drawn in a part (points) of a rendered screen `pointsWide` points
// wide, on a white ground: pixels clearly not white, and of those the
// clearly red ones.
struct InkCount {
  int marked = 0;
  int red = 0;
};
InkCount inkIn(const ui::Image& screen, double pointsWide, ui::Rect part) {
  InkCount count;
  const double s = screen.pixelWidth() / pointsWide;
  for (int y = static_cast<int>(part.minY() * s); y < static_cast<int>(part.maxY() * s); ++y) {
    for (int x = static_cast<int>(part.minX() * s); x < static_cast<int>(part.maxX() * s); ++x) {
      const ui::Color c = screen.colorAtPixel(x, y);
      if (std::min({c.red(), c.green(), c.blue()}) > 0.8) continue;
      ++count.marked;
      if (c.red() - std::max(c.green(), c.blue()) > 0.3) ++count.red;
    }
  }
  return count;
}

TEST_F(ProgramTest, AScriptPrintsTheScreenTree) {
  ProgramRun r = run(script("# the first screen\ndump\nwait 2\n\ndump\nquit\ndump\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string(kPhoneTree) + kPhoneTree) << "nothing after quit runs";
  EXPECT_EQ(r.err, kLaunchLog);
}

// The main road as tools/run-main-road runs it: the local server with HTTPS
// and sign-in, a package copy with the server's public key, the server's CA
// as the machine's only root, the script with the ports filled in.
TEST_F(ProgramTest, TheMainRoadSignsInThroughTheServerSettings) {
  std::string top = CORVANE_SOURCE_DIR;
  corvane::test::TestCorvaneOptions options;
  options.https = true;
  corvane::test::TestCorvane server(options);
  const auto& keys = corvane::test::sharedPasswordKeyPair();
  server.addSigningInClientResources(keys.privateKeyPem());

  const std::string package = dir.file("package");
  std::filesystem::copy(CORVANE_RESOURCES_DIR, package, std::filesystem::copy_options::recursive);
  std::ofstream(package + "/public_key.der", std::ios::binary)
      .write(reinterpret_cast<const char*>(keys.certificateDer().data()),
             static_cast<std::streamsize>(keys.certificateDer().size()));
  const std::string ca = write("ca.pem", corvane::test::sharedTestCA().certificatePem());

  std::filesystem::create_directories(dir.file("home") + "/Documents");
  ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"ip", "127.0.0.1"},
                                                                  {"korp", server.korp().port()},
                                                                  {"vlspformat", server.vlsp().port()},
                                                                  {"UseHttps", true}}),
                                         dir.file("home") + "/Documents/Data.txt"));
  std::ifstream in(top + "/app/scripts/main-road.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::string road = text.str();
  for (auto [mark, port] : {std::pair{"@KORP@", server.korp().port()}, std::pair{"@VLSP@", server.vlsp().port()}}) {
    for (auto at = road.find(mark); at != std::string::npos; at = road.find(mark))
      road.replace(at, std::string(mark).size(), std::to_string(port));
  }
  // The screen the road ends on, as a picture.
  const std::string picture = dir.file("main.png");
  road += "\npng " + picture + "\n";

  ProgramRun r = run("--resources " + shellQuote(package) + " " + script(road), {}, "home", "SSL_CERT_FILE=" + shellQuote(ca));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("generation: new\n"), std::string::npos) << r.out;
  const auto settings = r.out.find("<PXDServerSettingsViewController>");
  const auto signIn = r.out.find("<PXDLoginController>", settings == std::string::npos ? 0 : settings);
  const auto main = r.out.find("<openSplitViewController>", signIn == std::string::npos ? 0 : signIn);
  EXPECT_NE(settings, std::string::npos) << r.out;
  EXPECT_NE(signIn, std::string::npos) << "a fresh sign-in screen after the settings\n" << r.out;
  EXPECT_NE(main, std::string::npos) << "the signed-in interface last\n" << r.out;
  // The trip to the background and back ends on the main tab interface.
  const auto back = r.out.rfind("Window (");
  EXPECT_NE(r.out.find("<PXDTabBarController>", back), std::string::npos) << r.out.substr(back);
  EXPECT_NE(r.out.find("PXDMainTabBarButton", back), std::string::npos) << r.out.substr(back);
  EXPECT_EQ(r.out.find("  TabBarButton", back), std::string::npos) << "only the custom bar's buttons\n"
                                                                       << r.out.substr(back);
  EXPECT_GT(back, main) << r.out;
  EXPECT_EQ(server.korp().requestsFor("/auth1", "getnew").size(), 1u);
  // Signed in, leaving and coming back each refresh the token.
  EXPECT_GE(server.korp().requestsFor("/auth1", "refreshtoken").size(), 2u);
  EXPECT_EQ(r.out.find("alice-test-fixture-1"), std::string::npos) << "the password is never printed";

  // Each tab shows its icon above its title: the selected one in red, the
  // others in grey.
  auto screen = ui::Image::imageWithContentsOfFile(picture);
  ASSERT_TRUE(screen) << "no picture of the main interface";
  const auto windows = framesOfTreeNodes(r.out.substr(back), "Window");
  const auto tabs = framesOfTreeNodes(r.out.substr(back), "PXDMainTabBarButton");
  ASSERT_EQ(windows.size(), 1u) << r.out.substr(back);
  ASSERT_EQ(tabs.size(), 4u) << r.out.substr(back);
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    SCOPED_TRACE("tab " + std::to_string(i));
    // The button's image takes the upper 60 % of it (the title the rest).
    const InkCount ink = inkIn(*screen, windows[0].width(), ui::RectMake(tabs[i].minX(), tabs[i].minY(), tabs[i].width(), tabs[i].height() * 0.6));
    EXPECT_GT(ink.marked, 150) << "an empty icon area";
    if (i == 0)
      EXPECT_GT(ink.red, ink.marked / 2) << "the selected tab's icon is red";
    else
      EXPECT_LE(ink.red, ink.marked / 4) << "an unselected tab's icon is grey";
  }
}

TEST_F(ProgramTest, TheLaunchAsksTheStoredServerWhichGenerationToStart) {
  struct Case {
    const char* version;
    const char* printed;
    bool saved;
  } cases[] = {{"6.0.10-20200101-1000", "generation: new\n", true}, {"5.0.27-20180823-8114", "generation: old\n", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    corvane::test::TestCorvaneOptions options;
    options.serverVersion = c.version;
    corvane::test::TestCorvane server(options);
    std::string home = std::string("home-") + c.version;
    std::string settings = dir.file(home) + "/Documents/Data.txt";
    std::filesystem::create_directories(dir.file(home) + "/Documents");
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"ip", "127.0.0.1"},
                                                                    {"korp", server.korp().port()},
                                                                    {"vlspformat", server.vlsp().port()},
                                                                    {"UseHttps", false}}),
                                           settings));
    ProgramRun r = run("--resources " + shellQuote(CORVANE_RESOURCES_DIR) + " " + script("generation\nidle\ngeneration\n"),
                       {}, home);
    EXPECT_EQ(r.status, 0) << r.err;
    // Before "idle" the probe may or may not have been answered; after it, it has.
    EXPECT_TRUE(r.out.ends_with(c.printed)) << r.out;
    // The probe; a new server's sign-in screen then asks for the
    // configuration itself.
    const auto configs = server.korp().requestsFor("/auth1", "getconfig").size();
    if (c.saved)
      EXPECT_GE(configs, 2u);
    else
      EXPECT_EQ(configs, 1u);
    auto saved = ns::dictionaryWithContentsOfFile(settings);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->get("isNewBigVersion"), ns::Value(c.saved));
  }
  ProgramRun r = run(script("idle now\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("idle takes nothing"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, TheDeviceFollowsTheOptions) {
  ProgramRun r = run("--device pad --size 1024x768 --scale 1 --language en-US " + script("dump\npng " + dir.file("s.png") + "\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Window (0,0,1024,768) [key]\n"
                        "  LayoutContainerView (0,0,1024,768) <NavigationController>\n"
                        "    View (0,0,1024,768) <KMLoginController>\n",
                        0),
            0u)
      << r.out;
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
