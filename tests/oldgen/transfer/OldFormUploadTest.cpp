// The old driver's form upload: the form body byte for byte, and against
// an old local Corvane without the multipart steps (each answers 501002)
// files that arrive whole by form, a refused form that fails its record,
// and the next waiting upload going on either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/transfer/UploadParts.h"
#include "common/transfer/UploadSteps.h"
#include "oldgen/screens/transfer/TransferViewController.h"
#include "oldgen/screens/transfer/UploadViewController.h"
#include "oldgen/transfer/KMFileObjectUploader.h"
#include "oldgen/transfer/KMUploadRequest.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileReadInterruption.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/photos/AssetsLibrary.h"
#include "tests/newgen/TreeRecords.h"
#include "tests/oldgen/request/OldRequestFixture.h"
#include "tests/support/AnswerFaults.h"
#include "tests/support/ServerText.h"
#include "tests/support/TempDir.h"
#include "tests/support/UploadFaultRows.h"

namespace {

using corvane::test::TestCorvane;
using Step = TestCorvane::UploadStep;

std::string formText(const ns::Data& data) { return std::string(data.begin(), data.end()); }

// The body splits into the two parts the layout names: its opening lines,
// the content, the fields' JSON and the closing line.
TEST(OldFormUploadBodyTest, TheBodyCarriesTheContentAndTheFormFieldsBetweenItsBoundaries) {
  struct Case {
    const char* name;
    std::string content;
    ns::Dictionary fields;
    ns::Dictionary sent;
  };
  const Case cases[] = {
      {"defaults",
       "abc",
       {{"docid", "d"}, {"name", "n"}},
       {{"docid", "d"}, {"more", false}, {"length", 3}, {"sn", 0}, {"rev", ""}, {"name", "n"}, {"client_mtime", ""}}},
      {"laterPieceHasNoName",
       "xyz!",
       {{"docid", "d"}, {"name", "n"}, {"sn", 1}, {"more", true}, {"rev", "r1"}},
       {{"docid", "d"}, {"more", true}, {"length", 4}, {"sn", 1}, {"rev", "r1"}, {"name", ""}, {"client_mtime", ""}}},
      {"emptyContent",
       "",
       {{"name", "e"}},
       {{"docid", ""}, {"more", false}, {"length", 0}, {"sn", 0}, {"rev", ""}, {"name", "e"}, {"client_mtime", ""}}},
  };
  const std::string boundary = "----B";
  const std::string opening = "--" + boundary + "\r\nline1\r\nline2\r\n\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ns::Data content(c.content.begin(), c.content.end());
    const std::string body =
        formText(KMFileObjectUploader::bodyDataWithFileData_boundary(ns::Array{ns::Value(content), ns::Value(c.fields)}, boundary));
    const std::string head = opening + c.content + "\r\n" + opening;
    const std::string tail = "\r\n--" + boundary + "--";
    ASSERT_GE(body.size(), head.size() + tail.size());
    EXPECT_EQ(body.substr(0, head.size()), head);
    EXPECT_EQ(body.substr(body.size() - tail.size()), tail);
    const std::string json = body.substr(head.size(), body.size() - head.size() - tail.size());
    EXPECT_EQ(corvane::test::text::parseJSON(json), ns::Value(c.sent)) << json;
    // Pretty-printed, as every step body of the old road.
    EXPECT_EQ(json, formText(*UploadSteps::stepBodyOf(c.sent)));
  }
}

class OldFormUploadTest : public OldRequestFixture {
 protected:
  void SetUp() override {
    OldRequestFixture::SetUp();
    ns::Sandbox::setHome(home_.path());
    corvane().addUploadResources({.multipartOffered = false});
    corvane().addEntryResources();
    const std::string alice = corvane().organisation().userByAccount("alice")->id;
    store().setSUserId(alice);
    store().setSTokenId(corvane().signIn("alice"));
    store().setIsIPDisabled(false);
    store().setIsUploadCancelled(false);
    store().setIsFirstEnterAPP(false);
    folder_ = corvane().organisation().librariesOf(alice).at(0).docid;
    context_ = store().coreDataOperator()->managedObjectContext();
    treerecords::clearTree(context_);
    store().setCurrentDocUpload(nullptr);
    store().setUploadRequestArr({});
  }
  void TearDown() override {
    drainUploadQueue();
    treerecords::clearTree(context_);
    store().setCurrentDocUpload(nullptr);
    store().setPutDocUpload(nullptr);
    store().setUploadRequestArr({});
    OldRequestFixture::TearDown();
  }

