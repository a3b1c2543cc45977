#include "tests/support/TestCorvane.h"
#include "tests/support/TestDocuments.h"

namespace corvane::test {

OrgEntry TestCorvane::seedSampleDocuments(const std::string& parentDocid) {
  OrgEntry folder = org_->addFolder(parentDocid, "Samples");
  for (const char* name : {"report.docx", "budget.xlsx", "roadmap.pptx", "notes.odt", "guide.pdf"})
    hostDownloadFile(folder.docid, testDocument(name));
  return folder;
}

}  // namespace corvane::test
