// Creates one folder, with the name as given, inside a folder of the old
// server's document tree: a POST of "/dir" method "create" on the file
// service with "docid", "name" and "ondup" "2", the builder's 3 seconds.
// Built here and run by the caller; a failed answer goes to the class's own
// check, which takes the request off the live list.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMCreateFolderRequest : public KMTableCheckedRequest {
 public:
  KMCreateFolderRequest(std::string gns, std::string folderName);
  static std::shared_ptr<KMCreateFolderRequest> initWithGNS_folderName(std::string gns, std::string folderName);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMCreateFolderRequest"; }

  std::string gns() const;
  void setGns(std::string gns);
  std::string folderName() const;
  void setFolderName(std::string name);

  // The request (registered as live), nothing sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  // The connection road: offline it throws KMConnectionFailedException
  // before sending (the request stays live); otherwise nothing, whatever
  // the outcome, and the request leaves the live list.
  std::optional<ns::Value> sendRequest() override;
  // Takes the request off the live list; answers what it was given.
  ns::Value afterSend(ns::Value object);

  // The old listing's map with the create-folder rows: a transport failure
  // is a notice, the frozen codes notices, the real-name codes alerts, and
  // 401031 and 404027 leave the IP flag to their sign-out.
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  std::string folderName_;
};
