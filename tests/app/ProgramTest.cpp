// The corvane program run as people and the main-road command run it: a
// script in, the screen tree out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/preview/ConvertedPreviewPDF.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/uikit/Image.h"
#include "tests/app/HomeDamage.h"
#include "tests/app/RoadFixtures.h"
#include "tests/app/SignInScripts.h"
#include "tests/support/HostilePlists.h"
#include "tests/support/SearchSeeds.h"

namespace {

using corvane::test::MainRoadTest;
using corvane::test::OldMainRoadTest;
using corvane::test::ProgramRun;
using corvane::test::ProgramTest;
using corvane::test::shellQuote;

// With no stored server the old generation starts at once: its sign-in
// screen, which opens its server settings over itself at its first
// appearance.
const char* kPhoneTree =
    "Window (0,0,375,667) [key]\n"
    "  LayoutContainerView (0,0,375,667) <NavigationController>\n"
    "    View (0,0,375,667) <KMServerSettingsViewController>\n"
    "      KMNavigationBar (0,0,375,64)\n"
    "        View (0,63.5,1024,0.5)\n"
    "        View (10,20,40,44)\n"
    "          View (0,0,40,44)\n"
    "            Button (0,2,40,40) [image=back]\n"
    "        View (50,20,275,44)\n"
    "          Label (92.5,8.5,90,27) \"服务器设置\"\n"
    "      TextField (32,104,311,40) id=ipAddress\n"
    "        Label (0,0,98.24,40) \"服务器地址:  \"\n"
    "      ImageView (30,144,315,1)\n"
    "      TextField (32,175,311,40) id=korp \"9999\"\n"
    "        Label (0,0,100,40) \"应用端口:  \"\n"
    "      ImageView (30,215,315,1)\n"
    "      TextField (32,246,311,40) id=vlspformat \"9124\"\n"
    "        Label (0,0,100,40) \"数据端口:  \"\n"
    "      ImageView (30,286,315,1)\n"
    "      Button (30,337,315,44) \"确定\" [disabled]\n";
// What the launch logs with the plain package (it has no organisation's
// password key) on a device without biometry.
const char* kLaunchLog =
    "corvane: the package has no public_key.der (the organisation's password key): signing in with a password "
    "sends nothing\n"
    "不支持指纹识别\n";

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

// Every screen a run printed, in order.
std::vector<std::string> printedScreens(const std::string& out) {
  std::vector<std::string> screens;
  for (auto at = out.find("Window ("); at != std::string::npos;) {
    const auto next = out.find("\nWindow (", at);
    screens.push_back(out.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at));
    at = next == std::string::npos ? next : next + 1;
  }
  return screens;
}

// What each printed screen of a run must hold, one row per screen in order.
struct ScreenShows {
  const char* screen;
  std::vector<std::string> texts;
};
void expectScreensShow(const std::string& out, const std::vector<ScreenShows>& rows) {
  const auto screens = printedScreens(out);
  ASSERT_EQ(screens.size(), rows.size()) << out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].screen);
    for (const auto& text : rows[i].texts) EXPECT_NE(screens[i].find(text), std::string::npos) << text << "\n" << screens[i];
  }
}

// A folder's name holding a line feed, a line separator and a tab: every
// title shows them as their marks on its one line (the old browser's title
// drops the line feed, as it always has).
const char* kLaidOutName = "sub\ndir\u2028x\ty";
const char* kLaidOutShown = "sub<U+000A>dir<U+2028>x<U+0009>y";
const char* kOldTitleShown = "subdir<U+2028>x<U+0009>y";

using corvane::test::kNewSignInScript;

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
  ProgramRun r = run("--virtual-clock " + script("# the first screen\ndump\nwait 2\n\ndump\nquit\ndump\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string(kPhoneTree) + kPhoneTree) << "nothing after quit runs";
  EXPECT_EQ(r.err, kLaunchLog);
}

// Every cache the program makes is in its home: a run leaves the user's own
// folder as it found it. The faces' scan is the package's, made by the
// build: a fresh home's launch reads it where it lies, scans nothing into
// the home and writes nothing into the package.
TEST_F(ProgramTest, AFreshHomesRunScansNoFacesAndWritesNothingOutsideItsHome) {
  namespace fs = std::filesystem;
  const std::string user = dir.file("user");
  fs::create_directories(user);
  const auto packageFiles = [] {
    std::vector<std::tuple<std::string, std::uintmax_t, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(CORVANE_RESOURCES_DIR))
      files.emplace_back(entry.path(), entry.is_regular_file() ? entry.file_size() : 0, entry.last_write_time());
    std::sort(files.begin(), files.end());
    return files;
  };
  const auto scansIn = [](const std::string& folder) {
    std::size_t scans = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
      scans += entry.path().filename().string().find(".cache-") != std::string::npos ? 1 : 0;
    return scans;
  };
  ASSERT_EQ(scansIn(std::string(CORVANE_RESOURCES_DIR) + "/FaceCache"), 1u) << "the build scanned the faces";
  const auto packageBefore = packageFiles();
  for (const char* home : {"home", "home2"}) {
    SCOPED_TRACE(home);
    const ProgramRun r = run("--virtual-clock " + script("dump\n"), {}, home,
                             "env -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=" + shellQuote(user));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.out.find("<KMServerSettingsViewController>"), std::string::npos) << "the run drew text\n" << r.out;
    std::vector<std::string> outside;
    for (const auto& entry : fs::recursive_directory_iterator(user)) outside.push_back(entry.path());
    EXPECT_EQ(outside, std::vector<std::string>{});
    const std::string faces = dir.file(home) + "/Library/Caches/fontconfig";
    EXPECT_EQ(scansIn(faces), 0u) << "no scan of the faces in the home";
    EXPECT_EQ(fs::status(faces).permissions(), fs::perms::owner_all) << "the user's alone, should a scan go there";
  }
  EXPECT_EQ(packageFiles(), packageBefore) << "the package is only read";
}

// A settings file, the user defaults or the App Group's file that cannot be
// read is no file: the program starts as on a fresh device.
TEST_F(ProgramTest, AnUnreadableSettingsFileIsNoFile) {
  const std::string top = CORVANE_SOURCE_DIR;
  const std::string files[] = {
      "Documents/Data.txt", "Library/Preferences/com.corvane.client.plist",
      "AppGroups/group.com.corvane.client/Library/Preferences/group.com.corvane.client.plist"};
  const std::string contents[] = {corvane::test::binaryPlistWithNulInKey(),
                                  corvane::test::binaryPlistSharingWithoutBound(60),
                                  corvane::test::xmlPlistNested(200000)};
  // The plain package has no pictures: a fresh device's first screen with it.
  // On the virtual clock: the launch's animations end at once.
  const ProgramRun fresh =
      run("--virtual-clock --resources " + shellQuote(top + "/resources") + " " + script("dump\n"), {}, "home-fresh");
  ASSERT_EQ(fresh.status, 0) << fresh.err;
  ASSERT_EQ(fresh.out.rfind(std::string(kPhoneTree).substr(0, std::string(kPhoneTree).find("      KMNavigationBar")), 0), 0u)
      << fresh.out;
  int homes = 0;
  for (const auto& file : files) {
    for (const auto& bytes : contents) {
      SCOPED_TRACE(file + ", " + std::to_string(bytes.size()) + " bytes");
      const std::string home = "home-" + std::to_string(++homes);
      const std::string path = dir.file(home) + "/" + file;
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::ofstream(path, std::ios::binary) << bytes;
      ProgramRun r = run("--virtual-clock --resources " + shellQuote(top + "/resources") + " " + script("dump\n"), {}, home);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, fresh.out);
    }
  }
}

// Every launch saves the settings it has read: a file that would come out
// the same is left as it is (its inode and time), one that changes is
// replaced.
TEST_F(ProgramTest, ALaunchReplacesTheSettingsFileOnlyWhenItChanges) {
  const std::string args =
      "--virtual-clock --resources " + shellQuote(std::string(CORVANE_SOURCE_DIR) + "/resources") + " " + script("dump\n");
  const std::string path = dir.file("home") + "/Documents/Data.txt";
  auto stamp = [&path] {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return std::tuple(st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  };
  ASSERT_EQ(run(args).status, 0);
  const auto first = stamp();
  auto saved = ns::dictionaryWithContentsOfFile(path);
  ASSERT_TRUE(saved && saved->find("isAvailableNetwork"));
  ASSERT_EQ(run(args).status, 0);
  EXPECT_EQ(stamp(), first);

  // A key the launch keeps is missing: the file is written again, with it.
  saved->remove("isAvailableNetwork");
  ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(*saved), path));
  const auto edited = stamp();
  ASSERT_EQ(run(args).status, 0);
  EXPECT_NE(std::get<0>(stamp()), std::get<0>(edited));
  auto again = ns::dictionaryWithContentsOfFile(path);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->find("isAvailableNetwork"));
}


