// The records that let background tasks outlive the process come back from
// the sandbox as another run, or a damaged disk, left them: a record that
// cannot be read is removed and its task is none, the others go on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "platform/foundation/File.h"
#include "platform/foundation/Sandbox.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"
#include "tests/support/TestServer.h"

using corvane::test::TestServer;
using namespace urltest;

TEST(URLSessionTaskRecordTest, DamagedRecordsAreRemovedAndTheWholeOneGoesOn) {
  namespace fs = std::filesystem;
  TestServer server;
  const std::string content = randomBytes(64 * 1024, 5);
  server.putFile("/files/kept.bin", content);
  const std::string identifier = "com.corvane.test.records";
  const std::string folder = ns::Sandbox::cachesDirectory() + "/BackgroundSessions/" + identifier;
  fs::create_directories(folder);
  const std::string whole = R"({"identifier":7001,"kind":"download","url":")" + server.urlForPath("/files/kept.bin") +
                            R"(","method":"GET","headers":[["X-Corvane-Mark","kept"]],"etag":"","lastModified":"",)"
                            R"("description":"whole"})";
  const std::pair<const char*, std::string> records[] = {
      {"7001", whole},
      {"7002", "not a record"},
      {"7003", whole.substr(0, whole.size() / 2)},
      {"7004", R"({"identifier":"7004","kind":"download","url":"http://127.0.0.1:1/x"})"},
      {"7005", R"({"identifier":7005,"kind":"archive","url":"http://127.0.0.1:1/x","uploadFile":"/tmp/x"})"},
      {"7006", R"({"identifier":7006,"kind":"upload","url":"http://127.0.0.1:1/x","method":"PUT"})"},
      {"7007", R"({"identifier":7007,"kind":"download","url":7})"},
      {"7008", "[1,2,3]"},
  };
  for (const auto& [id, text] : records) ASSERT_TRUE(ns::File::writeAtomically(folder + "/" + id + ".json", text));
  // What is no record of the program's own: a pipe (whose open would wait
  // for a writer), links to a whole record and to a folder, a folder, and a
  // whole record grown far past what any task writes.
  const std::string elsewhere = ns::Sandbox::home() + "/elsewhere";
  fs::create_directories(elsewhere);
  ASSERT_TRUE(ns::File::writeAtomically(elsewhere + "/whole.json", whole));
  ASSERT_EQ(::mkfifo((folder + "/7009.json").c_str(), 0600), 0);
  fs::create_symlink(elsewhere + "/whole.json", folder + "/7010.json");
  fs::create_directory_symlink(elsewhere, folder + "/7011.json");
  fs::create_directory(folder + "/7012.json");
  std::string huge = whole;
  huge.insert(huge.size() - 1, ",\"padding\":\"" + std::string(5u << 20, 'x') + "\"");
  ASSERT_TRUE(ns::File::writeAtomically(folder + "/7013.json", huge));
  const char* damaged[] = {"7009", "7010", "7011", "7012", "7013"};
  ns::URLSession::simulateRelaunchForTesting();

  auto recorder = std::make_shared<DownloadRecorder>();
  auto config = ns::URLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(identifier);
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(config, recorder, ns::DispatchQueue::main());
  const auto tasks = session->allTasks();
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0]->kind(), ns::URLSessionTask::Kind::Download);
  EXPECT_EQ(tasks[0]->taskDescription(), "whole");
  for (const auto& [id, text] : records)
    EXPECT_EQ(fs::exists(folder + "/" + id + ".json"), std::string(id) == "7001") << id;
  for (const char* id : damaged) EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/" + id + ".json"))) << id;
  EXPECT_EQ(ns::File::readOwnFile(elsewhere + "/whole.json", 1 << 20).value_or(ns::Data{}).size(), whole.size())
      << "what a link pointed at is left alone";
  waitUntil([&] { return recorder->allDelivered.load(); });
  EXPECT_EQ(recorder->error, nullptr);
  ASSERT_TRUE(recorder->content);
  EXPECT_TRUE(*recorder->content == content);
  EXPECT_EQ(server.lastRequest()->header("X-Corvane-Mark"), "kept");
  ns::URLSession::simulateRelaunchForTesting();
}

