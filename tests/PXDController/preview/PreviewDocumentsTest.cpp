// The web preview on the engine against the local server, kind by kind:
// text in its encodings, csv as a table, pictures, PDF pages drawn as they
// come into view with their text selectable, office documents converted on
// the device once per revision and kept in the user's cache, and broken,
// hostile and outside-linking documents.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PXDController/PXD_WebPreviewModule/PXDPreviewWebViewController.h"
#include "common/preview/ConvertedPreviewPDF.h"
#include "common/store/UserPathManager.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Sandbox.h"
#include "platform/quicklook/DocumentConverter.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Render.h"
#include "platform/webkit/Browser.h"
#include "tests/PXDController/browser/BrowserFixture.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/LogLines.h"
#include "tests/support/PreviewKinds.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/TestServer.h"
#include "tests/support/WebPages.h"

namespace {

using corvane::test::PreviewKind;

class PreviewDocuments : public browsertest::BrowserFixture {
 protected:
  void SetUp() override {
    BrowserFixture::SetUp();
    // The pages with what they load: the built package.
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    corvane::test::runPagesInBrowser();
    server().addDownloadResources();
    store->setLanguageType(3);
    folder_ = docid("Alice/Documents");
  }
  void TearDown() override {
    shown_.reset();
    store->setLanguageType(std::nullopt);
    BrowserFixture::TearDown();
  }

  std::shared_ptr<PXDPreviewWebViewController> open(const corvane::test::OrgEntry& file) {
    auto screen = PXDPreviewWebViewController::initWithFile(entry(file.docid, file.name, 1));
    stack_ = ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>());
    showWindow(stack_);
    stack_->pushViewController_animated(screen, false);
    ns::RunLoop::main().drain();
    EXPECT_TRUE(screen->webView() && screen->webView()->runsInBrowser());
    return screen;
  }
  std::string convertedCopy(const corvane::test::OrgEntry& file) {
    return ConvertedPreviewPDF::convertedPath(
        UserPathManager<StoreGeneration::New>::getFileCacheURLWithForceCreate(false).path(), file.docid,
        org().entry(file.docid)->rev);
  }

  // What the page reads of its ask of the converter (with this Range, when
  // given): the status, or "failed" (written as the page's text, whose
  // change wakes the wait).
  std::string askConverter(wk::WebView& web, const std::string& body, const std::string& range = {}) {
    const std::string mark = "asked " + std::to_string(++asks_) + ": ";
    const std::string headers =
        range.empty() ? std::string() : "headers: {'Range': " + corvane::test::scriptString(range) + "}, ";
    web.evaluateJavaScript_completionHandler(
        "fetch('corvane-pdf://document', {method: 'POST', " + headers + "body: " + corvane::test::scriptString(body) +
            "}).then(function (r) { return String(r.status); }, function () { return 'failed'; })"
            ".then(function (read) { document.body.textContent = " + corvane::test::scriptString(mark) + " + read; }); 0",
        nullptr);
    std::string read;
    ns::RunLoop::main().runUntil([&] {
      for (const auto& line : web.automationTexts())
        if (auto at = line.find(mark); at != std::string::npos) read = line.substr(at + mark.size());
      return !read.empty();
    });
    return read;
  }

  // The file's preview once it counts as shown (its first page drawn, its
  // status past loading) or shows its failure.
  std::shared_ptr<wk::WebView> openShown(const corvane::test::OrgEntry& file) {
    shown_ = open(file);
    auto web = shown_->webView();
    ns::RunLoop::main().runUntil([&] {
      return (corvane::test::pdfPageDrawn(*web, 1) && corvane::test::pageStatus(*web) != "Loading…") ||
             corvane::test::pageShowsFailure(*web);
    });
    return web;
  }
  // What a script of the page's answers.
  static ns::Value evaluate(wk::WebView& web, const std::string& script) {
    std::optional<ns::Value> answer;
    web.evaluateJavaScript_completionHandler(script, [&](const ns::Value& v, const std::optional<ns::Error>&) { answer = v; });
    ns::RunLoop::main().runUntil([&] { return answer.has_value(); });
    return *answer;
  }

  std::string folder_;
  std::shared_ptr<ui::NavigationController> stack_;
  std::shared_ptr<PXDPreviewWebViewController> shown_;
  int asks_ = 0;
};

TEST_F(PreviewDocuments, TextInItsEncodingsCsvAsATableAndPicturesShowWhatTheyHold) {
  for (const PreviewKind& kind : corvane::test::previewTextKinds()) {
    SCOPED_TRACE(kind.name);
    auto screen = open(corvane::test::seedPreviewKind(server(), folder_, kind));
    auto web = screen->webView();
    ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*web, kind.shows)) << ui::Automation::screenTree();
    EXPECT_NE(ui::Automation::screenTree().find(kind.shows), std::string::npos);
    corvane::test::screenPictureShowingPage(*web, "preview-" + kind.name);
  }
  // The csv's cells, quoted commas and doubled quotes included, under its
  // first row as the heading.
  auto sheet = org().entryAtNamePath("Alice/Documents/sheet.csv");
  ASSERT_TRUE(sheet);
  auto screen = open(*sheet);
  corvane::test::waitForPageCondition(
      *screen->webView(),
      "(function () { var t = document.querySelector('table.sheet'); if (!t) return false;"
      " var cells = [].map.call(t.querySelectorAll('th, td'), function (c) { return c.tagName + ':' + c.textContent; });"
      " return cells.join('|') === 'TH:Item|TH:Amount|TD:Servers|TD:1200|TD:Quoted, with comma|TD:say \"hi\"'; })()");

  // A picture shows as drawn: a dark square on the white page.
  auto square = ui::Image::imageWithColor(ui::Color::blackColor(), {120, 120}, 1);
  const ns::Data png = square->PNGRepresentation();
  auto picture = org().addFile(folder_, "square.png", std::string(png.begin(), png.end()));
  auto shown = open(picture);
  corvane::test::waitForPageCondition(*shown->webView(),
                                      "(function () { var i = document.querySelector('#content img');"
                                      " return !!i && i.complete && i.naturalWidth === 120; })()");
  corvane::test::screenPictureShowingPage(*shown->webView(), "preview-square.png", 100 * 100);
}

TEST_F(PreviewDocuments, APdfsPagesAreDrawnAtTheViewsWidthAsTheyComeIntoViewWithTheirTextSelectable) {
  auto guide = corvane::test::seedPreviewKind(server(), folder_, corvane::test::previewPageKinds()[0]);
  auto screen = open(guide);
  auto web = screen->webView();
  ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*web, "User guide")) << ui::Automation::screenTree();
  EXPECT_NE(ui::Automation::screenTree().find("User guide"), std::string::npos) << "dump prints the page's text";
  ns::RunLoop::main().runUntil([&] { return corvane::test::pdfPageDrawn(*web, 1, "Open a document to read it."); });
  // The page fills the view's width (less the page's margin).
  corvane::test::waitForPageCondition(
      *web, "(function () { var c = document.querySelector('.pdf-page canvas');"
            " return document.querySelectorAll('.pdf-page').length === 3 &&"
            " Math.abs(c.getBoundingClientRect().width - (window.innerWidth - 16)) <= 1 &&"
            " c.width >= c.getBoundingClientRect().width * window.devicePixelRatio - 1; })()");
  EXPECT_FALSE(corvane::test::pdfPageDrawn(*web, 3)) << "the last page waits until it comes near the screen";
  auto before = corvane::test::screenPictureShowingPage(*web, "preview-guide.pdf");

  // The text layer lies over the drawn page, and a person can choose it.
  corvane::test::waitForPageCondition(
      *web, "(function () { var span = [].find.call(document.querySelectorAll('.pdf-text span'),"
            " function (s) { return s.textContent.indexOf('User guide') >= 0; });"
            " if (!span || getComputedStyle(span).userSelect === 'none') return false;"
            " var range = document.createRange(); range.selectNodeContents(span);"
            " getSelection().removeAllRanges(); getSelection().addRange(range);"
            " return getSelection().toString().indexOf('User guide') >= 0; })()");

  // Scrolled down as a finger would: the last page is drawn with its text,
  // and the picture shows it in place of the first.
  ui::Automation::scroll(web, {0, 2000});
  corvane::test::waitForPageCondition(
      *web, "(function () { var p = document.querySelector('.pdf-page[data-page=\"3\"][data-drawn=\"true\"]');"
            " return !!p && p.textContent.indexOf('The last chapter.') >= 0 && window.scrollY > 0; })()");
  auto after = corvane::test::screenPictureShowingPage(*web, "preview-guide.pdf-scrolled");
  ASSERT_TRUE(before && after);
  EXPECT_NE(ui::ImagePNGRepresentation(before), ui::ImagePNGRepresentation(after));
  EXPECT_EQ(ql::DocumentConverter::shared().childrenStarted(), 0u) << "a PDF starts no converter";
}


