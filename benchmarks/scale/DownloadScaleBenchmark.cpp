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
//   build-release/benchmarks/scale/scale_download [SIZE...] [--old] [--runs=N]
//
// --old runs the old generation against an old server instead; --runs=N
// (default 3) runs each size N times.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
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
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--old")
      generation = Generation::Old;
    else if (a.rfind("--runs=", 0) == 0)
      runs = std::max(1, std::stoi(a.substr(7)));
    else
      sizes.push_back(std::stol(a));
  }
  if (sizes.empty()) sizes = {100, 1000, 5000};
  try {
    std::printf("multi-select download, %s generation, min/median/max of %d runs "
                "(program's own costs; the listing's taken off)\n",
                scale_road::nameOf(generation), runs);
    std::printf("%6s %20s %20s %20s %20s %18s\n", "files", "first_file_s", "prepared_s", "cpu_ms/file",
                "wall_ms/file", "peak_MiB");
    double firstPerFile = 0;
    for (long files : sizes) {
      Spread firstFile, prepared, cpuPerFile, wallPerFile, peak;
      for (int run = 0; run < runs; ++run) {
        scale_road::ScaleServer server(generation, files);
        const std::string road = scale_road::intoScaleFolder(generation);
        const Cost listing = scale_road::runRoad(server, road);
        server.clearAnswerTimes();
        const Cost whole = scale_road::runRoad(server, road + scale_road::selectAllAndDownload(generation), files,
                                               finishedAll(files));
        const BatchTimes times = batchTimes(server.answerTimes());
        firstFile.values.push_back(times.firstFileSeconds);
        prepared.values.push_back(times.preparedSeconds);
        cpuPerFile.values.push_back((whole.cpuSeconds - listing.cpuSeconds) * 1000 / files);
        wallPerFile.values.push_back((whole.wallSeconds - listing.wallSeconds) * 1000 / files);
        peak.values.push_back(whole.peakMiB);
      }
      const double perFile = cpuPerFile.at(0.5);
      if (firstPerFile == 0) firstPerFile = perFile;
      std::printf("%6ld %20s %20s %20s %20s %18s   (x%.2f of the first size)\n", files,
                  firstFile.text("%.3f").c_str(), prepared.text("%.2f").c_str(), cpuPerFile.text("%.2f").c_str(),
                  wallPerFile.text("%.2f").c_str(), peak.text("%.1f").c_str(), perFile / firstPerFile);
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
