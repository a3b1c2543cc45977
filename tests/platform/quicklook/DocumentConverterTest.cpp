// The converter's mechanism, with a stand-in for the office program: one
// confined child per document, joined calls, limits, the whole-or-nothing
// destination, and what a child can reach.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/quicklook/DocumentConverter.h"
#include "tests/platform/quicklook/ConverterFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/TestDocuments.h"
#include "tests/support/TestServer.h"

namespace fs = std::filesystem;
using corvane::test::ConversionResult;
using corvane::test::ConverterFixture;
using corvane::test::OfficeHold;
using corvane::test::processEnds;

namespace {

class DocumentConverterTest : public ConverterFixture {
 protected:
  void SetUp() override {
    ConverterFixture::SetUp();
    ql::DocumentConverter::setProgramPath(CORVANE_FAKE_OFFICE);
  }
  // A document the stand-in reads as its orders.
  std::string orders(const std::string& text, const std::string& name = "orders.docx") {
    return document(name, "PK\x03\x04\n" + text + "\n");
  }
  static std::string inflatesPast() {
    return "the document's parts inflate past " + std::to_string(ql::DocumentConverter::kMostInflatedBytes >> 20) +
           " MiB";
  }
};

// The first bytes of a PNG picture.
std::string picture() {
  std::string bytes("\x89PNG\r\n\x1a\n", 8);
  bytes.append(64, '\x7f');
  return bytes;
}

// The protected document's container with its streams under other names.
std::string unencryptedCompoundFile() {
  std::string bytes = corvane::test::passwordProtectedOfficeDocument();
  for (const std::string name : {"EncryptedPackage", "EncryptionInfo"}) {
    std::string wide;
    for (char c : name) wide += std::string{c, '\0'};
    std::string other = wide;
    other[0] = 'P';
    for (auto at = bytes.find(wide); at != std::string::npos; at = bytes.find(wide, at)) bytes.replace(at, wide.size(), other);
  }
  return bytes;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}


TEST_F(DocumentConverterTest, ConvertsIntoPlaceOnceForEveryCallOfOneDestination) {
  const std::string source = orders("pdf", "a.docx");
  const std::string destination = temp.file("cache/7/a.pdf");
  std::vector<ConversionResult> results(3);
  for (auto& r : results) convert(source, "docx", destination, r);
  EXPECT_FALSE(results[0].called) << "the completion runs later, on the main queue";
  waitFor(results);
  for (const auto& r : results) {
    EXPECT_EQ(r.calls, 1);
    EXPECT_TRUE(r.onMainThread);
    EXPECT_EQ(r.failure, std::nullopt);
  }
  EXPECT_EQ(started(), 1u);
  EXPECT_EQ(slurp(destination).rfind("%PDF-", 0), 0u);
  EXPECT_EQ(filesIn(temp.file("cache/7")), std::vector<std::string>{"a.pdf"});
  EXPECT_TRUE(filesNamed(profile(), "job-").empty()) << "the work folder goes with the conversion";

  // Once it has ended, the next call converts again; letter case of the
  // kind does not matter.
  ConversionResult again;
  convert(source, "DOCX", destination, again);
  waitFor(again);
  EXPECT_EQ(again.failure, std::nullopt);
  EXPECT_EQ(started(), 2u);
}

TEST_F(DocumentConverterTest, AFailedConversionLeavesNothingAtTheDestination) {
  converter().setLimits(20, std::size_t(256) << 20);
  struct Row {
    std::string orders;
    std::string reason;
  };
  const std::vector<Row> rows = {
      {"half", "the converted PDF is incomplete"},
      {"abort", "the converter ended by signal 6"},
      {"nothing", "the document could not be converted"},
      // Beyond the memory limit the program fails as the office program
      // does when memory runs out.
      {"eat 1073741824", "the converter ended with status 3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.orders);
    const std::string destination = temp.file("out/" + row.orders.substr(0, 4) + ".pdf");
    ConversionResult r;
    convert(orders(row.orders), "docx", destination, r);
    waitFor(r);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.failure, row.reason);
    EXPECT_FALSE(fs::exists(destination));
  }
  EXPECT_TRUE(filesIn(temp.file("out")).empty()) << "no partial file is left beside the destinations";
  EXPECT_TRUE(filesNamed(profile(), "job-").empty());

  // Within the limit the same program ends well.
  ConversionResult fits;
  convert(orders("eat 67108864"), "docx", temp.file("out/fits.pdf"), fits);
  waitFor(fits);
  EXPECT_EQ(fits.failure, std::nullopt);
}

TEST_F(DocumentConverterTest, AConversionThatNeverEndsIsStoppedAtTheTimeLimitWithItsHelpers) {
  converter().setLimits(1, ql::DocumentConverter::kDefaultMemoryBytes);
  const std::string pidFile = temp.file("helper.pid");
  const std::string destination = temp.file("out/never.pdf");
  ConversionResult r;
  convert(orders("spawn " + pidFile), "docx", destination, r);
  // The main queue goes on while the child runs: a block queued now runs
  // before the completion, which cannot be queued before the limit.
  bool mainQueueRan = false;
  ns::DispatchQueue::main()->async([&] { mainQueueRan = r.called ? false : true; });
  waitFor(r);
  EXPECT_TRUE(mainQueueRan);
  EXPECT_EQ(r.failure, "the conversion took longer than 1 s");
  EXPECT_FALSE(fs::exists(destination));
  auto report = converter().lastChildReport();
  ASSERT_TRUE(report);
  EXPECT_GE(report->seconds, 1.0);
  const std::string pid = slurp(pidFile);
  ASSERT_FALSE(pid.empty());
  EXPECT_TRUE(processEnds(std::stoi(pid))) << "a helper the child started goes with it";
  EXPECT_TRUE(filesNamed(profile(), "job-").empty());
}

TEST_F(DocumentConverterTest, ConversionsBeyondTheChildrenAtOnceWaitTheirTurn) {
  converter().setLimits(2, ql::DocumentConverter::kDefaultMemoryBytes);
  std::vector<ConversionResult> slow(ql::DocumentConverter::kParallelChildren);
  for (std::size_t i = 0; i < slow.size(); ++i)
    convert(orders("sleep", "slow" + std::to_string(i) + ".docx"), "docx",
            temp.file("out/slow" + std::to_string(i) + ".pdf"), slow[i]);
  ConversionResult quick;
  convert(orders("pdf", "quick.docx"), "docx", temp.file("out/quick.pdf"), quick);
  waitFor(quick);
  EXPECT_EQ(quick.failure, std::nullopt);
  // The quick one could start only once a slow one gave up its child; the
  // other slow one may still be ending on a busy machine.
  EXPECT_TRUE(std::any_of(slow.begin(), slow.end(), [](const ConversionResult& s) { return s.called; }))
      << "the third waited for a free child";
  waitFor(slow);
  for (const auto& s : slow) EXPECT_EQ(s.failure, "the conversion took longer than 2 s");
  EXPECT_EQ(started(), slow.size() + 1);
}

TEST_F(DocumentConverterTest, WithoutAConverterEveryCallFailsAndNothingStarts) {
  const std::string notProgram = document("soffice", "not a program");
  const std::string folder = temp.file("bin");
  fs::create_directories(folder);
  struct Row {
    std::string setting;
    std::string path;  // PATH while it is looked for
    bool found;
  };
  const std::vector<Row> rows = {
      {temp.file("missing/soffice"), "", false},
      {notProgram, "", false},  // not executable
      {"", folder, false},      // nothing on PATH
      {"", folder + "-none:" + folder, true},
  };
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setting + " PATH=" + row.path);
    fs::remove(folder + "/libreoffice");
    if (row.found) {
      fs::copy_file(CORVANE_FAKE_OFFICE, folder + "/libreoffice");
    }
    setenv("PATH", row.path.c_str(), 1);
    ql::DocumentConverter::setProgramPath(row.setting);
    EXPECT_EQ(ql::DocumentConverter::available(), row.found);
    EXPECT_EQ(ql::DocumentConverter::programPath(), row.found ? folder + "/libreoffice" : "");
    ConversionResult r;
    convert(orders("pdf", "doc.docx"), "docx", temp.file("out/doc.pdf"), r);
    waitFor(r);
    EXPECT_EQ(r.failure, row.found ? std::nullopt : std::optional<std::string>("no converter program"));
    EXPECT_EQ(fs::exists(temp.file("out/doc.pdf")), row.found);
    fs::remove(temp.file("out/doc.pdf"));
  }
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(started(), 1u);
}

