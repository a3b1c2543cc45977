// Download tasks: the temporary file, resume data, and resumes that either
// give the same bytes or are refused when the server's file changed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/foundation/File.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URLSessionCore.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"
#include "tests/support/TestServer.h"

using corvane::test::TestServer;
using namespace urltest;

namespace {

struct Fixture {
  TestServer server;
  std::string content = randomBytes(2 * 1024 * 1024 + 123, 11);
  std::string path = "/files/doc.bin";
  std::shared_ptr<DownloadRecorder> first = std::make_shared<DownloadRecorder>();
  ns::URLSessionPtr session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), first, nullptr);

  Fixture() { server.putFile(path, content); }

  // Starts the download, lets `bytes` arrive, cancels into resume data.
  std::optional<ns::Data> interrupt(std::size_t bytes) {
    auto hold = server.hold(path, "", bytes);
    auto task = session->downloadTaskWithRequest(ns::URLRequest(server.urlForPath(path)));
    task->resume();
    waitUntil([&] { return first->written.load() >= static_cast<std::int64_t>(bytes); });
    std::atomic<bool> got{false};
    std::optional<ns::Data> resumeData;
    task->cancelByProducingResumeData([&](std::optional<ns::Data> d) {
      resumeData = std::move(d);
      got = true;
    });
    waitUntil([&] { return got.load() && first->completed.load(); });
    hold.release();
    return resumeData;
  }

  // Resumes from the data with a completion handler: the file it was handed
  // (if any) and the error.
  std::pair<std::optional<std::string>, ns::ErrorPtr> resume(const ns::Data& resumeData) {
    std::atomic<bool> done{false};
    std::optional<std::string> location;
    ns::ErrorPtr error;
    session
        ->downloadTaskWithResumeData_completionHandler(resumeData,
                                                       [&](std::optional<std::string> l, ns::URLResponsePtr, ns::ErrorPtr e) {
                                                         location = l;
                                                         error = e;
                                                         done = true;
                                                       })
        ->resume();
    waitUntil([&] { return done.load(); });
    return {location, error};
  }

  // Resumes from the data on a session whose delegate keeps what it heard.
  std::shared_ptr<DownloadRecorder> resumeRecorded(const ns::Data& resumeData) {
    auto recorder = std::make_shared<DownloadRecorder>();
    auto other = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
        ns::URLSessionConfiguration::defaultSessionConfiguration(), recorder, nullptr);
    other->downloadTaskWithResumeData(resumeData)->resume();
    waitUntil([&] { return recorder->completed.load(); });
    return recorder;
  }
  std::string partialOf(const ns::Data& resumeData) const {
    auto plist = ns::PropertyList::propertyListWithData(std::span<const std::uint8_t>(resumeData));
    return ns::Sandbox::temporaryDirectory() + "/" + (*plist)["NSURLSessionResumeInfoTempFileName"].stringValue();
  }
};

}  // namespace

TEST(URLSessionDownloadTest, FinishedFileIsHandedOverThenRemoved) {
  TestServer server;
  const std::string content = randomBytes(300000, 5);
  server.putFile("/files/a.bin", content);
  std::atomic<bool> done{false};
  std::string location, seen;
  long status = 0;
  ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration())
      ->downloadTaskWithRequest_completionHandler(
          ns::URLRequest(server.urlForPath("/files/a.bin")),
          [&](std::optional<std::string> path, ns::URLResponsePtr response, ns::ErrorPtr error) {
            EXPECT_EQ(error, nullptr);
            ASSERT_TRUE(path);
            location = *path;
            seen = readFile(*path);
            status = ns::asHTTPURLResponse(response)->statusCode();
            done = true;
          })
      ->resume();
  waitUntil([&] { return done.load(); });
  ns::RunLoop::main().drain();
  EXPECT_EQ(status, 200);
  EXPECT_TRUE(seen == content);
  EXPECT_EQ(location.rfind(ns::Sandbox::temporaryDirectory(), 0), 0u) << location;
  waitUntil([&] { return !std::filesystem::exists(location); });
}

