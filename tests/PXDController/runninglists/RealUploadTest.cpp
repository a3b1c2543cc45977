// A waiting upload started from its row goes to the local Corvane in full,
// ahead of an older waiting one, and its row follows it.
#include <gtest/gtest.h>

#include <filesystem>

#include "newgen/transfer/PXDUploadRequest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/URL.h"
#include "tests/PXDController/runninglists/RunningListFixture.h"
#include "tests/newgen/StoreOnTestServer.h"
#include "tests/support/TestCorvane.h"

namespace runningtest {
namespace {

// Stages uploads of real files against a local Corvane, starts the younger of two from its row,
// and compares what the server holds with the file on disk. SetUp registers the server's resources
// before it signs the store in, then takes alice's first library as the folder for the uploads.
// fileUpload writes a file, points a waiting record at it and keeps the path for the comparison at
// the end. The order of the uploads is read from the server's own request log.
class RunningUploadOnServerTest : public RunningListFixture {
 protected:
  void SetUp() override {
    RunningListFixture::SetUp();
    ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
    corvane_.addUploadResources();
    corvane_.addEntryResources();
    corvane::test::pointStoreAtServerSignedInAsAlice(corvane_, *store_,
                                                     [](const std::string&, const std::string&) {});
    store_->setSFlagIsLogin(true);
    folder_ = corvane_.organisation().librariesOf(corvane_.organisation().userByAccount("alice")->id).at(0).docid;
    PXDUploadRequest::init()->backgroundSession();
  }
  void TearDown() override {
    // Cancelled before the base teardown deletes the records and resets the store, so a test that
    // ended early leaves no transfer working on them.
    if (auto task = store_->checkUploadTask()) task->cancel();
    RunningListFixture::TearDown();
    ns::Bundle::setMainBundlePath("");
  }
  std::shared_ptr<DocUpload> fileUpload(const std::string& name, std::size_t size, double age) {
    const std::string path = home_.file("Documents/" + name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ns::Data bytes(size);
    // Neighbouring bytes differ, so shifted content shows in the comparison: byte 0 is 7, byte 1
    // is 38, byte 9 is 286 cut to 30.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    EXPECT_TRUE(ns::File::writeAtomically(path, ns::File::Bytes(bytes)));
    auto u = uploadRecord(name, statusValue(DocUploadStatus::Waiting), age);
    u->setParentDocID(folder_);
    u->setFileUrl(ns::URL::fileURLWithPath(path).absoluteString());
    // uploadRecord stores a half-done upload of 2048 bytes; the real size and zero progress
    // replace that, so the whole file is still to be sent.
    u->setDataSize(static_cast<std::int64_t>(size));
    u->setUploadedSize(0);
    u->setProgress(0);
    context_->save();
    paths_[name] = path;
    return u;
  }

  corvane::test::TestCorvane corvane_;
  std::string folder_;
  std::map<std::string, std::string> paths_;
};

TEST_F(RunningUploadOnServerTest, TheTappedRowUploadsAheadOfTheOlderOne) {
  useNetState(TransferNetStateAllowed);
  auto older = fileUpload("older.bin", 3000, 50);
  auto tapped = fileUpload("tapped.bin", 5 * 1024 * 1024, 10);
  listUploads({older, tapped});
  auto screen = showUploads();

  tapControl(screen, 1);
  EXPECT_EQ(tapped->status(), statusValue(DocUploadStatus::Uploading));
  // The start is due 0.2 s after the tap on the virtual clock, which waiting alone does not move.
  ns::Clock::advance(0.2);
  ns::RunLoop::main().runUntil([&] { return tapped->status() == statusValue(DocUploadStatus::Finished); });
  drainQueues();

  const std::string docid = tapped->docID().value_or("");
  ASSERT_FALSE(docid.empty());
  EXPECT_TRUE(corvane_.matchesUploadedContent(docid, paths_["tapped.bin"]));
  // The older one was not the one sent first.
  const auto completes = corvane_.vlsp().requestsFor("/file", "oscompleteupload");
  // A lower bound only, as the older upload may also have completed by now.
  ASSERT_GE(completes.size(), 1u);
  EXPECT_EQ(completes[0].json["docid"].stringValue(), docid);
}

}  // namespace
}  // namespace runningtest
