// The size of one entry (in practice a folder) or of a recycle-bin entry:
// "totalsize", "recyclesize", "filenum" and "dirnum" from a POST of "/dir"
// method "size" on the file service with {"docid", "onlyrecycle"}. The
// screens take the built request (15 seconds) and run it themselves; the
// waiting form sends with the builder's 3 seconds. The request never joins
// the live list.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

namespace cd {
class ManagedObject;
}
struct ErrorTable;

// A screen that measures its selection one entry at a time, resumed after a
// size failure for an entry that is gone.
class recycleSizeRequestDelegate {
 public:
  virtual ~recycleSizeRequestDelegate() = default;
  // Measures the next entry of the walk.
  virtual void checkDocumentPropertiesItemOneByOne() = 0;
};

class PXDSizeDocumentRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 15;

  // `docRecycle` is the entry measured, a DocRecycle (recycle bin) or a
  // DocRelation (favourites and folder screens); its name and whether it is
  // a folder word two of the check's messages.
  PXDSizeDocumentRequest(std::optional<std::string> gns, std::optional<std::string> type,
                         std::shared_ptr<cd::ManagedObject> docRecycle);
  static std::shared_ptr<PXDSizeDocumentRequest> initWithGNS_type_docRecycle(
      std::optional<std::string> gns, std::optional<std::string> type, std::shared_ptr<cd::ManagedObject> docRecycle);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDSizeDocumentRequest"; }

  std::optional<std::string> gns() const;
  void setGns(std::optional<std::string> gns);
  // "recycle" asks for the recycle bin's count ("onlyrecycle" 1).
  std::optional<std::string> type() const;
  void setType(std::optional<std::string> type);
  std::shared_ptr<cd::ManagedObject> docRecycle() const;
  // Reads the entry's name and folder mark now, on the caller's thread (the
  // record's own), for the check that runs on the request queue.
  void setDocRecycle(std::shared_ptr<cd::ManagedObject> entry);
  std::shared_ptr<recycleSizeRequestDelegate> sizeRecycleFailedDelegate() const;
  void setSizeRecycleFailedDelegate(std::shared_ptr<recycleSizeRequestDelegate> delegate);

  // [URL text, body dictionary]; the request is not registered.
  ns::Array beforeSend();
  // The request, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> getURLRequest() override;
  // Sends with the builder's 3 seconds and waits (bounded on the main
  // thread), read by its judge row: the answer object of a 200, the
  // server's error object as it came; nothing otherwise (after the check
  // for any other status).
  std::optional<ns::Dictionary> sendRequestNativeSyncResult();
  // Tells the user what went wrong; an entry that is gone or of the wrong
  // kind resumes the delegate's walk after the notice.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  static std::shared_ptr<const ErrorTable> errorTable();
  // The follow-up of the rows that resume the walk.
  static constexpr const char* kResumeWalk = "checkDocumentPropertiesItemOneByOne";

 private:
  mutable std::mutex fieldsMutex_;
  std::optional<std::string> gns_;
  std::optional<std::string> type_;
  std::shared_ptr<cd::ManagedObject> docRecycle_;
  std::optional<std::string> entryName_;
  bool entryIsFolder_ = false;
  std::shared_ptr<recycleSizeRequestDelegate> delegate_;
};
