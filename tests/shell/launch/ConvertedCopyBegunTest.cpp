// The copy of an office document begun as its preview's view is made, before
// the page asks: the page's first ask takes what it fetched and made, a
// ticket that failed then leaves the ask to fetch its own, and a later ask
// asks the ticket again. The stand-in office program converts.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/preview/ConvertedPreviewPDF.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/quicklook/DocumentConverter.h"
#include "platform/webkit/WebView.h"
#include "tests/shell/launch/LaunchFixture.h"
#include "tests/support/LogLines.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/TemporaryFiles.h"
#include "tests/support/TestServer.h"

namespace {

namespace fs = std::filesystem;

class ConvertedCopyBegun : public launchtest::LaunchFixture {
 protected:
  void SetUp() override {
    LaunchFixture::SetUp();
    std::error_code ec;
    fs::remove_all(cache(), ec);
    ql::DocumentConverter::setProgramPath(CORVANE_FAKE_OFFICE);
    storage.putFile("/doc.docx", std::string("PK\x03\x04\npdf\n"));
    const auto ticket = *ns::JSONSerialization::dataWithJSONObject_options_error(ns::Value(ns::Dictionary{
        {"authrequest", ns::Array{"GET", storage.urlForPath("/doc.docx")}}, {"name", "doc.docx"}, {"rev", "r1"}}));
    storage.putFile("/doc.ticket", std::string(ticket.begin(), ticket.end()));
  }
  void TearDown() override {
    ql::DocumentConverter::setProgramPath("");
    LaunchFixture::TearDown();
  }

  // The handler of a view showing the document; its tickets are asked at
  // the addresses `ticketPaths` names, one per ask, the last for the rest.
  std::shared_ptr<ConvertedPreviewPDF> handlerAsking(
      std::vector<std::string> ticketPaths, const TransferAnswers::Table& answers = PXDTransferAnswers::table()) {
    return std::make_shared<ConvertedPreviewPDF>(
        [] { return cache(); }, ConvertedPreviewPDF::Shown{"gns://D0C", "doc.docx"},
        [this, ticketPaths](const ConvertedPreviewPDF::Shown&) {
          const std::string& path = ticketPaths[std::min(ticketsAsked++, ticketPaths.size() - 1)];
          return std::optional<ns::URLRequest>(ns::URLRequest(storage.urlForPath(path)));
        },
        answers);
  }
  // The page's ask, and all it sets going.
  void ask(ConvertedPreviewPDF& handler) {
    ns::URLRequest request(std::string(ConvertedPreviewPDF::kScheme) + "://document");
    request.setHTTPMethod("POST");
    request.setHTTPBody(ns::JSONSerialization::dataWithJSONObject_options_error(ns::Value(ns::Dictionary{{"docid", "gns://D0C"}})));
    handler.webView_startURLSchemeTask(*web, std::make_shared<wk::URLSchemeTask>(request));
    ns::RunLoop::main().runUntilIdle();
  }
  static std::string cache() { return ns::Sandbox::documentsDirectory() + "/u-1/Caches"; }
  std::string copy() const { return ConvertedPreviewPDF::convertedPath(cache(), "gns://D0C", "r1"); }
  std::size_t fetches() const { return storage.requestsFor("/doc.docx").size(); }

