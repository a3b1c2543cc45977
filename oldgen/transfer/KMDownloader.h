// The old download list's downloader, in its least form: the object the
// list holds while it loads one record, tagged with that record's document
// id. Moving the bytes belongs to the download engine.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"

class KMDownloader : public ns::Object {
 public:
  explicit KMDownloader(std::string docID) : docID_(std::move(docID)) {}
  static std::shared_ptr<KMDownloader> initWithDocID(std::string docID) {
    return std::make_shared<KMDownloader>(std::move(docID));
  }
  std::string className() const override { return "KMDownloader"; }

  // The document id of the record it loads.
  const std::string& docID() const { return docID_; }
  // Stops the download: the task in flight is the store's and goes with it.
  void cancelDownload();
  bool isCancelled() const { return cancelled_; }

 private:
  std::string docID_;
  bool cancelled_ = false;
};
