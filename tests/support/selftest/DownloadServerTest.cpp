// The download ticket and the storage service behind it, spoken to with an
// independent HTTP client: what a client of the download relies on the
// local server to refuse and to serve.
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/ServerText.h"
#include "tests/support/selftest/StorageCalls.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {
namespace {

// Gives each test a server of its own with the download resources added, alice signed in and her
// first library at hand. A test asks for a ticket, turns its authrequest into a StorageCall and
// sends that to the storage service, changing the server's settings or the call in between.
class DownloadServerTest : public testing::Test {
 protected:
  DownloadServerTest() {
    corvane.addDownloadResources();
    token = corvane.signIn("alice");
    // The download resources and the sign-in come first; at(0) throws when alice has no library,
    // which fails the test before its body runs.
    folder = corvane.organisation().librariesOf(corvane.organisation().userByAccount("alice")->id).at(0).docid;
  }

  // Posts the ticket request on a new connection and returns the raw result, so that tests of
  // refusals can read status and body. The result is empty when no answer came, so callers check
  // it before use.
  httplib::Result ticket(const std::string& docid, const std::string& tokenid) {
    httplib::Client client("127.0.0.1", corvane.vlsp().port());
    const std::string body = text::toJSON(ns::Value(ns::Dictionary{
        {"docid", docid}, {"authtype", "QUERY_STRING"}, {"reqhost", "127.0.0.1"}, {"usehttps", 0}}));
    return client.Post("/v1/file?method=osdownload&tokenid=" + tokenid, body, "application/json");
  }

  // The ticket's answer; fails the test when there is none.
  ns::Value ticketAnswer(const std::string& docid) {
    auto res = ticket(docid, token);
    EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
    // Without an answer an empty value goes back, and the test goes on to fail at its own checks
    // instead of reading a missing result.
    return res ? text::parseJSON(res->body) : ns::Value();
  }

  TestCorvane corvane;
  std::string token;
  // The docid of alice's first library, under which the tests add their files.
  std::string folder;
};

TEST_F(DownloadServerTest, TheTicketNamesTheFileAndASignedStorageRequest) {
  const OrgEntry file = corvane.addDownloadFile(folder, "Report.DOCX", 3000, "rev-7");
  const ns::Value answer = ticketAnswer(file.docid);
  // The size is that of the file added, 3000 bytes, and the name keeps its capital letters.
  EXPECT_EQ(answer["size"].integerValue(), 3000);
  EXPECT_EQ(answer["name"].stringValue(), "Report.DOCX");
  EXPECT_EQ(answer["rev"].stringValue(), "rev-7");
  EXPECT_EQ(answer["need_watermark"].integerValue(), 0);
  // The verb comes first and the URL with its expiry second; storageCallOf reads the same list.
  ASSERT_EQ(answer["authrequest"].array().size(), 3u);
  EXPECT_EQ(answer["authrequest"][0].stringValue(), "GET");
  const std::int64_t expires = TestCorvane::expiresOf(answer["authrequest"][1].stringValue());
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
  // The link lives an hour. The clock is read after the ticket was made, so ten seconds either way
  // leave room for a slow run.
  EXPECT_GE(expires, now + 3590);
  EXPECT_LE(expires, now + 3610);

  auto res = sendStorageCall(storageCallOf(answer["authrequest"]));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, corvane.hostedContent(file.docid));
  // Asking for the ticket sent nothing to the storage; the one request seen is the download
  // itself.
  EXPECT_EQ(corvane.storage().requestsFor(TestCorvane::storageObjectPath(file.docid)).size(), 1u);
}

TEST_F(DownloadServerTest, TheTicketRefusesWhatTheFileServiceWould) {
  const OrgEntry file = corvane.addDownloadFile(folder, "a.bin", 10);
  const OrgEntry withheld = corvane.addDownloadFile(folder, "b.bin", 10);
  // Takes from alice the permission bit 4 on this one file, so the other file still shows that her
  // session works.
  corvane.organisation().withholdPermission(corvane.organisation().userByAccount("alice")->id, withheld.docid, 4);
  // In each row the status is the first three digits of the error code, as 404006 goes with 404. A
  // folder is refused with the same code as a file that does not exist.
  struct Case {
    const char* name;
    std::string docid, tokenid;
    int status;
    long errcode;
  } cases[] = {
      {"no session", file.docid, "stale", 401, 401001},
      {"missing file", folder + "/0123", token, 404, 404006},
      {"a folder", folder, token, 404, 404006},
      {"no download bit", withheld.docid, token, 403, 403002},
  };
  for (const auto& c : cases) {
    auto res = ticket(c.docid, c.tokenid);
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(res->status, c.status) << c.name;
    EXPECT_EQ(text::parseJSON(res->body)["errcode"].integerValue(), c.errcode) << c.name;
  }
  // The refusals come from the ticket alone, before the storage is involved.
  EXPECT_EQ(corvane.storage().requestCount(), 0u);
}

