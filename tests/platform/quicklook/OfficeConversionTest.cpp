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

TEST_F(OfficeConversionTest, AZipBombEndsWithinTheLimits) {
  const double limit = 20;
  converter().setLimits(limit, std::size_t(1) << 30);
  // A gibibyte of paragraphs in an archive of a few megabytes.
  const std::string bomb = corvane::test::docxZipBomb(std::size_t(1) << 30);
  ASSERT_LT(bomb.size(), std::size_t(32) << 20);
  const std::string destination = temp.file("out/bomb.pdf");
  ConversionResult r;
  convert(document("bomb.docx", bomb), "docx", destination, r);
  waitFor(r);
  expectFailureWithinLimit(r, destination, limit);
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