  corvane::test::TestServer storage;
  std::shared_ptr<wk::WebView> web = wk::WebView::create();
  std::size_t ticketsAsked = 0;
};

TEST_F(ConvertedCopyBegun, ThePagesFirstAskTakesTheCopyMadeBeforeItAsked) {
  auto handler = handlerAsking({"/doc.ticket"});
  handler->begin();
  ns::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(fs::is_regular_file(copy())) << "made before the page asked";
  EXPECT_EQ(ticketsAsked, 1u);
  EXPECT_EQ(fetches(), 1u);

  ask(*handler);
  EXPECT_EQ(ticketsAsked, 1u) << "the first ask took the ticket asked for it";
  ask(*handler);
  EXPECT_EQ(ticketsAsked, 2u) << "a later ask asks the ticket again";
  EXPECT_EQ(fetches(), 1u) << "the kept copy serves both";
}

TEST_F(ConvertedCopyBegun, AnAskWhileTheCopyIsMadeWaitsForItAndAFailedTicketLeavesTheAskItsOwn) {
  // Asked while the ticket is on its way: the ask waits, and nothing is
  // fetched or made twice.
  const auto children = ql::DocumentConverter::shared().childrenStarted();
  auto handler = handlerAsking({"/doc.ticket"});
  handler->begin();
  ask(*handler);
  EXPECT_TRUE(fs::is_regular_file(copy()));
  EXPECT_EQ(ticketsAsked, 1u);
  EXPECT_EQ(fetches(), 1u);
  EXPECT_EQ(ql::DocumentConverter::shared().childrenStarted(), children + 1);

  // The ticket asked early fails, or is a 200 that is no ticket: the page's
  // ask fetches its own.
  storage.failWith("/refused.ticket", "", 500);
  storage.putFile("/garbage.ticket", "<html>not a ticket</html>");
  std::size_t fetched = fetches();
  for (const char* early : {"/refused.ticket", "/garbage.ticket"}) {
    SCOPED_TRACE(early);
    fs::remove(copy());
    ticketsAsked = 0;
    auto failing = handlerAsking({early, "/doc.ticket"});
    failing->begin();
    ns::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(fs::exists(copy()));
    EXPECT_EQ(fetches(), fetched) << "nothing is fetched by a ticket that is none";
    ask(*failing);
    EXPECT_EQ(ticketsAsked, 2u);
    EXPECT_TRUE(fs::is_regular_file(copy())) << "the ask made the copy after the early ticket failed";
    EXPECT_EQ(fetches(), ++fetched);
  }
}

// The ticket is read by the generation's ticket row, a 201 naming the
// storage request too; the document's answer by its status alone, only a
// 200's bytes going to the converter.
TEST_F(ConvertedCopyBegun, EachGenerationReadsTheTicketByItsRowAndTheDocumentByItsStatus) {
  const auto ticketTo = [this](const std::string& path) {
    return ns::Value(ns::Dictionary{
        {"authrequest", ns::Array{"GET", storage.urlForPath(path)}}, {"name", "doc.docx"}, {"rev", "r1"}});
  };
  storage.failWith("/created.ticket", "", 201, ticketTo("/doc.docx"));
  storage.failWith("/refusing.ticket", "", 200, ns::Value(ns::Dictionary{{"errcode", 404006}, {"errmsg", "gone"}}));
  storage.failWith("/created.docx", "", 201, ns::Value(std::string("PK\x03\x04\npdf\n")), "application/octet-stream");
  const auto toCreated = *ns::JSONSerialization::dataWithJSONObject_options_error(ticketTo("/created.docx"));
  storage.putFile("/to-created.ticket", std::string(toCreated.begin(), toCreated.end()));
  const struct {
    const char* name;
    const char* ticket;
    bool made;
  } cases[] = {
      {"a ticket answered 201", "/created.ticket", true},
      {"the server's error object under 200", "/refusing.ticket", false},
      {"a document answered 201", "/to-created.ticket", false},
  };
  for (const TransferAnswers::Table* answers : {&PXDTransferAnswers::table(), &KMTransferAnswers::table()}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(answers->generation) + ", " + c.name);
      fs::remove_all(cache());
      ticketsAsked = 0;
      auto handler = handlerAsking({c.ticket}, *answers);
      handler->begin();
      ns::RunLoop::main().runUntilIdle();
      EXPECT_EQ(ticketsAsked, 1u);
      EXPECT_EQ(fs::is_regular_file(copy()), c.made);
    }
  }
}

// The document fetched for its copy, cut on its way: what came of it goes at
// once (nothing resumes it), not at the next start.
TEST_F(ConvertedCopyBegun, ADocumentCutOnItsWayLeavesNoPartialDataBehind) {
  std::string document("PK\x03\x04\npdf\n", 9);
  document.resize(600000, ' ');
  storage.putFile("/doc.docx", document);
  const auto before = corvane::test::temporaryFiles();
  storage.cutAnswersAfter("/doc.docx", "", 200000);
  auto handler = handlerAsking({"/doc.ticket"});
  handler->begin();
  ns::RunLoop::main().runUntilIdle();
  EXPECT_EQ(fetches(), 1u);
  EXPECT_FALSE(fs::exists(copy()));
  EXPECT_TRUE(corvane::test::temporaryFilesBesides(before).empty()) << "at once, not at the next start";

  // The next view's ask fetches it whole.
  storage.clearFaults();
  auto next = handlerAsking({"/doc.ticket"});
  ask(*next);
  EXPECT_EQ(fetches(), 2u);
  EXPECT_EQ(storage.requestsFor("/doc.docx").back().header("Range"), "") << "fetched whole";
  EXPECT_TRUE(fs::is_regular_file(copy()));
  EXPECT_TRUE(corvane::test::temporaryFilesBesides(before).empty());
}

