// Documents in the new generation's web preview, from the local Corvane (in
// this process, over loopback HTTP): from making the preview screen to the
// first page drawn in its page, for a 10-page docx and a 5,000-row xlsx
// (converted to PDF on the device at their first open, the copy reused at
// later ones) and a 50-page PDF; for the part every preview shares (the
// screen, its page, the ticket), a text file to its text; and documents that
// cannot be shown (an empty docx, a picture named .docx, a docx and an xlsx
// saved with a password, a malformed PDF) to the failure text, an empty
// docx also while the office program converts in every child; a docx whose
// main part inflates to 1.5 GiB to its failure text, a PDF of 150 MB to
// its first page, and a 38 MB PDF of twelve full-page pictures to its first
// page (from the storage, and as the kept copy of its docx). For these the browser is started, and the office
// program's profile made, before anything is timed.
// After a launch, as a person meets it: the program's browser has not
// started and nothing was opened before; the launch readies the browser once
// its first screen is up (as the program does), the person takes their way
// to the document (CORVANE_BENCHMARK_WAY_TO_TAP seconds, default 1: the
// folder opened and the document found; 0 taps at once), and the tap is
// timed to a 50-page PDF's first page drawn with its text, or to a malformed
// PDF's or an empty docx's failure text. pdf_open_after_launch_unreadied
// taps with nothing readied, the browser starting at the tap. Real clock; a moment shown is the page's own (a watch in the page
// notes when what is looked for appeared), and between opens the person goes
// back to the list and the preview left ends its work. Counters:
//   open_ms               the median time to the first page drawn
//   open_min_ms, open_max_ms  the fastest and the slowest of them
//   first_open_ms         after a launch, the process's first open (only
//                         when the case runs first: --benchmark_filter)
//   converter_peak_MiB    the converter child's peak memory while the
//                         document converted (first opens only)
//   failed_ms             the median time to the failure text (with
//                         failed_min_ms and failed_max_ms), and
//   failed_after_bytes_ms from the storage service's answer with the
//                         document's bytes to the failure text
//   renderer_busy_ms      pictures_pdf_closed: the processor the renderers
//                         use from 1 s after the view's close to 2 s
//   hostile/<row>         a document of the document table (PdfPageRows.h)
//                         whose forms and patterns fan out, whose pictures are
//                         many, large or misplaced, on a browser started
//                         afresh: first_page_ms to its page drawn or failed,
//                         browser_pss_peak_MiB (the browser's processes'
//                         memory at its highest, counted once across them),
//                         renderer_busy_ms after the close, and its page
//                         against poppler's drawing (of the document it looks
//                         like, where poppler takes too long over it):
//                         drawn_area_ratio, the page's pixels not white
//                         against poppler's, and unlike_parts, the parts of an
//                         8 by 8 grid whose mean colour is 40 steps off;
//                         shown_nothing, the opens that drew nothing in
//                         three minutes (counted as three minutes)
//
//   build-release/benchmarks/documents/documents_benchmark
//
// CORVANE_BENCHMARK_PACKAGE names another built package to run (an earlier
// build's, side by side). CORVANE_BENCHMARK_DOCUMENTS names a folder where
// the documents are made once and taken from by later runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PXDController/PXD_WebPreviewModule/PXDPreviewWebViewController.h"
#include "benchmarks/OwnPeak.h"
#include "benchmarks/RendererBusy.h"
#include "benchmarks/ScratchDir.h"
#include "common/preview/PackagePages.h"
#include "benchmarks/SignedInStore.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/quicklook/DocumentConverter.h"
#include "platform/quicklook/PdfPages.h"
#include "platform/uikit/Automation.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "platform/webkit/Browser.h"
#include "platform/webkit/WebView.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/PdfPageRows.h"
#include "tests/support/TestCorvane.h"

