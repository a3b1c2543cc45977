// The multipart upload of the file service and the storage service behind
// it, spoken to with an independent HTTP client: what an uploading client
// relies on the local server to take, join and refuse.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/ServerText.h"
#include "tests/support/StoredContent.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/selftest/StorageCalls.h"

namespace corvane::test {
namespace {

using Step = TestCorvane::UploadStep;

// Bytes that differ from part to part, so a part joined in the wrong place
// shows.
std::string uploadBytes(std::size_t size) {
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 131 + i / 997) & 0xFF);
  return out;
}

struct StartedUpload {
  std::string docid, rev, uploadid, name;
};

// The two pieces of a boundary-form completion answer.
struct CompletionAnswer {
  std::string body;
  ns::Value authrequest;
};

CompletionAnswer splitCompletion(const std::string& text) {
  CompletionAnswer out;
  const std::string boundary = text.substr(0, text.find('\n'));
  const std::string mark = boundary + "\n";
  const std::size_t first = text.find(mark) + mark.size();
  const std::size_t second = text.find(mark, first);
  out.body = text.substr(first, second == std::string::npos ? std::string::npos : second - first);
  while (!out.body.empty() && (out.body.back() == '\n' || out.body.back() == '\r')) out.body.pop_back();
  const std::size_t lastBreak = text.rfind('\n');
  const std::size_t before = text.rfind('\n', lastBreak - 1);
  out.authrequest = text::parseJSON(text.substr(before + 1, lastBreak - before - 1))["authrequest"];
  return out;
}

class UploadServerTest : public testing::Test {
 protected:
  UploadServerTest() {
    corvane.addUploadResources();
    token = corvane.signIn("alice");
    aliceId = corvane.organisation().userByAccount("alice")->id;
    folder = corvane.organisation().librariesOf(aliceId).at(0).docid;
  }

  // On a connection of its own, or on `kept`'s.
  httplib::Result post(Step step, const ns::Dictionary& body, const std::string& tokenid = {},
                       httplib::Client* kept = nullptr) {
    std::optional<httplib::Client> own;
    if (!kept) own.emplace("127.0.0.1", corvane.vlsp().port());
    httplib::Client& client = kept ? *kept : *own;
    std::string target = "/v1/file?method=" + TestCorvane::uploadStepMethod(step) +
                         "&tokenid=" + (tokenid.empty() ? token : tokenid);
    if (step == Step::InitMultiUpload || step == Step::EndUpload) target += "&editedrev=";
    if (step == Step::PartMinSize) return client.Post(target, "", "application/json");
    return client.Post(target, text::toJSON(ns::Value(body)), "application/json");
  }

  // The answer of a step expected to succeed.
  ns::Value answerOf(Step step, const ns::Dictionary& body, httplib::Client* kept = nullptr) {
    auto res = post(step, body, {}, kept);
    EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
    return res ? text::parseJSON(res->body) : ns::Value();
  }

  ns::Dictionary startBody(const std::string& name, std::int64_t length, const std::string& parent = {}) {
    return {{"docid", parent.empty() ? folder : parent},
            {"length", length},
            {"name", name},
            {"client_mtime", 1578385800000000LL},
            {"ondup", 2},
            {"reqhost", "127.0.0.1"}};
  }

  StartedUpload start(const std::string& name, std::int64_t length) {
    const ns::Value a = answerOf(Step::InitMultiUpload, startBody(name, length));
    return {a["docid"].stringValue(), a["rev"].stringValue(), a["uploadid"].stringValue(), a["name"].stringValue()};
  }

  ns::Dictionary partBody(const StartedUpload& u, int number) {
    return {{"docid", u.docid}, {"rev", u.rev},          {"uploadid", u.uploadid},
            {"parts", std::to_string(number)}, {"reqhost", "127.0.0.1"}, {"usehttps", 0}};
  }

  // Asks for part `number` and sends it; the storage's answer.
  httplib::Result sendPart(const StartedUpload& u, int number, const std::string& bytes) {
    const ns::Value a = answerOf(Step::UploadPart, partBody(u, number));
    const ns::Value& several = a["authrequests"];
    if (several.isDictionary() && !several.dictionary().empty())
      return sendStorageBody(storageCallOf(several.dictionary().begin()->second), bytes);
    return sendStorageBody(storageCallOf(a["authrequest"]), bytes);
  }