TEST(URLSessionDownloadTest, CancelledIntoResumeDataAndResumedGivesIdenticalBytes) {
  Fixture f;
  auto resumeData = f.interrupt(700000);
  ASSERT_TRUE(resumeData);
  {
    std::lock_guard<std::mutex> lock(f.first->m);
    ASSERT_TRUE(f.first->error);
    EXPECT_EQ(f.first->error->code(), ns::NSURLErrorCancelled);
    EXPECT_TRUE(f.first->error->userInfo().get(ns::NSURLSessionDownloadTaskResumeData).isData());
    EXPECT_FALSE(f.first->content) << "a cancelled download hands over no file";
  }
  // The system's code reads these keys of the resume data's property list.
  auto plist = ns::PropertyList::propertyListWithData(std::span<const std::uint8_t>(*resumeData));
  ASSERT_TRUE(plist && plist->isDictionary());
  const std::string tempName = (*plist)["NSURLSessionResumeInfoTempFileName"].stringValue();
  const std::string partial = ns::Sandbox::temporaryDirectory() + "/" + tempName;
  EXPECT_EQ((*plist)["NSURLSessionDownloadURL"].stringValue(), f.server.urlForPath(f.path));
  const auto received = (*plist)["NSURLSessionResumeBytesReceived"].integerValue();
  EXPECT_GE(received, 700000);
  ASSERT_TRUE(std::filesystem::exists(partial));
  EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(partial)), received);

  f.server.clearRequests();
  auto second = std::make_shared<DownloadRecorder>();
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), second, nullptr);
  session->downloadTaskWithResumeData(*resumeData)->resume();
  waitUntil([&] { return second->completed.load(); });
  std::lock_guard<std::mutex> lock(second->m);
  EXPECT_EQ(second->error, nullptr);
  ASSERT_TRUE(second->content);
  EXPECT_TRUE(*second->content == f.content) << "the resumed file differs";
  EXPECT_EQ(second->resumedAt, received);
  EXPECT_EQ(second->expectedTotal, static_cast<std::int64_t>(f.content.size()));
  auto seen = f.server.lastRequest();
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->header("Range"), "bytes=" + std::to_string(received) + "-");
  EXPECT_EQ(seen->header("If-Range"), f.server.file(f.path)->etag);
}

TEST(URLSessionDownloadTest, ResumeIsRefusedWhenItsPartIsGoneOrItsDataUnreadable) {
  struct Case {
    const char* name;
    bool changeFile;
    bool removePartial;
    bool garble;
    long code;
  };
  const Case cases[] = {
      {"partial file gone", false, true, false, ns::NSURLErrorCannotOpenFile},
      {"resume data unreadable", false, false, true, ns::NSURLErrorCannotOpenFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    auto resumeData = f.interrupt(400000);
    ASSERT_TRUE(resumeData);
    auto plist = ns::PropertyList::propertyListWithData(std::span<const std::uint8_t>(*resumeData));
    const std::string partial =
        ns::Sandbox::temporaryDirectory() + "/" + (*plist)["NSURLSessionResumeInfoTempFileName"].stringValue();
    if (c.changeFile) f.server.putFile(f.path, randomBytes(f.content.size(), 99));
    if (c.removePartial) std::filesystem::remove(partial);
    if (c.garble) resumeData = bytesOf("not resume data");

    auto [location, error] = f.resume(*resumeData);
    EXPECT_FALSE(location);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), c.code);
    if (c.changeFile) {
      EXPECT_FALSE(std::filesystem::exists(partial)) << "a refused resume leaves no partial file";
    }
  }
}

TEST(URLSessionDownloadTest, ConnectionLostMidwayKeepsResumeDataInTheError) {
  Fixture f;
  auto hold = f.server.hold(f.path, "", 500000);
  f.session->downloadTaskWithRequest(ns::URLRequest(f.server.urlForPath(f.path)))->resume();
  waitUntil([&] { return f.first->written.load() >= 500000; });
  hold.drop();
  waitUntil([&] { return f.first->completed.load(); });
  std::lock_guard<std::mutex> lock(f.first->m);
  ASSERT_TRUE(f.first->error);
  EXPECT_EQ(f.first->error->code(), ns::NSURLErrorNetworkConnectionLost);
  EXPECT_TRUE(f.first->error->userInfo().get(ns::NSURLSessionDownloadTaskResumeData).isData());
  EXPECT_EQ(f.first->completions.load(), 1);
}

