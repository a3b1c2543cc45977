// What the program keeps on the roads a plain launch does not take (the
// background sessions' task records, a download's partial file and resume
// file, an upload's records, the thumbnails), each file of it damaged in
// each way before the next launch, which takes the road again: the transfer
// goes on to its end or the list tells where it stands and a tap takes it on;
// the thumbnail is drawn again; what a link named is neither read nor
// changed; no run takes the memory a damaged file could make it take. Both
// generations; the files are found as the program left them, so a new one
// joins by itself.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/uikit/Image.h"
#include "tests/app/HomeDamage.h"
#include "tests/app/SignInScripts.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestCorvane.h"

namespace damaged_roads {

namespace fs = std::filesystem;
using corvane::test::Damage;
using corvane::test::KeptFile;
using corvane::test::TestCorvane;

// The road that makes the files, and takes them again after the relaunch.
enum class KeptRoad {
  Downloading,       // the program quit while a download's answer was half in
  DownloadPaused,    // the download was paused half in, then the program quit
  OldDownloading,    // the old generation's download, as Downloading
  Uploading,         // the program quit while a part of an upload was at the storage
  UploadedDocument,  // the same, and only the document it sends is damaged
  OldUploading,      // the old generation's upload, as Uploading
  Thumbnail,         // a picture's row drew the server's thumbnail of it
  OldThumbnail,      // the same in the old generation
};
const char* nameOf(KeptRoad road) {
  switch (road) {
    case KeptRoad::Downloading: return "Downloading";
    case KeptRoad::DownloadPaused: return "DownloadPaused";
    case KeptRoad::OldDownloading: return "OldDownloading";
    case KeptRoad::Uploading: return "Uploading";
    case KeptRoad::UploadedDocument: return "UploadedDocument";
    case KeptRoad::OldUploading: return "OldUploading";
    case KeptRoad::Thumbnail: return "Thumbnail";
    case KeptRoad::OldThumbnail: return "OldThumbnail";
  }
  return "";
}
using Row = std::tuple<KeptRoad, Damage>;

constexpr std::size_t kDownloadSize = 6u << 20;
constexpr std::size_t kInBeforeQuit = 1u << 20;
constexpr auto kBound = std::chrono::seconds(90);

std::string textOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// The program's runs on a road: the first makes its files, the relaunch
// takes the road again. The row's first element is the road.
template <class Param>
class RoadRuns : public testing::TestWithParam<Param> {
 protected:
  RoadRuns() : road_(std::get<0>(this->GetParam())) {
    corvane::test::TestCorvaneOptions options =
        isOld() ? corvane::test::oldGenerationServer() : corvane::test::TestCorvaneOptions{};
    options.https = true;
    server = std::make_unique<TestCorvane>(options);
    const auto& keys = corvane::test::sharedPasswordKeyPair();
    server->addSigningInClientResources(keys.privateKeyPem());
    server->addDownloadResources();
    server->addUploadResources();
    fs::copy(CORVANE_RESOURCES_DIR, package, fs::copy_options::recursive);
    std::ofstream(package + "/public_key.der", std::ios::binary)
        .write(reinterpret_cast<const char*>(keys.certificateDer().data()),
               static_cast<std::streamsize>(keys.certificateDer().size()));
    std::ofstream(ca) << corvane::test::sharedTestCA().certificatePem();
    // The last rows of alice's own library: its option button is the front-most.
    const std::string library = server->organisation().entryAtNamePath("Alice")->docid;
    download = server->addDownloadFile(library, "zz-transfer.bin", kDownloadSize, "r1");
    // Only the thumbnail's road shows a picture: the others take no road
    // that would draw its thumbnail again.
    if (road() == KeptRoad::Thumbnail || road() == KeptRoad::OldThumbnail) {
      const int w = 240, h = 160;
      std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
      for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(i / 4 % w);
      const ns::Data png = ui::Image(w, h, 1, std::move(pixels)).PNGRepresentation();
      server->organisation().addFile(library, "zz-picture.png",
                                     std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    }
    std::mt19937 random(11);
    std::string bytes(6u << 20, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    std::ofstream(upload, std::ios::binary) << bytes;

    fs::create_directories(home + "/Documents");
    fs::permissions(home, fs::perms::owner_all, fs::perm_options::replace);
    fs::permissions(home + "/Documents", fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_TRUE(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"ip", "127.0.0.1"},
                                                                    {"korp", server->korp().port()},
                                                                    {"vlspformat", server->vlsp().port()},
                                                                    {"UseHttps", true}}),
                                           home + "/Documents/Data.txt"));
  }

