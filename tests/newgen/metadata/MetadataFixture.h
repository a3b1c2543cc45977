// The local Corvane with the comment, message and server-time resources,
// the new store pointed at it with alice signed in, and a performer that
// records what the metadata checks show: alerts, the store's notices, the
// one-second notice box ("box:<text>") and sign-outs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errors/ErrorTables.h"
#include "newgen/request/PXDBaseRequest.h"
#include "platform/foundation/Error.h"
#include "tests/newgen/checks/CheckTexts.h"
#include "tests/newgen/requests/EntryRequestFixture.h"

using Lines = std::vector<std::string>;
using Net = ns::NetworkKind;

class BoxRecordingPerformer : public ViewRecordingPerformer {
 public:
  void showNoticeBox(const ErrorNotice& notice) override { calls.push_back("box:" + notice.text); }
};

inline std::string box(const std::string& text) { return "box:" + text; }

// What a self-sending request's completion got, written down on the main
// queue.
struct SentRun {
  int completions = 0;
  std::optional<ns::Value> answer;
  // The unlock's error dictionary.
  std::optional<ns::Dictionary> error;
  bool done = false;
};

class MetadataFixture : public EntryRequestFixture {
 protected:
  void SetUp() override {
    EntryRequestFixture::SetUp();
    performer_ = boxes_;
    PXDRequestTableCheck::setPerformer(boxes_);
    server().addPermissionAndMessageResources();
    server().addMetadataResources();
  }

  corvane::test::TestServer& korp() { return server().korp(); }
  std::string aliceId() { return org().userByAccount("alice")->id; }

  // An answer as a check receives it.
  static std::optional<ns::Data> body(const std::string& text) { return ns::Data(text.begin(), text.end()); }
  static std::optional<ns::Data> errorBody(long long code, const std::string& errmsg = kServerText) {
    return body("{\"errcode\":" + std::to_string(code) + ",\"errmsg\":\"" + errmsg + "\"}");
  }
  static ns::URLResponsePtr status(long code) {
    return std::make_shared<ns::HTTPURLResponse>("http://127.0.0.1/", code, "HTTP/1.1", ns::HTTPHeaderFields());
  }
  static ns::ErrorPtr urlError(long code) { return ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, code); }

  // What one check of the request showed and did, the request listed again
  // first (the runner takes it off after every run).
  std::vector<std::string> checked(const std::shared_ptr<PXDBaseRequest>& request, const std::optional<ns::Data>& data,
                                   const ns::URLResponsePtr& response, const ns::ErrorPtr& error = nullptr) {
    boxes_->calls.clear();
    listAgain(request);
    request->checkDataException_withResponse_withError(data, response, error);
    EXPECT_FALSE(isLive(request.get())) << "the check takes the request off the live list";
    return boxes_->calls;
  }

  // Runs the body on a server before 6.0.7 and on 6.0.7 itself, the client
  // knowing which; the body learns whether "userid" still goes in queries.
  void onServersAroundTheUserIdRule(const std::function<void(bool keepsUserId)>& body) {
    for (const std::string version : {"6.0.6", "6.0.7"}) {
      SCOPED_TRACE(version);
      store().setServerVersion(version);
      server().setServerVersion(version);
      body(version == "6.0.6");
    }
  }

  // Sends the request as its callers do.
  static std::shared_ptr<SentRun> sendAsync(const std::shared_ptr<PXDBaseRequest>& request) {
    auto run = std::make_shared<SentRun>();
    request->sendAsyncRequestWithCompletion([run](std::optional<ns::Value> answer) {
      ns::DispatchQueue::main()->async([run, answer] {
        ++run->completions;
        run->answer = answer;
        run->done = true;
      });
    });
    return run;
  }
  // Waits for the completion, which runs once.
  static void finish(const std::shared_ptr<SentRun>& run) {
    waitFor([run] { return run->done; });
    ns::RunLoop::main().drain();
    EXPECT_EQ(run->completions, 1);
  }
  // While the service holds its call, the request's run does not end before
  // seven seconds; then its completion gets nothing after the check showed
  // `shown`, and it is off the live list.
  void expectGivesUpAfterSevenSeconds(corvane::test::TestServer& service, const std::string& resource,
                                      const std::string& method, const std::shared_ptr<PXDBaseRequest>& request,
                                      const Lines& shown) {
    boxes_->calls.clear();
    store().setSIsAvailableNetwork(true);
    auto hold = service.hold(resource, method);
    auto run = sendAsync(request);
    ASSERT_TRUE(hold.waitUntilHeld(1));
    ns::Clock::advance(6.5);
    ns::RunLoop::main().drain();
    EXPECT_FALSE(run->done);
    ns::Clock::advance(1);
    finish(run);
    EXPECT_FALSE(run->answer);
    EXPECT_EQ(boxes_->calls, shown);
    EXPECT_FALSE(isLive(request.get()));
  }

  std::shared_ptr<BoxRecordingPerformer> boxes_ = std::make_shared<BoxRecordingPerformer>();
};
