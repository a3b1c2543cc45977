// The converter with the real office program: a document of ours comes out
// as a PDF with its text, no document reaches the network, and hostile
// documents end in a failure within the limits. These conversions are the
// suite's slowest; each test makes as few as it can.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/quicklook/DocumentConverter.h"
#include "platform/quicklook/PdfPages.h"
#include "tests/platform/quicklook/ConverterFixture.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/TestServer.h"

namespace fs = std::filesystem;
using corvane::test::ConversionResult;

namespace {

class OfficeConversionTest : public corvane::test::ConverterFixture {
 protected:
  void SetUp() override {
    ConverterFixture::SetUp();
    ASSERT_TRUE(ql::DocumentConverter::available()) << "the office program is installed by tools/install-deps";
  }
  // A failure, within the limit (and a margin for a busy machine), with
  // nothing at the destination.
  void expectFailureWithinLimit(const ConversionResult& r, const std::string& destination, double limit) {
    EXPECT_TRUE(r.failure.has_value());
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_TRUE(filesIn(fs::path(destination).parent_path()).empty());
    auto report = converter().lastChildReport();
    ASSERT_TRUE(report);
    EXPECT_LT(report->seconds, limit + 30);
    EXPECT_TRUE(filesNamed(profile(), "job-").empty());
  }
};

TEST_F(OfficeConversionTest, AWordDocumentComesOutAsAPdfWithItsText) {
  const std::string source =
      document("report.docx", corvane::test::docxDocument({"Quarterly figures of the office", "第二段：数据"}));
  const std::string destination = temp.file("cache/report.pdf");
  std::vector<ConversionResult> results(2);
  for (auto& r : results) convert(source, "docx", destination, r);
  waitFor(results);
  for (const auto& r : results) EXPECT_EQ(r.failure, std::nullopt);
  EXPECT_EQ(started(), 1u);
  auto pdf = ql::PdfPages::open(destination);
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf->count(), 1);
  const std::string text = pdf->text(0);
  EXPECT_NE(text.find("Quarterly figures of the office"), std::string::npos) << text;
  EXPECT_NE(text.find("第二段：数据"), std::string::npos) << text;
  EXPECT_EQ(filesIn(temp.file("cache")), std::vector<std::string>{"report.pdf"});
  auto report = converter().lastChildReport();
  ASSERT_TRUE(report);
  EXPECT_GT(report->peakMemoryBytes, 0);
  EXPECT_TRUE(report->socketFilter);
}

TEST_F(OfficeConversionTest, NoDocumentMakesARequest) {
  corvane::test::TestServer server;
  const std::string base = server.baseURL();
  const std::string docx = document("links.docx", corvane::test::docxLinkingOut(base, "docx"));
  const std::string odt = document("links.odt", corvane::test::odtLinkingOut(base, "odt"));
  std::vector<ConversionResult> results(2);
  convert(docx, "docx", temp.file("out/links-docx.pdf"), results[0]);
  convert(odt, "odt", temp.file("out/links-odt.pdf"), results[1]);
  waitFor(results);
  // The documents still show, without what they link.
  EXPECT_EQ(results[0].failure, std::nullopt);
  EXPECT_EQ(results[1].failure, std::nullopt);
  EXPECT_EQ(server.requestCount(), 0u);
  for (const auto& r : server.requests()) ADD_FAILURE() << "request for " << r.path;

  // The same text document without any confinement does ask the server:
  // the fixture links for real, so the silence above is the confinement's.
  converter().setConfinementForTesting({false, false, false});
  server.expectUnrouted("/odt-*");
  ConversionResult open;
  convert(odt, "odt", temp.file("out/open.pdf"), open);
  waitFor(open);
  EXPECT_GT(server.requestCount(), 0u);
  for (const auto& r : server.requests()) EXPECT_EQ(r.path.rfind("/odt-", 0), 0u) << r.path;
  server.takeUnexpectedRequests();
}