namespace {

struct World {
  ScratchDir home;
  ScratchDir documents;
  std::unique_ptr<corvane::test::TestCorvane> server;
  std::string folder;
  std::shared_ptr<ui::Window> window;
};

World& world();
void backToTheList();

std::shared_ptr<DocRelation> record(const corvane::test::OrgEntry& file) {
  auto context = PXDData::sharedInstance()->coreDataOperator()->managedObjectContext();
  auto made = treerecords::node(context, file.docid, file.name, 1, nullptr);
  context->save();
  return made;
}

// When `condition` first held in the page, by the page's clock (ms since
// the epoch; 0 while it does not hold, -1 once `failed` holds instead): a
// watch the first ask sets in the document notes the moment, so that an
// answer that waits behind the page's later work (the text laid over a
// drawn page) does not count that wait.
double pageMomentOf(wk::WebView& web, const std::string& condition, const std::string& failed) {
  const std::string script =
      "(function () { var holds = function () { return !!(" + condition + "); };"
      " if (window.__benchmarkAt) return window.__benchmarkAt;"
      " if (" + failed + ") return -1;"
      " if (holds()) return window.__benchmarkAt = Date.now();"
      " if (!window.__benchmarkWatch) {"
      "   window.__benchmarkWatch = new MutationObserver(function () {"
      "     if (!window.__benchmarkAt && holds()) window.__benchmarkAt = Date.now(); });"
      "   window.__benchmarkWatch.observe(document, {subtree: true, childList: true, attributes: true}); }"
      " return 0; })()";
  bool answered = false;
  double at = 0;
  web.evaluateJavaScript_completionHandler(script, [&](const ns::Value& v, const std::optional<ns::Error>&) {
    if (v.isNumber()) at = v.doubleValue();
    answered = true;
  });
  ns::RunLoop::main().runUntil([&] { return answered; });
  return at;
}

constexpr const char* kFirstPageDrawn = "!!document.querySelector('.pdf-page[data-page=\"1\"][data-drawn=\"true\"]')";
// Page 1 drawn, and its text laid over it.
constexpr const char* kFirstPageDrawnWithText =
    "(function () { var p = document.querySelector('.pdf-page[data-page=\"1\"][data-drawn=\"true\"]');"
    " return !!p && /\\S/.test(p.textContent); })()";
constexpr const char* kFailureShown =
    "document.getElementById('status') && document.getElementById('status').className === 'failed'";

// The person goes back to the documents before tapping the next one, and
// the preview left ends its work meanwhile, as on a device. With
// CORVANE_BENCHMARK_BACK_TO_BACK set, the next preview replaces this one at
// once instead, and what this one still does is counted in the next.
void backToTheList() {
  if (const char* now = std::getenv("CORVANE_BENCHMARK_BACK_TO_BACK"); now && *now) return;
  world().window->setRootViewController(ui::NavigationController::initWithRootViewController(std::make_shared<ui::ViewController>()));
  ns::RunLoop::main().runUntilIdle();
}

// Previews this process opened so far.
int opened = 0;

// The preview of the file shown until the page answers `shown` true; the
// seconds it took. Fails on the page's failure text.
double openToFirstPage(const corvane::test::OrgEntry& file, const char* shown = kFirstPageDrawn,
                       std::chrono::steady_clock::time_point* shownAtOut = nullptr,
                       const std::function<void()>& closed = nullptr) {
  World& w = world();
  auto entry = record(file);
  ++opened;
  const auto start = std::chrono::steady_clock::now();
  const auto wallStart = std::chrono::system_clock::now();
  auto screen = PXDPreviewWebViewController::initWithFile(entry);
  w.window->setRootViewController(ui::NavigationController::initWithRootViewController(screen));
  ns::RunLoop::main().runUntil([&] { return screen->webView() != nullptr; });
  auto web = screen->webView();
  double shownAt = 0;
  const std::string failed = shown == kFailureShown ? "false" : kFailureShown;
  for (;;) {
    if ((shownAt = pageMomentOf(*web, shown, failed)) > 0) break;
    if (shownAt < 0) throw std::runtime_error("the preview of " + file.name + " failed (is LibreOffice installed?)");
    // The page's watch tells the moment: asking seldom (every ask is a
    // task of the page's, and a look whether the page is at rest after it)
    // keeps the asking out of the page's way.
    ns::RunLoop::main().runUntilDate(ns::Date::date().dateByAddingTimeInterval(0.05));
    if (std::chrono::steady_clock::now() - start > std::chrono::minutes(3))
      throw std::runtime_error("the preview of " + file.name + " shows nothing after three minutes");
  }
  const double seconds =
      (shownAt - std::chrono::duration<double, std::milli>(wallStart.time_since_epoch()).count()) / 1000;
  if (shownAtOut)
    *shownAtOut = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
  web.reset();
  screen.reset();
  if (closed) closed();
  backToTheList();
  return seconds;
}

corvane::test::OrgEntry hosted(const std::string& name) {
  World& w = world();
  if (auto there = w.server->organisation().entryAtNamePath("Alice/Documents/" + name)) return *there;
  return w.server->hostDownloadFile(w.folder, w.documents.file(name.c_str()));
}

World& world() {
  static World* w = [] {
    auto* made = new World;
    std::string maker = std::string(CORVANE_SOURCE_DIR) + "/tools/documents/make-documents --benchmark '" +
                        made->documents.path() + "'";
    if (const char* kept = std::getenv("CORVANE_BENCHMARK_DOCUMENTS"); kept && *kept) {
      const std::string folder = std::string("'") + kept + "'";
      maker = "{ test -e " + folder + "/twelve-pictures.pdf || " + std::string(CORVANE_SOURCE_DIR) +
              "/tools/documents/make-documents --benchmark " + folder + "; } && cp " + folder + "/* '" +
              made->documents.path() + "'";
    }
    if (std::system(maker.c_str()) != 0) throw std::runtime_error("the documents could not be made: " + maker);
    made->server = signedInLocalCorvane(made->home, [](corvane::test::TestCorvane& server) { server.addDownloadResources(); });
    if (const char* package = std::getenv("CORVANE_BENCHMARK_PACKAGE"); package && *package)
      ns::Bundle::setMainBundlePath(package);
    made->folder = made->server->organisation().entryAtNamePath("Alice/Documents")->docid;
    made->window = ui::Window::create();
    made->window->makeKeyAndVisible();
    return made;
  }();
  return *w;
}

// The browser runs before anything is timed: its start is the launch's cost.
void warm() {
  static bool done = [] {
    auto readme = world().server->organisation().entryAtNamePath("Alice/Documents/readme.txt");
    openToFirstPage(*readme, "document.querySelector('#content pre') !== null");
    // The office program's profile is made once, by a device's first
    // conversion: here too before anything is timed.
    bool converted = false;
    ql::DocumentConverter::shared().convert(world().documents.file("ten-pages.docx"), "docx",
                                            world().documents.file("warm-up.pdf"),
                                            [&](std::optional<std::string>) { converted = true; });
    ns::RunLoop::main().runUntil([&] { return converted; });
    return true;
  }();
  (void)done;
}

// A program just launched, as far as its pages go: no browser runs (the
// last one's pages and what they compiled go with it; what the program kept
// in the home stays). Readied, the launch's first screen starts the browser
// as the program does, and the person then takes their way to the document.
void launchedAfresh(bool readied) {
  auto& browser = wk::detail::Browser::shared();
  if (browser.isRunning()) {
    browser.killForTesting();
    ns::RunLoop::main().runUntil([&] { return !browser.isRunning() && ns::ActivityToken::liveCount() == 0; });
  }
  if (!readied) return;
  readyForFirstPreview();
  double way = 1;
  if (const char* given = std::getenv("CORVANE_BENCHMARK_WAY_TO_TAP"); given && *given) way = std::atof(given);
  const auto tap = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(way));
  while (std::chrono::steady_clock::now() < tap)
    ns::RunLoop::main().runUntilDate(ns::Date::date().dateByAddingTimeInterval(0.01));
}

