/*
 * Holds one entry's id, name and kind and turns them into the add call and the context of its
 * check. The call carries the id alone; name and kind go through checkContext to the table from
 * errorTable, where they fill and choose the texts. Both read through the locking getters, so
 * neither may hold fieldsMutex_ itself.
 */
#include "newgen/requests/recycle/PXDFavoriteAddRequest.h"

#include "newgen/requests/recycle/PXDRecycleCheckTables.h"

std::shared_ptr<PXDFavoriteAddRequest> PXDFavoriteAddRequest::initWithGNS_AndName_IsFolder(std::string gns,
                                                                                           std::string name,
                                                                                           bool isFolder) {
  return std::make_shared<PXDFavoriteAddRequest>(std::move(gns), std::move(name), isFolder);
}

kit::ClassTokenPtr PXDFavoriteAddRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDFavoriteAddRequest>("PXDFavoriteAddRequest");
  return token;
}

std::string PXDFavoriteAddRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}

void PXDFavoriteAddRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

std::string PXDFavoriteAddRequest::name() const {
  std::lock_guard lock(fieldsMutex_);
  return name_;
}

void PXDFavoriteAddRequest::setName(std::string name) {
  std::lock_guard lock(fieldsMutex_);
  name_ = std::move(name);
}

bool PXDFavoriteAddRequest::isFolder() const {
  std::lock_guard lock(fieldsMutex_);
  return isFolder_;
}

void PXDFavoriteAddRequest::setIsFolder(bool isFolder) {
  std::lock_guard lock(fieldsMutex_);
  isFolder_ = isFolder;
}

// Takes the id as it is at this moment; a later setGns shows only in the next call built.
PXDTableCheckedRequest::Call PXDFavoriteAddRequest::call() const {
  return {"/favorites", "add", fileServicePort(), ns::Dictionary{{"docid", gns()}}};
}

std::shared_ptr<const ErrorTable> PXDFavoriteAddRequest::errorTable() const {
  return PXDRecycleCheckTables::favouriteAdd();
}

// The argument's key must be the one favouriteAdd's texts name, kNameArgument and not
// kDocNameArgument. With the name "A" and isFolder true, a refused right is told as
// 您对文件夹“A”没有显示权限.
PXDRequestTableCheck::Context PXDFavoriteAddRequest::checkContext() const {
  PXDRequestTableCheck::Context context;
  context.isFolder = isFolder();
  context.arguments.set(PXDRecycleCheckTables::kNameArgument, name());
  return context;
}
