#include "PXDController/PXD_DocumentModule/PXDCategorySearchViewController.h"

#include "platform/kits/hud/ProgressHUD.h"
#include "platform/kits/refresh/RefreshAutoStateFooter.h"

std::shared_ptr<PXDCategorySearchViewController> PXDCategorySearchViewController::init() {
  return std::make_shared<PXDCategorySearchViewController>();
}

void PXDCategorySearchViewController::setValue_forKey(const ns::Value& value, std::string_view key) {
  if (key == "entryType") entryType_ = value.isString() ? std::optional<std::string>(value.string()) : std::nullopt;
}

ns::Value PXDCategorySearchViewController::valueForKey(std::string_view key) const {
  if (key == "entryType") return entryType_ ? ns::Value(*entryType_) : ns::Value();
  return {};
}
