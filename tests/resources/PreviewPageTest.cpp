// The web preview page in a real browser: the function the screen calls, the
// download ticket it asks the file service for with the values it was given,
// what it shows for a text, a kind it cannot show and a refused ticket, and
// that a name is shown as written, never as markup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/resources/HeadlessPage.h"
#include "tests/resources/PageServer.h"
#include "tests/support/TempDir.h"

namespace corvane::test {
namespace {

using json = nlohmann::json;

// Holds a tag on purpose: the page's text equals it only if it was put in as text. It is 27 bytes
// long, the size the ticket gives.
constexpr const char* kText = "line one\n<b>not markup</b>\n";
constexpr const char* kToken = "tok-51";

// One page load serves all three cases in turn, so what one call leaves behind (content, colour,
// status) is there when the next begins.
TEST(PreviewPage, DefinesPreviewFileAndPreviewsFromTheValuesItIsGiven) {
  TestServer server(TestServerOptions{.name = "vlsp", .prefix = "/v1"});
  // The signature is part of the address in the ticket; the storage route answers 403 without it,
  // so the page has to use the address whole.
  const std::string storage = server.urlForPath("/storage/object-1") + "?signature=abc";
  // The token is checked before the document, so a call with a wrong or missing token gets 401
  // whatever it asks for.
  onCrossOrigin(server, "/file", "osdownload", [&](const ServerRequest& request, ServerResponse& response) {
    if (request.queryValue("tokenid") != kToken) return response.error(401, 401001, "token");
    const std::string docid = request.json.dictionary().get("docid").stringValue();
    if (docid == "gns://GONE") return response.error(404, 404006, "file not exist");
    // Any document other than the text is served as a zip.
    const std::string name = docid == "gns://TEXT" ? "notes.txt" : "plan.zip";
    response.json(ns::Value(ns::Dictionary{{"authrequest", ns::Array{ns::Value("GET"), ns::Value(storage)}},
                                           {"size", static_cast<long long>(std::string(kText).size())},
                                           {"name", name},
                                           {"rev", "R1"}}));
  });
  // Needs no preflight handling: a plain GET with no headers of its own is sent straight away, and
  // the one origin header on the answer is enough.
  server.onPath("/storage/object-1", "", [](const ServerRequest& request, ServerResponse& response) {
    if (request.queryValue("signature") != "abc") return response.text("denied", "text/plain", 403);
    response.text(kText);
    response.setHeader("Access-Control-Allow-Origin", "*");
  });

  // The order counts: the second case names no theme and is expected to keep the colour the first
  // one set, and the request list at the end follows the same order.
  const json cases = json::array({
      // An empty user id is one the host gave none of (a server that takes none).
      {{"locale", "en-us"}, {"name", "notes.txt"}, {"docid", "gns://TEXT"}, {"theme", "#00A0E9"}, {"userid", "u-1"}},
      {{"locale", "zh-tw"}, {"name", "it's \"a\\b\"\n<i>x</i>.zip"}, {"docid", "gns://ZIP"}, {"userid", ""}},
      {{"locale", "zh-cn"}, {"name", "gone.txt"}, {"docid", "gns://GONE"}, {"userid", "u 2&x"}},
  });
  // The dumped cases are valid JavaScript as they stand, so quotes and line breaks in the names
  // need no further escaping. The token is pasted between single quotes and must contain neither a
  // quote nor a backslash.
  const std::string driver = "const cases = " + cases.dump() + ";\nconst port = " + std::to_string(server.port()) +
                             ";\nconst token = '" + kToken + R"JS(';
    const report = { type: typeof window.PreviewFile, runs: [] };
    for (const c of cases) {
      const settings = { locale: c.locale, host: 'http://127.0.0.1', KORPPort: 1, VLSPPort: port,
                         userid: c.userid, tokenid: token };
      if (c.theme) settings.theme = c.theme;
      const result = await PreviewFile(settings, { name: c.name, docid: c.docid });
      await harness.idle();
      const content = document.getElementById('content');
      report.runs.push({
        result: result,
        lang: document.documentElement.lang,
        name: document.getElementById('name').textContent,
        markupInName: document.getElementById('name').children.length,
        status: document.getElementById('status').textContent,
        failed: document.getElementById('status').className === 'failed',
        text: content.querySelector('pre') ? content.querySelector('pre').textContent : null,
        markupInText: content.querySelectorAll('b').length,
        border: getComputedStyle(document.querySelector('header')).borderBottomColor
      });
    }
    report.errors = harness.errors;
    report.location = location.href;
    return report;
  )JS";

