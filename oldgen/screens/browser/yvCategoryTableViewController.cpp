#include "oldgen/screens/browser/yvCategoryTableViewController.h"

yvCategoryTableViewController::yvCategoryTableViewController(std::shared_ptr<ns::Object> doc,
                                                             std::int32_t rootFolderType, std::string handleType,
                                                             std::optional<std::string> internalFile)
    : doc_(std::move(doc)),
      rootFolderType_(rootFolderType),
      handleType_(std::move(handleType)),
      internalFile_(std::move(internalFile)) {}

std::shared_ptr<yvCategoryTableViewController>
yvCategoryTableViewController::initWithDoc_rootFolderType_withHandleType_withInternalFile(
    std::shared_ptr<ns::Object> doc, std::int32_t rootFolderType, const std::string& handleType,
    std::optional<std::string> internalFile) {
  return std::make_shared<yvCategoryTableViewController>(std::move(doc), rootFolderType, handleType,
                                                         std::move(internalFile));
}
