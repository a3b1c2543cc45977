// A folder of 50,000 entries, as a person opens it: the program, fresh,
// signs in and opens the folder "scale" (the server's listing merged into
// the tree, the folder screen's rows); a second road goes back and opens it
// again. The same road into an empty folder gives the program's own cost,
// taken off. Printed per generation: the listing's processor time and wall
// time per entry, the peak resident memory of each road (the program's own),
// and what an entry costs of it (the first visit's peak above the empty
// folder's, per entry; the second visit's against the first, beside the
// same against the first for an empty folder).
//
//   build-release/benchmarks/scale/listing_scale_benchmark [ENTRIES] [--old|--both]
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "benchmarks/scale/RoadRun.h"

namespace {

using scale_road::Cost;
using scale_road::Generation;

void measure(Generation generation, long entries) {
  const std::string into = scale_road::intoScaleFolder(generation);
  const std::string again = generation == Generation::New ? "back\nidle\ntap scale\nidle\n" : "back\nidle\ntap text:scale\nidle\n";
  Cost empty, emptyTwice, once, twice;
  {
    scale_road::ScaleServer server(generation, 0);
    empty = scale_road::runRoad(server, into);
    // The road's own second visit: the code and pages going back and in
    // again take, whatever the folder holds.
    emptyTwice = scale_road::runRoad(server, into + again);
  }
  {
    scale_road::ScaleServer server(generation, entries);
    once = scale_road::runRoad(server, into + "expect file1.txt\n");
    twice = scale_road::runRoad(server, into + again + "expect file1.txt\n");
  }
  const double cpu = once.cpuSeconds - empty.cpuSeconds, wall = once.wallSeconds - empty.wallSeconds;
  std::printf("%s generation, %ld entries\n", scale_road::nameOf(generation), entries);
  std::printf("  listing: %.2f s processor (%.3f ms an entry), %.2f s wall (%.3f ms an entry)\n", cpu,
              cpu * 1000 / entries, wall, wall * 1000 / entries);
  std::printf("  peak MiB: empty folder %.1f, first visit %.1f, second visit %.1f (the kernel's, with the page engine"
              " the program starts: %.1f, %.1f, %.1f)\n",
              empty.peakMiB, once.peakMiB, twice.peakMiB, empty.kernelPeakMiB, once.kernelPeakMiB, twice.kernelPeakMiB);
  std::printf("  an entry: %.2f KiB (first visit above the empty folder); second visit %+.1f MiB over the first"
              " (an empty folder's: %+.1f MiB)\n",
              (once.peakMiB - empty.peakMiB) * 1024 / entries, twice.peakMiB - once.peakMiB,
              emptyTwice.peakMiB - empty.peakMiB);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  long entries = 50000;
  std::vector<Generation> generations = {Generation::New};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--old")
      generations = {Generation::Old};
    else if (a == "--both")
      generations = {Generation::New, Generation::Old};
    else
      entries = std::stol(a);
  }
  try {
    for (Generation g : generations) measure(g, entries);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "listing_scale_benchmark: %s\n", e.what());
    ScratchDir::removeAll();
    return 1;
  }
  ScratchDir::removeAll();
  return 0;
}
