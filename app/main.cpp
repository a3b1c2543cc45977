// The headless front of the application.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/foundation/Sandbox.h"

namespace {
void usage() {
  std::fprintf(stderr, "usage: corvane [--home DIR] [--resources DIR] [--script FILE]\n");
}
}  // namespace

int main(int argc, char** argv) {
  std::string script;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* name) -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "corvane: %s needs a value\n", name);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--home") {
      ns::Sandbox::setHome(value("--home"));
    } else if (a == "--resources") {
      value("--resources");
    } else if (a == "--script") {
      script = value("--script");
    } else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      usage();
      return 2;
    }
  }
  std::printf("corvane: home %s\n", ns::Sandbox::home().c_str());
  return 0;
}
