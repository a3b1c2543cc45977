// The program run as people and the main-road command run it, for the
// suites that start it: a script in, what it printed out; the main road's
// local server, package and sandbox for either generation.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "platform/foundation/PropertyList.h"
#include "tests/support/SearchSeeds.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/media/TestMedia.h"

namespace corvane::test {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string shellQuote(const std::string& s) {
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
    std::string cmd = command(args, home, environment);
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
    r.err = readWhole(errFile);
    return r;
  }
  static std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The shell's command that runs the program so, its streams left to the caller.
  std::string command(const std::string& args, const std::string& home, const std::string& environment) const {
    return (environment.empty() ? "" : environment + " ") + shellQuote(CORVANE_PROGRAM) + " --home " +
           shellQuote(dir.file(home)) + " " + args;
  }
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir.file(name)) << text;
    return dir.file(name);
  }
  std::string script(const std::string& text) { return "--script " + shellQuote(write("script.txt", text)); }

  corvane::test::TempDir dir;
};

// The main road as tools/run-main-road runs it: the local server with HTTPS
// and sign-in, a package copy with the server's public key, the server's CA
// as the machine's only root, the script with the ports and the screenshot
// folder filled in, the virtual clock.
class MainRoadTest : public ProgramTest {
 protected:
  // The new generation's road against the server as it comes.
  MainRoadTest() : MainRoadTest(corvane::test::TestCorvaneOptions{}, "main-road.txt") {}
  MainRoadTest(corvane::test::TestCorvaneOptions options, std::string scriptName) : scriptName(std::move(scriptName)) {
    options.https = true;
    server = std::make_unique<corvane::test::TestCorvane>(options);
    const auto& keys = corvane::test::sharedPasswordKeyPair();
    server->addSigningInClientResources(keys.privateKeyPem());
    // Its downloads fetch the seeded files, and its share-in uploads one,
    // as tools/run-main-road's server serves them.
    server->addDownloadResources();
    server->addUploadResources();
    // Its seeded video plays from its play address: real media.
    server->addPlayAddressResources();
    server->setPlayMedia(server->organisation().entryAtNamePath("Alice/Media/clip.mp4")->docid,
                         corvane::test::testMedia({.seconds = 20, .video = true, .audio = true}));
    // Its tag search finds one file.
    corvane::test::tagForSearchRoad(server->organisation());
    // Its web previews open the real documents of "Samples".
    server->seedSampleDocuments();
    std::filesystem::copy(CORVANE_RESOURCES_DIR, package, std::filesystem::copy_options::recursive);
    std::ofstream(package + "/public_key.der", std::ios::binary)
        .write(reinterpret_cast<const char*>(keys.certificateDer().data()),
               static_cast<std::streamsize>(keys.certificateDer().size()));
    ca = write("ca.pem", corvane::test::sharedTestCA().certificatePem());
    std::filesystem::create_directories(shots);
  }

  // The road as written, its marks filled in.
  std::string road() {
    std::ifstream in(top + "/app/scripts/" + scriptName);
    std::stringstream text;
    text << in.rdbuf();
    std::string out = text.str();
    for (auto [mark, value] : {std::pair<std::string, std::string>{"@KORP@", std::to_string(server->korp().port())},
                               {"@VLSP@", std::to_string(server->vlsp().port())},
                               {"@SHOTS@", shots}}) {
      for (auto at = out.find(mark); at != std::string::npos; at = out.find(mark)) out.replace(at, mark.size(), value);
    }
    return out;
  }

  // A fresh sandbox whose settings name the server; its pages run in the
  // browser, as the road's do.
  ProgramRun runRoad(const std::string& script, const std::string& home) {
    sandboxNamingTheServer(home);
    return runOn(script, home);
  }
  void sandboxNamingTheServer(const std::string& home) {
    std::filesystem::create_directories(dir.file(home) + "/Documents");
    EXPECT_TRUE(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"ip", "127.0.0.1"},
                                                                    {"korp", server->korp().port()},
                                                                    {"vlspformat", server->vlsp().port()},
                                                                    {"UseHttps", true}}),
                                           dir.file(home) + "/Documents/Data.txt"));
    // As the program itself would have made them: what it finds is its own.
    namespace fs = std::filesystem;
    fs::permissions(dir.file(home) + "/Documents", fs::perms::owner_all, fs::perm_options::replace);
    fs::permissions(dir.file(home) + "/Documents/Data.txt", fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace);
  }
  // The script on the home as it is; a run that hangs is ended after two
  // minutes, and fails.
  ProgramRun runOn(const std::string& script, const std::string& home) {
    return run(roadArguments() + " --script " + shellQuote(write(home + ".txt", script)), {}, home,
               roadEnvironment() + " timeout 120");
  }
  std::string roadArguments() const { return "--virtual-clock --resources " + shellQuote(package); }
  std::string roadEnvironment() const { return "SSL_CERT_FILE=" + shellQuote(ca) + " CORVANE_WEB_PAGES=browser"; }

  const std::string scriptName;
  const std::string top = CORVANE_SOURCE_DIR;
  const std::string package = dir.file("package");
  const std::string shots = dir.file("shots");
  std::string ca;
  std::unique_ptr<corvane::test::TestCorvane> server;
};

// The old generation's road as tools/run-main-road runs it: the same
// server, reporting a version below 6.
class OldMainRoadTest : public MainRoadTest {
 protected:
  OldMainRoadTest() : MainRoadTest(corvane::test::oldGenerationServer(), "main-road-old.txt") {
    // The message its deep link opens and the document it opens from its
    // download, as tools/run-main-road seeds them.
    corvane::test::seedRoadMessage(server->organisation());
    corvane::test::seedRoadDocument(server->organisation());
  }
};

}  // namespace corvane::test