// Covers both ways of telling a stage to fail: with times = 1 the second ticket succeeds, and
// without a count the stage keeps failing until the failures are cleared.
TEST_F(DownloadServerTest, AStageFailsWithTheGivenCodeAsOftenAsTold) {
  const OrgEntry file = corvane.addDownloadFile(folder, "a.bin", 10);
  corvane.failDownloadStage(TestCorvane::DownloadStage::Ticket,
                            {.errcode = 403070, .detail = ns::Dictionary{{"file_limit_size", 1024}}, .times = 1});
  auto refused = ticket(file.docid, token);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);
  const ns::Value error = text::parseJSON(refused->body);
  EXPECT_EQ(error["errcode"].integerValue(), 403070);
  // The detail given with the failure has to reach the client beside the code, here the size limit
  // of 1024.
  EXPECT_EQ(error["detail"]["file_limit_size"].integerValue(), 1024);
  EXPECT_EQ(ticket(file.docid, token)->status, 200);

  // With this flag set, the ticket's authrequest leads to the watermark stage instead of the file.
  corvane.organisation().updateEntry(file.docid, [](OrgEntry& e) { e.needDownloadWatermark = true; });
  corvane.failDownloadStage(TestCorvane::DownloadStage::Watermark, {.errcode = 503005});
  // The ticket stage's single failure is used up by now, so this ticket is granted although the
  // watermark stage is set to fail.
  const StorageCall stage = storageCallOf(ticketAnswer(file.docid)["authrequest"]);
  for (int i = 0; i < 2; ++i) {
    auto res = sendStorageCall(stage);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
    EXPECT_EQ(text::parseJSON(res->body)["errcode"].integerValue(), 503005);
  }
  corvane.clearDownloadFailures();
  // The same signed call succeeds once the failures are cleared, so the refusals did not use it
  // up.
  EXPECT_EQ(sendStorageCall(stage)->status, 200);
}

// Follows the two steps of a watermarked download: the first ticket leads to the stage, whose
// answer is itself a ticket, and that one leads to the marked copy.
TEST_F(DownloadServerTest, TheWatermarkStageAnswersATicketForTheWatermarkedCopy) {
  const OrgEntry file = corvane.addDownloadFile(folder, "plan.docx", 5000);
  corvane.organisation().updateEntry(file.docid, [](OrgEntry& e) { e.needDownloadWatermark = true; });
  corvane.setWatermarkedCopy(file.docid, "%PDF-1.4 marked");
  const ns::Value first = ticketAnswer(file.docid);
  EXPECT_EQ(first["need_watermark"].integerValue(), 1);
  // Still the size of the unmarked file, as the copy is known only after the next step.
  EXPECT_EQ(first["size"].integerValue(), 5000);

  auto stage = sendStorageCall(storageCallOf(first["authrequest"]));
  ASSERT_TRUE(stage);
  ASSERT_EQ(stage->status, 200) << stage->body;
  const ns::Value second = text::parseJSON(stage->body);
  EXPECT_EQ(second["need_watermark"].integerValue(), 1);
  // The length of the marked copy set above, 15 bytes, not the 5000 of the file; the revision
  // stays the file's own.
  EXPECT_EQ(second["size"].integerValue(), 15);
  EXPECT_EQ(second["rev"].stringValue(), file.rev);
  auto copy = sendStorageCall(storageCallOf(second["authrequest"]));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->status, 200);
  EXPECT_EQ(copy->body, "%PDF-1.4 marked");

  corvane.setNeedWatermarkAnswered(false);
  // The field is left out here rather than sent as 0, though the file still needs its watermark.
  EXPECT_TRUE(ticketAnswer(file.docid)["need_watermark"].isNil());
}