// The road takes a picture of the filled-in sign-in screen just before
// "tap 登录": the fresh screen's own configuration round must have ended by
// then (it used to come late and empty the account field).
TEST_F(MainRoadTest, SignsInThroughTheServerSettingsAndEndsWhereItClaims) {
  ProgramRun r = runRoad(road(), "home");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("generation: new\n"), std::string::npos) << r.out;
  const auto settings = r.out.find("<PXDServerSettingsViewController>");
  const auto signIn = r.out.find("<PXDLoginController>", settings == std::string::npos ? 0 : settings);
  const auto main = r.out.find("<openSplitViewController>", signIn == std::string::npos ? 0 : signIn);
  EXPECT_NE(settings, std::string::npos) << r.out;
  EXPECT_NE(signIn, std::string::npos) << "a fresh sign-in screen after the settings\n" << r.out;
  EXPECT_NE(main, std::string::npos) << "the signed-in interface last\n" << r.out;
  // Last, the sign-out on the me tab brings the sign-in screen back, and
  // the server was told.
  const auto signedOut = r.out.rfind("Window (");
  ASSERT_NE(signedOut, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("<PXDLoginController>", signedOut), std::string::npos) << r.out.substr(signedOut);
  EXPECT_EQ(r.out.find("PXDMainTabBar", signedOut), std::string::npos) << r.out.substr(signedOut);
  EXPECT_EQ(server->korp().requestsFor("/auth1", "logout").size(), 1u);
  EXPECT_GT(std::filesystem::file_size(shots + "/signed-out.png"), 1000u);
  // The trip to the background and back ends on the main tab interface.
  const auto back = r.out.rfind("Window (", signedOut - 1);
  EXPECT_NE(r.out.find("<PXDTabBarController>", back), std::string::npos) << r.out.substr(back);
  EXPECT_NE(r.out.find("PXDMainTabBarButton", back), std::string::npos) << r.out.substr(back);
  EXPECT_EQ(r.out.find("  TabBarButton", back), std::string::npos) << "only the custom bar's buttons\n"
                                                                       << r.out.substr(back);
  EXPECT_GT(back, main) << r.out;
  EXPECT_EQ(server->korp().requestsFor("/auth1", "getnew").size(), 1u);
  // Signed in, leaving and coming back each refresh the token, and each
  // answer came before time moved past its time-out.
  EXPECT_GE(server->korp().requestsFor("/auth1", "refreshtoken").size(), 2u);
  EXPECT_EQ(r.err.find("error -1001"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("alice-test-fixture-1"), std::string::npos) << "the password is never printed";
  for (const char* shot : {"/sign-in.png", "/signed-in.png"})
    EXPECT_GT(std::filesystem::file_size(shots + shot), 1000u) << shot;

  // The file opened in went through the share-in screen into alice's own
  // library, byte for byte, and the upload list shows it finished; then the
  // two pictures put into the photo library went, through the album picker,
  // into the folder the more menu made.
  const auto uploads = server->uploads();
  ASSERT_EQ(uploads.size(), 3u) << r.err;
  const std::string library = server->organisation().entryAtNamePath("Alice")->docid;
  auto trips = server->organisation().entryAtNamePath("Alice/Trips");
  ASSERT_TRUE(trips) << "the more menu's new folder";
  EXPECT_TRUE(trips->isFolder);
  EXPECT_EQ(server->vlsp().requestsFor("/dir", "create").size(), 1u);
  std::vector<corvane::test::TestCorvane::UploadRecord> sharedIn, intoTrips;
  for (const auto& u : uploads) {
    EXPECT_EQ(u.phase, corvane::test::TestCorvane::UploadPhase::Ended) << u.name;
    (u.parentDocid == trips->docid ? intoTrips : sharedIn).push_back(u);
  }
  ASSERT_EQ(sharedIn.size(), 1u);
  EXPECT_EQ(sharedIn[0].name, "uploads.png");
  EXPECT_EQ(sharedIn[0].parentDocid, library);
  EXPECT_TRUE(server->matchesUploadedContent(sharedIn[0].docid, shots + "/uploads.png"));
  // Sent with the file's own date, not 1 January 1970.
  const auto opened = ns::FileManager::defaultManager()->attributesOfItemAtPath_error(shots + "/uploads.png");
  ASSERT_TRUE(opened);
  EXPECT_EQ(sharedIn[0].clientMtime,
            static_cast<std::int64_t>(opened->get(ns::NSFileModificationDate).date().timeIntervalSince1970() * 1000000.0));
  ASSERT_EQ(intoTrips.size(), 2u);
  // Each picture byte for byte, whichever went first.
  for (const char* picture : {"/downloads.png", "/uploads.png"})
    EXPECT_TRUE(server->matchesUploadedContent(intoTrips[0].docid, shots + picture) ||
                server->matchesUploadedContent(intoTrips[1].docid, shots + picture))
        << picture;
  EXPECT_NE(intoTrips[0].name, intoTrips[1].name);
  // The folder's rows, printed before the 常用 tab, show both uploads.
  const auto recentTab = r.out.rfind("<PXDRecentFilesController>");
  ASSERT_NE(recentTab, std::string::npos) << r.out;
  const auto recentScreen = r.out.rfind("Window (", recentTab);
  ASSERT_NE(recentScreen, std::string::npos);
  const auto folderScreen = r.out.rfind("Window (", recentScreen - 1);
  ASSERT_NE(folderScreen, std::string::npos);
  const std::string folderTree = r.out.substr(folderScreen, recentScreen - folderScreen);
  EXPECT_NE(folderTree.find("\"Trips\""), std::string::npos) << folderTree;
  for (const auto& u : intoTrips) EXPECT_NE(folderTree.find("\"" + u.name + "\""), std::string::npos) << u.name;
  // Then the 常用 tab's recent page lists what the road opened, under today.
  const auto favouritesScreen = r.out.find("Window (", recentTab);
  ASSERT_NE(favouritesScreen, std::string::npos) << "the favourites page after the recent page\n"
                                                  << r.out.substr(recentScreen);
  const std::string recentTree = r.out.substr(recentScreen, favouritesScreen - recentScreen);
  for (const char* text : {"<PXDRecentFilesController>", "\"今天\"", "\"clip.mp4\"", "\"uploads.png\""})
    EXPECT_NE(recentTree.find(text), std::string::npos) << text << "\n" << recentTree;
  EXPECT_EQ(recentTree.find("没有最近文件"), std::string::npos) << recentTree;
  EXPECT_GT(std::filesystem::file_size(shots + "/recent.png"), 1000u);
  // Last, its favourites page lists alice's favourite from the server.
  EXPECT_EQ(r.out.rfind("Window (", signedOut - 1), favouritesScreen) << "the favourites page printed last before the sign-out";
  const std::string favouritesTree = r.out.substr(favouritesScreen, signedOut - favouritesScreen);
  for (const char* text : {"<PXDFavoriteController>", "\"plan.docx\""})
    EXPECT_NE(favouritesTree.find(text), std::string::npos) << text << "\n" << favouritesTree;
  EXPECT_EQ(favouritesTree.find("<PXDRecentFilesController>"), std::string::npos) << favouritesTree;
  EXPECT_GE(server->vlsp().requestsFor("/favorites", "list").size(), 1u);
  EXPECT_GT(std::filesystem::file_size(shots + "/favourites.png"), 1000u);
  // The uploaded picture opened from the library in the gallery, which
  // asked the server for its rendition.
  const auto gallery = r.out.find("<PXDPreviewViewController>");
  ASSERT_NE(gallery, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"1 of 1 uploads.png\"", gallery), std::string::npos) << r.out.substr(gallery);
  EXPECT_NE(r.out.find("PXDFileCell", gallery), std::string::npos) << r.out.substr(gallery);
  EXPECT_GE(server->vlsp().requestsFor("/file", "thumbnail").size(), 1u);
  EXPECT_GT(std::filesystem::file_size(shots + "/gallery.png"), 1000u);
  // The stores, settings, thumbnails, share-in copies and upload parts the
  // run made are the user's alone, and so is the home that holds them.
  {
    namespace fs = std::filesystem;
    const fs::perms others = fs::perms::group_all | fs::perms::others_all;
    EXPECT_EQ(fs::status(dir.file("home")).permissions(), fs::perms::owner_all);
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir.file("home"))) {
      if (entry.is_symlink()) continue;
      EXPECT_EQ(entry.status().permissions() & others, fs::perms::none) << entry.path();
      files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_GT(files, 5u);
  }
  // The seeded video played online for the road's three seconds (and the
  // second its opening idles through): its tree shows the media's whole
  // length and the seconds played, and the media came from the file
  // service's play address.
  const auto player = r.out.find("<PXDAVPlayerController>");
  ASSERT_NE(player, std::string::npos) << r.out;
  const std::string playerTree = r.out.substr(player, r.out.find("Window (", player) - player);
  EXPECT_TRUE(playerTree.find("\"00:19\"") != std::string::npos || playerTree.find("\"00:20\"") != std::string::npos)
      << playerTree;
  EXPECT_TRUE(std::regex_search(playerTree, std::regex("\"00:0[1-4]\""))) << playerTree;
  EXPECT_GE(server->vlsp().requestsFor("/file", "play").size(), 1u);
  EXPECT_GT(back, player) << "the player closed onto the main interface";
  // The search from alice's library asked for the keyword and then for the
  // tag, both within the library, and listed the file each time.
  const auto searches = server->vlsp().requestsFor("/search", "search");
  ASSERT_EQ(searches.size(), 2u);
  EXPECT_EQ(searches[0].json["keys"].stringValue(), "plan");
  EXPECT_EQ(searches[1].json["tags"], ns::Value(ns::Array{ns::Value(corvane::test::kSearchRoadTag)}));
  for (const auto& s : searches) EXPECT_EQ(s.json["range"].array().size(), 1u);
  const auto tagHits = r.out.rfind("<PXDCategorySearchViewController>");
  ASSERT_NE(tagHits, std::string::npos);
  EXPECT_NE(r.out.find("\"plan.docx\"", tagHits), std::string::npos) << r.out.substr(tagHits);
  const auto finished = r.out.rfind("上传完成(1)");
  EXPECT_NE(finished, std::string::npos) << r.out;
  EXPECT_GT(finished, r.out.rfind("<PXDshareFileUploadViewController>")) << "the upload list after the share-in";

  // Each tab shows its icon above its title: the selected one in red, the
  // others in grey.
  auto screen = ui::Image::imageWithContentsOfFile(shots + "/signed-in.png");
  ASSERT_TRUE(screen) << "no picture of the main interface";
  const std::string backTree = r.out.substr(back, signedOut - back);
  const auto windows = framesOfTreeNodes(backTree, "Window");
  const auto tabs = framesOfTreeNodes(backTree, "PXDMainTabBarButton");
  ASSERT_EQ(windows.size(), 1u) << backTree;
  ASSERT_EQ(tabs.size(), 4u) << backTree;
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