void countMilliseconds(benchmark::State& state, const std::string& name, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  if (times.empty()) return;
  state.counters[name + "_min_ms"] = times.front() * 1000;
  state.counters[name + "_ms"] = times[times.size() / 2] * 1000;
  state.counters[name + "_max_ms"] = times.back() * 1000;
}

void run(benchmark::State& state, const std::string& name, bool measureConverter) {
  warm();
  auto file = hosted(name);
  std::vector<double> times;
  for (auto _ : state) {
    const auto started = ql::DocumentConverter::shared().childrenStarted();
    const double seconds = openToFirstPage(file);
    state.SetIterationTime(seconds);
    times.push_back(seconds);
    auto report = ql::DocumentConverter::shared().lastChildReport();
    if (measureConverter && report && ql::DocumentConverter::shared().childrenStarted() > started)
      state.counters["converter_peak_MiB"] = static_cast<double>(report->peakMemoryBytes) / (1 << 20);
  }
  countMilliseconds(state, "open", times);
}

// What every open costs before its kind's own work.
void text_open(benchmark::State& state) {
  warm();
  auto readme = world().server->organisation().entryAtNamePath("Alice/Documents/readme.txt");
  std::vector<double> times;
  for (auto _ : state) {
    times.push_back(openToFirstPage(*readme, "document.querySelector('#content pre') !== null"));
    state.SetIterationTime(times.back());
  }
  countMilliseconds(state, "open", times);
}
BENCHMARK(text_open)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// When the storage service last handed out a document's bytes.
std::atomic<std::int64_t>& bytesHandedOut() {
  static std::atomic<std::int64_t> at{0};
  return at;
}