// Resume data ends up in files: it keeps the request's ordinary fields but
// no credential.
TEST(URLSessionDownloadTest, ResumeDataHoldsNoCredential) {
  TestServer server;
  server.putFile("/files/private.bin", randomBytes(500 * 1000, 4));
  auto hold = server.hold("/files/private.bin", "", 100000);
  auto recorder = std::make_shared<DownloadRecorder>();
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), recorder, nullptr);
  ns::URLRequest request(server.urlForPath("/files/private.bin"));
  request.setValue_forHTTPHeaderField("Bearer SECRET-BEARER", "Authorization");
  request.setValue_forHTTPHeaderField("session=SECRET-COOKIE", "Cookie");
  request.setValue_forHTTPHeaderField("Basic SECRET-PROXY", "Proxy-Authorization");
  request.setValue_forHTTPHeaderField("kept", "X-Corvane-Mark");
  auto task = session->downloadTaskWithRequest(request);
  task->resume();
  waitUntil([&] { return recorder->written.load() >= 100000; });
  std::atomic<bool> got{false};
  std::optional<ns::Data> resumeData;
  task->cancelByProducingResumeData([&](std::optional<ns::Data> d) {
    resumeData = std::move(d);
    got = true;
  });
  waitUntil([&] { return got.load(); });
  hold.release();
  ASSERT_TRUE(resumeData);
  const std::string text(resumeData->begin(), resumeData->end());
  EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
  auto plist = ns::PropertyList::propertyListWithData(std::span<const std::uint8_t>(*resumeData));
  ASSERT_TRUE(plist && plist->isDictionary());
  EXPECT_EQ((*plist)["ResumeRequestHeaders"]["X-Corvane-Mark"].stringValue(), "kept");
}

// A range answer of another start than the one asked, also a run of digits
// no offset can have (here one that wraps a 64-bit counter to exactly the
// offset), is not the rest of the file: the download starts again from its
// first byte, which its delegate hears as a resume at offset 0, and nothing
// says the file changed.
TEST(URLSessionDownloadTest, AContentRangeNotTheOneAskedStartsTheDownloadAgain) {
  enum class Start { Wrapping, First, OneOn };
  for (const Start which : {Start::Wrapping, Start::First, Start::OneOn}) {
    SCOPED_TRACE(static_cast<int>(which));
    Fixture f;
    auto resumeData = f.interrupt(400000);
    ASSERT_TRUE(resumeData);
    const std::string partial = f.partialOf(*resumeData);
    const auto kept = static_cast<unsigned long long>(std::filesystem::file_size(partial));
    // 2^64 + kept, written out.
    std::string start = "18446744073709551616";
    if (which == Start::Wrapping) {
      unsigned long long carry = kept;
      for (auto it = start.rbegin(); it != start.rend() && carry; ++it) {
        unsigned long long digit = static_cast<unsigned long long>(*it - '0') + carry;
        *it = static_cast<char>('0' + digit % 10);
        carry = digit / 10;
      }
    } else {
      start = std::to_string(which == Start::First ? 0 : kept + 1);
    }
    const std::string etag = f.server.file(f.path)->etag;
    const std::string rest = f.content.substr(kept);
    const std::string size = std::to_string(f.content.size());
    f.server.onPath(f.path, "", [&](const corvane::test::ServerRequest& in, corvane::test::ServerResponse& res) {
      if (in.header("Range").empty()) return corvane::test::serveFile(in, res, *f.server.file(f.path));
      res.bytes(rest, "application/octet-stream", 206);
      res.setHeader("Content-Range", "bytes " + start + "-" + std::to_string(f.content.size() - 1) + "/" + size);
      res.setHeader("ETag", etag);
    });
    f.server.clearRequests();
    auto heard = f.resumeRecorded(*resumeData);
    std::lock_guard<std::mutex> lock(heard->m);
    EXPECT_EQ(heard->error, nullptr);
    ASSERT_TRUE(heard->content);
    EXPECT_TRUE(*heard->content == f.content) << "the download differs";
    ASSERT_EQ(f.server.requestCount(), 2u);
    EXPECT_EQ(f.server.requests().front().header("Range"), "bytes=" + std::to_string(kept) + "-");
    EXPECT_EQ(f.server.requests().back().header("Range"), "");
    EXPECT_EQ(heard->resumedAt, 0) << "the delegate hears that it went on from the first byte";
    EXPECT_EQ(heard->expectedTotal, static_cast<std::int64_t>(f.content.size()));
    EXPECT_FALSE(std::filesystem::exists(partial)) << "the bytes kept went with the resume";
  }
}