// The old generation's screens with the same names: the library's row, the
// folder's title and row, the entry panel, the open screen and the
// transfer list's row.
TEST_F(OldMainRoadTest, NamesWithDirectionalControlsShowThemWrittenOutOnEveryScreen) {
  auto& org = server->organisation();
  const auto folder = org.addFolder(org.entryAtNamePath("Alice")->docid, "Q3\u2067plans");
  org.addFile(folder.docid, "invoice\u202Etxt.exe", "MZ");
  org.addFolder(org.entryAtNamePath("Alice")->docid, kLaidOutName);
  ProgramRun r = runRoad(
      "idle\n"
      "type text:请输入账号 alice\n"
      "type text:请输入密码 alice-test-fixture-1\n"
      "tap 登录\n"
      "idle\n"
      "tap text:Alice\nidle\n"
      "dump\n"
      "tap text:" + std::string(kLaidOutShown) + "\nidle\n"
      "dump\n"
      "back\nidle\n"
      "tap text:Q3<U+2067>plans\nidle\n"
      "dump\n"
      // Its entry panel; its "下载" puts it into the download list.
      "longpress text:invoice<U+202E>txt.exe\nidle\ntap 更多操作...\nidle\n"
      "dump\n"
      "panel 1\nidle\n"
      "tap 传输\nidle\n"
      "dump\n",
      "names");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  expectScreensShow(
      r.out, {{"the library's rows", {"Label (60,20,275,20) \"Q3<U+2067>plans\""}},
              {"the laid-out name's title", {std::string("\"") + kOldTitleShown + "\""}},
              {"the folder's title and rows", {"Button (27.5,11,140,22) \"Q3<U+2067>plans\"", "\"invoice<U+202E>txt.exe\""}},
              {"the entry panel", {"Label (65.25,3,210,22) \"invoice<U+202E>txt.exe\""}},
              {"the download list", {"<TransferViewController>", "\"invoice<U+202E>txt.exe\""}}});
  for (const char* raw : {"\u202E", "\u2067", "\u2028", "sub\\n", "x\\t"})
    EXPECT_EQ(r.out.find(raw), std::string::npos) << raw << "\n" << r.out;
}

