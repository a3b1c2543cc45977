// The attributes of one entry ("tags", "creator", "create_time" among them):
// a POST of "/file" method "attribute" for a file or of "/dir" for a folder
// (a detail size of -1) on the file service with {"docid"}, the builder's
// 3 seconds. Built here, run by the caller, which hands a failed answer to
// the class's check.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class DocRelation;
struct ErrorTable;

class PXDGetCategoryAttributeRequest : public PXDBaseRequest {
 public:
  // Reads the relation's id and size now, on the caller's thread.
  explicit PXDGetCategoryAttributeRequest(const std::shared_ptr<DocRelation>& docRelation);
  static std::shared_ptr<PXDGetCategoryAttributeRequest> initWithDocRelation(
      const std::shared_ptr<DocRelation>& docRelation);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetCategoryAttributeRequest"; }

  std::string gns() const;
  void setGns(std::string gns);
  bool isFile() const { return isFile_.load(); }
  void setIsFile(bool isFile) { isFile_.store(isFile); }

  // Registers the request as live; [URL text, body dictionary].
  ns::Array beforeSend();
  // The request, with the builder's 3 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // Tells the user what went wrong, signs out where the code asks, and takes
  // the request off the live list.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  std::atomic<bool> isFile_{true};
};
