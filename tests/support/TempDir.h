// A fresh folder for one test, removed when the fixture goes.
#pragma once

#include <string>

namespace corvane::test {

class TempDir {
 public:
  TempDir();
  // Inside base rather than the system's temporary folder.
  explicit TempDir(const std::string& base);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace corvane::test