  ns::Dictionary completeBody(const StartedUpload& u, ns::Dictionary partinfo) {
    return {{"docid", u.docid},       {"rev", u.rev},          {"uploadid", u.uploadid},
            {"partinfo", partinfo}, {"reqhost", "127.0.0.1"}, {"usehttps", 0}};
  }

  // The whole road: parts of `partSize`, completion, end (on `endClient`'s
  // connection when given). The end's answer.
  ns::Value uploadWhole(const std::string& name, const std::string& bytes, std::size_t partSize,
                        httplib::Client* endClient = nullptr) {
    const StartedUpload u = start(name, static_cast<std::int64_t>(bytes.size()));
    ns::Dictionary partinfo;
    int number = 1;
    for (std::size_t at = 0; at < bytes.size() || number == 1; at += partSize, ++number) {
      const std::string piece = bytes.substr(at, partSize);
      auto res = sendPart(u, number, piece);
      EXPECT_TRUE(res && res->status == 200);
      partinfo.set(std::to_string(number),
                   ns::Array{ns::Value(res ? res->get_header_value("ETag") : ""),
                             ns::Value(static_cast<long long>(piece.size()))});
    }
    auto complete = post(Step::CompleteUpload, completeBody(u, partinfo));
    EXPECT_TRUE(complete && complete->status == 200);
    const CompletionAnswer c = splitCompletion(complete ? complete->body : "");
    auto joined = sendStorageBody(storageCallOf(c.authrequest), c.body);
    EXPECT_TRUE(joined && joined->status == 200) << (joined ? joined->body : "no answer");
    return answerOf(Step::EndUpload, {{"docid", u.docid}, {"rev", u.rev}}, endClient);
  }

  // The files the server keeps in a folder of its contents.
  static std::size_t filesIn(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for (const auto& f : std::filesystem::directory_iterator(folder)) n += f.is_regular_file();
    return n;
  }

  // A client's kept connection stays open: a test that rides one knows the
  // server is done with one answer once the next is taken.
  static TestCorvaneOptions keepingConnections() {
    TestCorvaneOptions options;
    options.keepsConnections = true;
    return options;
  }
  TestCorvane corvane{keepingConnections()};
  std::string token, aliceId, folder;
};

TEST_F(UploadServerTest, AnUploadJoinsItsPartsInOrderIntoAFileOfTheFolder) {
  struct Case {
    const char* name;
    std::size_t size, partSize;
    TestCorvane::UploadAnswerForm form;
    std::size_t parts;
  } cases[] = {
      {"three parts, the last short", 2500, 1000, TestCorvane::UploadAnswerForm::Single, 3},
      {"exact multiple", 3000, 1000, TestCorvane::UploadAnswerForm::Several, 3},
      {"one part", 700, 1000, TestCorvane::UploadAnswerForm::Single, 1},
      {"empty file, one empty part", 0, 1000, TestCorvane::UploadAnswerForm::Single, 1},
  };
  TempDir dir;
  for (const auto& c : cases) {
    corvane.setUploadPartSize(static_cast<std::int64_t>(c.partSize));
    corvane.setUploadAnswerForm(c.form);
    EXPECT_EQ(answerOf(Step::PartMinSize, {})["size"].integerValue(), static_cast<std::int64_t>(c.partSize));
    const std::string bytes = uploadBytes(c.size);
    const std::string name = std::string(c.name) + ".bin";
    const ns::Value end = uploadWhole(name, bytes, c.partSize);
    const std::string docid = end["docid"].stringValue();
    auto entry = corvane.organisation().entry(docid);
    ASSERT_TRUE(entry) << c.name;
    EXPECT_EQ(entry->parentDocid, folder) << c.name;
    EXPECT_EQ(entry->name, name) << c.name;
    EXPECT_EQ(entry->rev, end["rev"].stringValue()) << c.name;
    EXPECT_TRUE(entry->contentBytes() == bytes) << c.name;
    const std::string local = dir.path() + "/local.bin";
    std::ofstream(local, std::ios::binary) << bytes;
    EXPECT_TRUE(corvane.matchesUploadedContent(docid, local)) << c.name;
    EXPECT_TRUE(corvane.matchesHostedContent(docid, local)) << c.name;
    auto record = corvane.uploadOf(docid);
    ASSERT_TRUE(record) << c.name;
    EXPECT_EQ(record->phase, TestCorvane::UploadPhase::Ended) << c.name;
    ASSERT_EQ(record->parts.size(), c.parts) << c.name;
    for (std::size_t i = 0; i < c.parts; ++i) {
      EXPECT_EQ(record->parts[i].number, static_cast<int>(i + 1)) << c.name;
      EXPECT_EQ(record->parts[i].size, std::min(c.partSize, c.size - std::min(c.size, i * c.partSize))) << c.name;
    }
  }
  EXPECT_EQ(corvane.uploadStepCount(Step::UploadPart), 8u);
  EXPECT_EQ(corvane.uploadPartRequests().size(), 8u);
}