TEST_F(OldMainRoadTest, PicksTheOldGenerationSignsInAndEndsOnTheOldMainInterface) {
  ProgramRun r = runRoad(road(), "home");
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_NE(r.out.find("generation: old\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("<PXD"), std::string::npos) << "no screen of the new generation\n" << r.out;
  // Every printed screen, in order.
  std::vector<std::string> dumps;
  std::vector<std::size_t> at;
  for (auto start = r.out.find("Window ("); start != std::string::npos;) {
    const auto next = r.out.find("\nWindow (", start);
    at.push_back(start);
    dumps.push_back(r.out.substr(start, next == std::string::npos ? std::string::npos : next + 1 - start));
    start = next == std::string::npos ? next : next + 1;
  }
  // The old sign-in, the old server settings over it, the sign-in again
  // once they closed, the old main interface, and then its documents tab
  // inside alice's folder.
  const auto documentsDump = std::find_if(dumps.begin(), dumps.end(), [](const std::string& d) {
    return d.find("\"readme.txt\"") != std::string::npos && d.find("\"Documents\"") != std::string::npos;
  });
  ASSERT_NE(documentsDump, dumps.end()) << r.out;
  const std::size_t documents = static_cast<std::size_t>(documentsDump - dumps.begin());
  ASSERT_GE(documents, 2u) << r.out;
  const auto signIn = r.out.find("<KMLoginController>");
  const auto settings = r.out.find("<KMServerSettingsViewController>", signIn == std::string::npos ? 0 : signIn);
  const auto browsed = at[documents], back = at[documents - 1], again = at[documents - 2];
  ASSERT_NE(signIn, std::string::npos) << r.out;
  ASSERT_NE(settings, std::string::npos) << r.out;
  EXPECT_GT(again, settings) << r.out;
  const std::string& afterSettings = dumps[documents - 2];
  EXPECT_NE(afterSettings.find("<KMLoginController>"), std::string::npos) << afterSettings;
  EXPECT_EQ(afterSettings.find("<KMServerSettingsViewController>"), std::string::npos) << afterSettings;
  EXPECT_NE(dumps[documents - 1].find("<KMTabBarController>"), std::string::npos) << r.out.substr(back);
  const std::string& folder = dumps[documents];
  EXPECT_NE(folder.find("<yvCategoryTableViewController>"), std::string::npos) << folder;
  EXPECT_GT(browsed, back);
  // The settings probed the server before they closed; one sign-in, with
  // account and password, opened the session.
  EXPECT_GE(server->korp().requestsFor("/auth1", "getconfig").size(), 2u);
  const auto signIns = server->korp().requestsFor("/auth1", "getnew");
  ASSERT_EQ(signIns.size(), 1u);
  EXPECT_EQ(signIns[0].json["account"].stringValue(), "alice");
  EXPECT_EQ(r.out.find("alice-test-fixture-1"), std::string::npos) << "the password is never printed";
  EXPECT_EQ(r.err.find("alice-test-fixture-1"), std::string::npos) << "the password is never logged";

  // "minutes.md" opened in the open screen from its download: its download
  // right, its metadata and its bytes from the storage service.
  ASSERT_EQ(dumps.size(), documents + 20) << r.out;
  const auto& org = server->organisation();
  const std::string& opened = dumps[documents + 1];
  EXPECT_NE(opened.find("<KMPhoneNewDetailViewController>"), std::string::npos) << opened;
  EXPECT_NE(opened.find("\"minutes.md\""), std::string::npos) << opened;
  EXPECT_NE(opened.find("\"选择其他方式打开\""), std::string::npos) << "no previewer for its type" << opened;
  // "readme.txt" in the old web preview: its page, run in the browser, asked
  // the file service for the document and shows its text.
  const std::string& previewed = dumps[documents + 2];
  EXPECT_NE(previewed.find("<KMPreviewWebViewController>"), std::string::npos) << previewed;
  EXPECT_NE(previewed.find("\"Welcome to the Corvane test organisation.\""), std::string::npos) << previewed;
  // In "Samples", "report.docx" converted on the device and "guide.pdf" show
  // their first pages' text in the old web preview.
  EXPECT_NE(dumps[documents + 3].find("\"report.docx\""), std::string::npos) << dumps[documents + 3];
  for (const auto& [index, text] : std::vector<std::pair<std::size_t, std::string>>{
           {documents + 4, "\"Quarterly report\""}, {documents + 5, "\"User guide\""}}) {
    EXPECT_NE(dumps[index].find("<KMPreviewWebViewController>"), std::string::npos) << dumps[index];
    EXPECT_NE(dumps[index].find(text), std::string::npos) << dumps[index];
  }
  // Every file downloaded: asked for with its right and metadata, then its
  // object fetched.
  const auto asked = [&](const corvane::test::TestServer& service, const std::string& docid, const char* path,
                         const char* method) {
    const auto requests = service.requestsFor(path, method);
    return std::count_if(requests.begin(), requests.end(),
                         [&](const auto& q) { return q.json["docid"].stringValue() == docid; });
  };
  for (const char* name : {"Alice/Documents/minutes.md", "Alice/Media/song.mp3", "Alice/Media/clip.mp4"}) {
    SCOPED_TRACE(name);
    const std::string docid = org.entryAtNamePath(name)->docid;
    EXPECT_GE(asked(server->vlsp(), docid, "/file", "metadata"), 1);
    EXPECT_GE(asked(server->korp(), docid, "/perm1", "check"), 1);
    EXPECT_EQ(asked(server->vlsp(), docid, "/file", "osdownload"), 1);
  }
  const auto storage = server->storage().requests();
  // The three downloads, the web preview page's own fetch of its text and
  // of the PDF, and the docx fetched once to be converted.
  EXPECT_EQ(std::count_if(storage.begin(), storage.end(), [](const auto& q) { return q.httpMethod == "GET"; }), 6);
  // The picture put into the photo library was uploaded into "Media" from
  // the album picker, and the folder's screen lists it: seven rows.
  std::vector<std::string> added;
  for (const auto& e : org.children(org.entryAtNamePath("Alice/Media")->docid))
    if (e.name.ends_with(".png") && e.name != "still.png") added.push_back(e.name);
  ASSERT_EQ(added.size(), 1u) << "one uploaded picture";
  const std::string& uploaded = dumps[documents + 7];
  EXPECT_NE(uploaded.find("\"" + added[0] + "\""), std::string::npos) << uploaded;
  EXPECT_EQ(framesOfTreeNodes(uploaded, "yvCategoryCell").size(), 7u) << uploaded;
  // Then the transfer tab, selected: the three downloads finished in the
  // download list, the picture's upload finished in the upload list.
  const std::string& transfers = dumps[documents + 8];
  EXPECT_NE(transfers.find("<TransferViewController>"), std::string::npos) << transfers;
  EXPECT_NE(transfers.find("\"传输\" [selected]"), std::string::npos) << transfers;
  EXPECT_NE(transfers.find("\"下载完成(3)\""), std::string::npos) << transfers;
  for (const char* name : {"\"minutes.md\"", "\"song.mp3\"", "\"clip.mp4\""})
    EXPECT_NE(transfers.find(name), std::string::npos) << name << transfers;
  const std::string& uploads = dumps[documents + 9];
  EXPECT_NE(uploads.find("<UploadViewController>"), std::string::npos) << uploads;
  EXPECT_NE(uploads.find("\"上传完成(1)\""), std::string::npos) << uploads;
  EXPECT_NE(uploads.find("\"" + added[0] + "\""), std::string::npos) << uploads;
  for (const char* shot : {"/old-sign-in.png", "/old-signed-in.png", "/old-browser.png", "/old-opened.png",
                           "/old-download.png", "/old-uploaded.png", "/old-transfers.png", "/old-uploads.png"})
    EXPECT_GT(std::filesystem::file_size(shots + shot), 1000u) << shot;
  // Then the deep link's block: the old message centre on the me tab,
  // showing the seeded message.
  const std::string& centreTree = dumps[documents + 10];
  EXPECT_NE(centreTree.find("<KMMessageNotificationController>"), std::string::npos) << centreTree;
  EXPECT_NE(centreTree.find("<MainNavigationController>"), std::string::npos) << centreTree;
  EXPECT_NE(centreTree.find("\"我的消息\""), std::string::npos) << centreTree;
  EXPECT_NE(centreTree.find("KMShareMessageCell"), std::string::npos) << centreTree;
  EXPECT_NE(centreTree.find("\"Bob给您共享了文档\""), std::string::npos) << centreTree;
  // The linked message's row (the first, below the 64-point bar, 140 high)
  // is highlighted; the table's white shows below it.
  auto picture = ui::Image::imageWithContentsOfFile(shots + "/old-message-centre.png");
  ASSERT_TRUE(picture);
  const double scale = picture->pixelWidth() / 375.0;
  auto pixelAt = [&](double x, double y) {
    return picture->colorAtPixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
  };
  const ui::Color row = pixelAt(8, 64 + 130), below = pixelAt(8, 64 + 200);
  EXPECT_NEAR(row.red() * 255, 244, 2);
  EXPECT_NEAR(row.green() * 255, 243, 2);
  EXPECT_NEAR(row.blue() * 255, 244, 2);
  EXPECT_NEAR(below.green() * 255, 255, 2);
  // Above the row's icon, unread mark, name and time nothing is drawn: its
  // hidden lines, of no frame, show nothing at its top left.
  int drawnAbove = 0;
  for (double y = 65; y < 64 + 10; y += 0.5)
    for (double x = 1; x < 240; x += 0.5) {
      const ui::Color c = pixelAt(x, y);
      if (std::abs(c.red() - row.red()) + std::abs(c.green() - row.green()) + std::abs(c.blue() - row.blue()) > 0.05)
        ++drawnAbove;
    }
  EXPECT_EQ(drawnAbove, 0);

  // Then the seeded video in the old online player, opened on the play
  // address its play information and streaming host gave (how far it has
  // played by then depends on the machine).
  const std::string& playerTree = dumps[documents + 11];
  EXPECT_NE(playerTree.find("<KMAVPlayerController>"), std::string::npos) << playerTree;
  EXPECT_NE(playerTree.find("KMAVPlayerView"), std::string::npos) << playerTree;
  EXPECT_NE(playerTree.find("\"marked.mp4\""), std::string::npos) << playerTree;
  const std::string marked = org.entryAtNamePath("Alice/Media/marked.mp4")->docid;
  const auto playInfo = server->vlsp().requestsFor("/file", "playinfo");
  EXPECT_TRUE(std::any_of(playInfo.begin(), playInfo.end(),
                          [&](const auto& q) { return q.json["docid"].stringValue() == marked; }));
  EXPECT_FALSE(server->korp().requestsFor("/redirect", "gethostinfo").empty());
  EXPECT_GT(std::filesystem::file_size(shots + "/old-player.png"), 1000u);

  // Then the search screen of "Media" with its hit for "song".
  const std::string& searchTree = dumps[documents + 12];
  EXPECT_NE(searchTree.find("<yvCategorySearchViewController>"), std::string::npos) << searchTree;
  EXPECT_NE(searchTree.find("\"song.mp3\""), std::string::npos) << searchTree;
  EXPECT_GT(std::filesystem::file_size(shots + "/old-search.png"), 1000u);

  // Then the entry actions back in "Documents": the rename on the server and
  // in the rows, the move, the copy back, then the delete of the copy.
  const std::string& renamed = dumps[documents + 13];
  EXPECT_NE(renamed.find("\"report.txt\""), std::string::npos) << renamed;
  EXPECT_EQ(renamed.find("\"readme.txt\""), std::string::npos) << renamed;
  const auto renames = server->vlsp().requestsFor("/file", "rename");
  ASSERT_EQ(renames.size(), 1u);
  EXPECT_EQ(renames[0].json["name"].stringValue(), "report.txt");
  // The move took it into the library "Alice"; the copy brought it back.
  const std::string& moved = dumps[documents + 14];
  EXPECT_EQ(moved.find("\"report.txt\""), std::string::npos) << moved;
  const std::string& copied = dumps[documents + 15];
  EXPECT_NE(copied.find("\"report.txt\""), std::string::npos) << copied;
  const auto moves = server->vlsp().requestsFor("/dir", "move");
  ASSERT_EQ(moves.size(), 1u);
  const auto copies = server->vlsp().requestsFor("/dir", "copy");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(org.entryAtNamePath("Alice/report.txt")) << "the moved file stays where it went";
  const std::string& deleted = dumps[documents + 16];
  EXPECT_EQ(deleted.find("\"report.txt\""), std::string::npos) << deleted;
  EXPECT_NE(deleted.find("\"plan.docx\""), std::string::npos) << deleted;
  EXPECT_FALSE(org.entryAtNamePath("Alice/Documents/report.txt"));
  EXPECT_FALSE(org.entryAtNamePath("Alice/Documents/readme.txt"));
  for (const char* shot : {"/old-renamed.png", "/old-moved.png", "/old-copied.png", "/old-deleted.png"})
    EXPECT_GT(std::filesystem::file_size(shots + shot), 1000u) << shot;

  // Last the local lock: set from the me tab's lock settings, asked again
  // by the return after more than a minute away, opened by the pattern;
  // then the sign-out, on the server too, back to the sign-in screen.
  const std::string& lockSettings = dumps[documents + 17];
  EXPECT_NE(lockSettings.find("<KMPassCodeTableViewController>"), std::string::npos) << lockSettings;
  EXPECT_NE(lockSettings.find("\"修改密码锁\""), std::string::npos) << lockSettings;
  const std::string& unlock = dumps[documents + 18];
  EXPECT_NE(unlock.find("<GXLockViewController>"), std::string::npos) << unlock;
  EXPECT_NE(unlock.find("GXLockView ("), std::string::npos) << unlock;
  const std::string& signedOut = dumps.back();
  EXPECT_NE(signedOut.find("<KMLoginController>"), std::string::npos) << signedOut;
  EXPECT_EQ(signedOut.find("<KMTabBarController>"), std::string::npos) << signedOut;
  EXPECT_EQ(server->korp().requestsFor("/auth1", "logout").size(), 1u);
  EXPECT_GT(std::filesystem::file_size(shots + "/old-signed-out.png"), 1000u);
}

// Saving a picture takes real time and changes nothing: with a picture after
// every dump the road still signs in, and each screen dumped after a picture
// is the one dumped before it.
TEST_F(MainRoadTest, PicturesChangeNothing) {
  std::string script;
  std::istringstream lines(road());
  int n = 0;
  for (std::string line; std::getline(lines, line);) {
    script += line + "\n";
    if (line == "dump") script += "png " + shots + "/" + std::to_string(++n) + ".png\ndump\n";
  }
  ProgramRun r = runRoad(script, "pictures");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_EQ(r.out.find("用户名不能为空"), std::string::npos) << r.out;
  // Every dump starts with the key window; each odd one must equal the next.
  std::vector<std::string> dumps;
  for (auto at = r.out.find("Window ("); at != std::string::npos;) {
    auto next = r.out.find("\nWindow (", at);
    std::string tree = r.out.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at);
    // The log lines of transfers are not the screen.
    std::string screen;
    std::istringstream in(tree);
    for (std::string l; std::getline(in, l);)
      if (l.rfind("URL task ", 0) != 0) screen += l + "\n";
    dumps.push_back(screen);
    at = next == std::string::npos ? next : next + 1;
  }
  ASSERT_EQ(dumps.size(), 2u * n) << r.out;
  for (std::size_t i = 0; i + 1 < dumps.size(); i += 2) EXPECT_EQ(dumps[i], dumps[i + 1]) << "dump " << i / 2 + 1;
}

// The album backup switched on in a process that nothing else has had ask
// for album access: the pictures an earlier run put into the library go
// into "我的相册".
TEST_F(MainRoadTest, TheAlbumBackupSwitchedOnInAFreshProcessUploadsTheLibrary) {
  const ProgramRun taken = runRoad("idle\npng " + shots + "/one.png\npng " + shots + "/two.png\nphotos " + shots +
                                       "/one.png " + shots + "/two.png\n",
                                   "album");
  ASSERT_EQ(taken.status, 0) << taken.err << taken.out;
  ProgramRun r = runRoad(std::string(kNewSignInScript) +
                             "tap 我的\nidle\ntap 设置\nidle\ntap 备份设置\nidle\n"
                             // The front-most switch first: the photos' is the second of two rows.
                             "toggle class:Switch#1\n"
                             "pick 确定\n"
                             "idle\nwait 2\nidle\n"
                             "dump\n",
                         "album");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  auto folder = server->organisation().entryAtNamePath("Alice/我的相册");
  ASSERT_TRUE(folder) << r.out;
  std::vector<corvane::test::TestCorvane::UploadRecord> intoFolder;
  for (const auto& u : server->uploads())
    if (u.parentDocid == folder->docid) intoFolder.push_back(u);
  ASSERT_EQ(intoFolder.size(), 2u) << r.err << r.out;
  for (const auto& u : intoFolder) {
    EXPECT_EQ(u.phase, corvane::test::TestCorvane::UploadPhase::Ended) << u.name;
    EXPECT_TRUE(server->matchesUploadedContent(u.docid, shots + "/one.png") ||
                server->matchesUploadedContent(u.docid, shots + "/two.png"))
        << u.name;
  }
  EXPECT_NE(intoFolder[0].name, intoFolder[1].name);
}

// A selection's download starts the transfer engine every tenth entry, so
// that the first files come while the rest are still being checked. The
// batch's 30th check is held (real time, well after the first kicks) until
// a file is asked for: a start kept until the batch ended never comes while
// the check waits, however fast the machine.
TEST_F(MainRoadTest, ASelectionsFirstFilesDownloadWhileTheRestAreStillChecked) {
  // One page of the folder's listing: "全选" takes them all.
  constexpr std::size_t kFiles = 60;
  constexpr std::size_t kHeldCheck = 30;
  auto& org = server->organisation();
  const std::string folder = org.addFolder(org.entryAtNamePath("Alice")->docid, "batch").docid;
  for (std::size_t i = 1; i <= kFiles; ++i)
    org.addFile(folder, "file" + std::to_string(i) + ".txt", "batch " + std::to_string(i) + "\n");
  auto checksSeen = std::make_shared<std::atomic<std::size_t>>(0);
  auto held = server->vlsp().hold("/file", "metadata", std::nullopt,
                                  [checksSeen](const corvane::test::ServerRequest&) { return ++*checksSeen == kHeldCheck; });
  auto road = std::async(std::launch::async, [&] {
    return runRoad(std::string(kNewSignInScript) +
                       "tap Alice\nidle\ntap path:0/0/2\ntap batch\nidle\n"
                       // Multi-select, all of them, the tool bar's panel and its download.
                       "tap path:0/0/0/0/0/1/3/0/0\ntap 全选\ntap 更多操作...\nidle\ntap tag:1\nidle\n",
                   "batch");
  });
  auto isFile = [](const corvane::test::ServerRequest& q) {
    return q.httpMethod == "GET" && q.path.rfind("/objects/", 0) == 0;
  };
  // Bounded in real time: a road whose engine never starts during the batch
  // is released after the bound, and fails below.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  if (held.waitUntilHeld(1, std::chrono::seconds(60))) {
    auto& storage = server->storage();
    for (std::size_t n = 1; std::chrono::steady_clock::now() < bound; ++n) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(bound - std::chrono::steady_clock::now());
      if (!storage.waitForRequests(n, left)) break;
      const auto asked = storage.requests();
      if (std::any_of(asked.begin(), asked.end(), isFile)) break;
    }
  }
  held.release();
  ProgramRun r = road.get();
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  // The batch checks each entry with its metadata request.
  std::vector<std::chrono::steady_clock::time_point> checks, files;
  for (const auto& q : server->vlsp().requests())
    if (q.path == "/v1/file" && q.apiMethod() == "metadata") checks.push_back(q.arrived);
  for (const auto& q : server->storage().requests())
    if (isFile(q)) files.push_back(q.arrived);
  ASSERT_EQ(checks.size(), kFiles) << r.err;
  ASSERT_FALSE(files.empty()) << r.err;
  EXPECT_LT(*std::min_element(files.begin(), files.end()), *std::max_element(checks.begin(), checks.end()))
      << "the first file was asked for only after the batch's last check";
}

