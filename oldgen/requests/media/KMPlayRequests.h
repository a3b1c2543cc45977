// The old generation's requests behind online play (common/request/PlayCalls.h):
// VideoKMListRequest asks the file service for a media document's play
// information ("/file" "playinfo": "docid", "status", "sdstat"),
// KMVideoOLPlayPortRequest the access-control service for the streaming
// host's ports ("/redirect" "gethostinfo": "port", "https_port"), and
// KMPlayRequest the play method ("/file" "play"), whose answer becomes the
// document's cached file. The sends the system uses wait on the session road
// (no handle type); the rest are the classes' other sends, which nothing
// calls.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/request/PlayCalls.h"
#include "oldgen/requests/KMTableCheckedRequest.h"

class DocRelation;

class VideoKMListRequest : public KMTableCheckedRequest {
 public:
  static constexpr double kTimeout = PlayCalls::kTimeout;

  explicit VideoKMListRequest(std::string gns) : gns_(std::move(gns)) {}
  static std::shared_ptr<VideoKMListRequest> initWithGNS(std::string gns) {
    return std::make_shared<VideoKMListRequest>(std::move(gns));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "VideoKMListRequest"; }
  std::string gns() const;
  void setGns(std::string gns);

  // Each registers the request as live; [URL text, body dictionary] for the
  // original rendition (definition "") and for the SD one ("sd").
  ns::Array beforeSends() { return beforeSendOf(callFor(true)); }
  ns::Array beforeSendss() { return beforeSendOf(callFor(false)); }
  // YES: the original rendition, NO: "sd". The parsed answer of a 200, or
  // nothing (any other outcome has gone through the check). On the main
  // thread the wait is bounded by the time-out.
  std::optional<ns::Value> sendRequestNativeSyncIsOD(bool isOD);
  // The synchronous send (30 s) of the original and of the SD rendition:
  // the block's result for the answer (also for none), or the answer.
  std::optional<ns::Value> sendRequestNativeSyncWithCompletions(const Conversion& block = nullptr);
  std::optional<ns::Value> sendRequestNativeSyncWithCompletionss(const Conversion& block = nullptr);
  // The connection road for the original rendition: offline it throws
  // KMConnectionFailedException before sending; the block's result for the
  // received data (or the data); nothing when the run did not succeed.
  std::optional<ns::Value> sendRequestWithCompletions(const Conversion& block = nullptr);

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override { return callFor(true); }
  double timeout() const override { return kTimeout; }

 private:
  Call callFor(bool original) const;
  std::optional<ns::Value> sendSynchronously(bool original, const Conversion& block);

  mutable std::mutex fieldsMutex_;
  std::string gns_;
};

class KMVideoOLPlayPortRequest : public KMTableCheckedRequest {
 public:
  static constexpr double kTimeout = PlayCalls::kTimeout;

  explicit KMVideoOLPlayPortRequest(std::string gns) : gns_(std::move(gns)) {}
  static std::shared_ptr<KMVideoOLPlayPortRequest> initWithGNS(std::string gns) {
    return std::make_shared<KMVideoOLPlayPortRequest>(std::move(gns));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMVideoOLPlayPortRequest"; }
  std::string gns() const;
  void setGns(std::string gns);

  // Each registers the request as live: the host query and the
  // play-information form ("/file" "playinfo", definition "").
  ns::Array beforeSendss() { return beforeSend(); }
  ns::Array beforeSends() { return beforeSendOf(playInfoCall()); }
  // The host query, waited for: the parsed answer of a 200, or nothing. The
  // block is never called. On the main thread the wait is bounded by the
  // time-out.
  std::optional<ns::Value> sendRequestNativeSyncWithCompletionss(std::function<void(ns::Value)> block = nullptr);
  // The play-information form, synchronously (30 s): the block's result for
  // the answer (also for none), or the answer.
  std::optional<ns::Value> sendRequestNativeSyncWithCompletions(const Conversion& block = nullptr);
  // The play-information form on the connection road (the builder's 3 s):
  // offline it throws KMConnectionFailedException before sending; the
  // block's result for the received data (or the data); nothing when the
  // run did not succeed.
  std::optional<ns::Value> sendRequestWithCompletions(const Conversion& block = nullptr);

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }

 private:
  Call playInfoCall() const;

  mutable std::mutex fieldsMutex_;
  std::string gns_;
};

class KMPlayRequest : public KMTableCheckedRequest {
 public:
  static constexpr double kTimeout = 5;

  KMPlayRequest(std::shared_ptr<DocRelation> docRelation, std::string docID);
  static std::shared_ptr<KMPlayRequest> initWithDocRelation_fileDocID(std::shared_ptr<DocRelation> docRelation,
                                                                    std::string docID);
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMPlayRequest"; }
  // The media itself.
  RequestAnswer::Form answerForm() const override { return RequestAnswer::Form::Bytes; }

  std::shared_ptr<DocRelation> docRelation() const;
  void setDocRelation(std::shared_ptr<DocRelation> docRelation);
  std::string docID() const;
  void setDocID(std::string docID);

  // Sends and waits (bounded on the main thread). A 200 or 206 becomes the
  // entry's cached file, its cache path made when the entry has none;
  // anything else goes through the check and changes nothing. Always none.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }

 private:
  mutable std::mutex fieldsMutex_;
  std::shared_ptr<DocRelation> docRelation_;
  std::string docID_;
};