TEST_F(DocumentConverterTest, KindsAndDocumentsItCannotTakeFailWithoutAChild) {
  const std::string good = document("good.docx", "PK\x03\x04 pdf\n");
  fs::create_directories(temp.file("folder.docx"));
  struct Row {
    std::string source;
    std::string kind;
    std::string reason;
  };
  const std::vector<Row> rows = {
      {good, "../docx", "not a document kind: ../docx"},
      {good, "do cx", "not a document kind: do cx"},
      {good, "", "not a document kind: "},
      {temp.file("absent.docx"), "docx", "the document cannot be read"},
      {temp.file("folder.docx"), "docx", "the document cannot be read"},
      // Noise under an archive kind's name, or binary noise under a
      // compound kind's, would come out as a page of noise.
      {document("noise.docx", std::string("\x01\x02\0noise", 8)), "docx", "the document is damaged"},
      {document("noise.xls", std::string("\x01\x02\0noise", 8)), "xls", "the document is damaged"},
      {document("noise.rtf", "not rtf"), "rtf", "the document is damaged"},
      {document("empty.docx", ""), "docx", "the document is damaged"},
      {document("picture.docx", picture()), "docx", "the document is damaged"},
      // Saved with a password, an archive kind is a compound file with an
      // encrypted package; another compound file under that name is not one.
      {document("protected.docx", corvane::test::passwordProtectedOfficeDocument()), "docx",
       "the document is protected by a password"},
      {document("protected.xlsx", corvane::test::passwordProtectedOfficeDocument()), "xlsx",
       "the document is protected by a password"},
      {document("compound.docx", unencryptedCompoundFile()), "docx", "the document is damaged"},
      // Parts that inflate past the bound would hold the office program to
      // its limits and end in a blank page: the archive's directory tells
      // them, also that of a large archive (the build's two-gigabyte one).
      {document("inflating.docx", corvane::test::docxZipBomb(ql::DocumentConverter::kMostInflatedBytes + (1 << 20))),
       "docx", inflatesPast()},
      {corvane::test::testDocument("bomb.docx"), "docx", inflatesPast()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind + " " + row.source);
    ConversionResult r;
    convert(row.source, row.kind, temp.file("out/x.pdf"), r);
    waitFor(r);
    EXPECT_EQ(r.failure, row.reason);
  }
  EXPECT_EQ(started(), 0u);
  EXPECT_FALSE(fs::exists(temp.file("out/x.pdf")));

  // A web page kept under a compound kind's name is handed on.
  ConversionResult page;
  convert(document("page.xls", "pdf\n<table></table>"), "xls", temp.file("out/page.pdf"), page);
  waitFor(page);
  EXPECT_EQ(page.failure, std::nullopt);
}