// Names holding directional overrides and isolates, seen on the screens
// that show entry names: the folder's row and title, the file's row, its
// action panel and its properties, and its row in the download list. Every
// screen shows each control written out; none shows one raw.
TEST_F(MainRoadTest, NamesWithDirectionalControlsShowThemWrittenOutOnEveryScreen) {
  auto& org = server->organisation();
  const auto folder = org.addFolder(org.entryAtNamePath("Alice")->docid, "Q3\u2067plans");
  org.addFile(folder.docid, "invoice\u202Etxt.exe", "MZ");
  org.addFolder(org.entryAtNamePath("Alice")->docid, kLaidOutName);
  ProgramRun r = runRoad(std::string(kNewSignInScript) +
                             // The guide's last step over the library.
                             "tap Alice\nidle\ntap path:0/0/2\n"
                             "dump\n"
                             "tap " + std::string(kLaidOutShown) + "\nidle\n"
                             "dump\n"
                             "back\nidle\n"
                             "tap Q3<U+2067>plans\nidle\n"
                             "dump\n"
                             // The file's action panel, then its properties.
                             "tap tag:1234\nidle\n"
                             "dump\n"
                             "tap tag:13\nidle\n"
                             "dump\n"
                             "back\nidle\n"
                             // Downloaded from its panel, it shows in the download list.
                             "tap tag:1234\nidle\ntap tag:1\nidle\n"
                             "tap 传输\nidle\n"
                             "dump\n",
                         "names");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  expectScreensShow(
      r.out,
      {{"the library's rows", {"\"Q3<U+2067>plans\""}},
       {"the laid-out name's title", {"<PXDCategoryTableViewController>", std::string("\"") + kLaidOutShown + "\""}},
       {"the folder's title and rows",
        {"<PXDCategoryTableViewController>", "\"Q3<U+2067>plans\"", "\"invoice<U+202E>txt.exe\""}},
       {"the action panel", {"\"invoice<U+202E>txt.exe\""}},
       {"the properties screen",
        {"<PXDPropertyViewController>", "\"invoice<U+202E>txt.exe\"", "\"Alice/Q3<U+2067>plans/invoice<U+202E>txt.exe\""}},
       {"the download list", {"<PXDDownloadViewController>", "\"invoice<U+202E>txt.exe\""}}});
  for (const char* raw : {"\u202E", "\u2067", "\u2028", "sub\\n", "x\\t"})
    EXPECT_EQ(r.out.find(raw), std::string::npos) << raw << "\n" << r.out;
  // The server's entries keep their bytes: nothing was renamed.
  EXPECT_TRUE(org.entryAtNamePath("Alice/Q3\u2067plans/invoice\u202Etxt.exe"));
}