// The parts' files go once the end is answered: only the joined file stays.
TEST_F(UploadServerTest, AnEndedUploadKeepsNoFileOfItsParts) {
  corvane.setUploadPartSize(1000);
  httplib::Client kept("127.0.0.1", corvane.vlsp().port());
  kept.set_keep_alive(true);
  // The connection takes its next request once an end's answer is out, its
  // parts handed over to be removed on the side; then their removal ends.
  auto endIsDoneWith = [&] {
    const std::size_t connections = corvane.vlsp().connectionCount();
    EXPECT_EQ(answerOf(Step::PartMinSize, {}, &kept)["size"].integerValue(), 1000);
    EXPECT_EQ(corvane.vlsp().connectionCount(), connections) << "the ask went on the end's connection";
    StoredContent::waitForRemovals();
  };
  const ns::Value first = uploadWhole("first.bin", uploadBytes(2500), 1000, &kept);
  endIsDoneWith();
  auto entry = corvane.organisation().entry(first["docid"].stringValue());
  ASSERT_TRUE(entry && entry->content);
  const std::filesystem::path contents = std::filesystem::path(entry->content->path()).parent_path();
  auto filesThere = [&] { return filesIn(contents); };
  const std::size_t before = filesThere();
  const ns::Value end = uploadWhole("second.bin", uploadBytes(2500), 1000, &kept);
  ASSERT_TRUE(end.isDictionary());
  endIsDoneWith();
  EXPECT_EQ(filesThere(), before + 1);
}

// A deleted file leaves no file of its upload behind: the server holds no
// more than what it still lists.
TEST_F(UploadServerTest, ADeletedUploadedFileLeavesNoFileOfItsUpload) {
  corvane.addEntryResources();
  corvane.setUploadPartSize(1000);
  httplib::Client kept("127.0.0.1", corvane.vlsp().port());
  kept.set_keep_alive(true);
  const ns::Value stays = uploadWhole("stays.bin", uploadBytes(2500), 1000, &kept);
  auto entry = corvane.organisation().entry(stays["docid"].stringValue());
  ASSERT_TRUE(entry && entry->content);
  const std::filesystem::path contents = std::filesystem::path(entry->content->path()).parent_path();
  auto filesThere = [&] { return filesIn(contents); };
  // The connection takes its next request once an answer is out, what it
  // freed handed over to be removed on the side; then the removals end.
  auto answerIsDoneWith = [&] {
    answerOf(Step::PartMinSize, {}, &kept);
    StoredContent::waitForRemovals();
  };
  answerIsDoneWith();
  const std::size_t before = filesThere();
  const std::string docid = uploadWhole("goes.bin", uploadBytes(2500), 1000, &kept)["docid"].stringValue();
  answerIsDoneWith();
  ASSERT_EQ(filesThere(), before + 1);
  auto res = kept.Post("/v1/file?method=delete&tokenid=" + token,
                       text::toJSON(ns::Value(ns::Dictionary{{"docid", docid}})), "application/json");
  ASSERT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
  EXPECT_FALSE(corvane.organisation().entry(docid));
  answerIsDoneWith();
  EXPECT_EQ(filesThere(), before) << "the deleted file's joined bytes are still kept";
  TempDir dir;
  const std::string local = dir.path() + "/local.bin";
  std::ofstream(local, std::ios::binary) << uploadBytes(2500);
  EXPECT_TRUE(corvane.matchesUploadedContent(stays["docid"].stringValue(), local)) << "the file that stays keeps its bytes";
  EXPECT_FALSE(corvane.matchesUploadedContent(docid, local));
}

