#include "common/browser/StoreMoveCopyFields.h"

#include "common/views/SingleAlertView.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Dispatch.h"

namespace browser {

StoreMoveCopyFields::StoreMoveCopyFields(std::shared_ptr<DataStoreCore> store) : fields_(std::move(store)) {}

bool StoreMoveCopyFields::isMoveNotCopy() const { return fields_->isMoveNotCopy(); }
void StoreMoveCopyFields::setIsMoveNotCopy(bool move) { fields_->setIsMoveNotCopy(move); }
void StoreMoveCopyFields::setIsSingleMove(bool single) { fields_->setIsSingleMove(single); }
void StoreMoveCopyFields::setFilesWhichMoveArr(ns::Array ids) { fields_->setFilesWhichMoveArr(std::move(ids)); }
std::string StoreMoveCopyFields::moveDocID() const { return fields_->moveDocID().value_or(""); }
void StoreMoveCopyFields::setMoveDocID(const std::string& id) { fields_->setMoveDocID(id); }
std::string StoreMoveCopyFields::parentDocName() const { return fields_->parentDocName().value_or(""); }
void StoreMoveCopyFields::setParentDocName(const std::string& name) { fields_->setParentDocName(name); }
std::string StoreMoveCopyFields::currentParentName() const { return fields_->currentParentName().value_or(""); }
void StoreMoveCopyFields::setCurrentParentName(const std::string& id) { fields_->setCurrentParentName(id); }
std::string StoreMoveCopyFields::parentDocID() const { return fields_->parentDocID().value_or(""); }
void StoreMoveCopyFields::setParentDocID(const std::string& id) { fields_->setParentDocID(id); }
std::string StoreMoveCopyFields::destFolderName() const { return fields_->destFolderName().value_or(""); }
void StoreMoveCopyFields::setIsNotFileType(bool folder) { fields_->setIsNotFileType(folder); }

void StoreMoveCopyFields::presetKeepBoth() {
  fields_->setIsSelectRemember(true);
  fields_->setIsSelectRememberForFolder(true);
  fields_->setChooseAlertStatus(1);
  fields_->setChooseAlertStatusForFolder(1);
}

void StoreMoveCopyFields::clearOperationNotices() {
  using S = StoreWorkingState;
  for (auto clear : {&S::setNotWarnFileNotExist, &S::setNotWarnFolderNotExist, &S::setNotWarnNoRightMove,
                     &S::setNotWarnFolderNoRightMove, &S::setNotWarnPathNotExist, &S::setNotWarnPathForFolderNotExist,
                     &S::setNotWarnNotCreateAuthorization, &S::setNotWarnDestinationFileLocked,
                     &S::setNotWarnSourceFileLocked, &S::setNotWarnSameNameNoChangeAuthorization,
                     &S::setNotWarnSameNameNoChangeAuthorizationForFolder,
                     &S::setNotWarnDifferentTypeSameNameAuthorization,
                     &S::setNotWarnFolderWithDifferentTypeSameNameAuthorization, &S::setNotWarnIsLocked,
                     &S::setNoEnoughSecurityForFile, &S::setNoEnoughSecurityForFolder, &S::setNotWarnNoSpaceWhenReplace,
                     &S::setNotWarnNoSpaceWhenMerge, &S::setNotWarnNoSpace, &S::setIsSelectRemember,
                     &S::setIsSelectRememberForFolder, &S::setAppearSameFileNoChangeException,
                     &S::setAppearDifferentTypeSameNameException})
    ((*fields_).*clear)(false);
}

bool StoreMoveCopyFields::isMoveSelectOptionBlock() const { return fields_->isMoveSelectOptionBlock(); }
void StoreMoveCopyFields::setIsMoveSelectOptionBlock(bool ticked) { fields_->setIsMoveSelectOptionBlock(ticked); }
bool StoreMoveCopyFields::isMoveContinueCurrentDeleteBlock() const { return fields_->isMoveContinueCurrentDeleteBlock(); }
void StoreMoveCopyFields::setIsMoveContinueCurrentDeleteBlock(bool proceed) {
  fields_->setIsMoveContinueCurrentDeleteBlock(proceed);
}
void StoreMoveCopyFields::setDoingReplaceOrMerge(bool doing) { fields_->setDoingReplaceOrMerge(doing); }
bool StoreMoveCopyFields::isIPDisabled() const { return fields_->isIPDisabled(); }
bool StoreMoveCopyFields::isSignedIn() const { return fields_->sFlagIsLogin() && !fields_->isIPDisabled(); }
void StoreMoveCopyFields::setIsDeleting(bool deleting) { fields_->setIsDeleting(deleting); }

std::optional<std::int64_t> StoreMoveCopyFields::createRightOf(const std::optional<ns::Value>& answer) {
  if (!answer || !answer->isDictionary() || !answer->dictionary().contains("result")) return std::nullopt;
  return answer->dictionary().get("result").integerValue();
}

void StoreMoveCopyFields::showRefusalWith(const std::shared_ptr<SingleAlertViewCore>& alerts,
                                          const std::string& message, std::function<void()> ok) {
  alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block_replaced(
      localize("提示"), message, localize("好"), std::nullopt,
      [ok](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
        if (index == 0) ok();
      },
      ok);
  ns::DispatchQueue::main()->async([alerts] { alerts->show(); });
}

}  // namespace browser