// The office program may end well with a blank page where it could not read
// a document: of a document that holds text, that is a failure and no copy;
// of one that holds none, or where the page shows anything, it is the copy.
TEST_F(DocumentConverterTest, APdfShowingNothingOfADocumentWithTextIsAFailureAndNotKept) {
  const std::string none = "the converted PDF shows none of the document's content";
  const auto xml = [](const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<doc xmlns:w=\"urn:w\">" + body + "</doc>";
  };
  struct Row {
    std::string name, orders, part, body;
    std::optional<std::string> failure;
  };
  const std::vector<Row> rows = {
      {"words.docx", "pdf", "word/document.xml", "<w:body><w:p><w:r><w:t>Hello</w:t></w:r></w:p></w:body>", none},
      {"cells.xlsx", "pdf", "xl/worksheets/sheet1.xml", "<sheetData><row><c><v>7</v></c></row></sheetData>", none},
      {"strings.xlsx", "pdf", "xl/sharedStrings.xml", "<sst><si><t>Total</t></si></sst>", none},
      {"slides.pptx", "pdf", "ppt/slides/slide1.xml", "<p:sld><a:t>Title</a:t></p:sld>", none},
      {"notes.odt", "pdf", "content.xml", "<office:text><text:p>Agreed &amp; done</text:p></office:text>", none},
      // A blank document's copy is a blank page.
      {"blank.docx", "pdf", "word/document.xml", "<w:body>\n  <w:p/>\t<w:sectPr/>\r\n</w:body>", std::nullopt},
      {"titled.docx", "pdf", "docProps/core.xml", "<dc:title>Only a title</dc:title>", std::nullopt},
      // Pages that show anything are the document's.
      {"shown.docx", "text", "word/document.xml", "<w:body><w:t>Shown</w:t></w:body>", std::nullopt},
      {"drawn.docx", "drawn", "word/document.xml", "<w:body><w:t>Drawn</w:t></w:body>", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const bool deflate : {true, false}) {
      const std::string archive = corvane::test::zipArchive(
          {{"orders", "\nORDERS " + row.orders + "\n", false}, {row.part, xml(row.body), deflate}});
      const std::string kind = row.name.substr(row.name.rfind('.') + 1);
      const std::string destination = temp.file("out/" + std::to_string(deflate) + row.name + ".pdf");
      ConversionResult r;
      convert(document(row.name, archive), kind, destination, r);
      waitFor(r);
      EXPECT_EQ(r.failure, row.failure);
      EXPECT_EQ(fs::exists(destination), !row.failure);
    }
  }
  EXPECT_EQ(started(), 2 * rows.size());
  EXPECT_TRUE(filesNamed(temp.file("out"), ".part").empty());
}