// What a resume makes of the server's answer to its range: the rest under
// the same validator is appended; a whole answer (the file changed, or the
// range was ignored) is the download; the rest under another validator
// starts the download again; an answer that there is no rest, under the
// same validator, makes the partial file the download without a byte more;
// an error of the server fails the task with its partial file kept for the
// next resume, which gives the same bytes. A whole answer leaves the bytes
// kept where the resume data names them (a portal's page answers whole as
// well), so that the resume data still goes on from them.
TEST(URLSessionDownloadTest, AResumeTakesWhatTheServersAnswerSaysOfTheBytesKept) {
  enum class Server { Changed, IgnoresRange, OtherValidator, NoRest, Fails, Page };
  const struct {
    const char* what;
    Server server;
  } cases[] = {
      {"the file changed", Server::Changed},
      {"the range ignored", Server::IgnoresRange},
      {"the rest under another validator", Server::OtherValidator},
      {"no rest: the partial file is whole", Server::NoRest},
      {"a 503", Server::Fails},
      {"a portal's page with 200", Server::Page},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    std::optional<ns::Data> resumeData;
    std::size_t kept = 0;
    if (c.server == Server::NoRest) {
      // What a download stopped after its last byte leaves.
      ns::detail::ResumeInfo info;
      info.url = f.server.urlForPath(f.path);
      info.tempFileName = "download-whole.tmp";
      info.bytesReceived = static_cast<std::int64_t>(f.content.size());
      info.etag = f.server.file(f.path)->etag;
      std::filesystem::create_directories(ns::Sandbox::temporaryDirectory());
      const std::string whole = ns::Sandbox::temporaryDirectory() + "/" + info.tempFileName;
      std::ofstream(whole, std::ios::binary) << f.content;
      const auto version = ns::File::ownFileVersion(whole);
      ASSERT_TRUE(version);
      info.partial =
          ns::detail::PartialIdentity{version->device, version->inode, version->size, version->modifiedNanos};
      resumeData = ns::detail::encodeResumeData(info);
      kept = f.content.size();
    } else {
      resumeData = f.interrupt(400000);
      ASSERT_TRUE(resumeData);
      kept = static_cast<std::size_t>(std::filesystem::file_size(f.partialOf(*resumeData)));
    }
    const std::string partial = f.partialOf(*resumeData);
    std::string expected = f.content;
    corvane::test::ServerResponse page;
    page.portalPage();
    if (c.server == Server::Page) expected = page.body;
    if (c.server == Server::Changed) {
      expected = randomBytes(f.content.size() + 777, 99);
      f.server.putFile(f.path, expected);
    }
    const std::string etag = f.server.file(f.path)->etag;
    std::atomic<int> served{0};
    f.server.onPath(f.path, "", [&](const corvane::test::ServerRequest& in, corvane::test::ServerResponse& out) {
      ++served;
      const bool ranged = !in.header("Range").empty();
      switch (c.server) {
        case Server::Changed:
        case Server::NoRest:
          corvane::test::serveFile(in, out, *f.server.file(f.path));
          return;
        case Server::IgnoresRange:
          out.bytes(f.content);
          out.setHeader("ETag", etag);
          return;
        case Server::OtherValidator:
          if (ranged) {
            out.bytes(f.content.substr(kept), "application/octet-stream", 206);
            out.setHeader("Content-Range", "bytes " + std::to_string(kept) + "-" +
                                               std::to_string(f.content.size() - 1) + "/" +
                                               std::to_string(f.content.size()));
          } else {
            out.bytes(f.content);
          }
          out.setHeader("ETag", "\"another\"");
          return;
        case Server::Page:
          if (served.load() == 1) {
            out.portalPage();
          } else {
            corvane::test::serveFile(in, out, *f.server.file(f.path));
          }
          return;
        case Server::Fails:
          if (served.load() == 1) {
            out.text("busy", "text/plain", 503);
          } else {
            corvane::test::serveFile(in, out, *f.server.file(f.path));
          }
          return;
      }
    });
    std::mutex statusMutex;
    std::vector<int> statuses;
    f.server.observeAnswers([&](const corvane::test::ServerRequest&, const corvane::test::ServerResponse& out) {
      std::lock_guard<std::mutex> seen(statusMutex);
      statuses.push_back(out.status);
    });
    f.server.clearRequests();
    auto heard = f.resumeRecorded(*resumeData);
    {
      std::lock_guard<std::mutex> lock(heard->m);
      EXPECT_EQ(f.server.requests().front().header("Range"), "bytes=" + std::to_string(kept) + "-");
      if (c.server != Server::Fails) {
        EXPECT_EQ(heard->error, nullptr);
        ASSERT_TRUE(heard->content);
        EXPECT_TRUE(*heard->content == expected) << "the download differs";
        EXPECT_EQ(f.server.requestCount(), c.server == Server::OtherValidator ? 2u : 1u);
        if (c.server == Server::OtherValidator) {
          EXPECT_EQ(f.server.requests().back().header("Range"), "");
        }
        if (c.server == Server::NoRest) {
          std::lock_guard<std::mutex> seen(statusMutex);
          EXPECT_EQ(statuses, std::vector<int>{416}) << "no byte of the file is sent again";
        }
        if (c.server == Server::Changed || c.server == Server::IgnoresRange || c.server == Server::Page) {
          ASSERT_TRUE(std::filesystem::exists(partial)) << "the bytes kept stay for their resume data";
          EXPECT_EQ(std::filesystem::file_size(partial), kept);
        }
        if (c.server != Server::Page) continue;
      } else {
        ASSERT_TRUE(heard->error);
        EXPECT_EQ(heard->error->code(), ns::NSURLErrorBadServerResponse);
        EXPECT_FALSE(heard->content);
        const ns::Value& again = heard->error->userInfo().get(ns::NSURLSessionDownloadTaskResumeData);
        ASSERT_TRUE(again.isData());
        resumeData = again.data();
      }
    }
    ASSERT_TRUE(std::filesystem::exists(partial)) << "the partial file stays";
    EXPECT_EQ(std::filesystem::file_size(partial), kept);
    auto second = f.resumeRecorded(*resumeData);
    std::lock_guard<std::mutex> lock(second->m);
    EXPECT_EQ(second->error, nullptr);
    ASSERT_TRUE(second->content);
    EXPECT_TRUE(*second->content == f.content) << "the resumed file differs";
    EXPECT_EQ(second->resumedAt, static_cast<std::int64_t>(kept));
  }
}

