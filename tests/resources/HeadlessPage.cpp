/*
 * Runs a package page in a headless Chromium and hands back what a driver script found there. The
 * page text gets two insertions: a shim at its head that takes the host's place, and the driver at
 * the end of its body. The result is written to the caller's directory and opened by a shell
 * command that dumps the final DOM to a file. The driver's report travels inside that DOM as
 * base64 text in one element, which is then cut out, decoded and parsed. A failure at any of these
 * steps is thrown as a runtime_error.
 */
#include "tests/resources/HeadlessPage.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "platform/foundation/Base64.h"
#include "platform/foundation/File.h"

namespace corvane::test {

namespace {

// Stands for the host: the named message handlers record what the page
// posts; fetches are counted so the driver can wait for the page to settle.
constexpr const char* kShim = R"JS(<script>
(function () {
  var harness = window.harness = { messages: [], errors: [], inflight: 0 };
  window.addEventListener('error', function (e) { harness.errors.push(String(e.message)); });
  window.addEventListener('unhandledrejection', function (e) { harness.errors.push('unhandled: ' + String(e.reason)); });
  var realFetch = window.fetch.bind(window);
  window.fetch = function () {
    harness.inflight += 1;
    var p = realFetch.apply(null, arguments);
    var done = function () { harness.inflight -= 1; };
    p.then(done, done);
    return p;
  };
  // The browser runs on virtual time (--virtual-time-budget): a timer moves
  // the page's clock to its deadline at once, it never waits in real time.
  harness.advance = function (ms) { return new Promise(function (r) { setTimeout(r, ms); }); };
  harness.idle = async function () {
    for (var round = 0; round < 3; round += 1) {
      await harness.advance(50);
      while (harness.inflight > 0) await harness.advance(10);
    }
  };
  harness.element = function (id) {
    var el = document.getElementById(id);
    if (!el) throw new Error('the page has no element ' + id);
    return el;
  };
  harness.set = function (id, value) { harness.element(id).value = value; };
  harness.click = function (id) { harness.element(id).click(); };
  window.webkit = { messageHandlers: {} };
  HANDLER_NAMES.forEach(function (name) {
    window.webkit.messageHandlers[name] = {
      postMessage: function (body) {
        if (body === undefined) throw new TypeError('postMessage needs a body');
        harness.messages.push({ name: name, body: JSON.parse(JSON.stringify(body)) });
      }
    };
  });
})();
</script>)JS";

// The driver's text becomes the body of an async function, so it can await and its return value is
// the report. btoa takes only characters up to 255, so the JSON is first turned into UTF-8 bytes.
// Base64 also leaves no < or & that the DOM dump would escape.
constexpr const char* kDriverHead = R"JS(<script>
(function () {
  function write(report) {
    var pre = document.createElement('pre');
    pre.id = 'harness-report';
    pre.textContent = btoa(unescape(encodeURIComponent(JSON.stringify(report))));
    document.body.appendChild(pre);
  }
  (async function () {
)JS";

// A throw or a rejected await in the driver still writes a report, one holding driverError, so the
// C++ side can tell it from a page that never finished.
constexpr const char* kDriverTail = R"JS(
  })().then(write, function (e) { write({ driverError: String((e && e.stack) || e) }); });
})();
</script>)JS";

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, or the loop would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

std::string insertAfter(std::string text, const std::string& marker, const std::string& insert) {
  const auto at = text.find(marker);
  if (at == std::string::npos) throw std::runtime_error("the page has no " + marker);
  text.insert(at + marker.size(), insert);
  return text;
}

// Takes the last match, so a marker quoted earlier, say in a script's string, is passed over.
std::string insertBefore(std::string text, const std::string& marker, const std::string& insert) {
  const auto at = text.rfind(marker);
  if (at == std::string::npos) throw std::runtime_error("the page has no " + marker);
  text.insert(at, insert);
  return text;
}

}  // namespace

// The earlier PATH directory wins, and within one directory chromium comes before
// chromium-browser. The result is empty when neither is found or PATH is unset.
std::string headlessBrowserPath() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    for (const char* name : {"chromium", "chromium-browser"}) {
      std::filesystem::path candidate = std::filesystem::path(dir) / name;
      std::error_code ec;
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
    }
  }
  return {};
}

