// The store's fields of a move or copy, as both generations' lists keep them
// in their data store for common/browser/EntryMoveCopy, and the create
// right's reading and refusal alert they share; each list adds its
// requests, dialogs, overlay, shield and chooser.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/browser/EntryMoveCopy.h"

class DataStoreCore;
class SingleAlertViewCore;

namespace browser {

class StoreMoveCopyFields : public MoveCopyHost {
 public:
  explicit StoreMoveCopyFields(std::shared_ptr<DataStoreCore> store);

  bool isMoveNotCopy() const override;
  void setIsMoveNotCopy(bool move) override;
  void setIsSingleMove(bool single) override;
  void setFilesWhichMoveArr(ns::Array ids) override;
  std::string moveDocID() const override;
  void setMoveDocID(const std::string& id) override;
  std::string parentDocName() const override;
  void setParentDocName(const std::string& name) override;
  std::string currentParentName() const override;
  void setCurrentParentName(const std::string& id) override;
  std::string parentDocID() const override;
  void setParentDocID(const std::string& id) override;
  std::string destFolderName() const override;
  void setIsNotFileType(bool folder) override;
  void presetKeepBoth() override;
  void clearOperationNotices() override;
  bool isMoveSelectOptionBlock() const override;
  void setIsMoveSelectOptionBlock(bool ticked) override;
  bool isMoveContinueCurrentDeleteBlock() const override;
  void setIsMoveContinueCurrentDeleteBlock(bool proceed) override;
  void setDoingReplaceOrMerge(bool doing) override;
  bool isIPDisabled() const override;
  bool isSignedIn() const override;
  void setIsDeleting(bool deleting) override;

 protected:
  // The create right check's "result"; nothing without a readable one.
  static std::optional<std::int64_t> createRightOf(const std::optional<ns::Value>& answer);
  // "提示" with the message and "好", which runs `ok`; a later alert that
  // replaces it before "好" runs `ok` too, so the operation still ends.
  void showRefusalWith(const std::shared_ptr<SingleAlertViewCore>& alerts, const std::string& message,
                       std::function<void()> ok);

 private:
  std::shared_ptr<DataStoreCore> fields_;
};

}  // namespace browser
