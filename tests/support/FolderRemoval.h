// Removing a test's folder with everything in it while other threads of the
// process may be removing files there too (the stored contents' remover, a
// fixture's folder going on a worker). std::filesystem::remove_all gives up
// at the first entry that went under its walk and leaves the rest, so a
// process's folder could stay whole for one file its remover took first.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace corvane::test {

// The entries of `folder` named in `names`, each with all it holds, then the
// folder itself. An entry gone already is passed over: the names may have
// been listed before another thread removed some of them. True when the
// folder is gone at the end.
inline bool removeListedThenFolder(const std::filesystem::path& folder, const std::vector<std::string>& names);

// `path` with all it holds; true when it is gone at the end (also when it
// was never there).
inline bool removeWhole(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (status.type() == fs::file_type::not_found) return true;
  if (status.type() == fs::file_type::directory) {
    std::vector<std::string> names;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
      names.push_back(it->path().filename().string());
    return removeListedThenFolder(path, names);
  }
  fs::remove(path, ec);
  return fs::symlink_status(path, ec).type() == fs::file_type::not_found;
}

inline bool removeListedThenFolder(const std::filesystem::path& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) removeWhole(folder / name);
  std::error_code ec;
  std::filesystem::remove(folder, ec);
  return std::filesystem::symlink_status(folder, ec).type() == std::filesystem::file_type::not_found;
}

}  // namespace corvane::test