// The partial file the resume data names, replaced by a link, a pipe, a
// hard link to another file or another file moved in, or given another name
// elsewhere, before the resume: the resume writes into none of them (what a
// link or the other name names keeps its bytes; a pipe does not stop it),
// and it ends with the file whole, or with an error.
TEST(URLSessionDownloadTest, AResumeWritesIntoNothingButItsOwnPartialFile) {
  namespace fs = std::filesystem;
  enum class Swap { Link, Pipe, HardLink, MovedIn, SecondName };
  const struct {
    const char* what;
    Swap swap;
  } cases[] = {{"link", Swap::Link},
               {"pipe", Swap::Pipe},
               {"hard link to another file", Swap::HardLink},
               {"another file moved in", Swap::MovedIn},
               {"another name for it elsewhere", Swap::SecondName}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    auto resumeData = f.interrupt(400000);
    ASSERT_TRUE(resumeData);
    const std::string partial = f.partialOf(*resumeData);
    const std::string elsewhere = ns::Sandbox::home() + "/elsewhere-" + std::to_string(++n);
    // Another file of the partial's length, or of more, with other bytes.
    const std::string named = randomBytes(c.swap == Swap::Link ? 600000 : fs::file_size(partial), 77);
    std::string kept = named;
    switch (c.swap) {
      case Swap::Link:
        std::ofstream(elsewhere, std::ios::binary) << named;
        fs::remove(partial);
        fs::create_symlink(elsewhere, partial);
        break;
      case Swap::Pipe:
        fs::remove(partial);
        ASSERT_EQ(::mkfifo(partial.c_str(), 0600), 0);
        break;
      case Swap::HardLink:
        std::ofstream(elsewhere, std::ios::binary) << named;
        fs::remove(partial);
        fs::create_hard_link(elsewhere, partial);
        break;
      case Swap::MovedIn:
        std::ofstream(elsewhere, std::ios::binary) << named;
        fs::rename(elsewhere, partial);
        break;
      case Swap::SecondName:
        kept = readFile(partial);
        fs::create_hard_link(partial, elsewhere);
        break;
    }
    const auto [location, error] = f.resume(*resumeData);
    if (!error) {
      ASSERT_TRUE(location);
      std::ifstream in(*location, std::ios::binary);
      EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == f.content);
    }
    if (c.swap == Swap::MovedIn) {
      EXPECT_TRUE(error) << "went on from another file's bytes";
    } else if (c.swap != Swap::Pipe) {
      EXPECT_TRUE(readFile(elsewhere) == kept) << "what the other name names is unchanged";
    }
    fs::remove(partial);
    fs::remove(elsewhere);
  }
}

