// A multi-select download of a whole folder, as a person does it: the
// program, fresh, signs in, opens the folder "scale" of 100, 1,000 or 5,000
// files, taps "多选" and "全选", then the selection's download, and waits
// until every file is downloaded; the transfer tab must then show them all
// finished. The same road without the download (sign-in and the folder's
// listing) is run too, and its cost taken off: what is left is the
// download's, the batch's record writes included. Printed per size, as the
// minimum, median and maximum of separate runs (each a fresh program and
// server): the time from the batch's first request (its first entry's
// check, right after the tap) to the first file served whole, and to the
// batch's last check (the batch prepared); the program's processor time and
// wall time per file; its peak resident memory; and the median processor
// time per file against the smallest size's.
//
// Beside them, the requests of the whole run (sign-in and listing
// included) and the connections that carried them.
//
//   build-release/benchmarks/scale/scale_download [SIZE...] [--old] [--runs=N]
//       [--address=ADDR] [--server-prefix=WORDS] [--answers-out=PATH]
//
// --old runs the old generation against an old server instead; --runs=N
// (default 3) runs each size N times. tools/latency-bench runs it across a
// delayed link: --address is the server's (its certificate names it),
// --server-prefix the words that start it (e.g. "ip netns exec NAME"; the
// program's are SCALE_RUN_UNDER's), and --answers-out keeps the server's
// answer times of the last run with the download.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "benchmarks/scale/RoadRun.h"

namespace {

using scale_road::Cost;
using scale_road::Generation;

std::string finishedAll(long files) { return "tap 传输\nidle\nexpect 下载完成(" + std::to_string(files) + ")\n"; }

// When the batch ran, from the server's answer times (one clock with the
// program's): its first and last check of an entry (the permission check
// or the metadata request, whichever the generation asks first), and the
// first file the storage service served whole.
struct BatchTimes {
  double firstFileSeconds = 0;  // after the first check arrived
  double preparedSeconds = 0;   // the last check's answer, after the first arrived
};

// The requests of a run and the connections that carried them, from the
// answer times (each line names its connection and its place on it).
std::pair<long, long> requestsAndConnections(const std::string& answerTimes) {
  std::ifstream in(answerTimes);
  long requests = 0, connections = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() < 8) continue;
    ++requests;
    if (w[7] == "1") ++connections;
  }
  return {requests, connections};
}

BatchTimes batchTimes(const std::string& answerTimes) {
  std::ifstream in(answerTimes);
  long long firstCheck = -1, lastCheck = -1, firstFile = -1;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    long long arrived = 0, answered = 0;
    std::string service, httpMethod, path, method;
    if (!(words >> arrived >> answered >> service >> httpMethod >> path >> method)) continue;
    const bool check = (path.find("/perm1") != std::string::npos && method == "check") ||
                       (path.find("/file") != std::string::npos && method == "metadata");
    if (check) {
      if (firstCheck < 0) firstCheck = arrived;
      lastCheck = answered;
    } else if (service == "storage" && httpMethod == "GET" && path.rfind("/objects/", 0) == 0 && firstFile < 0) {
      firstFile = answered;
    }
  }
  scale_road::require(firstCheck >= 0 && firstFile >= 0, "the batch's requests are not in the answer times");
  return {(firstFile - firstCheck) / 1e9, (lastCheck - firstCheck) / 1e9};
}

struct Spread {
  std::vector<double> values;
  // The minimum (0), the median (0.5) or the maximum (1).
  double at(double q) const {
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, v.size() - 1);
    return v[below] + (v[above] - v[below]) * (at - static_cast<double>(below));
  }
  std::string text(const char* format) const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s/%s/%s", one(format, at(0)).c_str(), one(format, at(0.5)).c_str(),
                  one(format, at(1)).c_str());
    return buf;
  }
  static std::string one(const char* format, double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, x);
    return buf;
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes;
  Generation generation = Generation::New;
  int runs = 3;
  std::string answersOut;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--old")
      generation = Generation::Old;
    else if (a.rfind("--runs=", 0) == 0)
      runs = std::max(1, std::stoi(a.substr(7)));
    else if (a.rfind("--address=", 0) == 0)
      transfer_measures::serverNetwork().address = a.substr(10);
    else if (a.rfind("--server-prefix=", 0) == 0) {
      std::istringstream words(a.substr(16));
      for (std::string w; words >> w;) transfer_measures::serverNetwork().prefix.push_back(w);
    } else if (a.rfind("--answers-out=", 0) == 0)
      answersOut = a.substr(14);
    else
      sizes.push_back(std::stol(a));
  }
  if (sizes.empty()) sizes = {100, 1000, 5000};
  try {
    std::printf("multi-select download, %s generation, min/median/max of %d runs "
                "(program's own costs; the listing's taken off)\n",
                scale_road::nameOf(generation), runs);
    std::printf("%6s %20s %20s %20s %20s %18s %16s %16s\n", "files", "first_file_s", "prepared_s", "cpu_ms/file",
                "wall_ms/file", "peak_MiB", "requests", "connections");
    double firstPerFile = 0;
    for (long files : sizes) {
      Spread firstFile, prepared, cpuPerFile, wallPerFile, peak, requests, connections;
      for (int run = 0; run < runs; ++run) {
        scale_road::ScaleServer server(generation, files);
        const std::string road = scale_road::intoScaleFolder(generation);
        const Cost listing = scale_road::runRoad(server, road);
        server.clearAnswerTimes();
        const Cost whole = scale_road::runRoad(server, road + scale_road::selectAllAndDownload(generation), files,
                                               finishedAll(files));
        const BatchTimes times = batchTimes(server.answerTimes());
        if (!answersOut.empty()) std::filesystem::copy_file(server.answerTimes(), answersOut,
                                                            std::filesystem::copy_options::overwrite_existing);
        const auto [asked, carried] = requestsAndConnections(server.answerTimes());
        requests.values.push_back(static_cast<double>(asked));
        connections.values.push_back(static_cast<double>(carried));
        firstFile.values.push_back(times.firstFileSeconds);
        prepared.values.push_back(times.preparedSeconds);
        cpuPerFile.values.push_back((whole.cpuSeconds - listing.cpuSeconds) * 1000 / files);
        wallPerFile.values.push_back((whole.wallSeconds - listing.wallSeconds) * 1000 / files);
        peak.values.push_back(whole.peakMiB);
      }
      const double perFile = cpuPerFile.at(0.5);
      if (firstPerFile == 0) firstPerFile = perFile;
      std::printf("%6ld %20s %20s %20s %20s %18s %16s %16s   (x%.2f of the first size)\n", files,
                  firstFile.text("%.3f").c_str(), prepared.text("%.2f").c_str(), cpuPerFile.text("%.2f").c_str(),
                  wallPerFile.text("%.2f").c_str(), peak.text("%.1f").c_str(), requests.text("%.0f").c_str(),
                  connections.text("%.0f").c_str(), perFile / firstPerFile);
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "scale_download: %s\n", e.what());
    ScratchDir::removeAll();
    return 1;
  }
  ScratchDir::removeAll();
  return 0;
}
