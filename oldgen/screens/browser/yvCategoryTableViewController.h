// The old document browser's folder list screen. So far only what the main
// navigation controller needs: made for an entry, its root folder type, the
// handle type and the internal file, which it keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/uikit/TableViewController.h"

class yvCategoryTableViewController : public ui::TableViewController {
 public:
  yvCategoryTableViewController(std::shared_ptr<ns::Object> doc, std::int32_t rootFolderType, std::string handleType,
                                std::optional<std::string> internalFile);
  static std::shared_ptr<yvCategoryTableViewController> initWithDoc_rootFolderType_withHandleType_withInternalFile(
      std::shared_ptr<ns::Object> doc, std::int32_t rootFolderType, const std::string& handleType,
      std::optional<std::string> internalFile);

  const std::shared_ptr<ns::Object>& doc() const { return doc_; }
  std::int32_t rootFolderType() const { return rootFolderType_; }
  const std::string& handleType() const { return handleType_; }
  const std::optional<std::string>& internalFile() const { return internalFile_; }

 private:
  std::shared_ptr<ns::Object> doc_;
  std::int32_t rootFolderType_;
  std::string handleType_;
  std::optional<std::string> internalFile_;
};
