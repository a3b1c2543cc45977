// A folder of the target process's own, in memory when the machine offers
// it: stores and settings files sync their writes, and a disk would make
// that the whole cost of a run. Removed when the process ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

struct ScratchFolder {
  std::string path;
  explicit ScratchFolder(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    path = (base / (name + "-XXXXXX")).string();
    if (!mkdtemp(path.data())) std::abort();
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};