// The partial file made a hard link to another file while its resume is
// being asked: the answer is not written into what stands there now; the
// download starts again from its first byte and ends whole, and the other
// file keeps its bytes.
TEST(URLSessionDownloadTest, APartialFileSwappedWhileItsResumeIsAskedTakesNoneOfTheRest) {
  namespace fs = std::filesystem;
  Fixture f;
  auto resumeData = f.interrupt(400000);
  ASSERT_TRUE(resumeData);
  const std::string partial = f.partialOf(*resumeData);
  const std::string elsewhere = ns::Sandbox::home() + "/elsewhere-while-asked";
  const std::string named = randomBytes(fs::file_size(partial), 78);
  std::ofstream(elsewhere, std::ios::binary) << named;
  const std::size_t asked = f.server.requestsFor(f.path).size();
  auto hold = f.server.hold(f.path);
  std::atomic<bool> done{false};
  std::optional<std::string> content;
  ns::ErrorPtr error;
  auto finished = [&](std::optional<std::string> l, ns::URLResponsePtr, ns::ErrorPtr e) {
    if (l) content = readFile(*l);
    error = e;
    done = true;
  };
  f.session->downloadTaskWithResumeData_completionHandler(*resumeData, finished)->resume();
  ASSERT_TRUE(hold.waitUntilHeld(1));
  fs::remove(partial);
  fs::create_hard_link(elsewhere, partial);
  hold.release();
  waitUntil([&] { return done.load(); });
  EXPECT_FALSE(error);
  EXPECT_TRUE(content == f.content);
  EXPECT_TRUE(readFile(elsewhere) == named) << "what the link names changed";
  const auto requests = f.server.requestsFor(f.path);
  ASSERT_EQ(requests.size(), asked + 2);
  EXPECT_EQ(requests[asked].header("Range"), "bytes=400000-");
  EXPECT_EQ(requests.back().header("Range"), "") << "from the first byte";
  fs::remove(partial);
  fs::remove(elsewhere);
}