  std::string writeSource(const std::string& name, std::size_t size) {
    const std::string path = home_.file("Documents/" + name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ns::Data bytes(size);
    std::uint32_t x = static_cast<std::uint32_t>(size) * 2654435761u + 3;
    for (auto& b : bytes) {
      x = x * 1664525u + 1013904223u;
      b = static_cast<std::uint8_t>(x >> 24);
    }
    EXPECT_TRUE(ns::File::writeAtomically(path, ns::File::Bytes(bytes)));
    return path;
  }
  std::shared_ptr<DocUpload> uploadRecord(const std::string& name, const std::string& path, const std::string& folder) {
    auto u = treerecords::insert<DocUpload>(context_);
    u->setDocName(name);
    u->setParentDocID(folder);
    u->setFileUrl(ns::URL::fileURLWithPath(path).absoluteString());
    u->setDataSize(static_cast<std::int64_t>(std::filesystem::file_size(path)));
    u->setStatus(statusValue(DocUploadStatus::Waiting));
    u->setProgress(0);
    u->setUploadedSize(0);
    context_->save();
    return u;
  }
  // As the scheduler starts the next waiting record: on the upload queue.
  void startNext() {
    TransferViewController::sharedManager()->upQueue()->async([] { KMData::getIsUploadingAndStartUpload(); });
  }
  std::int64_t statusOf(const std::shared_ptr<DocUpload>& record) {
    std::int64_t status = 0;
    context_->performBlockAndWait([&] { status = record->status().value_or(-100); });
    return status;
  }
  // Waits for the status; then the next upload's half-second delay passes.
  void waitForStatus(const std::shared_ptr<DocUpload>& record, DocUploadStatus status) {
    waitFor([&] { return statusOf(record) == statusValue(status); });
    drainUploadQueue();
    ns::Clock::advance(0.5);
    ns::RunLoop::main().drain();
  }
  void drainUploadQueue() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    TransferViewController::sharedManager()->upQueue()->async([done] { *done = true; });
    waitFor([done] { return done->load(); });
    ns::RunLoop::main().drain();
  }
  std::optional<corvane::test::OrgEntry> storedAs(const std::string& folder, const std::string& name) {
    for (const auto& e : corvane().organisation().children(folder))
      if (e.name == name) return e;
    return std::nullopt;
  }

  corvane::test::TempDir home_;
  std::string folder_;
  std::shared_ptr<cd::ManagedObjectContext> context_;
};