TEST_F(UploadServerTest, TheStepsRefuseWhatTheFileServiceWould) {
  const OrgEntry locked = corvane.organisation().addFolder(folder, "Locked");
  corvane.organisation().withholdPermission(aliceId, locked.docid, 8);
  const StartedUpload u = start("a.bin", 10);
  struct Case {
    const char* name;
    Step step;
    ns::Dictionary body;
    std::string tokenid;
    int status;
    long errcode;
  } cases[] = {
      {"no session", Step::PartMinSize, {}, "stale", 401, 401001},
      {"missing folder", Step::InitMultiUpload, startBody("a.bin", 1, folder + "/0123"), {}, 404, 404006},
      {"no folder at all", Step::InitMultiUpload, startBody("a.bin", 1, "-"), {}, 404, 404006},
      {"no create bit", Step::InitMultiUpload, startBody("a.bin", 1, locked.docid), {}, 403, 403002},
      {"bad name", Step::InitMultiUpload, startBody("a?.bin", 1), {}, 400, 400012},
      {"unknown upload", Step::UploadPart, partBody({u.docid, u.rev, "0badc0de", ""}, 1), {}, 404, 404006},
      {"another revision", Step::UploadPart, partBody({u.docid, "other", u.uploadid, ""}, 1), {}, 404, 404006},
      {"part 0", Step::UploadPart, partBody(u, 0), {}, 400, 400002},
      {"end before completion", Step::EndUpload, {{"docid", u.docid}, {"rev", u.rev}}, {}, 403, 403059},
  };
  for (const auto& c : cases) {
    auto res = post(c.step, c.body, c.tokenid);
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(res->status, c.status) << c.name;
    EXPECT_EQ(text::parseJSON(res->body)["errcode"].integerValue(), c.errcode) << c.name;
  }
  EXPECT_TRUE(corvane.organisation().children(locked.docid).empty());
}

TEST_F(UploadServerTest, AStepFailsWithTheGivenCodeAsOftenAsTold) {
  const StartedUpload u = start("a.bin", 3);
  const std::pair<Step, ns::Dictionary> calls[] = {
      {Step::PartMinSize, {}},
      {Step::InitMultiUpload, startBody("b.bin", 3)},
      {Step::UploadPart, partBody(u, 1)},
      {Step::CompleteUpload, completeBody(u, {{"1", ns::Array{ns::Value(""), ns::Value(3)}}})},
      {Step::EndUpload, {{"docid", u.docid}, {"rev", u.rev}}},
  };
  for (const auto& [step, body] : calls) {
    corvane.failUploadStep(step, {.errcode = 403001, .errmsg = "quota", .times = 2});
    for (int i = 0; i < 2; ++i) {
      auto res = post(step, body);
      ASSERT_TRUE(res);
      EXPECT_EQ(res->status, 403) << TestCorvane::uploadStepMethod(step);
      EXPECT_EQ(text::parseJSON(res->body)["errcode"].integerValue(), 403001);
      EXPECT_EQ(text::parseJSON(res->body)["errmsg"].stringValue(), "quota");
    }
    auto after = post(step, body);
    EXPECT_NE(text::parseJSON(after->body)["errcode"].integerValue(), 403001) << TestCorvane::uploadStepMethod(step);
  }
  corvane.failUploadStep(Step::PartMinSize, {.errcode = 500001});
  EXPECT_EQ(post(Step::PartMinSize, {})->status, 500);
  EXPECT_EQ(post(Step::PartMinSize, {})->status, 500);
  corvane.clearUploadFailures();
  EXPECT_EQ(post(Step::PartMinSize, {})->status, 200);
  EXPECT_EQ(corvane.uploadStepCount(Step::PartMinSize), 6u);
  EXPECT_EQ(corvane.uploadStepCount(Step::UploadPart), 3u);
}