std::string packageFileText(const std::string& relativePath) {
  auto text = ns::File::readText(std::string(CORVANE_RESOURCES_DIR) + "/" + relativePath);
  if (!text) throw std::runtime_error("no package file " + relativePath);
  return *text;
}

// Files the page loads by relative path must be in the directory before the call, since the page
// is opened from there.
PageRun runPackagePage(const std::string& pageText, const std::vector<std::string>& handlerNames,
                       const std::string& driverScript, const TempDir& dir) {
  const std::string browser = headlessBrowserPath();
  if (browser.empty()) throw std::runtime_error("no headless browser (chromium) on PATH");

  std::string shim = kShim;
  // A JSON array is also a JavaScript array literal: one name, LoginSuccess, makes the shim read
  // ["LoginSuccess"].forEach.
  replaceAll(shim, "HANDLER_NAMES", nlohmann::json(handlerNames).dump());
  // The shim comes first in the head so that the page's own scripts already meet the message
  // handlers and the counted fetch.
  std::string page = insertAfter(pageText, "<head>", shim);
  page = insertBefore(page, "</body>", std::string(kDriverHead) + driverScript + kDriverTail);
  const std::string pagePath = dir.file("page.html");
  if (!ns::File::writeAtomically(pagePath, std::string_view(page))) throw std::runtime_error("cannot write the page");
  // What the preview pages share lies beside them, as in the package.
  std::error_code ec;
  // Overwriting lets a directory serve more than one run.
  std::filesystem::copy(std::string(CORVANE_RESOURCES_DIR) + "/WebPreviewShared", dir.file("WebPreviewShared"),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) throw std::runtime_error("cannot copy the preview pages' shared files: " + ec.message());

  // Names resolve to nothing but 127.0.0.1; no proxy; no background traffic.
  // The page may read the files beside it, as the host's engine lets a
  // package page read its package.
  const std::string domPath = dir.file("dom.html");
  const std::string logPath = dir.file("browser.log");
  // The two limits differ: timeout counts 120 real seconds, the budget 120000 ms of the page's
  // virtual clock. HOME and the profile lie in the caller's directory, apart from the user's own.
  const std::string command =
      "HOME='" + dir.path() + "' timeout 120 '" + browser + "' --headless --no-sandbox --disable-gpu" +
      " --no-proxy-server --host-resolver-rules='MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'" +
      " --user-data-dir='" + dir.file("profile") + "' --no-first-run --no-default-browser-check" +
      " --disable-background-networking --disable-component-update --disable-sync --disable-extensions" +
      " --disable-default-apps --disable-dev-shm-usage --mute-audio --virtual-time-budget=120000" +
      " --allow-file-access-from-files" +
      " --dump-dom 'file://" + pagePath + "' >'" + domPath + "' 2>'" + logPath + "'";
  const int status = std::system(command.c_str());

  PageRun run;
  // Read before the status is checked, so that the errors below can quote it.
  run.browserLog = ns::File::readText(logPath).value_or("");
  // On Linux this is the raw wait status, so timeout's exit code 124 shows as 31744 (124 * 256).
  if (status != 0) throw std::runtime_error("the browser failed (" + std::to_string(status) + "): " + run.browserLog);
  const std::string dom = ns::File::readText(domPath).value_or("");
  const std::string open = "<pre id=\"harness-report\">";
  const auto from = dom.find(open);
  const auto to = from == std::string::npos ? std::string::npos : dom.find("</pre>", from);
  // Also covers a missing opening tag, which leaves the end unset too.
  if (to == std::string::npos) throw std::runtime_error("the driver reported nothing; browser log: " + run.browserLog);
  // The opening tag has 25 characters: found at 100 with the closing tag at 165, it leaves 40
  // characters from 125 on.
  auto data = ns::base64DecodedData(dom.substr(from + open.size(), to - from - open.size()));
  // With exceptions off, malformed JSON gives a discarded value, which the object check below
  // turns away.
  if (data) run.report = nlohmann::json::parse(std::string(data->begin(), data->end()), nullptr, false);
  if (!run.report.is_object()) throw std::runtime_error("the driver's report is unreadable");
  if (run.report.contains("driverError"))
    throw std::runtime_error("the driver failed: " + run.report["driverError"].get<std::string>());
  return run;
}

}  // namespace corvane::test