TEST_F(ProgramTest, TheLaunchAsksTheStoredServerWhichGenerationToStart) {
  std::string top = CORVANE_SOURCE_DIR;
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
    ProgramRun r = run("--virtual-clock --resources " + shellQuote(CORVANE_RESOURCES_DIR) + " " +
                           script("generation\nidle\ngeneration\n"),
                       {}, home);
    EXPECT_EQ(r.status, 0) << r.err;
    // Before "idle" the probe may or may not have been answered; after it, it has.
    EXPECT_TRUE(r.out.ends_with(c.printed)) << r.out;
    // The probe; either generation's sign-in screen then asks for the
    // configuration itself.
    EXPECT_GE(server.korp().requestsFor("/auth1", "getconfig").size(), 2u);
    auto saved = ns::dictionaryWithContentsOfFile(settings);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->get("isNewBigVersion"), ns::Value(c.saved));
  }
  ProgramRun r = run("--virtual-clock " + script("idle now\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("idle takes nothing"), std::string::npos) << r.err;
}

// The program lives on the real clock: "wait 1" takes a second. Asked for
// the virtual clock, an hour's wait is instant.
TEST_F(ProgramTest, TheClockIsRealUnlessTheVirtualOneIsAskedFor) {
  using Clock = std::chrono::steady_clock;
  auto started = Clock::now();
  ProgramRun r = run(script("wait 1\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_GE(Clock::now() - started, std::chrono::seconds(1));
  started = Clock::now();
  r = run("--virtual-clock " + script("wait 3600\ndump\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kPhoneTree);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(60));
}

// A server that takes the connection and never answers: "idle" waits for the
// launch probe's time-out (15 seconds of real time, nothing ends the wait
// sooner) and the program then goes on and quits cleanly.
TEST_F(ProgramTest, AServerThatNeverAnswersEndsInItsTimeOut) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    const int error = errno;
    ::close(fd);
    FAIL() << "the silent server cannot bind 127.0.0.1: " << std::strerror(error);
  }
  ASSERT_EQ(::listen(fd, 16), 0);  // the system accepts; nobody reads
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const int port = ntohs(addr.sin_port);
  std::filesystem::create_directories(dir.file("home") + "/Documents");
  ASSERT_TRUE(ns::writeToFile_atomically(
      ns::Value(ns::Dictionary{{"ip", "127.0.0.1"}, {"korp", port}, {"vlspformat", port}, {"UseHttps", false}}),
      dir.file("home") + "/Documents/Data.txt"));
  const auto started = std::chrono::steady_clock::now();
  ProgramRun r = run("--resources " + shellQuote(std::string(CORVANE_SOURCE_DIR) + "/resources"), "idle\ngeneration\nquit\n");
  const auto took = std::chrono::steady_clock::now() - started;
  ::close(fd);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "generation: old\n");
  EXPECT_NE(r.err.find("/v1/auth1 error -1001"), std::string::npos) << r.err;
  EXPECT_GE(took, std::chrono::seconds(15));
}

// Typed commands: while the program waits for the next line it goes on
// working. With standard input held open and nothing typed, the launch
// probe's answer is taken and the new generation's sign-in screen asks for
// the configuration itself; a line then still runs, and the end of the
// input ends the program.
TEST_F(ProgramTest, WorkGoesOnWhileTheNextTypedLineIsAwaited) {
  corvane::test::TestCorvaneOptions options;
  options.serverVersion = "6.0.10-20200101-1000";
  corvane::test::TestCorvane server(options);
  std::filesystem::create_directories(dir.file("home") + "/Documents");
  ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"ip", "127.0.0.1"},
                                                                  {"korp", server.korp().port()},
                                                                  {"vlspformat", server.vlsp().port()},
                                                                  {"UseHttps", false}}),
                                         dir.file("home") + "/Documents/Data.txt"));
  const std::string cmd = shellQuote(CORVANE_PROGRAM) + " --home " + shellQuote(dir.file("home")) +
                          " --resources " + shellQuote(CORVANE_RESOURCES_DIR) + " > " +
                          shellQuote(dir.file("stdout.txt")) + " 2> " + shellQuote(dir.file("stderr.txt"));
  FILE* input = popen(cmd.c_str(), "w");
  ASSERT_TRUE(input);
  auto configs = [&] { return server.korp().requestsFor("/auth1", "getconfig").size(); };
  for (std::size_t seen = 1; configs() < 2 && server.korp().waitForRequests(seen, std::chrono::seconds(30)); ++seen) {
  }
  EXPECT_GE(configs(), 2u) << "the probe's answer waited for a line";
  std::fputs("generation\n", input);
  const int st = pclose(input);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  std::ifstream out(dir.file("stdout.txt"));
  std::stringstream printed;
  printed << out.rdbuf();
  EXPECT_EQ(printed.str(), "generation: new\n");
}