// What a storage service does with a request that is not the one it signed.
TEST_F(DownloadServerTest, TheStorageRefusesTamperedExpiredAndIncompleteRequests) {
  const OrgEntry file = corvane.addDownloadFile(folder, "a.bin", 100);
  // In each row `before` sets up the server ahead of the signing and `change` alters the call
  // after it, which tells a badly signed request from a tampered one. An empty code means that the
  // body is not searched, as for HEAD, whose answer has no body.
  struct Case {
    const char* name;
    std::function<void(TestCorvane&)> before;
    std::function<void(StorageCall&)> change;
    int status;
    std::string code;
  } cases[] = {
      {"as handed out", nullptr, nullptr, 200, ""},
      {"short-lived", [](TestCorvane& c) { c.setStorageURLLifetime(std::chrono::seconds(60)); }, nullptr, 200, ""},
      {"expired", [](TestCorvane& c) { c.setStorageURLLifetime(std::chrono::seconds(-1)); }, nullptr, 403,
       "RequestExpired"},
      {"expiry not a number", [](TestCorvane& c) { c.setStorageExpiresText("soon"); }, nullptr, 403,
       "RequestExpired"},
      {"later expiry written in", nullptr,
       [](StorageCall& s) {
         // Steps over the 8 characters of "Expires=" to the number, which is then replaced up to
         // the next parameter. The signature still covers the old number, so the storage answers
         // with a mismatch rather than an expiry.
         const auto at = s.target.find("Expires=") + 8;
         s.target.replace(at, s.target.find('&', at) - at, "99999999999");
       },
       403, "SignatureMismatch"},
      {"other object", nullptr, [](StorageCall& s) { s.target.replace(s.target.find("/objects/"), 9, "/objects/x"); },
       404, ""},
      {"another verb", nullptr, [](StorageCall& s) { s.verb = "HEAD"; }, 403, ""},
      {"signed header left out", nullptr, [](StorageCall& s) { s.headers.clear(); }, 403, "SignatureMismatch"},
      {"header lines given", [](TestCorvane& c) { c.setStorageHeaderLines(std::vector<std::string>{
                                                   "X-One: 1", "X-Note: a: b", "Broken"}); },
       [](StorageCall& s) { s.headers.erase("X-Note"); s.headers.erase("Broken"); }, 200, ""},
      {"given header left out", [](TestCorvane& c) { c.setStorageHeaderLines(std::vector<std::string>{"X-One: 1"}); },
       [](StorageCall& s) { s.headers.clear(); }, 403, "SignatureMismatch"},
  };
  for (const auto& c : cases) {
    // Puts lifetime, expiry text and header lines back before each row, or one row's settings
    // would decide the next one's result.
    corvane.setStorageURLLifetime(std::chrono::seconds(3600));
    corvane.setStorageExpiresText(std::nullopt);
    corvane.setStorageHeaderLines(std::nullopt);
    // An empty function stands for nothing to do, in this step and in the change below.
    if (c.before) c.before(corvane);
    // The ticket is fetched after `before`, since the settings count at the moment of signing: a
    // lifetime of -1 second gives a link that has already expired.
    StorageCall call = storageCallOf(ticketAnswer(file.docid)["authrequest"]);
    if (c.change) c.change(call);
    auto res = sendStorageCall(call);
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(res->status, c.status) << c.name;
    if (c.status == 200) {
      EXPECT_EQ(res->body, corvane.hostedContent(file.docid)) << c.name;
    }
    // The code is looked for inside its XML element, so a chance match elsewhere in the body does
    // not count.
    if (!c.code.empty()) {
      EXPECT_NE(res->body.find("<Code>" + c.code + "</Code>"), std::string::npos) << c.name;
    }
  }
  // The unknown object was nobody's route: the storage service says so.
  EXPECT_EQ(corvane.storage().takeUnexpectedRequests().size(), 1u);
}