TEST_F(UploadServerTest, TheCompletionChecksThePartsAndTheStorageJoinsOnlyWhatItTook) {
  corvane.setUploadPartSize(1000);
  const std::string bytes = uploadBytes(2500);
  struct Case {
    const char* name;
    // Changes the parts table the client reports, or the completion body.
    std::function<void(ns::Dictionary&)> partinfo;
    std::function<void(std::string&)> body;
    int stepStatus;
    int storageStatus;
    const char* storageCode;
  } cases[] = {
      {"as sent", {}, {}, 200, 200, ""},
      {"a gap", [](ns::Dictionary& p) { p.remove("2"); }, {}, 403, 0, ""},
      {"a length the storage did not take", [](ns::Dictionary& p) {
         p.set("3", ns::Array{p["3"][0], ns::Value(400)}); }, {}, 403, 0, ""},
      {"another ETag", [](ns::Dictionary& p) { p.set("2", ns::Array{ns::Value("\"beef\""), p["2"][1]}); }, {}, 200,
       400, "InvalidPart"},
      {"parts out of order", {}, [](std::string& b) {
         const auto one = b.find("<Part>"), two = b.find("<Part>", one + 1), three = b.find("<Part>", two + 1);
         b = b.substr(0, one) + b.substr(two, three - two) + b.substr(one, two - one) + b.substr(three); }, 200, 400,
       "InvalidPartOrder"},
      {"a part the storage never took", {}, [](std::string& b) {
         b.replace(b.find("<PartNumber>3<"), 14, "<PartNumber>4<"); },
       200, 400, "InvalidPart"},
  };
  for (const auto& c : cases) {
    const StartedUpload u = start("c.bin", 2500);
    ns::Dictionary partinfo;
    for (int n = 1; n <= 3; ++n) {
      const std::string piece = bytes.substr((n - 1) * 1000, 1000);
      auto res = sendPart(u, n, piece);
      ASSERT_TRUE(res && res->status == 200) << c.name;
      partinfo.set(std::to_string(n), ns::Array{ns::Value(res->get_header_value("ETag")),
                                                ns::Value(static_cast<long long>(piece.size()))});
    }
    if (c.partinfo) c.partinfo(partinfo);
    auto complete = post(Step::CompleteUpload, completeBody(u, partinfo));
    ASSERT_TRUE(complete) << c.name;
    EXPECT_EQ(complete->status, c.stepStatus) << c.name;
    if (c.stepStatus != 200) {
      EXPECT_EQ(text::parseJSON(complete->body)["errcode"].integerValue(), 403059) << c.name;
      continue;
    }
    CompletionAnswer answer = splitCompletion(complete->body);
    if (c.body) c.body(answer.body);
    auto joined = sendStorageBody(storageCallOf(answer.authrequest), answer.body);
    ASSERT_TRUE(joined) << c.name;
    EXPECT_EQ(joined->status, c.storageStatus) << c.name << ": " << joined->body;
    EXPECT_NE(joined->body.find(c.storageCode), std::string::npos) << c.name << ": " << joined->body;
    EXPECT_EQ(corvane.uploadOf(u.docid)->phase, c.storageStatus == 200 ? TestCorvane::UploadPhase::Completed
                                                                        : TestCorvane::UploadPhase::Open)
        << c.name;
  }
}

TEST_F(UploadServerTest, APartButTheLastShorterThanThePartSizeIsTooSmall) {
  corvane.setUploadPartSize(1000);
  const StartedUpload u = start("s.bin", 1500);
  ns::Dictionary partinfo;
  for (const auto& [n, size] : {std::pair{1, 500}, std::pair{2, 1000}}) {
    auto res = sendPart(u, n, uploadBytes(size));
    partinfo.set(std::to_string(n), ns::Array{ns::Value(res->get_header_value("ETag")), ns::Value(size)});
  }
  const CompletionAnswer answer = splitCompletion(post(Step::CompleteUpload, completeBody(u, partinfo))->body);
  auto joined = sendStorageBody(storageCallOf(answer.authrequest), answer.body);
  EXPECT_EQ(joined->status, 400);
  EXPECT_NE(joined->body.find("EntityTooSmall"), std::string::npos);
}

