// A multi-select download of a whole folder, as a person does it: the
// program, fresh, signs in, opens the folder "scale" of 100, 1,000 or 5,000
// files, taps "多选" and "全选", then the selection's download, and waits
// until every file is downloaded; the transfer tab must then show them all
// finished. The same road without the download (sign-in and the folder's
// listing) is run too, and its cost taken off: what is left is the
// download's, the batch's record writes included. Printed per size: the
// program's processor time and wall time per file, its peak resident memory,
// and the processor time per file against the smallest size's.
//
//   build-release/benchmarks/scale/download_scale_benchmark [SIZE...] [--old]
//
// --old runs the old generation against an old server instead.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "benchmarks/scale/RoadRun.h"

namespace {

using scale_road::Cost;
using scale_road::Generation;

std::string finishedAll(long files) { return "tap 传输\nidle\nexpect 下载完成(" + std::to_string(files) + ")\n"; }

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes;
  Generation generation = Generation::New;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--old")
      generation = Generation::Old;
    else
      sizes.push_back(std::stol(a));
  }
  if (sizes.empty()) sizes = {100, 1000, 5000};
  try {
    std::printf("multi-select download, %s generation (program's own costs; the listing's taken off)\n",
                scale_road::nameOf(generation));
    std::printf("%8s %12s %12s %12s %12s %10s\n", "files", "cpu_s", "wall_s", "cpu_ms/file", "wall_ms/file",
                "peak_MiB");
    double firstPerFile = 0;
    for (long files : sizes) {
      scale_road::ScaleServer server(generation, files);
      const std::string road = scale_road::intoScaleFolder(generation);
      const Cost listing = scale_road::runRoad(server, road);
      server.clearAnswerTimes();
      const Cost whole =
          scale_road::runRoad(server, road + scale_road::selectAllAndDownload(generation), files, finishedAll(files));
      const double cpu = whole.cpuSeconds - listing.cpuSeconds, wall = whole.wallSeconds - listing.wallSeconds;
      const double perFile = cpu * 1000 / files;
      if (firstPerFile == 0) firstPerFile = perFile;
      std::printf("%8ld %12.2f %12.2f %12.2f %12.2f %10.1f   (x%.2f of the first size)\n", files, cpu, wall, perFile,
                  wall * 1000 / files, whole.peakMiB, perFile / firstPerFile);
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "download_scale_benchmark: %s\n", e.what());
    ScratchDir::removeAll();
    return 1;
  }
  ScratchDir::removeAll();
  return 0;
}
