// Runs a page of the application package once in a headless browser, with a
// stand-in for the host's script-message handlers, and reads back what a
// driver script found. The browser may reach 127.0.0.1 and nothing else.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TempDir.h"

namespace corvane::test {

// The browser program on PATH, or "" when none is installed.
std::string headlessBrowserPath();

// The text of a package file (CORVANE_RESOURCES_DIR).
std::string packageFileText(const std::string& relativePath);

struct PageRun {
  // What the driver returned (an object).
  nlohmann::json report;
  std::string browserLog;
};

// Writes the page with the harness laid in (the handler stand-ins for
// `handlerNames` first in <head>, `driverScript` last in <body>) into `dir`,
// loads it and answers the driver's report. The page may read the files of
// `dir` (the package's, written there by the test; the preview pages'
// shared WebPreviewShared/ is always there). The driver is an async function
// body; it ends by returning the report object. In it: harness.messages
// (every posted {name, body}), harness.errors (uncaught errors and
// rejections), harness.idle() (a promise: no fetch in flight and the
// page's follow-ups run), harness.set(id, value), harness.click(id).
PageRun runPackagePage(const std::string& pageText, const std::vector<std::string>& handlerNames,
                       const std::string& driverScript, const TempDir& dir);

}  // namespace corvane::test