// Each waiting file goes by form, whole, in one request, and finishes; the
// next follows; no multipart start is ever sent.
TEST_F(OldFormUploadTest, WithoutMultipartStepsEachFileArrivesWholeByForm) {
  struct Row {
    const char* name;
    std::size_t size;
  };
  // More than a part's 4 MiB still goes in one form.
  const Row rows[] = {{"small.bin", 10}, {"empty.bin", 0}, {"five.bin", 5 * 1024 * 1024 + 3}};
  std::vector<std::pair<std::shared_ptr<DocUpload>, std::string>> records;
  for (const Row& r : rows) {
    const std::string path = writeSource(r.name, r.size);
    records.emplace_back(uploadRecord(r.name, path, folder_), path);
  }
  startNext();
  for (const auto& [record, path] : records) {
    SCOPED_TRACE(record->docName().value_or(""));
    waitForStatus(record, DocUploadStatus::Finished);
    auto stored = storedAs(folder_, record->docName().value_or(""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(record->docID(), stored->docid);
    auto local = ns::File::read(path);
    ASSERT_TRUE(local);
    EXPECT_EQ(stored->contentBytes(), formText(*local));
  }
  const auto forms = vlsp().requestsFor("/file", KMUploadRequest::kFormUploadMethod);
  ASSERT_EQ(forms.size(), std::size(rows));
  const std::string prefix = "multipart/form-data;boundary=----";
  for (const auto& form : forms) {
    const std::string type = form.header("Content-Type");
    ASSERT_EQ(type.substr(0, prefix.size()), prefix);
    // "----" and a new upper-case UUID of 8-4-4-4-12 digits.
    const std::string uuid = type.substr(prefix.size());
    ASSERT_EQ(uuid.size(), 36u) << type;
    for (std::size_t i = 0; i < uuid.size(); ++i) {
      const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
      EXPECT_TRUE(dash ? uuid[i] == '-' : std::isxdigit(static_cast<unsigned char>(uuid[i])) && !std::islower(uuid[i]))
          << type;
    }
  }
  EXPECT_NE(forms[0].header("Content-Type"), forms[1].header("Content-Type"));
  EXPECT_EQ(corvane().uploadStepCount(Step::PartMinSize), std::size(rows));
  EXPECT_EQ(corvane().uploadStepCount(Step::InitMultiUpload), 0u);
  EXPECT_FALSE(TransferViewController::sharedManager()->uploadController()->cellCanNotSelect());
}

// A form the server refuses fails its record with the upload check's text,
// and the next waiting upload goes on by form.
TEST_F(OldFormUploadTest, ARefusedFormFailsItsRecordAndTheNextGoesOn) {
  const std::string path = writeSource("lost.bin", 10);
  auto refused = uploadRecord("lost.bin", path, folder_ + "/00000000000000000000000000000000");
  const std::string nextPath = writeSource("next.bin", 20);
  auto next = uploadRecord("next.bin", nextPath, folder_);
  startNext();
  waitForStatus(refused, DocUploadStatus::Failed);
  waitForStatus(next, DocUploadStatus::Finished);
  auto stored = storedAs(folder_, "next.bin");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->contentBytes(), formText(*ns::File::read(nextPath)));
  EXPECT_FALSE(storedAs(folder_, "lost.bin"));
  auto shown = performer().recorded();
  EXPECT_NE(std::find_if(shown.begin(), shown.end(),
                         [](const std::string& call) { return call.find("上传失败，目标文件夹不存在") != std::string::npos; }),
            shown.end());
  EXPECT_EQ(corvane().uploadStepCount(Step::InitMultiUpload), 0u);
}

// A form answered 200 with a body that names no entry it made, or with one
// longer than the form reads, is no upload: the record fails, the person is
// told of the server's failure (not of a lost connection), and the next
// goes on.
TEST_F(OldFormUploadTest, AFormAnsweredWithoutTheEntryItMadeFailsAndIsTold) {
  using corvane::test::AnswerFault;
  struct Case {
    const char* name;
    std::optional<AnswerFault> fault;
    ns::Value answer;
  };
  const Case cases[] = {
      {"empty", AnswerFault::EmptyBody, {}},
      {"emptyObject", AnswerFault::EmptyObject, {}},
      {"xml", AnswerFault::XmlError, {}},
      {"html", AnswerFault::HtmlPage, {}},
      {"endless", AnswerFault::Endless, {}},
      {"editorWithoutDocid", std::nullopt, ns::Value(ns::Dictionary{{"editor", "alice"}, {"rev", "r1"}})},
  };
  std::optional<corvane::test::RouteRule> form;
  for (const auto& row : vlsp().routeRows())
    if (row.resource == "/file" && row.method == KMUploadRequest::kFormUploadMethod) form = row;
  ASSERT_TRUE(form);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = performer().recorded().size();
    if (c.fault)
      vlsp().faultRoute(*form, *c.fault);
    else
      vlsp().answerJSON("/file", KMUploadRequest::kFormUploadMethod, c.answer);
    const std::string name = std::string(c.name) + ".bin";
    auto record = uploadRecord(name, writeSource(name, 10), folder_);
    startNext();
    waitForStatus(record, DocUploadStatus::Failed);
    EXPECT_FALSE(record->docID()) << "no entry was named";
    auto shown = performer().recorded();
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_NE(std::find_if(shown.begin(), shown.end(),
                           [](const std::string& call) { return call.rfind("notice:", 0) == 0 || call.rfind("alert:", 0) == 0; }),
              shown.end())
        << testing::PrintToString(shown);
    for (const std::string& call : shown) EXPECT_EQ(call.find("无法连接服务器"), std::string::npos) << call;
    vlsp().clearFaults();
  }
}

