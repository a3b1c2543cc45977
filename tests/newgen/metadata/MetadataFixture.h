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

  std::shared_ptr<BoxRecordingPerformer> boxes_ = std::make_shared<BoxRecordingPerformer>();
};
