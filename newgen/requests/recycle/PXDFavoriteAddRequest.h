// Adds a document or folder to the favourites: a POST of "/favorites"
// method "add" on the file service with {"docid"}, 15 seconds, built by
// sendRequestNativeSync and registered as live each time it is built. Its
// check words a refused right and a missing entry for a folder or a file
// (with the entry's name) and tells transfer failures in the notice box.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/requests/PXDTableCheckedRequest.h"

class PXDFavoriteAddRequest : public PXDTableCheckedRequest {
 public:
  static constexpr double kTimeout = 15;

  PXDFavoriteAddRequest(std::string gns, std::string name, bool isFolder)
      : gns_(std::move(gns)), name_(std::move(name)), isFolder_(isFolder) {}
  static std::shared_ptr<PXDFavoriteAddRequest> initWithGNS_AndName_IsFolder(std::string gns, std::string name,
                                                                             bool isFolder);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDFavoriteAddRequest"; }

  std::string gns() const;
  void setGns(std::string gns);
  std::string name() const;
  void setName(std::string name);
  bool isFolder() const;
  void setIsFolder(bool isFolder);

  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }
  PXDRequestTableCheck::Context checkContext() const override;

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  std::string name_;
  bool isFolder_ = false;
};