// `quit` ends the program at once while its input stays open, and so does
// the end of the input: the exit waits for no further line. The wait for the
// exit has a bound far above what it takes, and the input is still open on
// this side when the program has gone.
TEST_F(ProgramTest, QuitEndsTheProgramAtOnceWhatTheInputDoes) {
  struct Case {
    const char* what;
    const char* typed;
    bool endInput;
    const char* printed;
  } cases[] = {
      {"quit with the input kept open", "quit\n", false, ""},
      {"quit after a step", "generation\nquit\n", false, "generation: old\n"},
      {"the end of the input", "generation\n", true, "generation: old\n"},
  };
  const std::string program = CORVANE_PROGRAM, home = dir.file("home"), out = dir.file("out.txt"),
                    err = dir.file("err.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int input[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args{program, "--home", home};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ASSERT_EQ(spawned, 0);
    const std::string typed = c.typed;
    ASSERT_EQ(::write(input[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    if (c.endInput) ::close(input[1]);

    auto exited = std::async(std::launch::async, [pid] {
      int status = 0;
      return ::waitpid(pid, &status, 0) == pid ? status : -1;
    });
    if (exited.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
      ::kill(pid, SIGKILL);
      exited.wait();
      if (!c.endInput) ::close(input[1]);
      FAIL() << "the program did not end while its input stayed open";
    }
    const int status = exited.get();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    if (!c.endInput) {
      // Still open here; only the reading end has gone, with the program.
      pollfd writing{input[1], POLLOUT, 0};
      ASSERT_EQ(::poll(&writing, 1, 0), 1);
      EXPECT_TRUE(writing.revents & POLLERR) << "someone still reads the input";
      ::close(input[1]);
    }
    std::ifstream printed(out);
    std::stringstream text;
    text << printed.rdbuf();
    EXPECT_EQ(text.str(), c.printed);
  }
}

TEST_F(ProgramTest, TheDeviceFollowsTheOptions) {
  ProgramRun r = run("--virtual-clock --device pad --size 1024x768 --scale 1 --language en-US " +
                     script("dump\npng " + dir.file("s.png") + "\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Window (0,0,1024,768) [key]\n"
                        "  LayoutContainerView (0,0,1024,768) <NavigationController>\n"
                        "    View (0,0,1024,768) <KMServerSettingsViewController>\n",
                        0),
            0u)
      << r.out;
  std::ifstream png(dir.file("s.png"), std::ios::binary);
  char magic[8] = {};
  png.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// The application takes only landscape on a pad: one whose screen is set
// upright shows its first screen turned, and its picture is turned too.
TEST_F(ProgramTest, APadSetUprightStartsInLandscape) {
  ProgramRun r = run("--virtual-clock --device pad --scale 1 " + script("dump\npng " + dir.file("s.png") + "\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Window (0,0,1024,768) [key]\n", 0), 0u) << r.out;
  auto picture = ui::Image::imageWithContentsOfFile(dir.file("s.png"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pixelWidth(), 1024);
  EXPECT_EQ(picture->pixelHeight(), 768);
}

TEST_F(ProgramTest, AFailingStepStopsAScriptButNotAPerson) {
  ProgramRun r = run("--virtual-clock " + script("dump\ntap \"Sign in\"\ndump\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kPhoneTree);
  EXPECT_NE(r.err.find("script.txt:2: nothing on screen matches the view showing \"Sign in\""), std::string::npos)
      << r.err;

  r = run("--virtual-clock", "tap \"Sign in\"\nfly\npick OK\ndump\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kPhoneTree);
  EXPECT_NE(r.err.find("<stdin>:1:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("<stdin>:2: unknown command \"fly\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("<stdin>:3:"), std::string::npos) << "no alert to pick from: " << r.err;
  EXPECT_EQ(r.err.find("unknown command \"pick\""), std::string::npos) << "the list verbs are there: " << r.err;
}

// The old screens' stand-in commands refuse to act on what is not there:
// each case stops its script at its line with the reason.
TEST_F(ProgramTest, ThePanelAndAlbumPickCommandsNeedTheirScreen) {
  struct Case {
    const char* line;
    const char* reason;
  } cases[] = {
      {"panel 1", "panel: no entry panel is open"},
      {"panel", "usage: panel INDEX"},
      {"panel one", "panel: 'one' is no position"},
      {"panel -1", "panel: '-1' is no position"},
      {"albumpick", "albumpick: no album picker is open"},
      {"albumpick all", "albumpick takes nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ProgramRun r = run("--virtual-clock " + script(std::string(c.line) + "\ndump\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "") << "the script stopped there";
    EXPECT_NE(r.err.find(std::string("script.txt:1: ") + c.reason), std::string::npos) << r.err;
  }
}

// ---------------------------------------------------------------- damaged homes

// Each file a signed-in run leaves in its home, damaged in each way before
// the next launch: what that launch shows first, what the local server is
// asked, and what stands in the file's place afterwards.
using corvane::test::Damage;
using corvane::test::garbageBytes;
using corvane::test::kDamages;
using corvane::test::nameOf;

enum class FileKind { Plist, Keychain, Store, Text };
// What the relaunch asks of the local server: nothing at all, nothing that
// needs a session, or the signed-in documents tab's libraries.
enum class Asked { Nothing, NoSession, Libraries };
// What may stand in the file's place afterwards: a new file of the
// program's own (or nothing), or what the test put there, untouched (a file
// the launch neither reads nor writes).
enum class Afterwards { OwnFile, Untouched };

struct HomeFileRow {
  const char* path;
  FileKind kind;
  const char* generation;  // as the "generation" command prints it
  const char* screen;      // a class the first screen shows
  Asked asked;
  Afterwards afterwards;
};
void PrintTo(const HomeFileRow& row, std::ostream* os) { *os << row.path; }

const HomeFileRow kHomeFiles[] = {
    // The ports are the settings file's: without them the server cannot be
    // asked, and the old generation, the flag's absent value, comes up.
    {"Documents/Data.txt", FileKind::Plist, "old", "<KMLoginController>", Asked::Nothing, Afterwards::OwnFile},
    {"Library/Preferences/com.corvane.client.plist", FileKind::Plist, "new", "<PXDCategoryTableViewController>",
     Asked::Libraries, Afterwards::OwnFile},
    {"AppGroups/group.com.corvane.client/Library/Preferences/group.com.corvane.client.plist", FileKind::Plist, "new",
     "<PXDCategoryTableViewController>", Asked::Libraries, Afterwards::OwnFile},
    // Without the token id there is no session to go on with.
    {"Library/Keychains/keychain.json", FileKind::Keychain, "new", "<PXDLoginController>", Asked::NoSession,
     Afterwards::OwnFile},
    {"Library/Keychains/keychain.lock", FileKind::Text, "new", "<PXDCategoryTableViewController>", Asked::Libraries,
     Afterwards::Untouched},
    {"Library/Preferences/.vendor-identifier", FileKind::Text, "new", "<PXDCategoryTableViewController>",
     Asked::Libraries, Afterwards::Untouched},
    {"Documents/FolderStruct.sqlite", FileKind::Store, "new", "<PXDCategoryTableViewController>", Asked::Libraries,
     Afterwards::OwnFile},
    // The server's address is only there: the generation last used comes up
    // with no server, at its server settings.
    {"Documents/UniversalMessage.sqlite", FileKind::Store, "new", "<PXDServerSettingsViewController>", Asked::Nothing,
     Afterwards::OwnFile},
};

// A valid file of its kind far larger than the program keeps.
std::string hugeFile(FileKind kind) {
  std::string text;
  if (kind == FileKind::Plist) {
    text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    for (int i = 0; text.size() < (6u << 20); ++i)
      text += "<key>k" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
    return text + "</dict></plist>\n";
  }
  if (kind == FileKind::Keychain) {
    text = "{\"format\":\"corvane-keychain\",\"version\":1,\"items\":[";
    for (int i = 0; text.size() < (6u << 20); ++i) text += (i ? "," : "") + std::string("{\"service\":\"s\"}");
    return text + "]}";
  }
  return garbageBytes(6u << 20);
}

std::string wrongTypes(FileKind kind) {
  switch (kind) {
    case FileKind::Plist:
      return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><string>bIsLogin</string>"
             "<true/></array></plist>\n";
    case FileKind::Keychain: return "[{\"items\":\"none\"},42]";
    case FileKind::Store: return "";  // the other store's database, put there by the test
    case FileKind::Text: return "not an identifier\n";
  }
  return "";
}

class DamagedHomeTest : public MainRoadTest, public testing::WithParamInterface<HomeFileRow> {
 protected:
  // A fresh sandbox signed in on the new generation, left by a run that
  // ended as a person's would.
  void signIn() {
    std::filesystem::create_directories(dir.file("signed-in") + "/Documents");
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(ns::Dictionary{{"ip", "127.0.0.1"},
                                                                    {"korp", server->korp().port()},
                                                                    {"vlspformat", server->vlsp().port()},
                                                                    {"UseHttps", true}}),
                                           dir.file("signed-in") + "/Documents/Data.txt"));
    const ProgramRun r = launch(std::string(kNewSignInScript) + "idle\ngeneration\ndump\n", "signed-in");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.out.find("<PXDCategoryTableViewController>"), std::string::npos) << r.out;
    ASSERT_TRUE(std::filesystem::is_regular_file(dir.file("signed-in") + "/" + GetParam().path))
        << "the run left no " << GetParam().path;
  }

  // The program on the virtual clock with the script; a launch that hangs
  // is ended after two minutes, and fails.
  ProgramRun launch(const std::string& script, const std::string& home) {
    return run("--virtual-clock --resources " + shellQuote(package) + " --script " +
                   shellQuote(write(home + ".txt", script)),
               {}, home, "SSL_CERT_FILE=" + shellQuote(ca) + " timeout 120");
  }

  void damage(const std::string& path, Damage d, const std::string& target) {
    namespace fs = std::filesystem;
    const FileKind kind = GetParam().kind;
    fs::remove(path);
    auto put = [&](const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; };
    switch (d) {
      case Damage::Empty: put(""); break;
      case Damage::Garbage: put(garbageBytes(3000)); break;
      case Damage::Huge: put(hugeFile(kind)); break;
      case Damage::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
      case Damage::Link: ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0); break;
      case Damage::LinkToFolder:
        fs::create_directories(target + "-folder");
        ASSERT_EQ(::symlink((target + "-folder").c_str(), path.c_str()), 0);
        break;
      case Damage::WrongTypes:
        if (kind != FileKind::Store) {
          put(wrongTypes(kind));
        } else {
          // The other store's database: its tables are no store's of this kind.
          const std::string name = fs::path(path).filename().string();
          const fs::path other = fs::path(path).parent_path() / (name.starts_with("FolderStruct.sqlite")
                                                                      ? "UniversalMessage.sqlite"
                                                                      : "FolderStruct.sqlite");
          fs::copy_file(other, path);
        }
        break;
    }
  }
};

TEST_P(DamagedHomeTest, TheNextLaunchTakesItAsUnreadableAndKeepsNothingOfIt) {
  namespace fs = std::filesystem;
  const HomeFileRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(signIn());
  // What a link in the file's place points at: outside the home, readable
  // by nobody, and never to be read, copied or changed.
  const std::string target = dir.file("elsewhere.txt");
  std::ofstream(target) << "not the program's";
  fs::permissions(target, fs::perms::none);
  for (Damage d : kDamages) {
    SCOPED_TRACE(std::string(row.path) + ", " + nameOf(d));
    const std::string home = std::string("home-") + std::to_string(static_cast<int>(d));
    fs::copy(dir.file("signed-in"), dir.file(home), fs::copy_options::recursive);
    const std::string path = dir.file(home) + "/" + row.path;
    ASSERT_NO_FATAL_FAILURE(damage(path, d, target));
    struct stat put {};
    ASSERT_EQ(::lstat(path.c_str(), &put), 0);
    server->korp().clearRequests();
    server->vlsp().clearRequests();

    const ProgramRun r = launch("idle\ngeneration\ndump\n", home);
    ASSERT_EQ(r.status, 0) << "the launch did not end\n" << r.err;
    EXPECT_NE(r.out.find(std::string("generation: ") + row.generation), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(row.screen), std::string::npos) << r.out;

    // Every request names its host; the server refuses (and this test
    // fails on) anything it would not answer.
    EXPECT_FALSE(std::regex_search(r.err, std::regex(R"(URL task \d+: [A-Z]+ :)"))) << r.err;
    const auto korp = server->korp().requests();
    const auto libraries = server->korp().requestsFor("/entrydoc");
    switch (row.asked) {
      case Asked::Nothing:
        EXPECT_TRUE(korp.empty() && server->vlsp().requests().empty()) << korp.size() << " requests";
        break;
      case Asked::NoSession:
        for (const auto& request : korp) EXPECT_EQ(request.queryValue("tokenid"), "") << request.target;
        EXPECT_TRUE(server->vlsp().requests().empty());
        break;
      case Asked::Libraries: EXPECT_FALSE(libraries.empty()) << "the documents tab asked for nothing"; break;
    }

    // Afterwards the place holds a regular file only its owner may read (or
    // nothing), never a pipe or a link; or, for a file the launch does not
    // touch, what was put there.
    struct stat after {};
    const bool there = ::lstat(path.c_str(), &after) == 0;
    if (row.afterwards == Afterwards::Untouched) {
      ASSERT_TRUE(there);
      EXPECT_EQ(after.st_ino, put.st_ino);
      EXPECT_EQ(after.st_mode & S_IFMT, put.st_mode & S_IFMT);
    } else if (there) {
      EXPECT_TRUE(S_ISREG(after.st_mode)) << std::oct << after.st_mode;
      EXPECT_EQ(after.st_mode & 07777, 0600u) << std::oct << (after.st_mode & 07777);
      if (row.kind != FileKind::Store) {
        EXPECT_LE(after.st_size, 4 << 20) << "the huge file is not kept";
      }
    }
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::none);
    if (d == Damage::LinkToFolder) EXPECT_TRUE(fs::is_empty(target + "-folder")) << "nothing goes through the link";
    fs::permissions(target, fs::perms::owner_read);
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not the program's");
    fs::permissions(target, fs::perms::none);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedHomeTest, testing::ValuesIn(kHomeFiles), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.path; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// What the program kept in its caches and its temporary folder on a road that opens an office
// document (its converted copy, the viewer's compiled scripts, whatever else
// it keeps there), every file of it damaged in one way before the next
// launch: the road that opens the document again shows it, the copy is
// made again, what a link named is neither read nor changed, and no run
// takes the memory a damaged file could make it take. The files are found
// as the program left them, so a new one joins by itself. Left out: the
// face cache (the start tests damage it) and the converter's own slots.
class DamagedCacheTest : public MainRoadTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedCacheTest, TheRoadThatOpensAnOfficeDocumentShowsItAgain) {
  namespace fs = std::filesystem;
  const ProgramRun made = runRoad(std::string(kNewSignInScript) + "idle\ntap Alice\nidle\ntap path:0/0/2\n"
                                  "tap Samples\nidle\ntap report.docx\nidle\nexpect \"Quarterly report\"\n", "home");
  ASSERT_EQ(made.status, 0) << made.err << made.out;
  const auto kept = corvane::test::keptFiles(dir.file("home"), dir.file("elsewhere"));
  const auto copy = std::find_if(kept.begin(), kept.end(), [](const corvane::test::KeptFile& k) {
    return fs::path(k.path).parent_path().filename() == ConvertedPreviewPDF::kCacheType;
  });
  ASSERT_NE(copy, kept.end()) << "the road kept the document's copy";
  ASSERT_GT(kept.size(), 1u) << "the road kept the viewer's compiled scripts too";
  for (const auto& k : kept) ASSERT_NO_FATAL_FAILURE(corvane::test::damage(k, GetParam())) << k.path;
  const ProgramRun r = runOn(
      "idle\ntap Alice\nidle\ntap Samples\nidle\ntap report.docx\nidle\ndump\nexpect \"Quarterly report\"\n", "home");
  ASSERT_EQ(r.status, 0) << "the road did not end where it should\n" << r.err << r.out;
  EXPECT_EQ(fs::symlink_status(copy->path).type(), fs::file_type::regular);
  EXPECT_EQ(fs::file_size(copy->path), copy->bytes.size()) << "the copy is made again";
  for (const auto& k : kept) corvane::test::expectElsewhereUntouched(k, GetParam());
  // The most any one program of the runs took: a file read whole would take its gigabyte.
  rusage used {};
  ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &used), 0);
  EXPECT_LT(used.ru_maxrss, 768L << 10) << "KiB";
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedCacheTest, testing::ValuesIn(kDamages),
                         [](const auto& info) { return corvane::test::testNameOf(nameOf(info.param)); });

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
