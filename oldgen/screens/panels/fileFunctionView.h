// The old entry panel, in its least form: one panel object for the process
// that is opened for an entry or a selection, keeps what it was opened with,
// and reports the item the user picks to its delegate once it has closed.
// It runs no action itself.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/uikit/Button.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/View.h"

class DocRelation;
class yvCategoryCell;

class fileFunctionViewDelegate {
 public:
  virtual ~fileFunctionViewDelegate() = default;
  // An item was chosen: its position, no button.
  virtual void didSelectedAtIndexPath_withBtn(std::int64_t index, const std::shared_ptr<ui::Button>& button) = 0;
  // The panel has closed: the option button it was opened for (deselected
  // by then) and the list row (either may be null).
  virtual void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                           const std::shared_ptr<yvCategoryCell>& cell) = 0;
};

class fileFunctionView {
 public:
  static constexpr double kAnimation = 0.2;

  // What the panel was last opened with.
  struct Opening {
    std::shared_ptr<ui::View> superview;
    std::shared_ptr<DocRelation> relation;
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<yvCategoryCell> tableCell;
    std::shared_ptr<ui::CollectionViewCell> collectionCell;
    bool isRoot = false;
    std::int64_t rootFolderType = 0;
    bool isSearch = false;
    bool isMutiSelected = false;
    bool isContainFolders = false;
    std::uint64_t documentsCount = 0;
  };

  static std::shared_ptr<fileFunctionView> shareManger();

  void creatViewIn_WithRelation_WithButton_WithTableCell_WithCollectionCell_IsRoot_WithRootFolderType_IsSearch_isMutiSelected_isContainFolders_documentsCount(
      const std::shared_ptr<ui::View>& view, const std::shared_ptr<DocRelation>& relation,
      const std::shared_ptr<ui::Button>& button, const std::shared_ptr<yvCategoryCell>& tableCell,
      const std::shared_ptr<ui::CollectionViewCell>& collectionCell, bool isRoot, std::int64_t rootFolderType,
      bool isSearch, bool isMutiSelected, bool isContainFolders, std::uint64_t documentsCount);

  const std::shared_ptr<fileFunctionViewDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<fileFunctionViewDelegate> d) { delegate_ = std::move(d); }
  bool isShown() const { return isShown_; }
  const std::optional<Opening>& opening() const { return opening_; }

  // A tap on the item at that position: the panel closes, then reports it.
  void selectItemAtIndex(std::int64_t index);
  // A tap outside the items: the panel closes without a choice.
  void removeFunctionView();

 private:
  void close(std::optional<std::int64_t> chosen);

  std::shared_ptr<fileFunctionViewDelegate> delegate_;
  std::optional<Opening> opening_;
  bool isShown_ = false;
};