// An album asset goes by form as well: its representation's bytes, whole.
TEST_F(OldFormUploadTest, AnAlbumAssetArrivesWholeByForm) {
  const std::string source = writeSource("IMG_0001.MOV", 3000);
  auto library = ph::PhotoLibrary::sharedPhotoLibrary();
  std::string id;
  ASSERT_TRUE(library->performChangesAndWait_error(
      [&](ph::ChangeRequest& r) { id = r.creationRequestForAssetFromVideoAtFileURL(source); }, nullptr));
  const ph::Asset asset = *library->assetWithLocalIdentifier(id);
  auto record = uploadRecord(asset.fileName, source, folder_);
  context_->performBlockAndWait([&] {
    record->setFileUrl(ph::AssetsLibrary::assetURLOf(asset));
    context_->save();
  });
  startNext();
  waitForStatus(record, DocUploadStatus::Finished);
  auto stored = storedAs(folder_, asset.fileName);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->contentBytes(), formText(*ns::File::read(asset.path)));
  EXPECT_EQ(vlsp().requestsFor("/file", KMUploadRequest::kFormUploadMethod).size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(asset.path));
}

// A file rewritten in place while the form reads it whole (the same
// length: bytes it has read and bytes it has yet to read both changed),
// a local file or an album asset's own file: what was read is of no one
// version, so no form goes, the record fails as for a source no longer
// there, and a start by hand sends the file as it is now.
TEST_F(OldFormUploadTest, AFileRewrittenWhileTheFormReadsItSendsNoFormOfTwoVersions) {
  constexpr std::size_t kSize = 300000;
  for (const bool asset : {false, true}) {
    SCOPED_TRACE(asset ? "album asset" : "local file");
    const std::string name = asset ? "IMG_0002.MOV" : "rewritten.bin";
    const std::string source = writeSource(name, kSize);
    std::string read = source;
    auto record = uploadRecord(name, source, folder_);
    if (asset) {
      auto library = ph::PhotoLibrary::sharedPhotoLibrary();
      std::string id;
      ASSERT_TRUE(library->performChangesAndWait_error(
          [&](ph::ChangeRequest& r) { id = r.creationRequestForAssetFromVideoAtFileURL(source); }, nullptr));
      const ph::Asset added = *library->assetWithLocalIdentifier(id);
      read = added.path;
      context_->performBlockAndWait([&] {
        record->setDocName(added.fileName);
        record->setFileUrl(ph::AssetsLibrary::assetURLOf(added));
        context_->save();
      });
    }
    const std::size_t formsBefore = vlsp().requestsFor("/file", KMUploadRequest::kFormUploadMethod).size();
    const std::vector<std::string> noticesBefore = notices();
    bool interrupted = false;
    ns::interruptFileReadForTesting(read, [&] {
      interrupted = true;
      for (const std::int64_t at : {std::int64_t{10}, std::int64_t{kSize - 1000}})
        corvane::test::rewriteInPlaceKeepingItsTime(read, at);
    });
    startNext();
    waitFor([&] {
      return statusOf(record) == statusValue(DocUploadStatus::Failed) ||
             statusOf(record) == statusValue(DocUploadStatus::Finished);
    });
    drainUploadQueue();
    ns::interruptFileReadForTesting(std::nullopt);
    EXPECT_EQ(statusOf(record), statusValue(DocUploadStatus::Failed));
    EXPECT_TRUE(interrupted) << "the read went as a test's writer let it";
    EXPECT_EQ(vlsp().requestsFor("/file", KMUploadRequest::kFormUploadMethod).size(), formsBefore);
    EXPECT_FALSE(storedAs(folder_, record->docName().value_or("")));
    std::vector<std::string> expected = noticesBefore;
    expected.push_back(std::string(UploadParts::kSourceMissingText) + "|哭脸");
    EXPECT_EQ(notices(), expected);

    context_->performBlockAndWait([&] {
      record->setStatus(statusValue(DocUploadStatus::Waiting));
      context_->save();
    });
    startNext();
    waitForStatus(record, DocUploadStatus::Finished);
    auto stored = storedAs(folder_, record->docName().value_or(""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->contentBytes(), formText(*ns::File::read(read)));
  }
}

}  // namespace