// The office program's blank page for a document holding text, of every
// kind the pages hand over, is no copy (the preview ends in its failure and
// a later open tries again); a blank document's blank page is its copy.
TEST_F(ConvertedCopyBegun, ABlankPageOfADocumentHoldingTextIsNoCopyOfAnyKind) {
  const std::vector<corvane::test::CompoundFileStream> orders = {{u"Orders", "\nORDERS pdf\n"}};
  const auto rtf = [](const std::string& body) { return "{\\rtf1{\\*\\orders \nORDERS pdf\n}" + body + "\\par}"; };
  struct Row {
    std::string name, withText, blank;
  };
  const std::vector<Row> rows = {
      {"doc.docx", corvane::test::zipArchive({{"orders", "\nORDERS pdf\n", false}, {"word/document.xml", "<w:t>Hi</w:t>"}}),
       corvane::test::zipArchive({{"orders", "\nORDERS pdf\n", false}, {"word/document.xml", "<w:p/>"}})},
      {"doc.doc", corvane::test::binaryWordDocument(u"Minutes\r", true, orders),
       corvane::test::binaryWordDocument(u"\r", true, orders)},
      {"doc.xls", corvane::test::binaryWorkbook(corvane::test::biffCell(0x0203, std::string(8, '\0')), {}, orders),
       corvane::test::binaryWorkbook("", {}, orders)},
      {"doc.ppt", corvane::test::binaryPresentation({.slideList = {u"Agenda"}}, orders),
       corvane::test::binaryPresentation({.masters = {u"Click to edit"}}, orders)},
      {"doc.rtf", rtf("Hello"), rtf("")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const bool holdsText : {true, false}) {
      corvane::test::LogLines log;
      fs::remove_all(cache());
      storage.putFile("/" + row.name, holdsText ? row.withText : row.blank);
      const auto ticket = *ns::JSONSerialization::dataWithJSONObject_options_error(ns::Value(ns::Dictionary{
          {"authrequest", ns::Array{"GET", storage.urlForPath("/" + row.name)}}, {"name", row.name}, {"rev", "r1"}}));
      storage.putFile("/" + row.name + ".ticket", std::string(ticket.begin(), ticket.end()));
      auto handler = std::make_shared<ConvertedPreviewPDF>(
          [] { return cache(); }, ConvertedPreviewPDF::Shown{"gns://D0C", row.name},
          [this, row](const ConvertedPreviewPDF::Shown&) {
            return std::optional<ns::URLRequest>(ns::URLRequest(storage.urlForPath("/" + row.name + ".ticket")));
          },
          PXDTransferAnswers::table());
      handler->begin();
      ns::RunLoop::main().runUntilIdle();
      EXPECT_EQ(fs::exists(copy()), !holdsText);
      EXPECT_EQ(log.exactly("A document could not be converted for its preview: the converted PDF shows none of "
                            "the document's content"),
                holdsText ? 1 : 0);
    }
  }
}

TEST_F(ConvertedCopyBegun, OnlyAnOfficeDocumentsCopyIsBegun) {
  auto handler = std::make_shared<ConvertedPreviewPDF>(
      [] { return cache(); }, ConvertedPreviewPDF::Shown{"gns://D0C", "notes.txt"},
      [this](const ConvertedPreviewPDF::Shown&) {
        ++ticketsAsked;
        return std::optional<ns::URLRequest>(ns::URLRequest(storage.urlForPath("/doc.ticket")));
      },
      PXDTransferAnswers::table());
  handler->begin();
  ns::RunLoop::main().runUntilIdle();
  EXPECT_EQ(ticketsAsked, 0u);
  EXPECT_EQ(storage.requestCount(), 0u);
}

}  // namespace