TEST_F(OfficeConversionTest, ADamagedDocumentFails) {
  // An archive that breaks off after its first member's header.
  std::string archive = corvane::test::docxDocument({"cut short"});
  archive.resize(60);
  const std::string destination = temp.file("out/damaged.pdf");
  ConversionResult r;
  convert(document("damaged.docx", archive), "docx", destination, r);
  waitFor(r);
  EXPECT_EQ(r.failure, "the document could not be converted");
  expectFailureWithinLimit(r, destination, ql::DocumentConverter::kDefaultSeconds);
}

// A gibibyte of paragraphs in an archive of a few megabytes is refused
// before the office program starts; one just within the bound reaches it
// and still ends in a failure within the limits, never in a blank copy.
TEST_F(OfficeConversionTest, AZipBombEndsWithinTheLimits) {
  const double limit = 20;
  converter().setLimits(limit, std::size_t(1) << 30);
  const std::string bomb = corvane::test::docxZipBomb(std::size_t(1) << 30);
  ASSERT_LT(bomb.size(), std::size_t(32) << 20);
  const std::string refusedAt = temp.file("out/bomb.pdf");
  ConversionResult refused;
  const auto asked = std::chrono::steady_clock::now();
  convert(document("bomb.docx", bomb), "docx", refusedAt, refused);
  waitFor(refused);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(20)) << "no child's limit was waited for";
  EXPECT_EQ(started(), 0u);
  EXPECT_EQ(refused.failure, "the document's parts inflate past " +
                                 std::to_string(ql::DocumentConverter::kMostInflatedBytes >> 20) + " MiB");
  EXPECT_FALSE(fs::exists(refusedAt));

  const std::string within = temp.file("out/within.pdf");
  ConversionResult r;
  convert(document("within.docx", corvane::test::docxZipBomb(ql::DocumentConverter::kMostInflatedBytes - (16 << 20))),
          "docx", within, r);
  waitFor(r);
  EXPECT_EQ(started(), 1u);
  expectFailureWithinLimit(r, within, limit);
}

// What the office program cannot read it may lay out as a blank page and
// end well: a document whose text it did not take is no copy.
TEST_F(OfficeConversionTest, ABlankPageForADocumentWithTextIsAFailureAndABlankDocumentsIsItsCopy) {
  const auto docx = [](const std::string& body) {
    return corvane::test::zipArchive(
        {{"[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
          "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
          "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
         {"_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
          "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
          "officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
         {"word/document.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body}});
  };
  // Its text in a vocabulary the office program does not know.
  const std::string unread = temp.file("out/unread.pdf");
  ConversionResult failed;
  convert(document("unread.docx", docx("<w:document xmlns:w=\"urn:not-the-word-vocabulary\"><w:body><w:p><w:r>"
                                       "<w:t>Words nobody reads</w:t></w:r></w:p></w:body></w:document>")),
          "docx", unread, failed);
  waitFor(failed);
  EXPECT_EQ(failed.failure, "the converted PDF shows none of the document's content");
  expectFailureWithinLimit(failed, unread, ql::DocumentConverter::kDefaultSeconds);

  const std::string blank = temp.file("out/blank.pdf");
  ConversionResult kept;
  convert(document("blank.docx", docx("<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/"
                                      "2006/main\"><w:body><w:p/><w:sectPr/></w:body></w:document>")),
          "docx", blank, kept);
  waitFor(kept);
  EXPECT_EQ(kept.failure, std::nullopt);
  auto pdf = ql::PdfPages::open(blank);
  ASSERT_TRUE(pdf);
  EXPECT_EQ(pdf->count(), 1);
}

TEST_F(OfficeConversionTest, ASheetOfAMillionRowsEndsWithinTheTimeLimit) {
  const double limit = 15;
  converter().setLimits(limit, std::size_t(1) << 30);
  const std::string destination = temp.file("out/rows.pdf");
  ConversionResult r;
  convert(document("rows.xlsx", corvane::test::xlsxDocument(1000000)), "xlsx", destination, r);
  waitFor(r);
  expectFailureWithinLimit(r, destination, limit);
}

}  // namespace
