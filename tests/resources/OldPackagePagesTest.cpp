// The old generation's two package pages in a real browser: each defines
// PreviewFile, shows the name as written, and asks the application for
// native play through "Redirect" ("play").
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/resources/HeadlessPage.h"
#include "tests/support/TempDir.h"

namespace corvane::test {
namespace {

using json = nlohmann::json;

constexpr const char* kOldName = "it's \"a\\b\"\n<i>x</i>.mp3";

TEST(OldPackagePages, BothDefinePreviewFileAndAskForNativePlay) {
  struct Case {
    const char* page;
    const char* afterCall;  // what the driver does once the call has run
    int askedByTheCall;
  } cases[] = {
      // A media document is handed back at once.
      {"OldWebComponents/html/preview.html", "", 1},
      // The play page hands it back when the user asks for the app's player.
      {"OldWebComponents/html/play.html", "harness.click('native'); await harness.idle();", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    const std::string driver = std::string(R"JS(
      const report = { type: typeof window.PreviewFile };
      const before = harness.messages.length;
      await PreviewFile({ locale: 'en-us', host: 'http://127.0.0.1', KORPPort: 9, VLSPPort: 9,
                          userid: 'u-1', tokenid: 't-1' }, { name: )JS") +
                               json(kOldName).dump() + R"JS(, docid: 'gns://A/B' });
      await harness.idle();
      report.beforeAsked = harness.messages.length - before;
      )JS" + c.afterCall + R"JS(
      report.messages = harness.messages;
      report.name = document.getElementById('name').textContent;
      report.markupInName = document.getElementById('name').children.length;
      report.lang = document.documentElement.lang;
      report.errors = harness.errors;
      return report;
    )JS";
    TempDir dir;
    const PageRun run = runPackagePage(packageFileText(c.page), {"Redirect"}, driver, dir);
    const json& report = run.report;
    ASSERT_TRUE(report.is_object()) << run.browserLog;
    EXPECT_EQ(report["type"], "function");
    EXPECT_EQ(report["beforeAsked"], c.askedByTheCall);
    EXPECT_EQ(report["messages"], json::array({{{"name", "Redirect"}, {"body", "play"}}})) << report.dump();
    EXPECT_EQ(report["name"], kOldName);
    EXPECT_EQ(report["markupInName"], 0);
    EXPECT_EQ(report["lang"], "en-us");
    EXPECT_EQ(report["errors"], json::array());
  }
}

}  // namespace
}  // namespace corvane::test