  // A run that is to be killed has no time-out of its own: the program is
  // the very process the killer ends.
  std::string command(const std::string& n, bool timed = true) const {
    return "SSL_CERT_FILE=" + quoted(ca) + (timed ? " timeout 120 " : " ") + quoted(CORVANE_PROGRAM) + " --home " +
           quoted(home) + " --virtual-clock --resources " + quoted(package) + " > " + quoted(dir.file("out-" + n)) +
           " 2> " + quoted(dir.file("err-" + n));
  }
  // Its exit status, or the negated signal that ended it.
  Ran ended(FILE* p, const std::string& n) {
    const int st = pclose(p);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? -WTERMSIG(st) : -1, textOf(dir.file("out-" + n)),
            textOf(dir.file("err-" + n))};
  }
  // A run of the script to its end.
  Ran runScript(const std::string& script) {
    const std::string n = std::to_string(++runs);
    std::ofstream(dir.file("script-" + n)) << script;
    FILE* p = popen((command(n) + " --script " + quoted(dir.file("script-" + n))).c_str(), "r");
    return p ? ended(p, n) : Ran{};
  }
  // A run typed line by line: `lines`, then, once the hold caught its
  // request, `then` and "quit", or with `killed` nothing more: the program
  // is ended as the system ends a process (SIGKILL), nothing of it runs any
  // more.
  // With `partial`, the end waits until the download's partial file holds
  // some of what the storage sent.
  Ran runUntilHeld(const std::string& lines, const corvane::test::TestServer::Hold& hold, const std::string& then,
                   bool partial = false, bool killed = false) {
    const std::string n = std::to_string(++runs);
    const std::string pidFile = dir.file("pid-" + n);
    FILE* p =
        popen((killed ? "echo $$ > " + quoted(pidFile) + "; exec env " + command(n, false) : command(n)).c_str(), "w");
    if (!p) return {};
    std::fputs(lines.c_str(), p);
    std::fflush(p);
    bool held = hold.waitUntilHeld(1, std::chrono::duration_cast<std::chrono::milliseconds>(kBound));
    if (held && partial) held = partialHoldsBytes();
    if (killed) {
      // Not yet waited for, the process keeps its id even once it ended.
      const pid_t pid = static_cast<pid_t>(std::stol("0" + textOf(pidFile)));
      if (pid > 0) ::kill(pid, SIGKILL);
    } else {
      std::fputs((then + "quit\n").c_str(), p);
      std::fflush(p);
    }
    Ran r = ended(p, n);
    if (!held) r.status = -2;
    return r;
  }

  // Waits, on each change of the temporary folder, until a partial download
  // file there holds bytes; false when the bound passes first.
  bool partialHoldsBytes() const {
    const std::string tmp = home + "/tmp";
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ::inotify_add_watch(watch, tmp.c_str(), IN_MODIFY | IN_CREATE | IN_CLOSE_WRITE);
    const auto until = std::chrono::steady_clock::now() + kBound;
    bool holds = false;
    while (!holds && std::chrono::steady_clock::now() < until) {
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(tmp, ec))
        if (e.path().filename().string().starts_with("download-") && e.is_regular_file(ec) && e.file_size(ec) > 0)
          holds = true;
      pollfd changed{watch, POLLIN, 0};
      if (!holds) ::poll(&changed, 1, 200);
      char events[4096];
      while (::read(watch, events, sizeof events) > 0) {
      }
    }
    ::close(watch);
    return holds;
  }

  // The first run: signs in and makes the road's files.
  void makeTheFiles() {
    const std::string toLibrary = std::string(corvane::test::kNewSignInScript) + "tap Alice\nidle\ntap path:0/0/2\n";
    const std::string toDownload = toLibrary + "tap tag:1234\nidle\ntap tag:1\nwait 1\n";
    Ran r;
    switch (road()) {
      case KeptRoad::Downloading: {
        auto hold = server->holdStorage(download.docid, kInBeforeQuit);
        r = runUntilHeld(toDownload, hold, "", true, killedAtTheHold);
        hold.drop();
        break;
      }
      case KeptRoad::OldDownloading: {
        auto hold = server->holdStorage(download.docid, kInBeforeQuit);
        r = runUntilHeld(std::string(corvane::test::kOldSignInScript) +
                             "tap text:Alice\nidle\nlongpress text:zz-transfer.bin\nidle\ntap 更多操作...\nidle\n"
                             "panel 1\nwait 1\n",
                         hold, "", true, killedAtTheHold);
        hold.drop();
        break;
      }
      case KeptRoad::DownloadPaused: {
        auto hold = server->holdStorage(download.docid, kInBeforeQuit);
        r = runUntilHeld(toDownload, hold, "tap 传输\ntap 正在下载(1)\ntap 全部暂停\nidle\ndump\n", true);
        hold.drop();
        break;
      }
      case KeptRoad::Uploading:
      case KeptRoad::UploadedDocument: {
        auto hold = server->holdUploadPart(1);
        r = runUntilHeld(toLibrary + "openin " + upload + "\nidle\ntap 上传\nwait 1\n", hold, "");
        hold.drop();
        break;
      }
      case KeptRoad::OldUploading: {
        auto hold = server->holdUploadPart(1);
        r = runUntilHeld(std::string(corvane::test::kOldSignInScript) + "openin " + upload + "\nidle\ntap 上传\nwait 1\n",
                         hold, "");
        hold.drop();
        break;
      }
      case KeptRoad::Thumbnail:
        r = runScript(toLibrary + "idle\ndump\n");
        break;
      case KeptRoad::OldThumbnail:
        r = runScript(std::string(corvane::test::kOldSignInScript) + "tap text:Alice\nidle\ndump\n");
        break;
    }
    const bool killed = killedAtTheHold && (road() == KeptRoad::Downloading || road() == KeptRoad::OldDownloading);
    ASSERT_EQ(r.status, killed ? -SIGKILL : 0) << r.err << r.out;
    if (road() == KeptRoad::Thumbnail || road() == KeptRoad::OldThumbnail) {
      ASSERT_NO_FATAL_FAILURE(expectThumbnailDrawn(r.out));
    }
  }

  // The relaunch takes the road again; what it ends on.
  void takeTheRoadAgain() {
    Ran r;
    switch (road()) {
      case KeptRoad::Downloading:
      case KeptRoad::DownloadPaused:
      case KeptRoad::OldDownloading:
        r = runScript("idle\nwait 2\nidle\ntap 传输\nidle\ndump\n");
        ASSERT_EQ(r.status, 0) << r.err << r.out;
        if (r.out.find("\"下载完成(1)\"") == std::string::npos) {
          // Not gone on by itself: the list tells where it stands, and a tap
          // starts it.
          EXPECT_NE(r.out.find("zz-transfer.bin"), std::string::npos) << r.out;
          r = runScript("idle\ntap 传输\nidle\ntap 正在下载(1)\nidle\ntap 全部开始\nidle\nback\nidle\ndump\n");
          ASSERT_EQ(r.status, 0) << r.err << r.out;
        }
        EXPECT_NE(r.out.find("\"下载完成(1)\""), std::string::npos) << r.out;
        EXPECT_TRUE(server->matchesHostedContent(download.docid, downloaded())) << downloaded();
        break;
      case KeptRoad::Uploading:
      case KeptRoad::UploadedDocument:
      case KeptRoad::OldUploading: {
        // The new list starts all from its running list, the old from its own.
        r = runScript(road() == KeptRoad::OldUploading
                          ? "idle\ntap 传输\nidle\ntap 上传列表\nidle\ntap 全部开始\nidle\ndump\n"
                          : "idle\ntap 传输\nidle\ntap 上传列表\nidle\ntap 正在上传(1)\nidle\ntap 全部开始\nidle\nback\nidle\ndump\n");
        ASSERT_EQ(r.status, 0) << r.err << r.out;
        const auto uploads = server->uploads();
        ASSERT_FALSE(uploads.empty());
        const bool whole = server->matchesUploadedContent(uploads.back().docid, upload);
        if (road() != KeptRoad::UploadedDocument) {
          EXPECT_NE(r.out.find("\"上传完成(1)\""), std::string::npos) << r.err << r.out;
          EXPECT_TRUE(whole);
        } else {
          // No document of the planned length in its place: the list tells
          // the upload failed, and the storage joined nothing in its name.
          EXPECT_NE(r.out.find("\"上传失败\""), std::string::npos) << r.err << r.out;
          for (const auto& u : uploads) EXPECT_NE(u.phase, TestCorvane::UploadPhase::Ended) << u.name;
          EXPECT_FALSE(whole);
        }
        break;
      }
      case KeptRoad::Thumbnail:
      case KeptRoad::OldThumbnail:
        r = runScript(road() == KeptRoad::Thumbnail ? "idle\ntap Alice\nidle\nwait 1\nidle\ndump\n"
                                                    : "idle\ntap text:Alice\nidle\nwait 1\nidle\ndump\n");
        ASSERT_EQ(r.status, 0) << r.err << r.out;
        ASSERT_NO_FATAL_FAILURE(expectThumbnailDrawn(r.out));
        break;
    }
  }

  // The picture's row shows a thumbnail (its frame), not the kind's icon.
  static void expectThumbnailDrawn(const std::string& out) {
    const auto name = out.rfind("\"zz-picture.png\"");
    ASSERT_NE(name, std::string::npos) << out;
    const auto line = out.rfind("ImageView (", name);
    ASSERT_NE(line, std::string::npos) << out;
    EXPECT_EQ(out.compare(line, 27, "ImageView (14,14,40,40) [im"), 0) << out.substr(line, name - line);
  }

  // Where the finished download lies: the one file of its name in the home.
  std::string downloaded() const {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(home, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->path().filename() == "zz-transfer.bin" && it->is_regular_file()) return it->path().string();
    return {};
  }

  KeptRoad road() const { return road_; }
  bool isOld() const {
    return road() == KeptRoad::OldDownloading || road() == KeptRoad::OldUploading || road() == KeptRoad::OldThumbnail;
  }

  corvane::test::TempDir dir;
  const std::string package = dir.file("package");
  const std::string home = dir.file("home");
  const std::string ca = dir.file("ca.pem");
  const std::string upload = dir.file("zz-upload.bin");
  std::unique_ptr<TestCorvane> server;
  corvane::test::OrgEntry download;
  int runs = 0;
  // The first run's download is ended by a kill, not by a quit (the
  // download roads that quit while their answer is half in).
  bool killedAtTheHold = false;
  const KeptRoad road_;
};

