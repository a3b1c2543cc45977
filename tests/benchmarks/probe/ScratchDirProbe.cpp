// A program that makes a benchmark's scratch folder and a folder of the test
// support, writes into both, prints where and ends in the way its argument
// names: "return" (the folder still held), "exit", "throw" (uncaught) or
// "quick" (the quick exit a benchmark with network workers takes).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "benchmarks/ScratchDir.h"
#include "platform/foundation/QuickExit.h"
#include "tests/support/TempDir.h"

// Never deleted: the folders are still held however the program ends. Held
// from globals, they stay reachable and the leak check at exit passes.
ScratchDir* scratch = nullptr;
corvane::test::TempDir* support = nullptr;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  scratch = new ScratchDir;
  support = new corvane::test::TempDir;
  std::ofstream(scratch->file("bytes")) << "scratch";
  std::ofstream(support->file("bytes")) << "support";
  std::printf("%s\n%s\n", scratch->path().c_str(), support->path().c_str());
  std::fflush(stdout);
  const std::string how = argv[1];
  if (how == "return") return 1;
  if (how == "exit") std::exit(3);
  if (how == "throw") throw std::runtime_error("set-up failed");
  if (how == "quick") {
    ScratchDir::removeAll();
    ns::quickExit(0);
  }
  return 2;
}
