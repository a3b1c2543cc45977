// Gives one entry a new name: a POST of "/file" method "rename" on the file
// service with {"docid", "name", "ondup"} ("1" refuse a taken name, "2" the
// server finds a free one), with the builder's 3 seconds. Built here and run
// by the caller (the browser's rename, the photo backup's preparation); the
// examination tells the user what went wrong and hands back the answer body
// or nothing, and whether the server renamed the entry.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/request/EntryEditCalls.h"
#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;
class DocRelation;

class PXDRenameRequest : public PXDBaseRequest {
 public:
  // What the caller gets.
  using Result = EntryEditCalls::RenameResult;

  PXDRenameRequest(std::string gns, std::string changeToName, std::string ondup);
  static std::shared_ptr<PXDRenameRequest> initWithGNS_changeToName_ondup(std::string gns, std::string changeToName,
                                                                          std::string ondup);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDRenameRequest"; }

  std::string gns() const;
  void setGns(std::string gns);
  std::string changeToName() const;
  void setChangeToName(std::string name);
  std::string ondup() const;
  void setOndup(std::string ondup);
  // The entry's current name, for the messages.
  std::string oldName() const;
  void setOldName(std::string name);

  // Registers the request as live (once more per call); [URL text, body].
  ns::Array beforeSend();
  // The request, nothing sent.
  std::optional<ns::URLRequest> getURLRequest() override;
  // The examination of the run's outcome (the request itself is not read);
  // the entry's record tells a folder (data size -1) from a file. The
  // request leaves the live list.
  Result sendSynchronousRequest_rename_data_error_response_relation(const ns::URLRequest& request,
                                                                    const std::optional<ns::Data>& data,
                                                                    const ns::ErrorPtr& error,
                                                                    const ns::URLResponsePtr& response,
                                                                    const std::shared_ptr<DocRelation>& relation);
  // The failure notice, looked up, 0.6 seconds later from the main queue.
  static void alertMessageShow(const std::string& message);

  // The examination's table.
  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  std::string changeToName_;
  std::string ondup_;
  std::string oldName_;
};