class DamagedRoadTest : public RoadRuns<Row> {};

TEST_P(DamagedRoadTest, TheRelaunchTakesTheRoadAgainWithWhatWasDamagedMadeAgain) {
  const Damage damage = std::get<1>(GetParam());
  ASSERT_NO_FATAL_FAILURE(makeTheFiles());
  // The document an upload sends, copied in as the person handed it over,
  // is theirs and not a cache of the program's: damaged, the upload may
  // only fail.
  const auto kept = corvane::test::keptFiles(home, dir.file("elsewhere"), [&](const std::string& path) {
    return (fs::path(path).filename() == fs::path(upload).filename()) != (road() == KeptRoad::UploadedDocument);
  });
  std::string names;
  for (const KeptFile& k : kept) names += k.path.substr(home.size()) + "\n";
  // What the road is there for: the files it keeps.
  auto keeps = [&](const char* part) { return names.find(part) != std::string::npos; };
  switch (road()) {
    case KeptRoad::Downloading:
    case KeptRoad::OldDownloading:
      EXPECT_TRUE(keeps("/BackgroundSessions/") && keeps("/tmp/download-")) << names;
      break;
    case KeptRoad::DownloadPaused: EXPECT_TRUE(keeps(".resume\n") && keeps("/tmp/download-")) << names; break;
    case KeptRoad::Uploading:
    case KeptRoad::OldUploading: EXPECT_TRUE(keeps("/BackgroundSessions/")) << names; break;
    case KeptRoad::UploadedDocument: EXPECT_TRUE(keeps("/zz-upload.bin\n")) << names; break;
    case KeptRoad::Thumbnail:
    case KeptRoad::OldThumbnail: EXPECT_TRUE(keeps("/zz-picture.png\n")) << names; break;
  }
  SCOPED_TRACE("kept:\n" + names);
  for (const KeptFile& k : kept) ASSERT_NO_FATAL_FAILURE(corvane::test::damage(k, damage)) << k.path;

  ASSERT_NO_FATAL_FAILURE(takeTheRoadAgain());
  for (const KeptFile& k : kept) {
    corvane::test::expectElsewhereUntouched(k, damage);
    // What was damaged went, or was made again: no pipe, link or gigabyte
    // stays. The sent document is the person's, and stays as it is.
    struct stat after {};
    if (road() == KeptRoad::UploadedDocument || ::lstat(k.path.c_str(), &after) != 0) continue;
    EXPECT_TRUE(S_ISREG(after.st_mode)) << k.path << ": " << std::oct << after.st_mode;
    EXPECT_LT(after.st_size, 1 << 30) << k.path;
  }
  // The most any one program of the runs took: a file read whole would take its gigabyte.
  rusage used{};
  ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &used), 0);
  EXPECT_LT(used.ru_maxrss, 768L << 10) << "KiB";
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedRoadTest,
                         testing::Combine(testing::Values(KeptRoad::Downloading, KeptRoad::DownloadPaused,
                                                          KeptRoad::OldDownloading,
                                                          KeptRoad::Uploading, KeptRoad::UploadedDocument,
                                                          KeptRoad::OldUploading, KeptRoad::Thumbnail,
                                                          KeptRoad::OldThumbnail),
                                          testing::ValuesIn(corvane::test::kDamages)),
                         [](const auto& info) {
                           return std::string(nameOf(std::get<0>(info.param))) + "_" +
                                  corvane::test::testNameOf(corvane::test::nameOf(std::get<1>(info.param)));
                         });

