// Writes of the files an upload stages (its parts, an exported picture) that
// the device refuses, as a full disk or a read-only home refuses them, from
// a chosen part on; and resume data as the URL loading hands it over.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/File.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

// Writes under `folder` fail with `error` from part `atPart` on: before
// `start` runs for part 1, else once part atPart - 1 is on its way to the
// storage (it is held until then). The writes go again when the object goes.
class RefusedStagingWrites {
 public:
  template <class Start>
  RefusedStagingWrites(TestCorvane& corvane, const std::string& folder, int error, int atPart, Start&& start) {
    if (atPart <= 1) {
      ns::File::failWritesUnderForTesting(folder, error);
      start();
      return;
    }
    auto held = corvane.holdUploadPart(atPart - 1);
    start();
    EXPECT_TRUE(held.runMainUntilHeld());
    ns::File::failWritesUnderForTesting(folder, error);
    held.release();
  }
  ~RefusedStagingWrites() { lift(); }
  RefusedStagingWrites(const RefusedStagingWrites&) = delete;
  RefusedStagingWrites& operator=(const RefusedStagingWrites&) = delete;
  static void lift() { ns::File::failWritesUnderForTesting(std::nullopt, 0); }
};

// Resume data naming a partial file of the temporary folder that holds
// `bytes` bytes, as a cut download hands it over.
inline ns::Data resumeDataNaming(const std::string& partialName, std::int64_t bytes) {
  return *ns::PropertyList::dataWithPropertyList_format(
      ns::Value(ns::Dictionary{{"NSURLSessionDownloadURL", std::string("http://127.0.0.1:1/never-sent")},
                               {"NSURLSessionResumeInfoTempFileName", partialName},
                               {"NSURLSessionResumeBytesReceived", static_cast<long long>(bytes)}}),
      ns::PropertyListFormat::XML);
}

}  // namespace corvane::test
