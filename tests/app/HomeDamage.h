// The ways a file the program keeps is damaged between two runs, and the
// files a run kept in its caches, found as it left them: for the suites
// that run the program on a home they damaged.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace corvane::test {

enum class Damage { Empty, Garbage, WrongTypes, Huge, Pipe, Link, LinkToFolder };
inline constexpr Damage kDamages[] = {Damage::Empty, Damage::Garbage, Damage::WrongTypes, Damage::Huge,
                                      Damage::Pipe,  Damage::Link,    Damage::LinkToFolder};
inline const char* nameOf(Damage d) {
  switch (d) {
    case Damage::Empty: return "empty";
    case Damage::Garbage: return "garbage";
    case Damage::WrongTypes: return "wrong types";
    case Damage::Huge: return "huge";
    case Damage::Pipe: return "FIFO";
    case Damage::Link: return "link";
    case Damage::LinkToFolder: return "link to a folder";
  }
  return "";
}
inline void PrintTo(Damage d, std::ostream* os) { *os << nameOf(d); }
// A test's name made of a text: its letters and digits, the rest '_'.
inline std::string testNameOf(const std::string& text) {
  std::string name;
  for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

inline std::string garbageBytes(std::size_t size) {
  std::mt19937 random(20261230);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// 2000-01-01, the time a copy elsewhere was last read.
inline constexpr time_t kLongAgo = 946684800;

// A file a run kept in a cache or the temporary folder, and what a link in
// its place names: a copy of it outside the home, readable by nobody.
struct KeptFile {
  std::string path;
  std::string bytes;
  std::string elsewhere;
};

// Every regular file under `home` in a folder "Caches" or "tmp", but the
// face caches (the start tests damage them) and the converter's own slots,
// and what `leftOut` names; their copies go under `elsewhereFolder`.
inline std::vector<KeptFile> keptFiles(const std::string& home, const std::string& elsewhereFolder,
                                       const std::function<bool(const std::string&)>& leftOut = {}) {
  namespace fs = std::filesystem;
  std::vector<KeptFile> kept;
  std::error_code ec;
  fs::create_directories(elsewhereFolder, ec);
  for (auto it = fs::recursive_directory_iterator(home, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string path = it->path().string();
    const std::string inHome = path.substr(home.size());
    if (!it->is_regular_file() || (inHome.find("/Caches/") == std::string::npos && inHome.rfind("/tmp/", 0) != 0) ||
        inHome.find("/Caches/fontconfig/") != std::string::npos ||
        inHome.find("/Caches/DocumentConverter/") != std::string::npos || (leftOut && leftOut(inHome)))
      continue;
    std::ifstream in(path, std::ios::binary);
    kept.push_back({path, std::string(std::istreambuf_iterator<char>(in), {}),
                    elsewhereFolder + "/kept-" + std::to_string(kept.size())});
  }
  return kept;
}

// Puts the damage in the file's place: an empty file, its first bytes and
// then noise, the file cut short, its first bytes and then a gigabyte of
// nothing, a pipe, a link to its copy elsewhere, a link to an empty folder.
inline void damage(const KeptFile& k, Damage d) {
  namespace fs = std::filesystem;
  std::ofstream(k.elsewhere, std::ios::binary) << k.bytes;
  // Read long ago: a read through a link marks it read now.
  const timespec times[2] = {{kLongAgo, 0}, {0, UTIME_OMIT}};
  ASSERT_EQ(::utimensat(AT_FDCWD, k.elsewhere.c_str(), times, 0), 0);
  fs::permissions(k.elsewhere, fs::perms::none);
  fs::remove(k.path);
  auto put = [&](const std::string& bytes) { std::ofstream(k.path, std::ios::binary) << bytes; };
  const std::string head = k.bytes.substr(0, 9);
  switch (d) {
    case Damage::Empty: put(""); break;
    case Damage::Garbage: put(head + garbageBytes(k.bytes.size())); break;
    case Damage::WrongTypes: put(k.bytes.substr(0, k.bytes.size() / 3)); break;  // cut short
    case Damage::Huge:
      put(head);
      fs::resize_file(k.path, std::uintmax_t(1) << 30);
      break;
    case Damage::Pipe: ASSERT_EQ(::mkfifo(k.path.c_str(), 0600), 0); break;
    case Damage::Link: fs::create_symlink(k.elsewhere, k.path); break;
    case Damage::LinkToFolder:
      fs::create_directories(k.elsewhere + "-folder");
      fs::create_directory_symlink(k.elsewhere + "-folder", k.path);
      break;
  }
}

// What a link in the file's place named was neither read, changed nor
// written through (where the volume keeps the times of reads).
inline void expectElsewhereUntouched(const KeptFile& k, Damage d) {
  namespace fs = std::filesystem;
  SCOPED_TRACE(k.path);
  EXPECT_EQ(fs::status(k.elsewhere).permissions(), fs::perms::none);
  EXPECT_EQ(fs::file_size(k.elsewhere), k.bytes.size());
  struct stat st {};
  ASSERT_EQ(::stat(k.elsewhere.c_str(), &st), 0);
  EXPECT_EQ(st.st_atim.tv_sec, kLongAgo) << "what the link named was read";
  if (d == Damage::LinkToFolder) {
    EXPECT_TRUE(fs::is_empty(k.elsewhere + "-folder"));
  }
}

}  // namespace corvane::test