TEST_F(UploadServerTest, TheCompletionAnswerCarriesItsBodyAndADatedRequest) {
  corvane.setUploadCompletionDate("Tue, 07 Jan 2020 08:30:00 GMT");
  const StartedUpload u = start("d.bin", 4);
  auto part = sendPart(u, 1, "abcd");
  const ns::Dictionary partinfo{{"1", ns::Array{ns::Value(part->get_header_value("ETag")), ns::Value(4)}}};
  const std::string text = post(Step::CompleteUpload, completeBody(u, partinfo))->body;
  const std::string boundary = text.substr(0, text.find('\n'));
  EXPECT_EQ(text.substr(text.size() - boundary.size() - 2), boundary + "--");
  const CompletionAnswer answer = splitCompletion(text);
  EXPECT_EQ(answer.body, "<CompleteMultipartUpload><Part><PartNumber>1</PartNumber><ETag>" +
                             part->get_header_value("ETag") + "</ETag></Part></CompleteMultipartUpload>");
  ASSERT_GE(answer.authrequest.array().size(), 4u);
  EXPECT_EQ(answer.authrequest[0].stringValue(), "POST");
  EXPECT_EQ(answer.authrequest[3].stringValue().substr(18), "07 Jan 2020 08:30:00 GMT");
  // A completion request without its signed date line is refused.
  StorageCall call = storageCallOf(answer.authrequest);
  call.headers.erase("x-stor-date");
  EXPECT_EQ(sendStorageBody(call, answer.body)->status, 403);
}

TEST_F(UploadServerTest, AnEndedUploadRefusesEveryFurtherStepWith403014) {
  const ns::Value end = uploadWhole("e.bin", "12345", 1000);
  const auto record = corvane.uploadOf(end["docid"].stringValue());
  ASSERT_TRUE(record);
  const StartedUpload u{record->docid, record->rev, record->uploadid, record->name};
  const std::pair<Step, ns::Dictionary> calls[] = {
      {Step::UploadPart, partBody(u, 1)},
      {Step::CompleteUpload, completeBody(u, {{"1", ns::Array{ns::Value(""), ns::Value(5)}}})},
      {Step::EndUpload, {{"docid", u.docid}, {"rev", u.rev}}},
  };
  for (const auto& [step, body] : calls) {
    auto res = post(step, body);
    EXPECT_EQ(res->status, 403) << TestCorvane::uploadStepMethod(step);
    EXPECT_EQ(text::parseJSON(res->body)["errcode"].integerValue(), 403014);
  }
  int named = 0;
  for (const OrgEntry& e : corvane.organisation().children(folder)) named += e.name == "e.bin";
  EXPECT_EQ(named, 1);
}

TEST_F(UploadServerTest, ATakenNameGetsTheNextFreeOneAtTheStartAndAtTheEnd) {
  corvane.organisation().addFile(folder, "r.txt", "old");
  const StartedUpload first = start("r.txt", 3);
  EXPECT_EQ(first.name, "r(2).txt");
  // Taken meanwhile: the end moves on to the next free name.
  corvane.organisation().addFile(folder, "r(2).txt", "other");
  auto part = sendPart(first, 1, "new");
  const CompletionAnswer answer = splitCompletion(
      post(Step::CompleteUpload,
           completeBody(first, {{"1", ns::Array{ns::Value(part->get_header_value("ETag")), ns::Value(3)}}}))
          ->body);
  ASSERT_EQ(sendStorageBody(storageCallOf(answer.authrequest), answer.body)->status, 200);
  const ns::Value end = answerOf(Step::EndUpload, {{"docid", first.docid}, {"rev", first.rev}});
  EXPECT_EQ(end["name"].stringValue(), "r(3).txt");
  EXPECT_EQ(corvane.organisation().childNamed(folder, "r(3).txt")->contentBytes(), "new");
  EXPECT_EQ(corvane.organisation().childNamed(folder, "r.txt")->contentBytes(), "old");
}