// A document that cannot be shown, to the failure text: from making the
// screen, and from the document's bytes leaving the storage service. With
// `busy`, the office program converts in every child meanwhile.
void refused(benchmark::State& state, const std::string& name, const std::string& bytes, bool busy = false,
             bool relaunched = false) {
  if (!relaunched) warm();
  World& w = world();
  auto file = w.server->organisation().addFile(w.folder, name, bytes);
  static const bool observed = [&] {
    w.server->storage().observeAnswers([](const corvane::test::ServerRequest& request, const corvane::test::ServerResponse&) {
      if (request.httpMethod == "GET")
        bytesHandedOut() = std::chrono::steady_clock::now().time_since_epoch().count();
    });
    return true;
  }();
  (void)observed;
  const std::string docx = w.documents.file("ten-pages.docx");
  static int made = 0;
  std::vector<double> times, afterBytes;
  for (auto _ : state) {
    if (relaunched) {
      state.PauseTiming();
      launchedAfresh(true);
      state.ResumeTiming();
    }
    int running = busy ? ql::DocumentConverter::kParallelChildren : 0;
    for (int i = 0; i < running; ++i)
      ql::DocumentConverter::shared().convert(docx, "docx", w.documents.file(("busy-" + std::to_string(++made) + ".pdf").c_str()),
                                              [&](std::optional<std::string>) { --running; });
    bytesHandedOut() = 0;
    std::chrono::steady_clock::time_point end;
    const double seconds = openToFirstPage(file, kFailureShown, &end);
    state.SetIterationTime(seconds);
    times.push_back(seconds);
    if (const auto at = bytesHandedOut().load())
      afterBytes.push_back(
          std::chrono::duration<double>(end - std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(at)))
              .count());
    ns::RunLoop::main().runUntil([&] { return running == 0; });
  }
  countMilliseconds(state, "failed", times);
  countMilliseconds(state, "failed_after_bytes", afterBytes);
}

void empty_docx_refused(benchmark::State& state) { refused(state, "empty.docx", ""); }
void empty_docx_refused_while_converting(benchmark::State& state) { refused(state, "empty-too.docx", "", true); }
void picture_docx_refused(benchmark::State& state) {
  std::string picture("\x89PNG\r\n\x1a\n", 8);
  picture.append(4096, '\x7f');
  refused(state, "picture.docx", picture);
}
void protected_docx_refused(benchmark::State& state) {
  refused(state, "protected.docx", corvane::test::passwordProtectedOfficeDocument());
}
void protected_xlsx_refused(benchmark::State& state) {
  refused(state, "protected.xlsx", corvane::test::passwordProtectedOfficeDocument());
}
void malformed_pdf_failed(benchmark::State& state) {
  std::string noise = "%PDF-1.4\n";
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919) % 251);
  refused(state, "malformed.pdf", noise);
}
BENCHMARK(empty_docx_refused)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(picture_docx_refused)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(protected_docx_refused)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(protected_xlsx_refused)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(malformed_pdf_failed)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(empty_docx_refused_while_converting)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first preview after a launch that fails: a malformed PDF (pdf.js
// reads it) and an empty docx (refused before any conversion), each the
// first document of a browser just started.
void malformed_pdf_failed_after_launch(benchmark::State& state) {
  std::string noise = "%PDF-1.4\n";
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919) % 251);
  refused(state, "malformed-first.pdf", noise, false, true);
}
void empty_docx_refused_after_launch(benchmark::State& state) {
  refused(state, "empty-first.docx", "", false, true);
}
// An office document whose main part inflates to 1.5 GiB: refused from its
// archive's directory before any conversion.
void inflating_docx_refused(benchmark::State& state) {
  refused(state, "inflating.docx", corvane::test::docxZipBomb(std::size_t(1536) << 20));
}
BENCHMARK(inflating_docx_refused)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(malformed_pdf_failed_after_launch)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(empty_docx_refused_after_launch)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

void docx_first_open(benchmark::State& state) { run(state, "ten-pages.docx", true); }
void docx_cached_open(benchmark::State& state) { run(state, "ten-pages.docx", false); }
void xlsx_first_open(benchmark::State& state) { run(state, "five-thousand-rows.xlsx", true); }
void xlsx_cached_open(benchmark::State& state) { run(state, "five-thousand-rows.xlsx", false); }
void pdf_first_open(benchmark::State& state) { run(state, "fifty-pages.pdf", false); }
void pdf_second_open(benchmark::State& state) { run(state, "fifty-pages.pdf", false); }