TEST_F(PreviewDocuments, OfficeDocumentsAreConvertedOnTheDeviceOnceAndShownAsPages) {
  const auto kinds = corvane::test::previewPageKinds();
  std::vector<corvane::test::OrgEntry> files;
  for (std::size_t i = 1; i < kinds.size(); ++i) {
    const PreviewKind& kind = kinds[i];
    SCOPED_TRACE(kind.name);
    auto file = corvane::test::seedPreviewKind(server(), folder_, kind);
    files.push_back(file);
    auto screen = open(file);
    auto web = screen->webView();
    ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*web, kind.shows)) << ui::Automation::screenTree();
    EXPECT_NE(ui::Automation::screenTree().find(kind.shows), std::string::npos);
    ns::RunLoop::main().runUntil([&] { return corvane::test::pdfPageDrawn(*web, 1, kind.drawn); });
    corvane::test::screenPictureShowingPage(*web, "preview-" + kind.name);
    EXPECT_TRUE(std::filesystem::is_regular_file(convertedCopy(file))) << "the copy is kept in the user's cache";
  }

  // The next open shows the kept copy: the document is not fetched again.
  const auto copy = convertedCopy(files[0]);
  const auto madeAt = std::filesystem::last_write_time(copy);
  server().storage().clearRequests();
  auto again = open(files[0]);
  ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*again->webView(), kinds[1].shows));
  EXPECT_EQ(server().storage().requestCount(), 0u);
  EXPECT_EQ(std::filesystem::last_write_time(copy), madeAt);

  // Two opens at once of a document not yet converted: one fetch, one copy,
  // both pages show it.
  auto fresh = server().hostDownloadFile(docid("Alice"), corvane::test::testDocument("notes.odt"));
  server().storage().clearRequests();
  const auto children = ql::DocumentConverter::shared().childrenStarted();
  auto first = open(fresh);
  auto firstStack = stack_;
  auto second = open(fresh);
  ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*second->webView(), "Meeting notes"));
  ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*first->webView(), "Meeting notes"));
  EXPECT_EQ(server().storage().requestCount(), 1u);
  EXPECT_EQ(ql::DocumentConverter::shared().childrenStarted(), children + 1);
}

// An office document's copy is on its way while its page loads: the view
// asks the document's ticket before the page has asked its own, and the
// page's ask then takes that copy without a ticket of its own.
TEST_F(PreviewDocuments, AnOfficeDocumentsCopyIsBegunWhileItsPageLoads) {
  const auto kind = corvane::test::previewPageKinds()[1];
  auto file = corvane::test::seedPreviewKind(server(), folder_, kind);
  const auto tickets = [&] { return server().vlsp().requestsFor("/file", "osdownload"); };
  const std::size_t before = tickets().size();
  server().storage().clearRequests();
  std::shared_ptr<PXDPreviewWebViewController> screen;
  {
    // Neither ticket is answered, yet both are asked: the view's own could
    // otherwise come only once the page's answer let the page ask it.
    auto held = server().vlsp().hold("/file", "osdownload");
    screen = open(file);
    ASSERT_TRUE(held.runMainUntilHeld(2, std::chrono::seconds(60))) << "the view waited for its page before it asked";
    EXPECT_EQ(tickets().size(), before + 2);
  }
  auto web = screen->webView();
  ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*web, kind.shows)) << ui::Automation::screenTree();
  EXPECT_EQ(tickets().size(), before + 2) << "the page's ask took the copy begun for it";
  EXPECT_EQ(server().storage().requestCount(), 1u);
  EXPECT_TRUE(std::filesystem::is_regular_file(convertedCopy(file)));
}

// The converter serves its own view's document only, fetched by its own
// ticket: the page's ask for another document, or with an address and
// headers of its choosing, reaches no one it names, and a page of another
// origin in the same view is refused before the converter hears of it.
TEST_F(PreviewDocuments, TheConverterFetchesOnlyTheShownDocumentsOwnTicketWhateverThePageAsks) {
  corvane::test::TestServer internal(corvane::test::TestServerOptions{.name = "internal"});
  const auto kinds = corvane::test::previewPageKinds();
  auto shown = corvane::test::seedPreviewKind(server(), folder_, kinds[1]);
  auto other = corvane::test::seedPreviewKind(server(), folder_, kinds[2]);
  auto screen = open(shown);
  auto web = screen->webView();
  ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*web, kinds[1].shows)) << ui::Automation::screenTree();
  std::filesystem::remove(convertedCopy(shown));
  server().storage().clearRequests();
  const auto tickets = [&] { return server().vlsp().requestsFor("/file", "osdownload").size(); };
  const std::size_t ticketsBefore = tickets();

  auto ask = [&](const std::string& body) { return askConverter(*web, body); };
  auto hostile = [&](const std::string& docid) {
    return *ns::JSONSerialization::stringWithJSONObject_options(ns::Value(ns::Dictionary{
        {"docid", ns::Value(docid)},
        {"rev", ns::Value("1")},
        {"type", ns::Value("docx")},
        {"authrequest", ns::Value(ns::Array{ns::Value("GET"), ns::Value(internal.urlForPath("/internal")),
                                             ns::Value("Authorization: Basic YWRtaW46YWRtaW4="),
                                             ns::Value("Cookie: session=stolen"), ns::Value("Host: evil.example")})}}));
  };
  struct Case {
    const char* what;
    std::string body;
    std::string status;
  };
  const std::vector<Case> cases = {
      {"another document, at an address of the page's", hostile(other.docid), "400"},
      {"no document", "{}", "400"},
      {"a body that is not JSON", "docid", "400"},
      {"the shown document, at an address of the page's", hostile(shown.docid), "200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ask(c.body), c.status);
  }
  EXPECT_EQ(internal.requestCount(), 0u) << "the page's address was fetched";
  EXPECT_EQ(tickets(), ticketsBefore + 1) << "only the shown document's ticket is asked for";
  const auto fetched = server().storage().requests();
  ASSERT_EQ(fetched.size(), 1u);
  for (const char* header : {"Authorization", "Cookie"}) EXPECT_FALSE(fetched[0].hasHeader(header)) << header;
  EXPECT_NE(fetched[0].header("Host"), "evil.example");

  // A page of an allowed origin in a preview's view asks and reads nothing.
  auto text = corvane::test::seedPreviewKind(server(), folder_, corvane::test::previewTextKinds()[0]);
  screen = open(text);
  web = screen->webView();
  ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*web, corvane::test::previewTextKinds()[0].shows));
  const std::size_t ticketsThen = tickets();
  auto& site = server().vlsp();
  site.declareRoute({.resource = "/hostile.html", .verb = "GET", .ids = corvane::test::SessionIds::None, .fullPath = true});
  site.onPath("/hostile.html", "", [](const corvane::test::ServerRequest&, corvane::test::ServerResponse& r) {
    r.text("<html><body>hostile</body></html>", "text/html");
  });
  ASSERT_TRUE(web->loadRequest(site.urlForPath("/hostile.html")));
  corvane::test::waitForPageText(*web, "hostile");
  EXPECT_EQ(ask(hostile(text.docid)), "failed");
  EXPECT_EQ(tickets(), ticketsThen);
  EXPECT_EQ(internal.requestCount(), 0u);
}

