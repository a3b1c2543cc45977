// Creates one folder, with the name as given, inside a folder of the
// document tree: a POST of "/dir" method "create" on the file service with
// "docid", "name" and "ondup" "2". Built here, sent by the caller with the
// plain runner; a failed answer goes to the class's own check.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDCreateFolderRequest : public PXDBaseRequest {
 public:
  PXDCreateFolderRequest(std::string gns, std::string folderName);
  static std::shared_ptr<PXDCreateFolderRequest> initWithGNS_folderName(std::string gns, std::string folderName);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDCreateFolderRequest"; }

  std::string gns() const;
  void setGns(std::string gns);
  std::string folderName() const;
  void setFolderName(std::string name);

  // Registers the request as live; [URL text, body dictionary].
  ns::Array beforeSend();
  // The request, with the builder's 3 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // Tells the user what went wrong, signs out where the code asks, and takes
  // the request off the live list.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
  // Takes the request off the live list; answers what it was given.
  ns::Value afterSend(ns::Value object);

  // The check's table: the base with this class's differences.
  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  std::string folderName_;
};
