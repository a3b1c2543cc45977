#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "tests/support/FolderRemoval.h"

namespace corvane::test {

namespace {

// The test process's own folder when there is one: a process that ends
// without running destructors (a death test's child, the quick exit) then
// leaves nothing behind, as the outermost test process removes that folder.
std::string defaultTempBase() {
  const char* parent = std::getenv("CORVANE_TEST_PARENT_DIR");
  return parent ? std::string(parent) : std::filesystem::temp_directory_path().string();
}

}  // namespace

TempDir::TempDir() : TempDir(defaultTempBase()) {}

TempDir::TempDir(const std::string& base) {
  std::string tmpl = (std::filesystem::path(base) / "corvane-tmp-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() { removeWhole(path_); }

}  // namespace corvane::test