// A range the converter cannot read (one counted from the end, several, one
// that runs backwards, another unit) is refused with 416 before anything is
// read: no ticket is asked, nothing is fetched, no copy is read whole. A
// range it reads is answered with its part of the copy shown.
TEST_F(PreviewDocuments, ARangeTheConverterCannotReadIsRefusedBeforeAnythingIsRead) {
  const auto kind = corvane::test::previewPageKinds()[1];
  auto shown = corvane::test::seedPreviewKind(server(), folder_, kind);
  auto screen = open(shown);
  auto web = screen->webView();
  ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*web, kind.shows)) << ui::Automation::screenTree();
  const std::string body =
      *ns::JSONSerialization::stringWithJSONObject_options(ns::Value(ns::Dictionary{{"docid", ns::Value(shown.docid)}}));
  auto ask = [&](const std::string& range) { return askConverter(*web, body, range); };
  const auto tickets = [&] { return server().vlsp().requestsFor("/file", "osdownload").size(); };
  const std::size_t ticketsBefore = tickets();
  server().storage().clearRequests();
  for (const char* range : {"bytes=-500", "bytes=0-9,20-29", "bytes=9-0", "bytes=", "pages=1-2"}) {
    SCOPED_TRACE(range);
    EXPECT_EQ(ask(range), "416");
  }
  EXPECT_EQ(tickets(), ticketsBefore) << "a ticket was asked for a range refused";
  EXPECT_EQ(server().storage().requestCount(), 0u);
  EXPECT_EQ(ask("bytes=0-9"), "206");
  EXPECT_EQ(tickets(), ticketsBefore);
}

// A page's read of its document ends with the page: its screen left, or the
// user signed out, while the storage is still sending, the read is
// cancelled there and then, not carried on to the document's end.
TEST_F(PreviewDocuments, APagesReadOfItsDocumentEndsWhenItsScreenIsLeftOrTheUserSignsOut) {
  for (const bool signOut : {false, true}) {
    SCOPED_TRACE(signOut ? "signed out" : "left");
    corvane::test::LogLines log;
    auto file = corvane::test::seedPreviewKind(server(), folder_, corvane::test::previewPageKinds()[0]);
    const std::string object = corvane::test::TestCorvane::storageObjectPath(file.docid);
    auto hold = server().holdStorage(file.docid, 100);
    auto screen = open(file);
    ASSERT_TRUE(hold.runMainUntilHeld(1, std::chrono::seconds(60)));
    EXPECT_EQ(log.count(object), 0u) << "the read ended before the screen went";
    if (signOut) {
      stack_.reset();
      showWindow(std::make_shared<ui::ViewController>());
      store->clearAllInfo();
    } else {
      stack_->popViewControllerAnimated(false);
    }
    screen.reset();
    ns::RunLoop::main().runUntil([&] { return log.count(object) > 0; });
    EXPECT_EQ(log.count(object + " 206 error -999"), 1u) << "the range read was not cancelled";
    ns::RunLoop::main().drain();
    store->setSFlagIsLogin(true);
  }
}

TEST_F(PreviewDocuments, ANewRevisionIsConvertedAgainAndClearingOrSigningOutLeavesNoCopy) {
  auto file = corvane::test::seedPreviewKind(server(), folder_, corvane::test::previewPageKinds()[1]);
  ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*open(file)->webView(), "Quarterly report"));
  const std::string firstCopy = convertedCopy(file);
  ASSERT_TRUE(std::filesystem::is_regular_file(firstCopy));

  auto content = ns::File::read(corvane::test::testDocument("report.docx"));
  ASSERT_TRUE(content);
  server().changeDownloadFile(file.docid, std::string(content->begin(), content->end()));
  const std::string secondCopy = convertedCopy(file);
  ASSERT_NE(secondCopy, firstCopy) << "a new revision has a copy of its own";
  ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*open(file)->webView(), "Quarterly report"));
  EXPECT_TRUE(std::filesystem::is_regular_file(secondCopy));
  EXPECT_FALSE(std::filesystem::exists(firstCopy)) << "the earlier revision's copy goes";

  // The settings' sign-out and the cache clearing empty the file cache, and
  // the copy goes with it; so does the clearing of everything of the user.
  for (int road = 0; road < 2; ++road) {
    SCOPED_TRACE(road == 0 ? "clearCache" : "clearAllInfo");
    ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*open(file)->webView(), "Quarterly report"));
    ASSERT_TRUE(std::filesystem::is_regular_file(secondCopy));
    stack_.reset();
    showWindow(std::make_shared<ui::ViewController>());
    if (road == 0) store->clearCache();
    else store->clearAllInfo();
    ns::Clock::advance(1);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(std::filesystem::exists(secondCopy));
    store->setSFlagIsLogin(true);
  }
}

// A kept copy that cannot be handed to the page, whatever stands in its
// place, or that the page cannot load (damaged after its first bytes), is
// removed and made again, once: the page shows the document, and what a
// link there pointed at is neither served nor changed.
TEST_F(PreviewDocuments, AKeptCopyThatCannotBeUsedIsMadeAgain) {
  namespace fs = std::filesystem;
  auto file = corvane::test::seedPreviewKind(server(), folder_, corvane::test::previewPageKinds()[1]);
  ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*open(file)->webView(), "Quarterly report"));
  const std::string copy = convertedCopy(file);
  ASSERT_TRUE(fs::is_regular_file(copy));
  const std::string elsewhere = ns::Sandbox::home() + "/elsewhere";
  fs::create_directories(elsewhere);
  // Another document's PDF, which must not show in this one's place.
  const std::string otherPdf = elsewhere + "/other.pdf";
  fs::copy_file(copy, otherPdf);
  const auto otherSize = fs::file_size(otherPdf);
  std::string whole;
  {
    std::ifstream in(copy, std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(whole.size(), 2048u);
  struct Damage {
    const char* name;
    std::function<void()> put;
  };
  auto bytes = [&](const std::string& text) { return [&copy, text] { std::ofstream(copy, std::ios::binary) << text; }; };
  const Damage damages[] = {
      {"empty", bytes("")},
      {"garbage", bytes(std::string(3000, '\x9c'))},
      {"FIFO", [&] { ASSERT_EQ(::mkfifo(copy.c_str(), 0600), 0); }},
      {"link to a file", [&] { fs::create_symlink(otherPdf, copy); }},
      {"link to a folder", [&] { fs::create_directory_symlink(elsewhere, copy); }},
      {"folder", [&] { fs::create_directory(copy); }},
      {"cut short", bytes(whole.substr(0, 64))},
      // Whole by its first and last bytes, so handed over: the page cannot
      // load it and says so.
      {"garbage between its first and last bytes",
       bytes(whole.substr(0, 9) + std::string(whole.size() - 9 - 1024, '\x9c') + whole.substr(whole.size() - 1024))},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    stack_.reset();
    showWindow(std::make_shared<ui::ViewController>());
    ns::RunLoop::main().drain();
    fs::remove_all(copy);
    d.put();
    const auto children = ql::DocumentConverter::shared().childrenStarted();
    ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*open(file)->webView(), "Quarterly report"))
        << ui::Automation::screenTree();
    EXPECT_EQ(ql::DocumentConverter::shared().childrenStarted(), children + 1) << "the copy is made again";
    EXPECT_EQ(fs::symlink_status(copy).type(), fs::file_type::regular);
    EXPECT_EQ(fs::file_size(copy), whole.size());
    EXPECT_EQ(fs::file_size(otherPdf), otherSize);
  }

  // A copy made for this view that the page could not load is not made
  // again: told so, the view answers the failure and starts no converter.
  fs::remove_all(copy);
  auto screen = open(file);
  ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*screen->webView(), "Quarterly report"));
  const auto children = ql::DocumentConverter::shared().childrenStarted();
  const std::string unloadable = *ns::JSONSerialization::stringWithJSONObject_options(
      ns::Value(ns::Dictionary{{"docid", ns::Value(file.docid)}, {"unloadable", ns::Value(true)}}));
  EXPECT_EQ(askConverter(*screen->webView(), unloadable, "bytes=0-99"), "422");
  EXPECT_EQ(ql::DocumentConverter::shared().childrenStarted(), children);
  EXPECT_EQ(fs::symlink_status(copy).type(), fs::file_type::regular) << "the copy made is kept";
}

