// The fault matrix over the roads of both generations (FaultMatrix.h). One
// test a road and a fault; each runs the road's cells of that fault. By
// default a route's cells are run by the first road that asks it, so that
// every route meets every fault once (what CI runs); with
// CORVANE_FAULT_MATRIX=full every road runs every route it asks
// (tools/fault-matrix).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tests/matrix/FaultMatrix.h"
#include "tests/matrix/Roads.h"
#include "tests/support/CorvaneRoutes.h"

namespace {

using namespace corvane::test;

const std::vector<RoadKind>& roads() {
  static const std::vector<RoadKind> all = [] {
    std::vector<RoadKind> list = newGenerationRoads();
    for (RoadKind& road : oldGenerationRoads()) list.push_back(std::move(road));
    for (RoadKind& road : screenRoads()) list.push_back(std::move(road));
    for (RoadKind& road : vlspFeatureRoads()) list.push_back(std::move(road));
    return list;
  }();
  return all;
}

// The cells that fail on the program as it stands, each with the failure
// it shows. A cell listed here that holds fails the matrix: take it off.
const std::vector<OpenCell> kOpenCells = {
    {"old-online-play", "vlsp /file metadata", "empty", "the old metadata read (KMData's twin of the new one), answered 200 with no body, stops the play with nothing told"},
    {"old-preview", "vlsp /file metadata", "empty", "the old metadata read (KMData's twin of the new one), answered 200 with no body, stops the opening with nothing told"},
    {"old-cloud-register", "cloud /user/registed", "empty", "an answer with neither an error text nor a token changes nothing, by the form's own rules: nothing told"},
    {"old-cloud-register", "cloud /user/registed", "emptyobj", "an answer with neither an error text nor a token changes nothing, by the form's own rules: nothing told"},
    {"old-cloud-register", "cloud /user/registed", "errcode", "an answer with neither an error text nor a token changes nothing, by the form's own rules: nothing told"},
    {"old-cloud-register", "cloud /user/registed", "html", "an answer with neither an error text nor a token changes nothing, by the form's own rules: nothing told"},
    {"old-cloud-register", "cloud /user/registed", "ok404006", "an answer with neither an error text nor a token changes nothing, by the form's own rules: nothing told"},
    {"old-cloud-password-reset", "cloud /api/user/findpassword", "empty", "an answer with neither a known error text nor a uuid changes nothing, by the form's own rules: nothing told"},
    {"old-cloud-password-reset", "cloud /api/user/findpassword", "emptyobj", "an answer with neither a known error text nor a uuid changes nothing, by the form's own rules: nothing told"},
    {"old-cloud-password-reset", "cloud /api/user/findpassword", "errcode", "an answer with neither a known error text nor a uuid changes nothing, by the form's own rules: nothing told"},
    {"old-cloud-password-reset", "cloud /api/user/findpassword", "html", "an answer with neither a known error text nor a uuid changes nothing, by the form's own rules: nothing told"},
    {"old-cloud-password-reset", "cloud /api/user/findpassword", "ok404006", "an answer with neither a known error text nor a uuid changes nothing, by the form's own rules: nothing told"},
    {"new-album-backup-switched-on", "korp /user get", "empty", "the account check before the backup, its record answered 200 with no body, ends the switching on with nothing told"},
    {"new-album-backup-switched-on", "vlsp /dir list", "cut", "the backup folder's listing failing on the way is mapped as a browser's listing, which tells nothing off a browser"},
    {"new-album-backup-switched-on", "vlsp /dir list", "noanswer", "the backup folder's listing failing on the way is mapped as a browser's listing, which tells nothing off a browser"},
    {"new-album-backup-switched-on", "vlsp /dir list", "reset", "the backup folder's listing failing on the way is mapped as a browser's listing, which tells nothing off a browser"},
    {"new-comments", "vlsp /file getcomment", "empty", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-comments", "vlsp /file submitcomment", "empty", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-comments", "vlsp /file submitcomment", "emptyobj", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-comments", "vlsp /file submitcomment", "errcode", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-comments", "vlsp /file submitcomment", "ok404006", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-copy", "vlsp /dir copy", "empty", "told done without a byte-identical file"},
    {"new-copy", "vlsp /dir copy", "emptyobj", "told done without a byte-identical file"},
    {"new-delete", "vlsp /file delete", "e404006", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-delete", "vlsp /file delete", "empty", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-delete", "vlsp /file delete", "emptyobj", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-delete", "vlsp /file delete", "ok404006", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-favourite-add", "vlsp /favorites add", "empty", "told done without a byte-identical file"},
    {"new-favourite-add", "vlsp /favorites add", "emptyobj", "told done without a byte-identical file"},
    {"new-file-tags", "vlsp /file addtag", "empty", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-file-tags", "vlsp /file addtag", "emptyobj", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-file-tags", "vlsp /file attribute", "empty", "not done (in Documents, 2/5 steps, waited for the tags screen) and nothing told"},
    {"new-file-tags", "vlsp /file attribute", "emptyobj", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-file-tags", "vlsp /file attribute", "errcode", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-file-tags", "vlsp /file attribute", "ok404006", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-file-tags", "vlsp /file deletetag", "empty", "not done (in Documents, 5/5 steps) and nothing told"},
    {"new-file-tags", "vlsp /file deletetag", "emptyobj", "not done (in Documents, 5/5 steps) and nothing told"},
    {"new-folder-tags", "vlsp /dir addtag", "empty", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-folder-tags", "vlsp /dir addtag", "emptyobj", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-folder-tags", "vlsp /dir attribute", "empty", "not done (in Documents, 2/5 steps, waited for the tags screen) and nothing told"},
    {"new-folder-tags", "vlsp /dir attribute", "emptyobj", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-folder-tags", "vlsp /dir attribute", "errcode", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-folder-tags", "vlsp /dir attribute", "ok404006", "not done (in Documents, 4/5 steps, waited for the tag added) and nothing told"},
    {"new-folder-tags", "vlsp /dir deletetag", "empty", "not done (in Documents, 5/5 steps) and nothing told"},
    {"new-folder-tags", "vlsp /dir deletetag", "emptyobj", "not done (in Documents, 5/5 steps) and nothing told"},
    {"new-move", "vlsp /dir move", "empty", "not done (in Documents, 5/5 steps) and nothing told"},
    {"new-move", "vlsp /dir move", "emptyobj", "not done (in Documents, 5/5 steps) and nothing told"},
    {"new-recycle-delete", "vlsp /recycle delete", "empty", "not done (4/4 steps, in the library's bin, entry listed [readme.txt]) and nothing told"},
    {"new-recycle-delete", "vlsp /recycle delete", "emptyobj", "not done (4/4 steps, in the library's bin, entry listed [readme.txt]) and nothing told"},
    {"new-rename", "korp /autolock getlockinfo", "empty", "not done (in Documents, 1/3 steps, waited for the panel with the lock state) and nothing told"},
    {"new-rename", "vlsp /file rename", "empty", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-rename", "vlsp /file rename", "emptyobj", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-rename", "vlsp /file rename", "html", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-rename", "vlsp /file rename", "xml", "not done (in Documents, 3/3 steps) and nothing told"},
    {"new-tags-of-two", "vlsp /dir addtags", "empty", "told done without a byte-identical file"},
    {"new-tags-of-two", "vlsp /dir addtags", "emptyobj", "told done without a byte-identical file"},
    {"new-tags-of-two", "vlsp /file addtags", "empty", "told done without a byte-identical file"},
    {"new-tags-of-two", "vlsp /file addtags", "emptyobj", "told done without a byte-identical file"},
};

// Cells that hang the test process on the program as it stands, or hold
// it for minutes, so that they are not run (what they showed): each is a
// fault to mend. The matrix reports them, as open cells, and runs the rest.
const std::vector<OpenCell> kCellsNotRun = {
};

// Cells that fail in some runs and hold in others on the program as it
// stands (what they showed when they failed): neither outcome fails the
// matrix. A cell that holds in every run of tools/fault-matrix goes; one
// that fails in every run moves to kOpenCells.
const std::vector<OpenCell> kUnstableCells = {
};

// Routes of the tables that no road of the matrix asks yet: each needs a
// road. A route listed here that a road asks fails the matrix: take it off.
const std::vector<const char*> kRoutesWithoutRoad = {
    "cloud /user/getuserop",
    "korp /auth getoauthinfo",
    "korp /auth servertime",
    "korp /auth1 getbythirdparty",
    "korp /auth1 getbyticket",
    "korp /auth1 getextappinfo",
    "korp /auth1 getvcode",
    "korp /auth1 logout",
    "korp /auth1 modifypassword",
    "korp /auth1 revoketoken",
    "korp /auth1 sendauthvcode",
    "korp /auth1 validatesecuritydevice",
    "korp /autolock getdirlockinfo",
    "korp /autolock trylock",
    "korp /autolock unlock",
    "korp /config getdocwatermarkconfig",
    "korp /config getoemconfigbysection",
    "korp /department getroots",
    "korp /department getsubdeps",
    "korp /department getsubusers",
    "korp /department search",
    "korp /device onerasesuc",
    "korp /entrydoc getbytype",
    "korp /entrydoc getdoctype",
    "korp /entrydoc getviews",
    "korp /message read2",
    "korp /owner check",
    "korp /owner get",
    "korp /owner set",
    "korp /perm1 get",
    "korp /perm1 getexternallinktemplate",
    "korp /perm1 getinternallinktemplate",
    "korp /perm1 set",
    "korp /perm2 get",
    "korp /perm2 set",
    "korp /ping",
    "korp /quota getuserquota",
    "korp /update download",
    "korp /user agreedtotermsofuse",
    "storage GET /watermark/*",
    "vlsp /dir getwatermarkconfig",
    "vlsp /dir setwatermarkconfig",
    "vlsp /dir size",
    "vlsp /file convertpath",
    "vlsp /file deletecomment",
    "vlsp /file getwatermarkconfig",
    "vlsp /file setwatermarkconfig",
    "vlsp /link close",
    "vlsp /link getdetail",
    "vlsp /link open",
    "vlsp /link set",
    "vlsp /link setperm",
    "vlsp /link settime",
    "vlsp /ping",
    "vlsp /recycle getsuggestname",
    "vlsp /recycle restore",
};

bool fullMatrix() {
  const char* mode = std::getenv("CORVANE_FAULT_MATRIX");
  return mode && std::string(mode) == "full";
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += "\n    " + line;
  return out;
}

// Every route of the tables by name, with its service and row.
const std::map<std::string, std::pair<std::string, RouteRule>>& routesByName() {
  static const auto all = [] {
    std::map<std::string, std::pair<std::string, RouteRule>> byName;
    for (auto& [service, table] : everyServiceRoutes())
      for (RouteRule& row : table.rows()) byName.emplace(matrixRouteName(service, row), std::make_pair(service, row));
    return byName;
  }();
  return all;
}

const OpenCell* cellIn(const std::vector<OpenCell>& list, const std::string& road, const std::string& route,
                      const std::string& fault) {
  for (const OpenCell& cell : list)
    if (road == cell.road && route == cell.route && fault == cell.fault) return &cell;
  return nullptr;
}

// A failing cell as a row of kOpenCells, appended to the file that
// CORVANE_FAULT_MATRIX_REPORT names (tools/fault-matrix reads it).
void reportCell(const std::string& road, const std::string& route, const std::string& fault,
                const std::vector<std::string>& broken) {
  const char* path = std::getenv("CORVANE_FAULT_MATRIX_REPORT");
  if (!path) return;
  std::string seen;
  for (std::size_t i = 0; i < broken.size() && i < 3; ++i) seen += (i ? "; " : "") + broken[i];
  if (broken.size() > 3) seen += "; ...";
  std::ofstream(path, std::ios::app) << "    {\"" << road << "\", \"" << route << "\", \"" << fault << "\", \""
                                     << seen << "\"},\n";
}

// The routes a road asks without a fault. Every test of the cross-section
// needs those of the roads before its own: each is run once for this build
// of the matrix, and what it asked is kept beside the program for the
// other tests (each its own process).
std::set<std::string> reachedWithoutAFault(const RoadKind& road) {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  const auto stamp = static_cast<std::uint64_t>(
      ec ? 0 : std::filesystem::last_write_time(program, ec).time_since_epoch().count());
  const std::filesystem::path kept =
      program.parent_path() / "fault-matrix-reach" / std::to_string(stamp) / (std::string(road.name) + ".txt");
  std::set<std::string> reached;
  if (std::ifstream in(kept); !ec && in) {
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) reached.insert(line);
    if (!reached.empty()) return reached;
  }
  CleanRun clean = runClean(road);
  if (!clean.broken.empty() || ec) return clean.reached;
  std::filesystem::create_directories(kept.parent_path(), ec);
  const std::filesystem::path partial = kept.string() + "." + std::to_string(::getpid());
  {
    std::ofstream out(partial);
    for (const auto& route : clean.reached) out << route << "\n";
  }
  std::filesystem::rename(partial, kept, ec);
  return clean.reached;
}

class FaultMatrixTest : public testing::TestWithParam<std::tuple<std::size_t, AnswerFaultRow>> {};

// The routes of `reached` whose cells the road runs with the fault: in the
// cross-section only those no earlier road asks. A route of no table stays,
// for the test to name.
std::set<std::string> cellRoutes(std::size_t index, AnswerFault fault, std::set<std::string> reached) {
  if (!fullMatrix())
    for (std::size_t earlier = 0; earlier < index; ++earlier)
      for (const std::string& route : reachedWithoutAFault(roads()[earlier])) reached.erase(route);
  std::erase_if(reached, [fault](const std::string& route) {
    const auto found = routesByName().find(route);
    return found != routesByName().end() && !faultBelongs(fault, found->second.first, found->second.second);
  });
  return reached;
}

TEST_P(FaultMatrixTest, EveryCellHolds) {
  const auto& [index, fault] = GetParam();
  const RoadKind& road = roads().at(index);
  // A road without a cell of this fault runs nothing more than its run
  // without a fault, which FaultMatrixReach holds to.
  if (!fullMatrix() && cellRoutes(index, fault.fault, reachedWithoutAFault(road)).empty())
    GTEST_SKIP() << "every route of " << road.name << " the fault belongs to is met by an earlier road";
  const CleanRun clean = runClean(road);
  ASSERT_TRUE(clean.broken.empty()) << road.name << " without a fault:" << joined(clean.broken);
  for (const std::string& route : cellRoutes(index, fault.fault, clean.reached)) {
    ASSERT_NE(routesByName().find(route), routesByName().end()) << route;
    if (const OpenCell* notRun = cellIn(kCellsNotRun, road.name, route, fault.stem)) {
      reportCell(road.name, route, fault.stem, {std::string("not run: ") + notRun->seen});
      continue;
    }
    const std::vector<std::string> broken = runCell(road, clean, route, fault.fault);
    const OpenCell* open = cellIn(kOpenCells, road.name, route, fault.stem);
    if (cellIn(kUnstableCells, road.name, route, fault.stem)) {
      if (!broken.empty()) reportCell(road.name, route, fault.stem, broken);
      continue;
    }
    if (broken.empty() && open)
      ADD_FAILURE() << "open cell now holds, take it off the list: " << road.name << " / " << route << " / "
                    << fault.stem;
    else if (!broken.empty() && !open)
      ADD_FAILURE() << road.name << " / " << route << " / " << fault.stem << ":" << joined(broken);
    if (!broken.empty()) reportCell(road.name, route, fault.stem, broken);
  }
}

std::vector<std::size_t> roadIndices() {
  std::vector<std::size_t> all;
  for (std::size_t i = 0; i < roads().size(); ++i) all.push_back(i);
  return all;
}

INSTANTIATE_TEST_SUITE_P(Cells, FaultMatrixTest,
                         testing::Combine(testing::ValuesIn(roadIndices()), testing::ValuesIn(kAnswerFaults)),
                         [](const auto& info) {
                           std::string name = std::string(roads()[std::get<0>(info.param)].name) + "_" +
                                              std::get<1>(info.param).stem;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// Every route of the tables is asked by some road, so that the matrix
// reaches it: a route without a road fails here until it has one.
TEST(FaultMatrixReach, EveryRouteOfTheTablesIsAskedBySomeRoad) {
  std::set<std::string> reached;
  for (const RoadKind& road : roads()) {
    const CleanRun clean = runClean(road);
    EXPECT_TRUE(clean.broken.empty()) << road.name << " without a fault:" << joined(clean.broken);
    reached.insert(clean.reached.begin(), clean.reached.end());
  }
  std::set<std::string> listed;
  for (const char* route : kRoutesWithoutRoad) {
    listed.insert(route);
    EXPECT_TRUE(routesByName().count(route)) << "no route " << route << " in the tables";
    EXPECT_FALSE(reached.count(route)) << route << " is asked by a road now: take it off the list";
  }
  std::string unlisted;
  for (const auto& [route, row] : routesByName())
    if (!reached.count(route) && !listed.count(route)) unlisted += "\n    \"" + route + "\",";
  EXPECT_TRUE(unlisted.empty()) << "routes no road asks:" << unlisted;
}

// Every open cell names a road, a route and a fault of the matrix.
TEST(FaultMatrixReach, OpenCellsNameCellsOfTheMatrix) {
  std::vector<OpenCell> all = kOpenCells;
  all.insert(all.end(), kUnstableCells.begin(), kUnstableCells.end());
  all.insert(all.end(), kCellsNotRun.begin(), kCellsNotRun.end());
  for (const OpenCell& cell : all) {
    const int lists = (cellIn(kOpenCells, cell.road, cell.route, cell.fault) ? 1 : 0) +
                      (cellIn(kUnstableCells, cell.road, cell.route, cell.fault) ? 1 : 0) +
                      (cellIn(kCellsNotRun, cell.road, cell.route, cell.fault) ? 1 : 0);
    EXPECT_EQ(lists, 1) << cell.road << " / " << cell.route << " / " << cell.fault << " is on more than one list";
    bool road = false;
    for (const RoadKind& r : roads()) road = road || std::string(r.name) == cell.road;
    bool fault = false;
    for (const auto& row : kAnswerFaults) fault = fault || std::string(row.stem) == cell.fault;
    EXPECT_TRUE(road) << cell.road;
    EXPECT_TRUE(fault) << cell.fault;
    EXPECT_TRUE(routesByName().count(cell.route)) << cell.route;
  }
}

}  // namespace
