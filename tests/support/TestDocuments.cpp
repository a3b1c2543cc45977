/*
 * Finds a test document by joining the compiled-in folder with its name, and throws at once when
 * no regular file is there.
 */
#include "tests/support/TestDocuments.h"

#include <filesystem>
#include <stdexcept>

namespace corvane::test {

std::string testDocumentsFolder() { return CORVANE_TEST_DOCUMENTS_DIR; }

std::string testDocument(const std::string& name) {
  const std::string path = testDocumentsFolder() + "/" + name;
  if (!std::filesystem::is_regular_file(path)) throw std::runtime_error("the build made no test document " + path);
  return path;
}

}  // namespace corvane::test