// What stands in the place of a download's partial file when the next run
// comes: the file itself (it goes on from its bytes), a hard link to
// another file, the file with another name besides (elsewhere), or another
// file moved there. A run goes on only in the very file it made: in any
// other case the download starts again from its first byte, and the other
// file keeps its bytes.
enum class PartialSwap { Kept, HardLinkToAnother, AnotherNameForIt, AnotherFileInItsPlace };
const char* nameOf(PartialSwap swap) {
  switch (swap) {
    case PartialSwap::Kept: return "Kept";
    case PartialSwap::HardLinkToAnother: return "HardLinkToAnother";
    case PartialSwap::AnotherNameForIt: return "AnotherNameForIt";
    case PartialSwap::AnotherFileInItsPlace: return "AnotherFileInItsPlace";
  }
  return "";
}
using SwapRow = std::tuple<KeptRoad, PartialSwap>;

class ReplacedPartialTest : public RoadRuns<SwapRow> {
 protected:
  ReplacedPartialTest() { killedAtTheHold = true; }

  // The one partial download file of the home's temporary folder.
  std::optional<std::string> partialFile() const {
    std::optional<std::string> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(home + "/tmp", ec))
      if (e.path().filename().string().starts_with("download-")) {
        if (found) return std::nullopt;
        found = e.path().string();
      }
    return found;
  }
};

