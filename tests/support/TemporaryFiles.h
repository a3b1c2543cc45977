// The files in the sandbox's temporary folder, where the platform keeps the
// partial data of transfers: by name, with their sizes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "platform/foundation/Sandbox.h"

namespace corvane::test {

using FileSizes = std::map<std::string, std::uintmax_t>;

inline FileSizes temporaryFiles() {
  FileSizes out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ns::Sandbox::temporaryDirectory(), ec))
    if (entry.is_regular_file()) out[entry.path().filename().string()] = entry.file_size();
  return out;
}

// Those of them that are not among `before`.
inline FileSizes temporaryFilesBesides(const FileSizes& before) {
  auto now = temporaryFiles();
  for (const auto& [name, size] : before) now.erase(name);
  return now;
}

}  // namespace corvane::test