// The blank check reads a copy with the PDF reader (which the program then
// keeps) only when its bytes do not plainly show text: a copy with text
// leaves the reader unloaded, a blank one loads it.
TEST_F(DocumentConverterTest, TheBlankCheckLoadsThePdfReaderOnlyForACopyThatMayShowNothing) {
  const auto readerLoaded = [] { return slurp("/proc/self/maps").find("libcorvane-pdf-reader") != std::string::npos; };
  // The reader stays for the process: once an earlier test of it loaded the
  // reader, what loads it is for a process of this test's own to tell.
  if (readerLoaded()) GTEST_SKIP() << "the PDF reader was loaded by an earlier test of this process";
  struct Row {
    std::string orders;
    bool reads;
  };
  for (const Row& row : {Row{"text", false}, Row{"drawn", true}}) {
    SCOPED_TRACE(row.orders);
    const std::string archive = corvane::test::zipArchive(
        {{"orders", "\nORDERS " + row.orders + "\n", false},
         {"word/document.xml", "<doc><w:body><w:t>Hello</w:t></w:body></doc>", true}});
    ConversionResult r;
    convert(document(row.orders + ".docx", archive), "docx", temp.file("out/" + row.orders + ".pdf"), r);
    waitFor(r);
    EXPECT_EQ(r.failure, std::nullopt);
    EXPECT_EQ(readerLoaded(), row.reads);
  }
}