// Refusals as object storages give them: the XML error body (as long as
// told), or a watermark storage's JSON one, as often as told.
TEST_F(DownloadServerTest, TheStorageRefusesAnObjectAsTold) {
  const OrgEntry file = corvane.addDownloadFile(folder, "r.bin", 900);
  // Sends each download through the watermark stage, so the refusals below meet the last of three
  // requests.
  corvane.organisation().updateEntry(file.docid, [](OrgEntry& e) { e.needDownloadWatermark = true; });
  using Refusal = TestCorvane::StorageRefusal;
  // Each refusal is given once. The row of 900 bytes makes the error body as long as the file, so
  // its length alone does not tell the two apart.
  struct Case {
    const char* name;
    Refusal refusal;
    std::string type;
    std::string code;
    std::size_t bytes;  // 0: any
  } cases[] = {
      {"403 XML", {.status = 403, .times = 1}, "application/xml", "<Code>AccessDenied</Code>", 0},
      {"403 XML as long as the file", {.status = 403, .bodyBytes = 900, .times = 1}, "application/xml",
       "<Code>AccessDenied</Code>", 900},
      {"503 JSON", {.status = 503, .body = Refusal::Body::Json, .times = 1}, "application/json; charset=utf-8",
       "\"code\":\"ServiceUnavailable\"", 0},
  };
  for (const auto& c : cases) {
    // The watermark stage's answer points at the watermarked copy.
    const ns::Value stage = ticketAnswer(file.docid);
    const StorageCall toStage = storageCallOf(stage["authrequest"]);
    // The stage has to succeed before the refusal is set, because its answer holds the signed
    // request for the copy.
    auto staged = sendStorageCall(toStage);
    ASSERT_TRUE(staged && staged->status == 200) << c.name;
    const StorageCall call = storageCallOf(text::parseJSON(staged->body)["authrequest"]);
    // Refuses by the path of the watermarked copy, not that of the file or the stage.
    corvane.refuseStorage(TestCorvane::watermarkedObjectPath(file.docid), c.refusal);
    auto refused = sendStorageCall(call);
    ASSERT_TRUE(refused) << c.name;
    EXPECT_EQ(refused->status, c.refusal.status) << c.name;
    EXPECT_EQ(refused->get_header_value("Content-Type"), c.type) << c.name;
    EXPECT_NE(refused->body.find(c.code), std::string::npos) << c.name << ": " << refused->body;
    // The length is compared just for the row that asked for one.
    if (c.bytes) {
      EXPECT_EQ(refused->body.size(), c.bytes) << c.name;
    }
    // Told once: the next request gets the copy.
    auto served = sendStorageCall(call);
    ASSERT_TRUE(served) << c.name;
    EXPECT_EQ(served->status, 200) << c.name;
    EXPECT_EQ(served->body, corvane.watermarkedCopy(file.docid)) << c.name;
  }
  // Without a count: until cleared.
  corvane.refuseStorage(TestCorvane::watermarkedObjectPath(file.docid), {.status = 503});
  const StorageCall toStage = storageCallOf(ticketAnswer(file.docid)["authrequest"]);
  auto staged = sendStorageCall(toStage);
  ASSERT_TRUE(staged && staged->status == 200);
  const StorageCall call = storageCallOf(text::parseJSON(staged->body)["authrequest"]);
  // Two refusals in a row show that a refusal without a count is not used up by the first request.
  for (int i = 0; i < 2; ++i) {
    auto res = sendStorageCall(call);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
  }
  // Clears storage refusals as well as failures of the ticket and watermark stages.
  corvane.clearDownloadFailures();
  auto res = sendStorageCall(call);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

// A resumed storage transfer: the rest of the same file, or the whole new
// one when it changed and the client asks with its validator.
TEST_F(DownloadServerTest, RangesResumeTheSameFileAndValidatorsCatchAChangedOne) {
  const OrgEntry file = corvane.addDownloadFile(folder, "a.bin", 1000);
  const StorageCall call = storageCallOf(ticketAnswer(file.docid)["authrequest"]);
  auto whole = sendStorageCall(call);
  ASSERT_TRUE(whole);
  // Both validators are kept from the first full answer, to be sent again after the file has
  // changed.
  const std::string etag = whole->get_header_value("ETag");
  const std::string date = whole->get_header_value("Last-Modified");
  const std::string before = corvane.hostedContent(file.docid);
  ASSERT_FALSE(etag.empty());

  // The tag still matches, so the storage sends the remaining 600 bytes, 400 to 999, instead of
  // the whole file.
  auto rest = sendStorageCall(call, {{"Range", "bytes=400-"}, {"If-Range", etag}});
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->status, 206);
  EXPECT_EQ(rest->body, before.substr(400));
  EXPECT_EQ(rest->get_header_value("Content-Range"), "bytes 400-999/1000");

  // The signed call stays in use after this: the signature holds for the object, whatever its
  // content is now.
  corvane.changeDownloadFile(file.docid, 1200);
  const std::string after = corvane.hostedContent(file.docid);
  // The first 1000 bytes must differ too, or joining an old beginning to a new end would go
  // unnoticed.
  ASSERT_NE(after.substr(0, 1000), before);
  // An old tag or date turns the range request into a full answer of 1200 bytes. Without a
  // validator the range is served from the new file, 800 bytes that do not fit the old first 400.
  // Byte 1200 is the first one past the end, hence 416.
  struct Case {
    const char* name;
    httplib::Headers headers;
    int status;
    std::string body;
  } cases[] = {
      {"old tag", {{"Range", "bytes=400-"}, {"If-Range", etag}}, 200, after},
      {"old date", {{"Range", "bytes=400-"}, {"If-Range", date}}, 200, after},
      {"no validator", {{"Range", "bytes=400-"}}, 206, after.substr(400)},
      {"past the end", {{"Range", "bytes=1200-"}}, 416, ""},
  };
  for (const auto& c : cases) {
    auto res = sendStorageCall(call, c.headers);
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(res->status, c.status) << c.name;
    if (c.status != 416) {
      EXPECT_EQ(res->body, c.body) << c.name;
    } else {
      // As an object storage answers it.
      EXPECT_EQ(res->get_header_value("Content-Range"), "bytes */1200") << c.name;
      EXPECT_EQ(res->get_header_value("Content-Type"), "application/xml") << c.name;
      EXPECT_NE(res->body.find("<Code>InvalidRange</Code>"), std::string::npos) << c.name;
    }
    // The old tag must not come back with any of these answers, the refused range included.
    EXPECT_NE(res->get_header_value("ETag"), etag) << c.name;
  }
  const auto seen = corvane.storage().requestsFor(TestCorvane::storageObjectPath(file.docid));
  // The full download, the first resume and the four rows above make six requests.
  ASSERT_EQ(seen.size(), 6u);
  // Index 1 is the first resume; its headers show that the range and the signed header both
  // reached the storage.
  EXPECT_EQ(seen[1].header("Range"), "bytes=400-");
  // The signed header carries the last part of the docid, after the final slash.
  EXPECT_EQ(seen[1].header("X-Storage-Object"), file.docid.substr(file.docid.rfind('/') + 1));
}

