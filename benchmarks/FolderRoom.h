// Room in the folder a benchmark writes its big files to. A run that fills
// the disk, or the memory file system, stalls or kills everything else on
// the machine: it is refused before it writes anything.
#pragma once

#include <sys/statvfs.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace folder_room {

// Bytes an unprivileged writer may still put into the folder's file system.
inline std::int64_t freeBytes(const std::string& folder) {
  struct statvfs fs {};
  if (::statvfs(folder.c_str(), &fs) != 0) throw std::runtime_error("cannot tell the room left in " + folder);
  return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

// Throws, naming both figures, unless `bytes` fit in the folder with
// `spare` bytes left over for everyone else.
inline void require(const std::string& folder, std::int64_t bytes, const std::string& what,
                    std::int64_t spare = std::int64_t{2} << 30) {
  const std::int64_t free = freeBytes(folder);
  if (free - bytes >= spare) return;
  constexpr double kGiB = 1024.0 * 1024 * 1024;
  throw std::runtime_error(what + " needs " + std::to_string(bytes / kGiB) + " GiB in " + folder + ", which has " +
                           std::to_string(free / kGiB) + " GiB free (and " + std::to_string(spare / kGiB) +
                           " GiB must stay free)");
}

}  // namespace folder_room