// The same of every other kind the converter takes: the binary kinds (read
// by their streams, whatever their name) and RTF.
TEST_F(DocumentConverterTest, ABlankPdfOfABinaryOrRtfDocumentWithTextIsAFailureForEveryKind) {
  const std::string none = "the converted PDF shows none of the document's content";
  const std::vector<corvane::test::CompoundFileStream> orders = {{u"Orders", "\nORDERS pdf\n"}};
  const auto rtf = [](const std::string& body, const std::string& mode = "pdf") {
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\orders \nORDERS " + mode + "\n}\\pard " + body + "\\par}";
  };
  const std::string prompt = "Click to edit Master title style";
  const std::string word = corvane::test::binaryWordDocument(u"Minutes of the board\r", true, orders);
  const std::string blankWord = corvane::test::binaryWordDocument(u"\r\r", true, orders);
  const std::string book = corvane::test::binaryWorkbook(corvane::test::biffCell(0x0203, std::string(8, '\0')), {}, orders);
  const std::string blankBook = corvane::test::binaryWorkbook(corvane::test::biffCell(0x0201, ""), {}, orders);
  const std::string deck =
      corvane::test::binaryPresentation({.slideList = {u"Agenda"}, .masters = {u"Click to edit Master title style"}}, orders);
  const std::string blankDeck = corvane::test::binaryPresentation({.masters = {u"Click to edit Master title style"}}, orders);
  struct Row {
    std::string kind, withText, blank;
  };
  const std::vector<Row> rows = {
      {"doc", word, blankWord},   {"dot", word, blankWord},   {"wps", word, blankWord},
      {"xls", book, blankBook},   {"xlt", book, blankBook},   {"et", book, blankBook},
      {"ppt", deck, blankDeck},   {"pps", deck, blankDeck},   {"pot", deck, blankDeck},
      {"dps", deck, blankDeck},   {"rtf", rtf("Hello"), rtf("\\tab ")},
      // A word-processing document kept as RTF under the binary kind's name.
      {"doc", rtf("Hello"), rtf("")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind + " " + row.withText.substr(0, 5));
    for (const bool holdsText : {true, false}) {
      const std::string destination = temp.file("out/" + std::to_string(holdsText) + row.kind + ".pdf");
      ConversionResult r;
      convert(document("document." + row.kind, holdsText ? row.withText : row.blank), row.kind, destination, r);
      waitFor(r);
      EXPECT_EQ(r.failure, holdsText ? std::optional<std::string>(none) : std::nullopt);
      EXPECT_EQ(fs::exists(destination), !holdsText);
    }
  }
  // A page that shows the text is the document's copy.
  ConversionResult shown;
  convert(document("shown.rtf", rtf("Hello", "text")), "rtf", temp.file("out/shown.pdf"), shown);
  waitFor(shown);
  EXPECT_EQ(shown.failure, std::nullopt);
  EXPECT_EQ(started(), 2 * rows.size() + 1);
  EXPECT_TRUE(filesNamed(temp.file("out"), ".part").empty());
}

TEST_F(DocumentConverterTest, ADocumentRefusedFromItsBytesFailsWhileEveryChildIsBusy) {
  // Every child at work until the test ends it (or, where refusals wait for
  // a child, until the limit ends it first).
  converter().setLimits(30, ql::DocumentConverter::kDefaultMemoryBytes);
  std::vector<std::unique_ptr<OfficeHold>> holds;
  std::vector<ConversionResult> slow(ql::DocumentConverter::kParallelChildren);
  std::vector<pid_t> offices;
  for (std::size_t i = 0; i < slow.size(); ++i) {
    const std::string n = std::to_string(i);
    holds.push_back(std::make_unique<OfficeHold>(temp.file("office" + n + ".fifo")));
    convert(orders(holds.back()->orders(0), "slow" + n + ".docx"), "docx", temp.file("out/slow" + n + ".pdf"),
            slow[i]);
    offices.push_back(holds.back()->waitUntilItHolds());
    ASSERT_GT(offices.back(), 0);
  }
  std::vector<ConversionResult> refused(2);
  convert(document("empty.docx", ""), "docx", temp.file("out/empty.pdf"), refused[0]);
  convert(document("protected.xlsx", corvane::test::passwordProtectedOfficeDocument()), "xlsx",
          temp.file("out/protected.pdf"), refused[1]);
  waitFor(refused);
  EXPECT_EQ(refused[0].failure, "the document is damaged");
  EXPECT_EQ(refused[1].failure, "the document is protected by a password");
  for (const auto& s : slow) EXPECT_FALSE(s.called) << "the refusals did not wait for a child";
  for (pid_t office : offices) kill(office, SIGKILL);
  waitFor(slow);
  EXPECT_EQ(started(), slow.size());
}