  // Has to outlive the run: the page is loaded from it, and the location check below asks it for
  // the page's path.
  TempDir dir;
  const PageRun run = runPackagePage(packageFileText("PXDWebComponents/html/PXDpreview.html"), {"Redirect"}, driver, dir);
  const json& report = run.report;
  ASSERT_TRUE(report.is_object()) << run.browserLog;
  EXPECT_EQ(report["type"], "function");
  // Stops here on a short list, because indexing a constant json array past its end is undefined.
  ASSERT_EQ(report["runs"].size(), 3u) << report.dump();

  const json& text = report["runs"][0];
  EXPECT_EQ(text["result"], "shown");
  EXPECT_EQ(text["lang"], "en-us");
  EXPECT_EQ(text["name"], "notes.txt");
  EXPECT_EQ(text["text"], kText);
  EXPECT_EQ(text["markupInText"], 0);
  // The expected text is "Size: 27", counted in bytes.
  EXPECT_EQ(text["status"], "Size: " + std::to_string(std::string(kText).size()));
  EXPECT_EQ(text["failed"], false);
  // The theme #00A0E9 in the form the browser computes: 00 is 0, A0 is 160, E9 is 233.
  EXPECT_EQ(text["border"], "rgb(0, 160, 233)");

  const json& zip = report["runs"][1];
  EXPECT_EQ(zip["result"], "unsupported");
  EXPECT_EQ(zip["lang"], "zh-tw");
  EXPECT_EQ(zip["name"], "it's \"a\\b\"\n<i>x</i>.zip");
  EXPECT_EQ(zip["markupInName"], 0);
  EXPECT_EQ(zip["status"], "該類型的文件無法在此預覽");
  // The driver gives null when the content area has no pre element, so this also shows that the
  // text of the first run was cleared away.
  EXPECT_TRUE(zip["text"].is_null());
  // Without a theme the colour stays as it was.
  EXPECT_EQ(zip["border"], "rgb(0, 160, 233)");

  const json& gone = report["runs"][2];
  EXPECT_EQ(gone["result"], "failed");
  EXPECT_EQ(gone["failed"], true);
  // Both the code and the message come from the ticket route's 404 answer; the words around them
  // follow the locale of this call.
  EXPECT_EQ(gone["status"], "加载失败 (404006): file not exist");

  EXPECT_EQ(report["errors"], json::array());
  EXPECT_EQ(report["location"], "file://" + dir.file("page.html")) << "the page must not navigate";

  // What the file service was asked: the document, for this host, with the
  // session's token in the query, and the user id only when it was given.
  std::vector<std::string> asked;
  // Preflights reach the same route as OPTIONS, so the POSTs alone are counted.
  for (const auto& r : server.requestsFor("/file", "osdownload")) {
    if (r.httpMethod != "POST") continue;
    const auto& body = r.json.dictionary();
    // A missing user id and an empty one read differently here: an empty one would still add
    // "userid=" to the line.
    asked.push_back(body.get("docid").stringValue() + " " + body.get("authtype").stringValue() + " " +
                    body.get("reqhost").stringValue() + " " + body.get("usehttps").stringValue() + " " +
                    (r.hasQuery("userid") ? "userid=" + r.queryValue("userid") + " " : "") + r.queryValue("tokenid"));
  }
  // One ticket for each call, in order. The id "u 2&x" comes back whole only if the page encodes
  // it; a bare & would end the value at "u 2".
  EXPECT_EQ(asked, (std::vector<std::string>{"gns://TEXT QUERY_STRING 127.0.0.1 0 userid=u-1 tok-51",
                                             "gns://ZIP QUERY_STRING 127.0.0.1 0 tok-51",
                                             "gns://GONE QUERY_STRING 127.0.0.1 0 userid=u 2&x tok-51"}));
}

}  // namespace
}  // namespace corvane::test