TEST_F(PreviewDocuments, BrokenAndHostileDocumentsEndInTheFailureTextAndNothingHalfMadeIsKept) {
  ql::DocumentConverter::shared().setLimits(20, std::size_t(1) << 30);
  const std::vector<std::string> documents = {"damaged.docx", "damaged.pdf", "bomb.docx", "million.xlsx"};
  for (const std::string& name : documents) {
    SCOPED_TRACE(name);
    auto file = server().hostDownloadFile(folder_, corvane::test::testDocument(name));
    auto screen = open(file);
    auto web = screen->webView();
    ns::RunLoop::main().runUntil([&] { return corvane::test::pageShowsFailure(*web); });
    EXPECT_TRUE(corvane::test::pageShows(*web, "Loading failed"));
    // Neither a copy nor the fetched document is left beside it.
    const auto folder = std::filesystem::path(convertedCopy(file)).parent_path();
    std::error_code ec;
    EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder, ec)) << folder;
    corvane::test::screenPictureShowingPage(*screen->webView(), "preview-failed-" + name);
  }
  // The program goes on: the next document converts and shows, under the
  // usual limits (the short one above cut a busy machine's conversion short).
  ql::DocumentConverter::shared().setLimits(ql::DocumentConverter::kDefaultSeconds,
                                            ql::DocumentConverter::kDefaultMemoryBytes);
  auto good = corvane::test::seedPreviewKind(server(), folder_, corvane::test::previewPageKinds()[1]);
  ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*open(good)->webView(), "Quarterly report"));
}

TEST_F(PreviewDocuments, DocumentsRefusedFromTheirBytesEndInTheFailureTextWithTheReasonLogged) {
  corvane::test::LogLines log;
  const auto children = ql::DocumentConverter::shared().childrenStarted();
  for (const auto& kind : corvane::test::previewRefusedKinds()) {
    SCOPED_TRACE(kind.name);
    auto file = server().organisation().addFile(folder_, kind.name, kind.content);
    auto web = open(file)->webView();
    ns::RunLoop::main().runUntil([&] { return corvane::test::pageShowsFailure(*web); });
    EXPECT_TRUE(corvane::test::pageShows(*web, "Loading failed"));
    EXPECT_EQ(log.exactly("A document could not be converted for its preview: " + kind.reason), 1);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(convertedCopy(file)).parent_path()));
    log.clear();
  }
  EXPECT_EQ(ql::DocumentConverter::shared().childrenStarted(), children) << "no office program started";
}

// A browser of its own, as at a launch.
void relaunchBrowser() {
  if (!wk::detail::Browser::shared().isRunning()) return;
  wk::detail::Browser::shared().killForTesting();
  ns::RunLoop::main().runUntil([] { return !wk::detail::Browser::shared().isRunning() && ns::ActivityToken::liveCount() == 0; });
}

// What the browser compiled of the viewer is kept in the home's caches and
// handed to the next browser before its first page runs it, instead of
// being compiled afresh at every launch.
TEST_F(PreviewDocuments, TheViewersCompiledScriptsAreKeptForTheNextBrowser) {
  const std::string kept = ns::Sandbox::cachesDirectory() + "/CompiledScripts";
  std::error_code ec;
  std::filesystem::remove_all(kept, ec);
  const auto keptFiles = [&] {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kept, error)) found.push_back(entry.path());
    return found;
  };
  const auto guide = corvane::test::previewPageKinds()[0];
  corvane::test::LogLines log;
  for (int launch = 0; launch < 2; ++launch) {
    SCOPED_TRACE(launch);
    relaunchBrowser();
    auto web = open(corvane::test::seedPreviewKind(server(), folder_, guide))->webView();
    ns::RunLoop::main().runUntil([&] { return corvane::test::pdfPageDrawn(*web, 1, guide.drawn); });
    if (launch == 0) {
      ns::RunLoop::main().runUntil([&] { return log.count("is kept") == 2; });
      EXPECT_EQ(log.count("handed its compiled copy"), 0u);
    } else {
      EXPECT_EQ(log.count("web page: the browser is handed its compiled copy of pdf.js"), 1u);
      EXPECT_EQ(log.count("web page: the browser is handed its compiled copy of pdf.worker.js"), 1u);
      EXPECT_EQ(log.count("is kept"), 0u) << "nothing is asked of the browser again";
    }
    log.clear();
  }
  const auto files = keptFiles();
  ASSERT_EQ(files.size(), 2u);
  for (const auto& file : files) {
    EXPECT_EQ(std::filesystem::status(file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const auto bytes = ns::File::read(file);
    ASSERT_TRUE(bytes);
    const std::string text(bytes->begin(), bytes->end());
    EXPECT_EQ(text.rfind("file://", 0), 0u) << "made for the package's script";
    EXPECT_NE(text.find("/pdfjs/pdf"), std::string::npos);
  }
}

// A copy the home kept of another kind (an earlier build's, of every
// function compiled ahead) is not handed to the browser: it is made again,
// and the next launch is handed the new one.
// A guide shown after a launch, from a home whose kept compiled copies were
// made afresh and are then spoiled each as `spoil` does: the next launch is
// handed none of them and makes them again, and the one after is handed
// the copies made again.
void expectSpoiledCompiledCopiesMadeAgain(const std::function<void()>& showAfterALaunch,
                                          const std::function<void(std::string&)>& spoil) {
  const std::string kept = ns::Sandbox::cachesDirectory() + "/CompiledScripts";
  std::error_code ec;
  std::filesystem::remove_all(kept, ec);
  corvane::test::LogLines log;
  showAfterALaunch();
  ns::RunLoop::main().runUntil([&] { return log.count("is kept") == 2; });
  int spoiled = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kept, ec)) {
    auto bytes = ns::File::read(entry.path());
    ASSERT_TRUE(bytes);
    std::string text(bytes->begin(), bytes->end());
    spoil(text);
    ASSERT_TRUE(ns::File::writeAtomically(entry.path(), text, nullptr, ns::File::Access::OwnerOnly,
                                          ns::File::Durability::Scratch));
    ++spoiled;
  }
  ASSERT_EQ(spoiled, 2);
  log.clear();
  showAfterALaunch();
  ns::RunLoop::main().runUntil([&] { return log.count("is kept") == 2; });
  EXPECT_EQ(log.count("handed its compiled copy"), 0u) << "a spoiled copy is not handed";
  log.clear();
  showAfterALaunch();
  EXPECT_EQ(log.count("handed its compiled copy"), 2u) << "the copy made again is";
}

