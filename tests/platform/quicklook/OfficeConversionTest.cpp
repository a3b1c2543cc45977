// The converter with the real office program: a document of ours comes out
// as a PDF with its text, no document reaches the network, and hostile
// documents end in a failure within the limits. These conversions are the
// suite's slowest; each test makes as few as it can.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include <chrono>
#include <filesystem>
#include <map>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/quicklook/DocumentBytes.h"
#include "platform/quicklook/DocumentConverter.h"
#include "platform/quicklook/PdfPages.h"
#include "tests/platform/quicklook/ConverterFixture.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/TestServer.h"

namespace fs = std::filesystem;
using corvane::test::ConversionResult;

namespace {

// The program's exit status, or -1 when it could not be run.
int runProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
  const auto readerLoaded = [] {
    std::ifstream maps("/proc/self/maps");
    return std::string(std::istreambuf_iterator<char>(maps), {}).find("libcorvane-pdf-reader") != std::string::npos;
  };
  // The reader stays for the process once loaded: only in a process where
  // no earlier test loaded it can this conversion tell it needed none.
  const bool readerLoadedBefore = readerLoaded();
  const std::string source =
      document("report.docx", corvane::test::docxDocument({"Quarterly figures of the office", "第二段：数据"}));
  const std::string destination = temp.file("cache/report.pdf");
  std::vector<ConversionResult> results(2);
  for (auto& r : results) convert(source, "docx", destination, r);
  waitFor(results);
  for (const auto& r : results) EXPECT_EQ(r.failure, std::nullopt);
  EXPECT_EQ(started(), 1u);
  // The copy shows its text plainly: its blank check needed no PDF reader.
  if (!readerLoadedBefore) EXPECT_FALSE(readerLoaded());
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

// The binary kinds and RTF as the office program itself writes them (from
// flat documents of ours): read as holding text exactly where they do, a
// presentation's master prompts not counted.
TEST_F(OfficeConversionTest, TheBinaryKindsAndRtfTheOfficeProgramWritesAreReadForTheirText) {
  const std::string office = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
  const auto flat = [&](const std::string& mime, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document xmlns:office=\"" + office +
           "\" xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" xmlns:draw=\"urn:oasis:names:tc:"
           "opendocument:xmlns:drawing:1.0\" xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
           "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument." + mime + "\"><office:body>" +
           body + "</office:body></office:document>";
  };
  const std::string slide = "<draw:page draw:name=\"p1\"><draw:frame svg:x=\"1cm\" svg:y=\"1cm\" svg:width=\"10cm\" "
                            "svg:height=\"3cm\"><draw:text-box><text:p>Slide words</text:p></draw:text-box>"
                            "</draw:frame></draw:page>";
  struct Row {
    std::string source, bytes, kind;
    bool holdsText;
  };
  const std::vector<Row> rows = {
      {"text.fodt", flat("text", "<office:text><text:p>Quarterly 第二段</text:p></office:text>"), "doc", true},
      {"blank.fodt", flat("text", "<office:text><text:p/></office:text>"), "doc", false},
      {"text.fodt", "", "rtf", true},
      {"blank.fodt", "", "rtf", false},
      {"text.csv", "Total,7\n", "xls", true},
      {"number.csv", "7\n", "xls", true},
      {"blank.csv", ",\n", "xls", false},
      {"text.fodp", flat("presentation", "<office:presentation>" + slide + "</office:presentation>"), "ppt", true},
      {"blank.fodp", flat("presentation", "<office:presentation><draw:page draw:name=\"p1\"/></office:presentation>"),
       "ppt", false},
  };
  const std::string made = temp.file("made");
  std::map<std::string, std::string> sources;
  for (const Row& row : rows)
    if (!row.bytes.empty()) sources[row.source] = document(row.source, row.bytes);
  for (const std::string kind : {"doc", "rtf", "xls", "ppt"}) {
    std::vector<std::string> args = {ql::DocumentConverter::programPath(),
                                     "-env:UserInstallation=file://" + temp.file("saving-profile"),
                                     "--headless", "--norestore", "--convert-to", kind, "--outdir", made};
    for (const Row& row : rows)
      if (row.kind == kind) args.push_back(sources.at(row.source));
    ASSERT_EQ(runProgram(args), 0) << kind;
  }
  for (const Row& row : rows) {
    const std::string saved = made + "/" + row.source.substr(0, row.source.rfind('.')) + "." + row.kind;
    SCOPED_TRACE(saved);
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(ql::documentHoldsText(saved), row.holdsText);
  }
}

// An empty workbook the office program saves carries its default header
// and footer (field codes only) in every sheet: it is a blank document, and
// its blank page is its copy, in each archive kind the program writes.
TEST_F(OfficeConversionTest, AnEmptyWorkbookTheOfficeProgramSavedShowsItsBlankPage) {
  const std::string made = temp.file("made");
  const std::string blank = document("empty.csv", "\n");
  const std::string filled = document("filled.csv", "Total,7\n");
  for (const std::string kind : {"xlsx", "ods"}) {
    ASSERT_EQ(runProgram({ql::DocumentConverter::programPath(), "-env:UserInstallation=file://" + temp.file("saving-profile"),
                          "--headless", "--norestore", "--convert-to", kind, "--outdir", made, blank, filled}),
              0)
        << kind;
  }
  for (const std::string kind : {"xlsx", "ods"}) {
    SCOPED_TRACE(kind);
    const std::string saved = made + "/empty." + kind;
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_FALSE(ql::documentHoldsText(saved));
    EXPECT_TRUE(ql::documentHoldsText(made + "/filled." + kind));
    const std::string destination = temp.file("out/empty-" + kind + ".pdf");
    ConversionResult r;
    convert(saved, kind, destination, r);
    waitFor(r);
    EXPECT_EQ(r.failure, std::nullopt);
    auto pdf = ql::PdfPages::open(destination);
    ASSERT_TRUE(pdf);
    EXPECT_GE(pdf->count(), 1);
  }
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