TEST_F(UploadServerTest, ThePartTransfersHoldCutRefuseAndNameTheirETagAsTold) {
  const StartedUpload u = start("p.bin", 6000);
  const std::string piece = uploadBytes(3000);
  // The answer of the ETag's header in the case the test sets.
  corvane.setUploadETagHeader("etag");
  auto lower = sendPart(u, 1, piece);
  ASSERT_TRUE(lower);
  bool sentLower = false;
  for (const auto& [name, value] : lower->headers) sentLower |= name == "etag" && value.size() == 34;
  EXPECT_TRUE(sentLower);
  corvane.setUploadETagHeader(std::nullopt);
  auto none = sendPart(u, 1, piece);
  EXPECT_EQ(none->status, 200);
  EXPECT_FALSE(none->has_header("ETag"));
  EXPECT_EQ(corvane.uploadOf(u.docid)->parts.at(0).etag, "");
  corvane.setUploadETagHeader("ETag");

  // Held: nothing is stored until the answer goes; dropped: nothing at all.
  for (const bool release : {false, true}) {
    TestServer::Hold hold = corvane.holdUploadPart(2);
    std::optional<httplib::Result> res;
    std::thread client([&] { res = sendPart(u, 2, piece); });
    ASSERT_TRUE(hold.waitUntilHeld());
    EXPECT_EQ(corvane.uploadOf(u.docid)->parts.size(), 1u);
    if (release) hold.release(); else hold.drop();
    client.join();
    EXPECT_EQ(static_cast<bool>(*res), release);
    EXPECT_EQ(corvane.uploadOf(u.docid)->parts.size(), release ? 2u : 1u);
  }

  corvane.cutUploadPartAfter(2, 1000);
  auto cut = sendPart(u, 2, uploadBytes(2999));
  EXPECT_FALSE(cut && cut->status == 200);
  EXPECT_EQ(corvane.uploadPartRequests().back().bodySize, 1000u);
  EXPECT_EQ(corvane.uploadOf(u.docid)->parts.at(1).size, 3000u);
  corvane.storage().clearFaults();

  corvane.failUploadPart(0, 503);
  EXPECT_EQ(sendPart(u, 1, piece)->status, 503);
  corvane.storage().clearFaults();
  // A part sent again replaces the earlier one.
  EXPECT_EQ(sendPart(u, 2, "xyz")->status, 200);
  EXPECT_EQ(corvane.uploadOf(u.docid)->parts.at(1).size, 3u);
}

TEST_F(UploadServerTest, TheStorageRefusesAPartSentWithTheWrongRequest) {
  const StartedUpload u = start("w.bin", 10);
  corvane.setUploadAnswerForm(TestCorvane::UploadAnswerForm::Both);
  const ns::Value both = answerOf(Step::UploadPart, partBody(u, 1));
  EXPECT_EQ(sendStorageBody(storageCallOf(both["authrequests"]["1"]), "0123456789")->status, 200);
  StorageCall single = storageCallOf(both["authrequest"]);
  single.verb = "PUT";
  EXPECT_EQ(sendStorageBody(single, "0123456789")->status, 403);
  StorageCall tampered = storageCallOf(both["authrequests"]["1"]);
  tampered.target.replace(tampered.target.find("Expires="), 8, "Expires=1");
  EXPECT_EQ(sendStorageBody(tampered, "0123456789")->status, 403);
  EXPECT_EQ(corvane.uploadOf(u.docid)->parts.size(), 1u);
}

TEST_F(UploadServerTest, TheRoutesRefuseBodiesAndQueriesOfTheWrongForm) {
  const StartedUpload u = start("q.bin", 10);
  httplib::Client client("127.0.0.1", corvane.vlsp().port());
  struct Case {
    const char* name;
    std::string target;
    ns::Dictionary body;
  } cases[] = {
      {"start without editedrev", "/v1/file?method=osinitmultiupload&tokenid=" + token, startBody("a.bin", 1)},
      {"end without editedrev", "/v1/file?method=osendupload&tokenid=" + token, {{"docid", u.docid}, {"rev", u.rev}}},
      {"ondup as text", "/v1/file?method=osinitmultiupload&editedrev=&tokenid=" + token,
       [&] { auto b = startBody("a.bin", 1); b.set("ondup", "2"); return b; }()},
      {"usehttps as a flag", "/v1/file?method=osuploadpart&tokenid=" + token,
       [&] { auto b = partBody(u, 1); b.set("usehttps", true); return b; }()},
      {"partinfo as a list", "/v1/file?method=oscompleteupload&tokenid=" + token,
       completeBody(u, {}) /* replaced below */},
  };
  cases[4].body.set("partinfo", ns::Array{ns::Value("x")});
  for (const auto& c : cases) {
    auto res = client.Post(c.target, text::toJSON(ns::Value(c.body)), "application/json");
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(text::parseJSON(res->body)["errcode"].integerValue(), kViolationErrcode) << c.name;
    EXPECT_EQ(corvane.vlsp().takeViolations().size(), 1u) << c.name;
  }
}