// A PDF of 150 MB (one page and an object no page uses): its first page,
// read in ranges.
void large_pdf_open(benchmark::State& state) {
  warm();
  World& w = world();
  auto file = w.server->organisation().addFile(w.folder, "large.pdf",
                                               corvane::test::pdfDocument({"A large document"}, 150000000));
  std::vector<double> times;
  for (auto _ : state) {
    times.push_back(openToFirstPage(file));
    state.SetIterationTime(times.back());
  }
  countMilliseconds(state, "open", times);
}
BENCHMARK(large_pdf_open)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// A PDF of pictures as the office program writes it (38 MB, twelve pages,
// each a full-page picture, one resource dictionary for all of them): its
// first page drawn, from the storage, and as the kept copy of the docx it
// was made of (converted once, untimed).
void pictures_pdf_open(benchmark::State& state) { run(state, "twelve-pictures.pdf", false); }
void pictures_docx_kept_open(benchmark::State& state) {
  warm();
  openToFirstPage(hosted("twelve-pictures.docx"));
  run(state, "twelve-pictures.docx", false);
}
BENCHMARK(pictures_pdf_open)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(pictures_docx_kept_open)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The 38 MB picture PDF closed as its first page is drawn (its other pages
// and pictures still on their way): the processor its renderers use in the
// second from 1 s after the close to 2 s (renderer_busy_ms, with min and
// max), and in the second before (renderer_first_second_ms).
void pictures_pdf_closed(benchmark::State& state) {
  warm();
  auto file = hosted("twelve-pictures.pdf");
  std::vector<double> first, busy;
  for (auto _ : state) {
    std::optional<renderer_busy::SecondAfter> after;
    std::shared_ptr<ns::Timer> reading;
    openToFirstPage(file, kFirstPageDrawn, nullptr, [&] {
      after.emplace(std::chrono::steady_clock::now());
      reading = ns::Timer::scheduledTimerWithTimeInterval(0.005, true, [&](ns::Timer&) { after->poll(); });
    });
    ns::RunLoop::main().runUntil([&] { return after->done(); });
    reading->invalidate();
    first.push_back(after->firstSecond());
    busy.push_back(after->seconds());
    state.SetIterationTime(busy.back());
  }
  countMilliseconds(state, "renderer_busy", busy);
  countMilliseconds(state, "renderer_first_second", first);
}
BENCHMARK(pictures_pdf_closed)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// A preview kept open from its first page to its last: the seconds to page
// 1 drawn from making the screen, and to the last page drawn from its being
// scrolled to, after `steps` scrolls spread over the pages between; the
// browser's peak memory over it, its own browser started afresh for it. A
// failure text shown instead counts as the page's end, and is told.
struct PageTimes {
  double first = 0, last = 0;
  bool failed = false;
};
PageTimes openToLastPage(const corvane::test::OrgEntry& file, int steps) {
  World& w = world();
  auto entry = record(file);
  ++opened;
  const auto sinceEpochMs = [] {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
  };
  auto screen = PXDPreviewWebViewController::initWithFile(entry);
  const double start = sinceEpochMs();
  w.window->setRootViewController(ui::NavigationController::initWithRootViewController(screen));
  ns::RunLoop::main().runUntil([&] { return screen->webView() != nullptr; });
  auto web = screen->webView();
  // The moment a condition held, by the page's clock, watched afresh.
  const auto momentOf = [&](const std::string& condition) {
    const auto begun = std::chrono::steady_clock::now();
    for (;;) {
      const double at = pageMomentOf(*web, condition, "false");
      if (at > 0) return at;
      ns::RunLoop::main().runUntilDate(ns::Date::date().dateByAddingTimeInterval(0.05));
      if (std::chrono::steady_clock::now() - begun > std::chrono::minutes(3))
        throw std::runtime_error("the preview of " + file.name + " shows nothing after three minutes");
    }
  };
  const auto evaluate = [&](const std::string& script) {
    std::optional<ns::Value> answer;
    web->evaluateJavaScript_completionHandler(script, [&](const ns::Value& v, const std::optional<ns::Error>&) { answer = v; });
    ns::RunLoop::main().runUntil([&] { return answer.has_value(); });
    return *answer;
  };
  const auto pageEnded = [](int n) {
    return "(function () { var p = document.querySelector('.pdf-page[data-page=\"" + std::to_string(n) +
           "\"]'); return " + std::string(kFailureShown) +
           " || !!p && (p.getAttribute('data-drawn') === 'true' || p.getAttribute('data-drawn') === 'failed'); })()";
  };
  PageTimes times;
  times.first = (momentOf(pageEnded(1)) - start) / 1000;
  const int pages = static_cast<int>(evaluate("document.querySelectorAll('.pdf-page').length").doubleValue());
  const auto scrollTo = [&](int n) {
    // The watch notes the next moment afresh.
    evaluate("window.__benchmarkAt = 0; if (window.__benchmarkWatch) window.__benchmarkWatch.disconnect();"
             " window.__benchmarkWatch = null; true");
    const ns::Value top = evaluate("document.querySelector('.pdf-page[data-page=\"" + std::to_string(n) +
                                   "\"]').getBoundingClientRect().top");
    ui::Automation::scroll(web, {0, top.doubleValue()});
  };
  for (int i = 1; i <= steps && pages > 2; ++i) {
    const int n = std::max(2, std::min(pages - 1, 1 + (pages - 2) * i / (steps + 1)));
    scrollTo(n);
    momentOf(pageEnded(n));
  }
  const double scrolled = sinceEpochMs();
  if (pages > 1) {
    scrollTo(pages);
    times.last = (momentOf(pageEnded(pages)) - scrolled) / 1000;
  }
  times.failed = evaluate("!!document.querySelector('.pdf-page[data-drawn=\"failed\"]') || " + std::string(kFailureShown))
                     == ns::Value(true);
  web.reset();
  screen.reset();
  backToTheList();
  return times;
}

// The memory of the browser's processes at its highest while it runs:
// read every 50 ms on a thread of its own.
class PssPeak {
 public:
  PssPeak() : reader_([this] {
    std::unique_lock lock(m_);
    while (!done_) {
      const long now = wk::detail::Browser::shared().memoryPSSKB();
      peak_ = std::max(peak_, now);
      cv_.wait_for(lock, std::chrono::milliseconds(50));
    }
  }) {}
  ~PssPeak() { stop(); }
  // In MiB.
  double stop() {
    {
      std::lock_guard lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    if (reader_.joinable()) reader_.join();
    return static_cast<double>(peak_) / 1024;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  long peak_ = 0;
  std::thread reader_;
};

// A page drawn against poppler's drawing of the same page at the width
// of its canvas: the pixels not white, ours over poppler's, and the parts
// of an 8 by 8 grid whose mean colour is 40 steps off or more.
struct AgainstPoppler {
  double areaRatio = 0;
  int unlikeParts = 0;
};
constexpr int kParts = 8;
// "width,height,notWhite,r,g,b,..." of page `n`'s canvas.
std::vector<double> drawnParts(wk::WebView& web, int n) {
  std::optional<ns::Value> answer;
  web.evaluateJavaScript_completionHandler(
      "(function () { var c = document.querySelector('.pdf-page[data-page=\"" + std::to_string(n) +
          "\"][data-drawn=\"true\"] canvas'); if (!c) return '';"
          " var d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data, P = " + std::to_string(kParts) +
          ", s = new Float64Array(P * P * 3), k = new Float64Array(P * P), ink = 0;"
          " for (var y = 0; y < c.height; ++y) for (var x = 0; x < c.width; ++x) {"
          "   var i = (y * c.width + x) * 4, p = Math.floor(y * P / c.height) * P + Math.floor(x * P / c.width), m = 255;"
          "   for (var j = 0; j < 3; ++j) { var v = d[i + j] + (255 - d[i + 3]); s[p * 3 + j] += v; m = Math.min(m, v); }"
          "   k[p] += 1; if (m < 245) ++ink; }"
          " var out = [c.width, c.height, ink]; for (var q = 0; q < s.length; ++q) out.push(s[q] / Math.max(1, k[Math.floor(q / 3)]));"
          " return out.join(','); })()",
      [&](const ns::Value& v, const std::optional<ns::Error>&) { answer = v; });
  ns::RunLoop::main().runUntil([&] { return answer.has_value(); });
  std::vector<double> values;
  const std::string text = answer->isString() ? answer->string() : std::string();
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    values.push_back(std::atof(text.substr(at, comma - at).c_str()));
    at = comma + 1;
  }
  return values;
}
std::optional<AgainstPoppler> againstPoppler(wk::WebView& web, int n, const std::string& pdfPath) {
  const std::vector<double> drawn = drawnParts(web, n);
  if (drawn.size() != 3 + kParts * kParts * 3) return std::nullopt;
  auto pages = ql::PdfPages::open(pdfPath);
  if (!pages) return std::nullopt;
  auto picture = pages->picture(n - 1, drawn[0], 1);
  if (!picture) return std::nullopt;
  const int width = picture->pixelWidth(), height = picture->pixelHeight();
  const auto& pixels = picture->pixels();
  std::vector<double> sums(kParts * kParts * 3, 0), counts(kParts * kParts, 0);
  double ink = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int part = (y * kParts / height) * kParts + x * kParts / width;
      const std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
      double least = 255;
      for (int c = 0; c < 3; ++c) {
        const double v = p[c] + (255 - p[3]);
        sums[part * 3 + c] += v;
        least = std::min(least, v);
      }
      counts[part] += 1;
      if (least < 245) ++ink;
    }
  AgainstPoppler made;
  made.areaRatio = ink > 0 ? drawn[2] / ink : (drawn[2] > 0 ? 1e9 : 1);
  for (int part = 0; part < kParts * kParts; ++part) {
    double furthest = 0;
    for (int c = 0; c < 3; ++c)
      furthest = std::max(furthest, std::abs(drawn[3 + part * 3 + c] - sums[part * 3 + c] / std::max(1.0, counts[part])));
    if (furthest >= 40) ++made.unlikeParts;
  }
  return made;
}

// Each iteration on a browser started afresh, so that its peak is this
// document's; counters: first_page_ms and last_page_ms (their medians),
// browser_peak_MiB (the largest, each process's own peak summed),
// browser_pss_peak_MiB (the largest of the processes' memory read together,
// shared pages counted once), program_peak_MiB (this process's own high
// water mark so far, which only grows), failed (iterations that showed
// the failure text anywhere).
void pagesOf(benchmark::State& state, const corvane::test::OrgEntry& file, int steps) {
  warm();
  std::vector<double> first, last;
  double peak = 0, pssPeak = 0;
  int failed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    launchedAfresh(true);
    state.ResumeTiming();
    PssPeak pss;
    const PageTimes times = openToLastPage(file, steps);
    pssPeak = std::max(pssPeak, pss.stop());
    state.SetIterationTime(times.first + times.last);
    first.push_back(times.first);
    last.push_back(times.last);
    failed += times.failed;
    peak = std::max(peak, static_cast<double>(wk::detail::Browser::shared().peakMemoryKB()) / 1024);
  }
  countMilliseconds(state, "first_page", first);
  countMilliseconds(state, "last_page", last);
  state.counters["browser_peak_MiB"] = peak;
  state.counters["browser_pss_peak_MiB"] = pssPeak;
  state.counters["program_peak_MiB"] = static_cast<double>(own_peak::highWaterKiB(getpid())) / 1024;
  state.counters["failed"] = failed;
}

