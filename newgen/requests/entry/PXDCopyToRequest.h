// Copies one entry (a file, or a folder with its contents) into a folder: a
// POST of "/dir" method "copy" on the file service with {"docid",
// "destparent", "ondup"}, 300 seconds. Built here and run by the copying
// screen (the browser's folder screen or the favourites), one request per
// entry and attempt; a failed answer goes to the request's check, which
// tells the user and the screen how the copy goes on.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "common/KMEntryBatchDelegates.h"
#include "newgen/request/PXDBaseRequest.h"

struct ErrorTable;

class PXDCopyToRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 300;

  PXDCopyToRequest(std::string gns, std::string destparent);
  static std::shared_ptr<PXDCopyToRequest> initWithGNS_destparent(std::string gns, std::string destparent);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDCopyToRequest"; }

  std::string gns() const;
  void setGns(std::string gns);
  std::string destparent() const;
  void setDestparent(std::string destparent);
  // Held strongly; read when a step of the failure handling runs.
  std::shared_ptr<KMCopyRequestDelegate> coDelegate() const;
  void setCoDelegate(std::shared_ptr<KMCopyRequestDelegate> delegate);

  // Registers the request as live (once more per call); [URL text, body].
  ns::Array beforeSendWithOndup(const std::string& ondup);
  // The request, nothing sent.
  ns::URLRequest sendRequestNativeSyncWithOndup(const std::string& ondup);
  // The failure of one copy of the entry named `name`, as for the move
  // (PXDMoveToRequest), with the copy's texts.
  void checkDataException_withResponse_withError_withName(const std::optional<ns::Data>& data,
                                                          const ns::URLResponsePtr& response,
                                                          const ns::ErrorPtr& error, const std::string& name);
  // Takes the request off the live list; answers what it was given.
  ns::Value afterSend(ns::Value object);

  // The check's table: the batch frame with the copy's differences.
  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  std::string destparent_;
  std::shared_ptr<KMCopyRequestDelegate> coDelegate_;
};
