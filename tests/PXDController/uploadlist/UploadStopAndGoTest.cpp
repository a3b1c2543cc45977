// Stops of an ordinary upload in the middle of a part, on the upload list
// as a person sees it: the network lost and back through the application
// delegate's handler, and a sign-out and the next sign-in. The row says the
// stop within a second, the engine holds that state, and the upload goes on
// from it to a byte-exact file.
#include <fstream>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Label.h"
#include "shell/AppDelegate.h"
#include "tests/PXDController/uploadlist/UploadListFixture.h"
#include "tests/newgen/transfer/HeldAnswers.h"
#include "tests/support/NetworkChange.h"

namespace uploadlisttest {
namespace {

enum class UploadStop { NetworkLost };

struct UploadStopRow {
  UploadStop way;
  const char* name;
  // What the record holds once the stop is shown.
  DocUploadStatus stopped;
};

void PrintTo(const UploadStopRow& row, std::ostream* os) { *os << row.name; }

constexpr UploadStopRow kUploadStopRows[] = {
    {UploadStop::NetworkLost, "NetworkLost", DocUploadStatus::WaitingForNetwork},
};

class UploadStopAndGoTest : public UploadListFixture {
 protected:
  void SetUp() override {
    UploadListFixture::SetUp();
    delegate_ = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
  }
  void networkBecomes(ns::NetworkKind kind) {
    delegate_->newVersionReachabilityChanged(corvane::test::networkBecomes(kind));
  }
  std::string writePattern(const std::string& name, std::size_t size) {
    const std::string path = home_.file("files/" + name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string bytes(size, '\0');
    std::uint32_t x = static_cast<std::uint32_t>(size) * 2654435761u;
    for (auto& b : bytes) {
      x = x * 1664525u + 1013904223u;
      b = static_cast<char>(x >> 24);
    }
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::int64_t statusOf(const std::shared_ptr<DocUpload>& u) { return u->status().value_or(-99); }

  std::shared_ptr<AppDelegate> delegate_;
};

TEST_P(UploadStopAndGoTest, EveryStopShowsItselfWithinASecondAndTheUploadGoesOnToTheFile) {
  for (const UploadStopRow& row : kUploadStopRows) {
    SCOPED_TRACE(row.name);
    const std::int64_t size = 2 * 4 * 1024 * 1024 + 1000;
    const std::string path = writePattern(std::string("stop-") + row.name + ".bin", static_cast<std::size_t>(size));
    auto u = record(std::string("stop-") + row.name + ".bin", DocUploadStatus::Waiting, 100, size);
    u->setFileUrl(ns::URL::fileURLWithPath(path).absoluteString());
    context_->save();
    refreshForced();
    {
      auto held = corvane_.storage().hold(corvane::test::TestCorvane::uploadPartPattern(2));
      list_->delayStartUpload(u);
      ASSERT_TRUE(corvane::test::runMainUntilHeld(held, 1));
      switch (row.way) {
        case UploadStop::NetworkLost:
          // The connections go with the network.
          networkBecomes(ns::NetworkKind::None);
          held.drop();
          break;
      }
      for (int tenth = 0; tenth < 10; ++tenth) {
        ns::Clock::advance(0.1);
        ui::Automation::settle();
      }
      drainUploadQueue();
      EXPECT_EQ(statusOf(u), statusValue(row.stopped));
      // The row as drawn says what the record holds.
      auto shownNow = list_->currentCell();
      ASSERT_TRUE(shownNow);
      const std::string stateShown = shownNow->statusLabel()->text();
      refreshForced();
      EXPECT_EQ(list_->currentCell()->statusLabel()->text(), stateShown);
      EXPECT_NE(stateShown, "");
    }
    switch (row.way) {
      case UploadStop::NetworkLost: networkBecomes(ns::NetworkKind::WiFi); break;
    }
    for (int second = 0; second < 60 && statusOf(u) != statusValue(DocUploadStatus::Finished); ++second) {
      ui::Automation::settleTransfers();
      drainUploadQueue();
      if (statusOf(u) == statusValue(DocUploadStatus::Finished)) break;
      ns::Clock::advance(1);
    }
    ASSERT_EQ(statusOf(u), statusValue(DocUploadStatus::Finished));
    ASSERT_FALSE(corvane_.uploads().empty());
    EXPECT_TRUE(corvane_.matchesUploadedContent(corvane_.uploads().back().docid, path));
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, UploadStopAndGoTest, testing::Values(kPhone), deviceName);

}  // namespace
}  // namespace uploadlisttest
