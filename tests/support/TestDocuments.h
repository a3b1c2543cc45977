// The office documents and PDFs the build makes for the tests (see
// tools/documents/make-documents): report.docx, budget.xlsx, roadmap.pptx,
// notes.odt, guide.pdf and pictures.pdf (three full-page pictures, as the
// office program writes them), the broken damaged.docx and damaged.pdf, and the
// hostile bomb.docx and million.xlsx.
#pragma once

#include <string>

namespace corvane::test {

// The folder they are in.
std::string testDocumentsFolder();
// The path of one of them; throws when the build has not made it.
std::string testDocument(const std::string& name);

}  // namespace corvane::test
