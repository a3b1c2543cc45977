/*
 * Puts a folder of sample documents, hosted from local files, into alice's own library, and throws
 * when she or that library is missing.
 */
#include <algorithm>
#include <stdexcept>

#include "tests/support/TestCorvane.h"
#include "tests/support/TestDocuments.h"

namespace corvane::test {

OrgEntry TestCorvane::seedSampleDocuments() {
  const auto alice = org_->userByAccount("alice");
  if (!alice) throw std::runtime_error("no user alice to seed the samples for");
  const auto libraries = org_->librariesOf(alice->id);
  // Alice may own libraries of other types, so both type and owner are compared.
  const auto own = std::find_if(libraries.begin(), libraries.end(), [&](const OrgLibrary& l) {
    return l.type == LibraryType::User && l.ownerId == alice->id;
  });
  if (own == libraries.end()) throw std::runtime_error("alice has no library of her own");
  OrgEntry folder = org_->addFolder(own->docid, "Samples", alice->id);
  for (const char* name : {"report.docx", "budget.xlsx", "roadmap.pptx", "notes.odt", "guide.pdf"})
    hostDownloadFile(folder.docid, testDocument(name));
  return folder;
}

}  // namespace corvane::test