// A transfer stopped part way, as the tests of resuming need it: held and
// then dropped, or cut by the storage service, after a number of bytes.
TEST_F(DownloadServerTest, ATransferHeldOrCutSendsItsFirstBytesOnly) {
  // `stop` prepares the server and returns a hold when the test itself has to end the transfer, or
  // nothing when the server cuts it. `received` is the number of bytes that must arrive.
  struct Case {
    const char* name;
    std::size_t size;
    std::function<std::optional<TestServer::Hold>(TestCorvane&, const std::string&)> stop;
    std::size_t received;
  } cases[] = {
      {"held and dropped", 200000,
       [](TestCorvane& c, const std::string& docid) { return std::optional(c.holdStorage(docid, 5000)); }, 5000},
      {"cut", 200000,
       [](TestCorvane& c, const std::string& docid) {
         c.cutStorageAfter(docid, 70000);
         return std::optional<TestServer::Hold>();
       },
       70000},
      {"cut beyond its end", 1000,
       [](TestCorvane& c, const std::string& docid) {
         c.cutStorageAfter(docid, 1000);
         return std::optional<TestServer::Hold>();
       },
       1000},
  };
  for (const auto& c : cases) {
    // A new file for each row, because the byte and request counts at the end are read by docid.
    const OrgEntry file = corvane.addDownloadFile(folder, "a.bin", c.size);
    const StorageCall call = storageCallOf(ticketAnswer(file.docid)["authrequest"]);
    // Set before the client starts, so the limit is in place for the first byte.
    std::optional<TestServer::Hold> hold = c.stop(corvane, file.docid);
    std::string received;
    bool complete = false;
    // The download needs a thread of its own: while the server holds the transfer, Get does not
    // return, and this thread has to drop it.
    std::thread client([&] {
      httplib::Client http("127.0.0.1", call.port);
      // The result is false when the connection ends before the announced length has arrived,
      // which is how a client notices the cut.
      complete = static_cast<bool>(http.Get(call.target, call.headers, [&](const char* data, std::size_t n) {
        received.append(data, n);
        return true;
      }));
    });
    if (hold) {
      // Waits until the server has reached the hold, so the drop cannot come before the first 5000
      // bytes are out.
      ASSERT_TRUE(hold->waitUntilHeld()) << c.name;
      hold->drop();
    }
    // The client thread writes received and complete without a lock, so they are read after the
    // join.
    client.join();
    // Just the last row, cut at 1000 of 1000 bytes, counts as complete: a cut at the very end
    // takes nothing away.
    EXPECT_EQ(complete, c.received == c.size) << c.name;
    EXPECT_TRUE(received == corvane.hostedContent(file.docid).substr(0, c.received)) << c.name;
    // The server's own count agrees with what the client received, and a single request shows that
    // the client did not try again.
    EXPECT_EQ(corvane.storageBytesServed(file.docid), c.received) << c.name;
    EXPECT_EQ(corvane.storageRequests(file.docid).size(), 1u) << c.name;
  }
}

}  // namespace
}  // namespace corvane::test