TEST_F(DocumentConverterTest, AConversionClearsWhatKilledOnesLeftAndLeavesLiveOnesAlone) {
  converter().setLimits(60, ql::DocumentConverter::kDefaultMemoryBytes);
  // A live conversion in the first slot, its office program at work.
  OfficeHold hold(temp.file("office.fifo"));
  ConversionResult live;
  convert(orders(hold.orders(1 << 20), "live.docx"), "docx", temp.file("out/live.pdf"), live);
  const pid_t office = hold.waitUntilItHolds();
  ASSERT_GT(office, 0);
  const auto liveJobs = filesNamed(profile() + "/slot-0", "job-");
  ASSERT_EQ(liveJobs.size(), 1u);

  // Left by killed conversions: a work folder in a slot nobody holds, one
  // in a slot of a program from before the slots were held, and a profile
  // cut short while it was made. A slot another process holds is live.
  auto plant = [&](const std::string& relative) {
    fs::create_directories(fs::path(profile()) / relative);
    std::ofstream(profile() + "/" + relative + "/left.bin") << std::string(4096, 'x');
  };
  plant("slot-2/job-dead1/tmp");
  { std::ofstream(profile() + "/slot-2/.busy"); }
  plant("slot-5/job-dead2");
  plant("slot-3/profile/user");
  plant("slot-7/job-other");
  plant("slot-7/profile/user");
  const int other = open((profile() + "/slot-7/.busy").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);

  ConversionResult next;
  convert(orders("pdf", "next.docx"), "docx", temp.file("out/next.pdf"), next);
  waitFor(next);
  EXPECT_EQ(next.failure, std::nullopt);
  EXPECT_TRUE(filesNamed(profile() + "/slot-2", "job-").empty());
  EXPECT_TRUE(filesNamed(profile() + "/slot-5", "job-").empty());
  EXPECT_FALSE(fs::exists(profile() + "/slot-3/profile"));
  EXPECT_TRUE(fs::exists(profile() + "/slot-7/job-other/left.bin"));
  EXPECT_TRUE(fs::exists(profile() + "/slot-7/profile/user/left.bin"));
  EXPECT_EQ(filesNamed(profile() + "/slot-0", "job-"), liveJobs);
  EXPECT_TRUE(fs::exists(liveJobs[0] + "/document.docx"));
  EXPECT_TRUE(fs::exists(liveJobs[0] + "/tmp/office-work.tmp"));
  EXPECT_TRUE(fs::exists(profile() + "/slot-1/profile/.made")) << "the profile a child ended in is kept";
  EXPECT_FALSE(live.called);

  // The same when asked outside a conversion, and once the other process's
  // slot is free, its leftovers go too.
  plant("slot-5/job-dead3");
  converter().removeStaleWork();
  EXPECT_TRUE(filesNamed(profile() + "/slot-5", "job-").empty());
  EXPECT_EQ(filesNamed(profile() + "/slot-0", "job-"), liveJobs);
  EXPECT_TRUE(fs::exists(profile() + "/slot-7/job-other"));
  close(other);
  converter().removeStaleWork();
  EXPECT_FALSE(fs::exists(profile() + "/slot-7/job-other"));
  EXPECT_FALSE(fs::exists(profile() + "/slot-7/profile")) << "never made whole";
  EXPECT_EQ(filesNamed(profile() + "/slot-0", "job-"), liveJobs);

  kill(office, SIGKILL);
  waitFor(live);
  EXPECT_EQ(live.failure, "the converter ended by signal 9");
  EXPECT_TRUE(filesNamed(profile(), "job-").empty());
}