// A server's validator is bytes, not always UTF-8 text: the task's record
// is written all the same, and the download ends as any other.
TEST(URLSessionTaskRecordTest, AValidatorThatIsNoUTF8StopsNeitherTheRecordNorTheDownload) {
  TestServer server;
  const std::string content = randomBytes(32 * 1024, 6);
  server.onPath("/files/latin.bin", "", [&](const corvane::test::ServerRequest&, corvane::test::ServerResponse& res) {
    res.bytes(content);
    res.setHeader("ETag", "\"caf\xe9\"");
    res.setHeader("Last-Modified", "Sat, 19 Dec 2026 09:00:00 GMT");
  });
  auto recorder = std::make_shared<DownloadRecorder>();
  auto config = ns::URLSessionConfiguration::backgroundSessionConfigurationWithIdentifier("com.corvane.test.latin");
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(config, recorder, ns::DispatchQueue::main());
  {
    auto hold = server.hold("/files/latin.bin", "", 1000);
    session->downloadTaskWithRequest(ns::URLRequest(server.urlForPath("/files/latin.bin")))->resume();
    waitUntil([&] { return recorder->written.load() >= 1000; });
    std::size_t records = 0;
    for (const auto& e : std::filesystem::directory_iterator(ns::Sandbox::cachesDirectory() +
                                                             "/BackgroundSessions/com.corvane.test.latin")) {
      auto text = ns::File::readText(e.path().string());
      ASSERT_TRUE(text);
      EXPECT_NE(text->find("\"etag\":\"\\\"caf"), std::string::npos) << *text;
      ++records;
    }
    EXPECT_EQ(records, 1u);
  }
  waitUntil([&] { return recorder->completed.load(); });
  EXPECT_EQ(recorder->error, nullptr);
  ASSERT_TRUE(recorder->content);
  EXPECT_TRUE(*recorder->content == content);
  ns::URLSession::simulateRelaunchForTesting();
}

// What a record names in the temporary folder goes on only from a partial
// file in its own place: a link there names what is not the session's, and
// goes with its task starting from the first byte; what is no partial file
// of the session's under such a name goes at the next sweep; a record being
// replaced when the process ended is removed at the next start.
TEST(URLSessionTaskRecordTest, OnlyAPartialFileInItsOwnPlaceIsGoneOnFrom) {
  namespace fs = std::filesystem;
  TestServer server;
  const std::string content = randomBytes(48 * 1024, 7);
  server.putFile("/files/partial.bin", content);
  const std::string identifier = "com.corvane.test.partials";
  const std::string folder = ns::Sandbox::cachesDirectory() + "/BackgroundSessions/" + identifier;
  const std::string tmp = ns::Sandbox::temporaryDirectory();
  fs::create_directories(folder);
  fs::create_directories(tmp);
  const std::string elsewhere = ns::Sandbox::home() + "/elsewhere-partial";
  const std::string named = content.substr(0, 16 * 1024);
  ASSERT_TRUE(ns::File::writeAtomically(elsewhere, named));
  fs::create_symlink(elsewhere, tmp + "/download-linked.tmp");
  ASSERT_EQ(::mkfifo((tmp + "/download-pipe.tmp").c_str(), 0600), 0);
  ASSERT_TRUE(ns::File::writeAtomically(
      folder + "/8001.json", R"({"identifier":8001,"kind":"download","url":")" + server.urlForPath("/files/partial.bin") +
                                 R"(","method":"GET","file":"download-linked.tmp","etag":"","lastModified":"",)"
                                 R"("description":"linked"})"));
  ASSERT_TRUE(ns::File::writeAtomically(folder + "/.8002.json.Ab12Cd", "{\"identifier\":8002"));
  ns::URLSession::simulateRelaunchForTesting();

  auto recorder = std::make_shared<DownloadRecorder>();
  auto config = ns::URLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(identifier);
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(config, recorder, ns::DispatchQueue::main());
  ASSERT_EQ(session->allTasks().size(), 1u);
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/.8002.json.Ab12Cd"))) << "the leftover is removed";
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp + "/download-linked.tmp"))) << "the link is put aside";
  waitUntil([&] { return recorder->allDelivered.load(); });
  EXPECT_EQ(recorder->error, nullptr);
  ASSERT_TRUE(recorder->content);
  EXPECT_TRUE(*recorder->content == content);
  EXPECT_EQ(server.lastRequest()->header("Range"), "") << "nothing was gone on from";
  EXPECT_EQ(ns::File::readOwnFile(elsewhere, 1 << 20).value_or(ns::Data{}).size(), named.size())
      << "what the link named is left alone";

  ns::URLSession::removeUnclaimedPartialDownloads(std::set<std::string>{});
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp + "/download-pipe.tmp"))) << "no partial file of the session's";
  ns::URLSession::simulateRelaunchForTesting();
}