TEST_F(UploadServerTest, TheCompletionAnswerEndsWithItsJSONLineWhenToldAndStillJoins) {
  corvane.setUploadCompletionShape(TestCorvane::UploadCompletionShape::EndsAfterJSONLine);
  const StartedUpload u = start("e.bin", 4);
  auto part = sendPart(u, 1, "abcd");
  const ns::Dictionary partinfo{{"1", ns::Array{ns::Value(part->get_header_value("ETag")), ns::Value(4)}}};
  const std::string text = post(Step::CompleteUpload, completeBody(u, partinfo))->body;
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "}\n");
  const CompletionAnswer answer = splitCompletion(text);
  EXPECT_EQ(sendStorageBody(storageCallOf(answer.authrequest), answer.body)->status, 200);
  EXPECT_EQ(answerOf(Step::EndUpload, {{"docid", u.docid}, {"rev", u.rev}})["name"].stringValue(), "e.bin");
}

TEST_F(UploadServerTest, AStepAnswersUnusablyAsOftenAsTold) {
  using Unusable = TestCorvane::UnusableAnswer;
  const StartedUpload u = start("u.bin", 3);
  const ns::Dictionary complete = completeBody(u, {{"1", ns::Array{ns::Value(""), ns::Value(3)}}});
  struct Row {
    Step step;
    ns::Dictionary body;
    Unusable answer;
    long errcode = 0;
  };
  const Row rows[] = {
      {Step::PartMinSize, {}, Unusable::HtmlPage},
      {Step::InitMultiUpload, startBody("w.bin", 3), Unusable::ErrorWithOK, 403001},
      {Step::PartMinSize, {}, Unusable::EmptyObject},
      {Step::InitMultiUpload, startBody("v.bin", 3), Unusable::HtmlPage},
      {Step::UploadPart, partBody(u, 1), Unusable::WithoutStorageRequest},
      {Step::CompleteUpload, complete, Unusable::WithoutStorageRequest},
      {Step::EndUpload, {{"docid", u.docid}, {"rev", u.rev}}, Unusable::HtmlPage},
      {Step::PartMinSize, {}, Unusable::XmlError},
      {Step::UploadPart, partBody(u, 1), Unusable::Empty},
      {Step::PartMinSize, {}, Unusable::Oversized},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(TestCorvane::uploadStepMethod(r.step));
    corvane.answerUploadStepUnusably(r.step, {r.answer, 1, r.errcode});
    auto res = post(r.step, r.body);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const ns::Value json = text::parseJSON(res->body);
    switch (r.answer) {
      case Unusable::HtmlPage:
        EXPECT_EQ(res->get_header_value("Content-Type").rfind("text/html", 0), 0u);
        EXPECT_TRUE(json.isNil());
        break;
      case Unusable::EmptyObject:
        EXPECT_EQ(json, ns::Value(ns::Dictionary{}));
        break;
      case Unusable::WithoutStorageRequest:
        if (r.step == Step::UploadPart) {
          ASSERT_TRUE(json.isDictionary());
          EXPECT_FALSE(json.dictionary().find("authrequest") || json.dictionary().find("authrequests"));
        } else {
          // One JSON line and its line break: nothing to split.
          EXPECT_EQ(res->body.find('\n'), res->body.size() - 1);
          EXPECT_TRUE(json.isDictionary());
        }
        break;
      case Unusable::ErrorWithOK:
        EXPECT_EQ(json["errcode"].integerValue(), r.errcode);
        break;
      case Unusable::XmlError:
        EXPECT_EQ(res->get_header_value("Content-Type").rfind("application/xml", 0), 0u);
        EXPECT_NE(res->body.find("<Error><Code>AccessDenied</Code>"), std::string::npos);
        break;
      case Unusable::Empty:
        EXPECT_TRUE(res->body.empty());
        break;
      case Unusable::Oversized:
        EXPECT_EQ(res->body.size(), TestCorvane::kOversizedStepAnswer);
        ASSERT_TRUE(json.isDictionary());
        EXPECT_FALSE(json.dictionary().find("size"));
        break;
    }
    // Once only: the next call gets the route's answer.
    auto next = post(r.step, r.body);
    ASSERT_TRUE(next);
    EXPECT_NE(next->body, res->body);
  }
  EXPECT_THROW(corvane.answerUploadStepUnusably(Step::EndUpload, {Unusable::WithoutStorageRequest, 1}),
               std::logic_error);
}

}  // namespace
}  // namespace corvane::test