TEST_F(DocumentConverterTest, TheChildRunsWithItsOwnProfileLimitsAndEnvironment) {
  setenv("http_proxy", "http://127.0.0.1:9/", 1);
  setenv("CORVANE_SECRET_TEST", "kept-here", 1);
  converter().setLimits(30, std::size_t(512) << 20);
  const std::string report = temp.file("facts.txt");
  ConversionResult r;
  convert(orders("facts " + report), "docx", temp.file("out/facts.pdf"), r);
  waitFor(r);
  unsetenv("http_proxy");
  unsetenv("CORVANE_SECRET_TEST");
  ASSERT_EQ(r.failure, std::nullopt);
  const std::string facts = slurp(report);
  const std::string slot = profile() + "/slot-0";
  EXPECT_NE(facts.find("arg -env:UserInstallation=file://" + slot + "/profile"), std::string::npos) << facts;
  for (const char* arg : {"--headless", "--norestore", "--convert-to", "pdf"})
    EXPECT_NE(facts.find(std::string("arg ") + arg + "\n"), std::string::npos) << arg;
  EXPECT_NE(facts.find("env HOME=" + slot + "\n"), std::string::npos);
  EXPECT_EQ(facts.find("http_proxy"), std::string::npos) << "nothing of this process's environment goes along";
  EXPECT_EQ(facts.find("CORVANE_SECRET_TEST"), std::string::npos);
  EXPECT_NE(facts.find("as " + std::to_string(std::size_t(512) << 20) + "\n"), std::string::npos);
  EXPECT_NE(facts.find("cwd " + slot + "/job-"), std::string::npos);

  // The profile is this home's, for this user alone, and forbids macros.
  EXPECT_EQ(profile().rfind(temp.path(), 0), 0u);
  struct stat st {};
  ASSERT_EQ(stat(slot.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string settings = slurp(slot + "/profile/user/registrymodifications.xcu");
  EXPECT_NE(settings.find("\"MacroSecurityLevel\" oor:op=\"fuse\"><value>3</value>"), std::string::npos);
  EXPECT_NE(settings.find("\"DisableMacrosExecution\" oor:op=\"fuse\"><value>true</value>"), std::string::npos);
  EXPECT_NE(settings.find("\"BlockUntrustedRefererLinks\" oor:op=\"fuse\"><value>true</value>"), std::string::npos);
}

TEST_F(DocumentConverterTest, TheDefaultProfileLivesInTheHomesCache) {
  ql::DocumentConverter::shared().setProfileFolder("");
  EXPECT_EQ(ql::DocumentConverter::shared().profileFolder(), ns::Sandbox::cachesDirectory() + "/DocumentConverter");
}

TEST_F(DocumentConverterTest, TheChildReachesNoOtherMachineThroughEitherLayer) {
  corvane::test::TestServer server;
  struct Row {
    const char* name;
    ql::DocumentConverter::Confinement confinement;
    bool reaches;
  };
  const std::vector<Row> rows = {
      {"every layer", {true, true, true}, false},
      {"the network namespace alone", {true, false, false}, false},
      {"the socket filter alone", {false, true, false}, false},
      // Without them the same child does reach the server: the rows above
      // show the layers, not a child that cannot connect.
      {"no layer", {false, false, false}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    converter().setConfinementForTesting(row.confinement);
    if (row.reaches) server.expectUnrouted("/reached");
    std::string name = row.name;
    std::replace(name.begin(), name.end(), ' ', '-');
    const std::string report = temp.file("connect-" + name + ".txt");
    ConversionResult r;
    convert(orders("connect " + std::to_string(server.port()) + " " + report), "docx",
            temp.file("out/connect.pdf"), r);
    waitFor(r);
    EXPECT_EQ(r.failure, std::nullopt);
    auto child = converter().lastChildReport();
    ASSERT_TRUE(child);
    if (row.confinement.networkNamespace && !child->networkNamespace) {
      std::cerr << "this kernel gives no network namespace: that row shows nothing here\n";
      continue;
    }
    EXPECT_EQ(child->socketFilter, row.confinement.socketFilter);
    const std::string result = slurp(report);
    ASSERT_FALSE(result.empty()) << "the child tried";
    EXPECT_EQ(result.rfind("connected", 0) == 0, row.reaches) << result;
    if (row.reaches) {
      ASSERT_TRUE(server.waitForRequests(1));
      EXPECT_EQ(server.requests().at(0).path, "/reached");
      server.takeUnexpectedRequests();
    } else {
      EXPECT_EQ(server.requestCount(), 0u);
    }
    server.clearRequests();
  }
}

}  // namespace