// The 38 MB PDF of twelve pictures the office program writes: page 1, and
// page 12 from its being scrolled to.
void pictures_pdf_pages(benchmark::State& state) { pagesOf(state, hosted("twelve-pictures.pdf"), 0); }
BENCHMARK(pictures_pdf_pages)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// A page of one JPEG picture of side × side pixels (its colours the same
// throughout: the document stays small, the decoded picture does not).
corvane::test::OrgEntry largeJpeg(int side) {
  namespace rows = corvane::test::pdfrows;
  World& w = world();
  const std::string name = "jpeg-" + std::to_string(side) + ".pdf";
  if (auto there = w.server->organisation().entryAtNamePath("Alice/Documents/" + name)) return *there;
  return w.server->organisation().addFile(
      w.folder, name,
      rows::onePictureAPage({{rows::picture(side, side, "DeviceRGB", "/Filter /DCTDecode"),
                              corvane::test::jpegOf(rows::rgb(side, 120, 200, 60, 0), 80)}},
                            false, 0, 0));
}
void jpeg_4096_pages(benchmark::State& state) { pagesOf(state, largeJpeg(4096), 0); }
void jpeg_5600_pages(benchmark::State& state) { pagesOf(state, largeJpeg(5600), 0); }
void jpeg_8000_pages(benchmark::State& state) { pagesOf(state, largeJpeg(8000), 0); }
void jpeg_16000_pages(benchmark::State& state) { pagesOf(state, largeJpeg(16000), 0); }
void jpeg_30000_pages(benchmark::State& state) { pagesOf(state, largeJpeg(30000), 0); }
BENCHMARK(jpeg_4096_pages)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(jpeg_5600_pages)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(jpeg_8000_pages)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(jpeg_16000_pages)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(jpeg_30000_pages)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The hostile rows of the document table, each a benchmark of its own: on a
// browser started afresh, from making the screen to page 1 drawn (or its
// failure), with the browser's peak memory over it, the renderers' processor
// from 1 s after the view's close to 2 s, and the page against poppler's.
void hostile(benchmark::State& state, const corvane::test::PdfPageRow& row) {
  warm();
  World& w = world();
  const std::string path = w.documents.file(("hostile-" + row.name).c_str());
  std::string bytes;
  if (!std::filesystem::exists(path)) {
    bytes = row.bytes();
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  } else {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::string drawnAs = path;
  if (row.looksLike) {
    drawnAs = w.documents.file(("looks-like-" + row.name).c_str());
    const std::string alike = row.looksLike();
    std::ofstream(drawnAs, std::ios::binary).write(alike.data(), static_cast<std::streamsize>(alike.size()));
  }
  auto file = w.server->organisation().entryAtNamePath("Alice/Documents/" + row.name);
  if (!file) file = w.server->organisation().addFile(w.folder, row.name, bytes);
  std::vector<double> first, busy, peaks, areas, unlike;
  int failed = 0, nothing = 0;
  for (auto _ : state) {
    state.PauseTiming();
    launchedAfresh(true);
    state.ResumeTiming();
    PssPeak peak;
    auto entry = record(*file);
    ++opened;
    const double start =
        std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto screen = PXDPreviewWebViewController::initWithFile(entry);
    w.window->setRootViewController(ui::NavigationController::initWithRootViewController(screen));
    ns::RunLoop::main().runUntil([&] { return screen->webView() != nullptr; });
    auto web = screen->webView();
    const std::string ended =
        "(function () { var p = document.querySelector('.pdf-page[data-page=\"1\"]'); return " + std::string(kFailureShown) +
        " || !!p && (p.getAttribute('data-drawn') === 'true' || p.getAttribute('data-drawn') === 'failed'); })()";
    // A page that shows nothing in three minutes counts as three minutes,
    // and is told.
    double at = 0;
    const auto begun = std::chrono::steady_clock::now();
    while ((at = pageMomentOf(*web, ended, "false")) <= 0 && std::chrono::steady_clock::now() - begun < std::chrono::minutes(3))
      ns::RunLoop::main().runUntilDate(ns::Date::date().dateByAddingTimeInterval(0.05));
    if (at <= 0) ++nothing;
    first.push_back(at > 0 ? (at - start) / 1000 : 180);
    state.SetIterationTime(first.back());
    if (auto compared = againstPoppler(*web, 1, drawnAs)) {
      areas.push_back(compared->areaRatio);
      unlike.push_back(compared->unlikeParts);
    } else {
      ++failed;
    }
    web.reset();
    screen.reset();
    std::optional<renderer_busy::SecondAfter> after;
    after.emplace(std::chrono::steady_clock::now());
    backToTheList();
    auto reading = ns::Timer::scheduledTimerWithTimeInterval(0.005, true, [&](ns::Timer&) { after->poll(); });
    ns::RunLoop::main().runUntil([&] { return after->done(); });
    reading->invalidate();
    busy.push_back(after->seconds());
    peaks.push_back(peak.stop());
  }
  countMilliseconds(state, "first_page", first);
  countMilliseconds(state, "renderer_busy", busy);
  std::sort(peaks.begin(), peaks.end());
  if (!peaks.empty()) {
    state.counters["browser_pss_peak_MiB"] = peaks.back();
    state.counters["browser_pss_peak_min_MiB"] = peaks.front();
  }
  std::sort(areas.begin(), areas.end());
  std::sort(unlike.begin(), unlike.end());
  if (!areas.empty()) {
    state.counters["drawn_area_ratio"] = areas[areas.size() / 2];
    state.counters["unlike_parts"] = unlike.back();
  }
  state.counters["failed"] = failed;
  state.counters["shown_nothing"] = nothing;
}
// CORVANE_BENCHMARK_HOSTILE_ITERATIONS: how many times each (3).
const bool hostileRegistered = [] {
  int iterations = 3;
  if (const char* given = std::getenv("CORVANE_BENCHMARK_HOSTILE_ITERATIONS"); given && std::atoi(given) > 0)
    iterations = std::atoi(given);
  for (const auto& row : corvane::test::pdfPageRows()) {
    if (!corvane::test::pdfRowOfFanning(row) && !corvane::test::pdfRowOfManyOrLargePictures(row) &&
        !corvane::test::pdfRowOfMisplacing(row))
      continue;
    benchmark::RegisterBenchmark(("hostile/" + row.name).c_str(), [row](benchmark::State& state) { hostile(state, row); })
        ->Iterations(iterations)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

// Documents of many text pages, scrolled through to the last: 2,000 pages in
// 60 scrolls, 20,000 in 120.
corvane::test::OrgEntry textPages(int count) {
  World& w = world();
  const std::string name = "pages-" + std::to_string(count) + ".pdf";
  if (auto there = w.server->organisation().entryAtNamePath("Alice/Documents/" + name)) return *there;
  std::vector<std::string> texts;
  for (int n = 1; n <= count; ++n) texts.push_back("Page " + std::to_string(n) + " of many");
  return w.server->organisation().addFile(w.folder, name, corvane::test::pdfDocument(texts));
}
void text_2000_pages(benchmark::State& state) { pagesOf(state, textPages(2000), 60); }
void text_20000_pages(benchmark::State& state) { pagesOf(state, textPages(20000), 120); }
BENCHMARK(text_2000_pages)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(text_20000_pages)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first PDF preview after a launch: each open is the first of a
// program whose browser had not started. The first open is also the home's
// first PDF (nothing of the viewer compiled is kept yet).
void pdfAfterLaunch(benchmark::State& state, bool readied) {
  auto file = hosted("fifty-pages.pdf");
  // Only a process that opened nothing before meets it as a new program.
  const bool fresh = opened == 0;
  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    launchedAfresh(readied);
    state.ResumeTiming();
    times.push_back(openToFirstPage(file, kFirstPageDrawnWithText));
    state.SetIterationTime(times.back());
  }
  // The process's first: as a program launched for the first time meets it.
  if (!times.empty() && fresh) state.counters["first_open_ms"] = times.front() * 1000;
  countMilliseconds(state, "open", times);
}
void pdf_open_after_launch(benchmark::State& state) { pdfAfterLaunch(state, true); }
void pdf_open_after_launch_unreadied(benchmark::State& state) { pdfAfterLaunch(state, false); }
BENCHMARK(pdf_open_after_launch)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(pdf_open_after_launch_unreadied)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// Registered in this order and each first open once: the first converts.
BENCHMARK(docx_first_open)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(docx_cached_open)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(xlsx_first_open)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(xlsx_cached_open)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(pdf_first_open)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(pdf_second_open)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