TEST_P(ReplacedPartialTest, TheRelaunchGoesOnOnlyInThePartialFileItsDownloadMade) {
  const PartialSwap swap = std::get<1>(GetParam());
  ASSERT_NO_FATAL_FAILURE(makeTheFiles());
  const auto partial = partialFile();
  ASSERT_TRUE(partial) << "one partial file";
  const std::string kept = textOf(*partial);
  ASSERT_FALSE(kept.empty());
  // Another file of the same length and other bytes, the person's own.
  const std::string other = dir.file("other.bin");
  const std::string otherBytes = corvane::test::garbageBytes(kept.size());
  switch (swap) {
    case PartialSwap::Kept: break;
    case PartialSwap::HardLinkToAnother:
      std::ofstream(other, std::ios::binary) << otherBytes;
      fs::remove(*partial);
      fs::create_hard_link(other, *partial);
      break;
    case PartialSwap::AnotherNameForIt: fs::create_hard_link(*partial, other); break;
    case PartialSwap::AnotherFileInItsPlace: {
      const std::string moved = home + "/tmp/moved-in";
      std::ofstream(moved, std::ios::binary) << otherBytes;
      fs::rename(moved, *partial);
      break;
    }
  }
  const std::size_t asked = server->storageRequests(download.docid).size();

  ASSERT_NO_FATAL_FAILURE(takeTheRoadAgain());
  const auto requests = server->storageRequests(download.docid);
  ASSERT_GT(requests.size(), asked);
  if (swap == PartialSwap::Kept) {
    EXPECT_EQ(requests[asked].header("Range"), "bytes=" + std::to_string(kept.size()) + "-")
        << "went on from its bytes";
  } else {
    for (std::size_t i = asked; i < requests.size(); ++i)
      EXPECT_EQ(requests[i].header("Range"), "") << "went on in a file not its own";
  }
  if (swap == PartialSwap::HardLinkToAnother) {
    EXPECT_TRUE(textOf(other) == otherBytes) << "the other file changed";
  }
  if (swap == PartialSwap::AnotherNameForIt) {
    EXPECT_TRUE(textOf(other) == kept) << "the other name's file changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Swaps, ReplacedPartialTest,
                         testing::Combine(testing::Values(KeptRoad::Downloading, KeptRoad::DownloadPaused,
                                                          KeptRoad::OldDownloading),
                                          testing::Values(PartialSwap::Kept, PartialSwap::HardLinkToAnother,
                                                          PartialSwap::AnotherNameForIt,
                                                          PartialSwap::AnotherFileInItsPlace)),
                         [](const auto& info) {
                           return std::string(nameOf(std::get<0>(info.param))) + "_" + nameOf(std::get<1>(info.param));
                         });

}  // namespace damaged_roads