TEST_F(PreviewDocuments, AKeptCompiledCopyOfAnotherKindIsMadeAgain) {
  const auto guide = corvane::test::previewPageKinds()[0];
  // Each copy as the earlier build kept it: made from the same script, of
  // its kind then.
  expectSpoiledCompiledCopiesMadeAgain(
      [&] {
        relaunchBrowser();
        auto web = open(corvane::test::seedPreviewKind(server(), folder_, guide))->webView();
        ns::RunLoop::main().runUntil([&] { return corvane::test::pdfPageDrawn(*web, 1, guide.drawn); });
      },
      [](std::string& text) {
        const auto kind = text.find(" lazy\n");
        ASSERT_NE(kind, std::string::npos) << "a copy names its kind";
        text.erase(kind, 5);
      });
}

// A kept copy the browser would not take or that does not read whole (its
// bytes damaged on the disk, cut short, or made by another browser) is not
// handed over: it is made again, and the next launch is handed the new one.
TEST_F(PreviewDocuments, AKeptCompiledCopyThatIsDamagedOrAnotherBrowsersIsMadeAgain) {
  const auto guide = corvane::test::previewPageKinds()[0];
  // The n-th line's end (the header's four lines come before the bytes).
  const auto lineEnd = [](const std::string& text, int n) {
    std::size_t at = std::string::npos;
    for (int i = 0; i < n; ++i) at = text.find('\n', at + 1);
    return at;
  };
  struct Row {
    const char* what;
    std::function<void(std::string&)> spoil;
  };
  const std::vector<Row> rows = {
      {"a byte of the copy changed", [&](std::string& text) { text[lineEnd(text, 4) + (text.size() - lineEnd(text, 4)) / 2] ^= 0x5a; }},
      {"cut short", [&](std::string& text) { text.resize(lineEnd(text, 4) + (text.size() - lineEnd(text, 4)) / 2); }},
      {"made by another browser",
       [&](std::string& text) { text.replace(lineEnd(text, 2) + 1, lineEnd(text, 3) - lineEnd(text, 2) - 1, "Other/1.0 1.0"); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    expectSpoiledCompiledCopiesMadeAgain(
        [&] {
          relaunchBrowser();
          auto web = open(corvane::test::seedPreviewKind(server(), folder_, guide))->webView();
          ns::RunLoop::main().runUntil([&] { return corvane::test::pdfPageDrawn(*web, 1, guide.drawn); });
        },
        [&](std::string& text) {
          ASSERT_NE(lineEnd(text, 4), std::string::npos);
          row.spoil(text);
        });
  }
}

// A second PDF in the same browser: the page's browser holds the compiled
// copies it made or was handed, and is handed none again.
TEST_F(PreviewDocuments, AWarmOpenHandsTheBrowserNoCompiledCopyItHolds) {
  const auto guide = corvane::test::previewPageKinds()[0];
  corvane::test::LogLines log;
  const auto show = [&] {
    auto web = open(corvane::test::seedPreviewKind(server(), folder_, guide))->webView();
    ns::RunLoop::main().runUntil([&] { return corvane::test::pdfPageDrawn(*web, 1, guide.drawn); });
  };
  // A new home: the page compiles the viewer for itself, and holds it.
  std::error_code ec;
  std::filesystem::remove_all(ns::Sandbox::cachesDirectory() + "/CompiledScripts", ec);
  relaunchBrowser();
  show();
  ns::RunLoop::main().runUntil([&] { return log.count("is kept") == 2; });
  stack_.reset();
  ns::RunLoop::main().runUntilIdle();
  show();
  EXPECT_EQ(log.count("handed its compiled copy"), 0u) << "the page that made the copies holds them";
  relaunchBrowser();
  show();
  ASSERT_EQ(log.count("handed its compiled copy"), 2u);
  log.clear();
  for (int open = 0; open < 3; ++open) {
    SCOPED_TRACE(open);
    stack_.reset();
    ns::RunLoop::main().runUntilIdle();
    show();
    EXPECT_EQ(log.count("handed its compiled copy"), 0u);
    EXPECT_EQ(log.count("is kept"), 0u);
  }
}

TEST_F(PreviewDocuments, APdfPastTheLargestAnswerShowsItsFirstPageReadInRanges) {
  corvane::test::expectAPdfPastThePageCapShown(server(), folder_,
                                                [&](const corvane::test::OrgEntry& file) { return open(file)->webView(); });
}

TEST_F(PreviewDocuments, AnOfficeDocumentsCopyPastTheLargestAnswerShowsItsFirstPageReadInRanges) {
  corvane::test::expectAConvertedCopyPastThePageCapShown(
      server(), folder_, [&](const corvane::test::OrgEntry& file) { return open(file)->webView(); },
      [&](const corvane::test::OrgEntry& file) { return convertedCopy(file); });
}

TEST_F(PreviewDocuments, APdfOfPicturesShowsEachPagesOwnPictureReadAsItsPageComesNear) {
  corvane::test::expectAPdfOfPicturesShowsEachPagesOwnPicture(
      server(), folder_, [&](const corvane::test::OrgEntry& file) { return open(file)->webView(); },
      [&](const corvane::test::OrgEntry& file) { return convertedCopy(file); });
}

// Every page of every PDF, read whole or in ranges, is drawn as poppler
// draws it, wherever its pictures lie and however they are held, and
// whatever its forms name.
TEST_F(PreviewDocuments, EveryPageShowsItsPicturesWhereverTheyLieInTheFile) {
  corvane::test::expectEveryPageDrawnAsPopplerDrawsIt(
      server(), folder_, [&](const corvane::test::OrgEntry& file) { return open(file)->webView(); },
      [&](const corvane::test::OrgEntry& file) { return convertedCopy(file); }, corvane::test::pdfRowOfPlaces);
}

TEST_F(PreviewDocuments, EveryPageShowsItsPicturesHoweverTheyAreHeld) {
  corvane::test::expectEveryPageDrawnAsPopplerDrawsIt(
      server(), folder_, [&](const corvane::test::OrgEntry& file) { return open(file)->webView(); },
      [&](const corvane::test::OrgEntry& file) { return convertedCopy(file); }, corvane::test::pdfRowOfKinds);
}

TEST_F(PreviewDocuments, EveryPageIsDrawnWhateverItsFormsNameAndHoweverManyPagesThereAre) {
  corvane::test::expectEveryPageDrawnAsPopplerDrawsIt(
      server(), folder_, [&](const corvane::test::OrgEntry& file) { return open(file)->webView(); },
      [&](const corvane::test::OrgEntry& file) { return convertedCopy(file); }, corvane::test::pdfRowOfNames);
}

// However far a page's forms and patterns fan out, the page costs so much
// to draw and no more: it is drawn as far as that, and says so.
TEST_F(PreviewDocuments, EveryPageIsDrawnOrSaysWhatItLeftOutHoweverFarItsFormsAndPatternsFanOut) {
  corvane::test::expectEveryPageDrawnAsPopplerDrawsIt(
      server(), folder_, [&](const corvane::test::OrgEntry& file) { return open(file)->webView(); },
      [&](const corvane::test::OrgEntry& file) { return convertedCopy(file); }, corvane::test::pdfRowOfFanning);
}

// However many and large a page's pictures, and past the bound of what the
// viewer decodes whole, they are drawn, scaled to what the page holds.
TEST_F(PreviewDocuments, EveryPageShowsItsPicturesHoweverManyAndLargeTheyAre) {
  corvane::test::expectEveryPageDrawnAsPopplerDrawsIt(
      server(), folder_, [&](const corvane::test::OrgEntry& file) { return open(file)->webView(); },
      [&](const corvane::test::OrgEntry& file) { return convertedCopy(file); },
      corvane::test::pdfRowOfManyOrLargePictures);
}

// A picture whose object the file's table places wrong is found by its
// header, as poppler finds it; what is not a picture there is told.
TEST_F(PreviewDocuments, APictureNotWhereTheTableTellsIsFoundByItsHeaderOrTold) {
  corvane::test::expectEveryPageDrawnAsPopplerDrawsIt(
      server(), folder_, [&](const corvane::test::OrgEntry& file) { return open(file)->webView(); },
      [&](const corvane::test::OrgEntry& file) { return convertedCopy(file); }, corvane::test::pdfRowOfMisplacing);
}

// A JPEG the browser decodes as the viewer would (8-bit grey or RGB, no
// decode array, no colours of its own) is handed to the browser to decode;
// one with a decode array, or of CMYK, is left to the viewer's own decoder.
// Told by the browser's decoding asked for as each page is drawn.
TEST_F(PreviewDocuments, APdfsPlainJpegPicturesAreDecodedByTheBrowserAndOnlyThey) {
  namespace pdfrows = corvane::test::pdfrows;
  using pdfrows::kMiB;
  pdfrows::Book book;
  // Pages without pictures first: those drawn before the page counts as
  // shown are done before the decoding is watched.
  for (int i = 0; i < 4; ++i) book.page("", "<< " + book.fonts() + " >>");
  struct Row {
    std::string entries;
    std::string bytes;
    int browserDecodes;
  };
  const std::vector<Row> rows = {
      {pdfrows::picture(400, 400, "DeviceRGB", "/Filter /DCTDecode"), corvane::test::jpegOf(pdfrows::rgb(400, 200, 40, 40)), 1},
      {pdfrows::picture(400, 400, "DeviceRGB", "/Filter /DCTDecode /Decode [1 0 1 0 1 0]"),
       corvane::test::jpegOf(pdfrows::rgb(400, 40, 60, 200)), 0},
      {pdfrows::picture(400, 400, "DeviceCMYK", "/Filter /DCTDecode"), corvane::test::jpegOf({400, 400, 4, {10, 200, 200, 10}, 30}), 0},
      {pdfrows::picture(400, 400, "DeviceGray", "/Filter /DCTDecode"), corvane::test::jpegOf({400, 400, 1, {90}, 40}), 1},
  };
  // Three pages without pictures after each with one: the page scrolled to
  // is the only one of them drawn then.
  for (const Row& row : rows) {
    const int shown = book.objects.add(corvane::test::PdfObjects::stream(row.entries, row.bytes));
    book.page(pdfrows::drawn("Im1"), "<< " + book.fonts() + " /XObject << /Im1 " + pdfrows::ref(shown) + " >> >>");
    for (int i = 0; i < 3; ++i) book.page("", "<< " + book.fonts() + " >>");
  }
  book.objects.add(corvane::test::PdfObjects::unused(5 * kMiB));
  auto file = server().organisation().addFile(folder_, "jpegs.pdf", book.bytes());
  auto web = openShown(file);
  ASSERT_FALSE(corvane::test::pageShowsFailure(*web));
  evaluate(*web, "(function () { window.jpegsDecoded = 0; var decode = window.createImageBitmap;"
           " window.createImageBitmap = function (source) {"
           "   if (source && source.type === 'image/jpeg') ++window.jpegsDecoded;"
           "   return decode.apply(this, arguments); }; return true; })()");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int n = 5 + 4 * static_cast<int>(i);
    SCOPED_TRACE("page " + std::to_string(n));
    ASSERT_FALSE(corvane::test::pdfPageDrawn(*web, n)) << "drawn before its decoding was watched";
    const double before = evaluate(*web, "window.jpegsDecoded").doubleValue();
    const ns::Value top = evaluate(*web, "document.querySelector('.pdf-page[data-page=\"" + std::to_string(n) +
                                   "\"]').getBoundingClientRect().top");
    ui::Automation::scroll(web, {0, top.doubleValue()});
    ns::RunLoop::main().runUntil([&] { return corvane::test::pdfPageDrawn(*web, n) || corvane::test::pageShowsFailure(*web); });
    ASSERT_TRUE(corvane::test::pdfPageDrawn(*web, n));
    EXPECT_FALSE(corvane::test::closeToColour(corvane::test::pdfPictureColour(*web, n), 255, 255, 255)) << "its picture drawn";
    EXPECT_EQ(evaluate(*web, "window.jpegsDecoded").doubleValue() - before, rows[i].browserDecodes);
  }
}

// A picture's cost is bounded: a JPEG past the bound of what the viewer
// decodes whole is drawn, scaled, where the browser decodes it (it decodes
// none larger than its own bound); one the viewer must decode whole past
// that bound is left out, and its page says so.
TEST_F(PreviewDocuments, APicturePastTheViewersBoundIsDrawnScaledOrLeftOutAndToldSo) {
  namespace pdfrows = corvane::test::pdfrows;
  struct Row {
    std::string name, entries, bytes;
    bool drawn;
  };
  const std::vector<Row> rows = {
      {"larger.pdf", pdfrows::picture(4500, 4500, "DeviceRGB", "/Filter /DCTDecode"),
       corvane::test::jpegOf(pdfrows::rgb(4500, 40, 160, 60, 0), 80), true},
      {"scaled.pdf", pdfrows::picture(8200, 8200, "DeviceRGB", "/Filter /DCTDecode"),
       corvane::test::jpegOf(pdfrows::rgb(8200, 200, 40, 200, 0), 80), true},
      {"left-out.pdf", pdfrows::picture(8200, 8200, "DeviceCMYK", "/Filter /DCTDecode"),
       corvane::test::jpegOf({8200, 8200, 4, {10, 200, 200, 10}, 0}, 80), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto file = server().organisation().addFile(
        folder_, row.name, pdfrows::onePictureAPage({{row.entries, row.bytes}}, false, 5 * pdfrows::kMiB, 0));
    auto screen = open(file);
    auto web = screen->webView();
    ns::RunLoop::main().runUntil([&] { return corvane::test::pdfPageDrawn(*web, 1) || corvane::test::pageShowsFailure(*web); });
    ASSERT_TRUE(corvane::test::pdfPageDrawn(*web, 1)) << corvane::test::pageStatus(*web);
    const std::string colour = corvane::test::pdfPictureColour(*web, 1);
    const auto notes = corvane::test::pdfPageNotes(*web, 1);
    if (row.drawn) {
      EXPECT_FALSE(corvane::test::closeToColour(colour, 255, 255, 255)) << colour << ": drawn";
      EXPECT_TRUE(notes.empty());
    } else {
      EXPECT_TRUE(corvane::test::closeToColour(colour, 255, 255, 255)) << colour << ": left out";
      EXPECT_EQ(notes, std::vector<std::string>{corvane::test::pagenotes::kPictureTooLarge});
      EXPECT_NE(corvane::test::pageStatus(*web), "Loading…");
    }
  }
}

// A page's pictures are decoded at the size they are drawn at, a few at a
// time (4 at most: the viewer's bound), and no more of them than the page
// may hold decoded at once (16 million pixels): twenty of 4,000 by 4,000
// each decoded to its place on the page; forty each filling the page, the
// ones past what the page holds left out, and told. Told by the browser's
// decodings asked as the pages are drawn.
TEST_F(PreviewDocuments, APagesPicturesAreDecodedAtTheirDrawnSizeAFewAtATimeWithinWhatThePageHolds) {
  namespace pdfrows = corvane::test::pdfrows;
  pdfrows::Book book;
  for (int i = 0; i < 4; ++i) book.page("", "<< " + book.fonts() + " >>");
  const auto pageOf = [&](int count, int side, int columns, bool filling) {
    const int rows = (count + columns - 1) / columns;
    std::string content, names;
    for (int i = 0; i < count; ++i) {
      const int shown = book.objects.add(corvane::test::PdfObjects::stream(
          pdfrows::picture(side, side, "DeviceRGB", "/Filter /DCTDecode"),
          corvane::test::jpegOf(pdfrows::rgb(side, 40 + i * 4, 200 - i * 3, 60, 0), 80)));
      names += " /P" + std::to_string(i) + " " + pdfrows::ref(shown);
      char place[96];
      if (filling) std::snprintf(place, sizeof place, "q 612 0 0 792 0 0 cm /P%d Do Q\n", i);
      else
        std::snprintf(place, sizeof place, "q %d 0 0 %d %d %d cm /P%d Do Q\n", 532 / columns, 600 / rows,
                      40 + 532 / columns * (i % columns), 700 - 600 / rows * (i / columns + 1), i);
      content += place;
    }
    book.page(content, "<< " + book.fonts() + " /XObject <<" + names + " >> >>");
  };
  pageOf(20, 4000, 4, false);
  for (int i = 0; i < 3; ++i) book.page("", "<< " + book.fonts() + " >>");
  pageOf(40, 1000, 1, true);
  auto file = server().organisation().addFile(folder_, "decoded-to-size.pdf", book.bytes());
  auto web = openShown(file);
  ASSERT_FALSE(corvane::test::pageShowsFailure(*web));
  // Each decoding asked: the pixels it is asked to make (0: as many as the
  // picture has), and how many were under way at most.
  evaluate(*web, "(function () { window.decodings = []; window.decodingNow = 0; window.decodingMost = 0;"
           " var decode = window.createImageBitmap;"
           " window.createImageBitmap = function (source, options) {"
           "   window.decodings.push(options && options.resizeWidth ? options.resizeWidth * options.resizeHeight : 0);"
           "   window.decodingMost = Math.max(window.decodingMost, ++window.decodingNow);"
           "   var done = function () { --window.decodingNow; };"
           "   var made = decode.apply(this, arguments); made.then(done, done); return made; }; return true; })()");
  const auto pageAt = [&](int n) {
    evaluate(*web, "window.decodings = []; window.decodingMost = 0; true");
    const ns::Value top = evaluate(*web, "document.querySelector('.pdf-page[data-page=\"" + std::to_string(n) +
                                   "\"]').getBoundingClientRect().top");
    ui::Automation::scroll(web, {0, top.doubleValue()});
    ns::RunLoop::main().runUntil([&] { return corvane::test::pdfPageDrawn(*web, n) || corvane::test::pageShowsFailure(*web); });
  };
  const double canvasWidth = [&] {
    return evaluate(*web, "document.querySelector('.pdf-page[data-page=\"1\"] canvas').width").doubleValue();
  }();
  const double canvasPixels = evaluate(*web, "(function () { var c = document.querySelector('.pdf-page[data-page=\"1\"] canvas');"
                                       " return c.width * c.height; })()").doubleValue();
  ASSERT_GT(canvasWidth, 100);

  SCOPED_TRACE("twenty pictures of 4,000 by 4,000");
  pageAt(5);
  ASSERT_TRUE(corvane::test::pdfPageDrawn(*web, 5));
  ns::Array asked = evaluate(*web, "window.decodings").array();
  ASSERT_EQ(asked.size(), 20u);
  for (const auto& pixels : asked) {
    EXPECT_GT(pixels.doubleValue(), 0) << "decoded at its own size";
    EXPECT_LE(pixels.doubleValue(), canvasPixels / 20 * 1.2) << "decoded at more than it is drawn at";
  }
  EXPECT_LE(evaluate(*web, "window.decodingMost").doubleValue(), 4) << "decoded all at once";
  EXPECT_TRUE(corvane::test::pdfPageNotes(*web, 5).empty());

  SCOPED_TRACE("forty pictures each filling the page");
  pageAt(9);
  ASSERT_TRUE(corvane::test::pdfPageDrawn(*web, 9));
  asked = evaluate(*web, "window.decodings").array();
  double decoded = 0;
  for (const auto& pixels : asked) decoded += pixels.doubleValue() > 0 ? pixels.doubleValue() : 1000.0 * 1000.0;
  EXPECT_LT(asked.size(), 40u) << "every picture decoded";
  EXPECT_LE(decoded, double(1 << 24)) << "the page decoded more than it may hold";
  EXPECT_EQ(corvane::test::pdfPageNotes(*web, 9), std::vector<std::string>{corvane::test::pagenotes::kPictureTooLarge});
}

// Once a page is drawn, the screen's text says what it shows: the preview
// counts as shown as soon as its first page's picture is, and the page
// answers the screen's reads while it goes on with the next pages, however
// much they cost; the text laid over a page, however much it holds, stays
// within what the page lays (20,000 pieces).
TEST_F(PreviewDocuments, OnceAPageIsDrawnTheScreensTextSaysWhatItShowsWhateverThePagesAfterItCost) {
  namespace pdfrows = corvane::test::pdfrows;
  pdfrows::Book book;
  // Page 1: forms fanning out to a million texts; page 2: to ten million
  // colours set.
  for (const auto& [leaf, depth] : {std::pair<std::string, int>{"BT /F1 9 Tf 100 400 Td (word) Tj ET", 6},
                                    std::pair<std::string, int>{"0.1 0.5 0.2 rg", 7}})
    book.page("/F Do", "<< " + book.fonts() + " /XObject << /F " +
                           pdfrows::ref(pdfrows::drawFanningForms(book, 10, depth, leaf)) + " >> >>");
  auto file = server().organisation().addFile(folder_, "costly.pdf", book.bytes());
  auto screen = open(file);
  auto web = screen->webView();
  ns::RunLoop::main().runUntil([&] { return corvane::test::pdfPageDrawn(*web, 1) || corvane::test::pageShowsFailure(*web); });
  ASSERT_TRUE(corvane::test::pdfPageDrawn(*web, 1));
  const std::string dump = ui::Automation::screenTree();
  EXPECT_EQ(dump.find("Loading…"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Size: " + std::to_string(file.content.size())), std::string::npos) << dump;
  // Page 2 is seen begun and not yet drawn: the page answered between the
  // slices of its drawing.
  bool seenDrawing = false;
  ns::RunLoop::main().runUntil([&] {
    std::optional<ns::Value> state;
    web->evaluateJavaScript_completionHandler(
        "(function () { var p = document.querySelector('.pdf-page[data-page=\"2\"]');"
        " return p.getAttribute('data-drawn') || (p.querySelector('canvas') ? 'drawing' : 'waiting'); })()",
        [&](const ns::Value& v, const std::optional<ns::Error>&) { state = v; });
    ns::RunLoop::main().runUntil([&] { return state.has_value(); });
    seenDrawing = seenDrawing || *state == ns::Value("drawing");
    return *state != ns::Value("drawing") && *state != ns::Value("waiting");
  });
  EXPECT_TRUE(seenDrawing) << "the page answered only once its next page was drawn";
  EXPECT_TRUE(corvane::test::pdfPageDrawn(*web, 2));
  EXPECT_EQ(corvane::test::pdfPageNotes(*web, 2), std::vector<std::string>{corvane::test::pagenotes::kPartNotShown});
  ns::RunLoop::main().runUntil([&] { return corvane::test::pdfPageDrawn(*web, 1, "word"); });
  std::optional<ns::Value> pieces;
  web->evaluateJavaScript_completionHandler("document.querySelectorAll('.pdf-page[data-page=\"1\"] .pdf-text span').length",
                                            [&](const ns::Value& v, const std::optional<ns::Error>&) { pieces = v; });
  ns::RunLoop::main().runUntil([&] { return pieces.has_value(); });
  EXPECT_GT(pieces->doubleValue(), 0);
  EXPECT_LE(pieces->doubleValue(), 20000);
}

// What the page holds does not grow with the pages scrolled past: a page
// far from the screen is let go (its canvas and text), and drawn again when
// it comes back.
TEST_F(PreviewDocuments, PagesScrolledFarPastAreLetGoAndDrawnAgainWhenTheyComeBack) {
  std::vector<std::string> texts;
  for (int n = 1; n <= 30; ++n) texts.push_back("Far page " + std::to_string(n));
  auto file = server().organisation().addFile(folder_, "far.pdf", corvane::test::pdfDocument(texts));
  auto screen = open(file);
  auto web = screen->webView();
  const auto scrollTo = [&](int n) {
    const ns::Value top = evaluate(*web, "document.querySelector('.pdf-page[data-page=\"" + std::to_string(n) +
                                   "\"]').getBoundingClientRect().top");
    ui::Automation::scroll(web, {0, top.doubleValue()});
    ns::RunLoop::main().runUntil([&] { return corvane::test::pdfPageDrawn(*web, n, texts[n - 1]); });
  };
  ns::RunLoop::main().runUntil([&] { return corvane::test::pdfPageDrawn(*web, 1, texts[0]); });
  for (int n : {8, 16, 24, 30}) scrollTo(n);
  const auto canvases = [&] { return evaluate(*web, "document.querySelectorAll('.pdf-page canvas').length").doubleValue(); };
  EXPECT_LE(canvases(), 12) << "the pages near the screen hold a canvas, no others";
  EXPECT_EQ(evaluate(*web, "document.querySelector('.pdf-page[data-page=\"1\"]').childElementCount").doubleValue(), 0)
      << "the first page, far behind, is let go";
  ui::Automation::scroll(web, {0, -1e6});
  ns::RunLoop::main().runUntil([&] { return corvane::test::pdfPageDrawn(*web, 1, texts[0]); });
  EXPECT_TRUE(corvane::test::pdfPageDrawn(*web, 1, texts[0])) << "drawn again when it comes back";
}

TEST_F(PreviewDocuments, APageWhoseBytesCannotBeHadSaysSoInItsPlace) {
  corvane::test::expectAPageWhoseBytesCannotBeHadToSaySo(
      server(), folder_, [&](const corvane::test::OrgEntry& file) { return open(file)->webView(); });
}

TEST_F(PreviewDocuments, FetchesCutAsANetworkCutsThemShowTheFailureText) {
  corvane::test::expectCutFetchesToShowTheFailureText(
      server(), folder_, [&](const corvane::test::OrgEntry& file) { return open(file)->webView(); });
}

TEST_F(PreviewDocuments, ATextDocumentShowsOnlyFromItsOwnBytesReadNoFurtherThanItsTicketSays) {
  corvane::test::expectATextPreviewBoundByItsTicket(
      server(), folder_, [&](const corvane::test::OrgEntry& file) { return open(file)->webView(); });
}

// A storage that answers the document's fetch with a body that never ends
// is read no further than the document's ticket says it holds.
TEST_F(PreviewDocuments, AnEndlessFetchOfAnOfficeDocumentStopsAtItsSize) {
  auto file = corvane::test::seedPreviewKind(server(), folder_, corvane::test::previewPageKinds()[1]);
  auto& storage = server().storage();
  bool faulted = false;
  for (const auto& row : storage.routeRows()) {
    if (row.resource != "/objects/*" || row.verb != "GET" || !row.header.empty()) continue;
    storage.faultRoute(row, corvane::test::AnswerFault::Endless);
    faulted = true;
  }
  ASSERT_TRUE(faulted);
  storage.clearRequests();
  auto web = open(file)->webView();
  ns::RunLoop::main().runUntil([&] { return corvane::test::pageShowsFailure(*web); });
  EXPECT_EQ(corvane::test::pageStatus(*web), "Loading failed");
  EXPECT_FALSE(std::filesystem::exists(convertedCopy(file)));
  // What the connection held besides: far below what the storage would send.
  EXPECT_LT(storage.bodyBytesSent(), file.content.size() + (std::uint64_t{32} << 20));
  storage.clearFaults();
}

TEST_F(PreviewDocuments, WithoutAConverterAnOfficeDocumentEndsInTheFailureText) {
  ql::DocumentConverter::setProgramPath("/nonexistent/office-program");
  ASSERT_FALSE(ql::DocumentConverter::available());
  auto file = corvane::test::seedPreviewKind(server(), folder_, corvane::test::previewPageKinds()[1]);
  auto web = open(file)->webView();
  ns::RunLoop::main().runUntil([&] { return corvane::test::pageShowsFailure(*web); });
  EXPECT_TRUE(corvane::test::pageShows(*web, "Loading failed"));
  EXPECT_FALSE(std::filesystem::exists(convertedCopy(file)));
  // A PDF needs no converter.
  auto guide = corvane::test::seedPreviewKind(server(), folder_, corvane::test::previewPageKinds()[0]);
  EXPECT_TRUE(corvane::test::waitForPageTextOrFailure(*open(guide)->webView(), "User guide"));
  ql::DocumentConverter::setProgramPath("");
}

// Documents that link pictures, a template and a data source on another
// server: converted and shown, and nothing asks that server anything.
TEST_F(PreviewDocuments, DocumentsLinkingOutsideMakeNoRequest) {
  corvane::test::TestServer outside(corvane::test::TestServerOptions{.name = "outside"});
  const std::string base = outside.urlForPath("/");
  const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs24 Linked picture memo\\par "
                          "{\\field{\\*\\fldinst { INCLUDEPICTURE \"" + base + "memo.png\" \\\\d }}{\\fldrslt }}\\par }";
  const std::vector<PreviewKind> linking = {
      {"linked.docx", corvane::test::docxLinkingOut(base, "page"), "", "A picture linked from elsewhere follows."},
      {"memo.rtf", rtf, "", "Linked picture memo"},
  };
  for (const PreviewKind& kind : linking) {
    SCOPED_TRACE(kind.name);
    auto screen = open(corvane::test::seedPreviewKind(server(), folder_, kind));
    ASSERT_TRUE(corvane::test::waitForPageTextOrFailure(*screen->webView(), kind.shows))
        << ui::Automation::screenTree();
  }
  EXPECT_EQ(outside.requestCount(), 0u) << "the outside server was asked";
}

}  // namespace
