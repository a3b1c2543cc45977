// The entry action panel: a dimmed window, a sheet sliding up from the
// bottom with a header describing the entry or the selection, a grid of
// action items (unavailable ones greyed and inert) and a cancel button. A
// tap on an item closes the panel and reports the item's index; the screen
// that opened it runs the action. The panel runs no action, sends no request
// and changes no stored data.
//
// One panel object lives for the process; at most one panel is on screen.
// It knows two item sets: the document set ("documentIdentifier") in a
// browsing and a search form, and the recycle-bin set ("recycleIdentifier").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

class DocRelation;
class DocRecycle;
class PXDCategoryCell;
class PXDCollectionViewCell;

class PXDfileFunctionViewDelegate {
 public:
  virtual ~PXDfileFunctionViewDelegate() = default;
  // An item was chosen: its index, no button, the panel's lock type.
  virtual void didSelectedAtIndexPath_withBtn_lockType(std::int64_t index, const std::shared_ptr<ui::Button>& button,
                                                       std::uint64_t lockType) = 0;
  // The panel has closed: the row's button that opened it (deselected; may
  // be null) and the row (may be null).
  virtual void didSelectedBtnToDoSomethingWithBtn_withCell(const std::shared_ptr<ui::Button>& button,
                                                           const std::shared_ptr<PXDCategoryCell>& cell) = 0;
};

class PXDfileFunctionView : public ui::View, public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
 public:
  static constexpr double kHeaderHeight = 45;
  static constexpr double kGridTop = 61;
  static constexpr double kCancelHeight = 50;
  static constexpr double kFillerHeight = 44;
  static constexpr double kAnimation = 0.2;

  static std::shared_ptr<PXDfileFunctionView> shareManger();

  // The document set. Ignored while a panel is on screen.
  void creatViewIn_WithRelation_WithButton_WithTableCell_WithCollectionCell_IsRoot_WithRootFolderType_IsSearch_isMutiSelected_isContainFolders_isContainFiles_documentsCount_isFavorite_LockType_isEnableWaterMark(
      const std::shared_ptr<ui::View>& view, const std::shared_ptr<DocRelation>& relation,
      const std::shared_ptr<ui::Button>& button, const std::shared_ptr<PXDCategoryCell>& tableCell,
      const std::shared_ptr<PXDCollectionViewCell>& collectionCell, bool isRoot, std::int64_t rootFolderType,
      bool isSearch, bool isMutiSelected, bool isContainFolders, bool isContainFiles, std::uint64_t documentsCount,
      bool isFavorite, std::uint64_t lockType, bool isEnableWaterMark);
  // The recycle-bin set; the identifier is kept even while a panel is on
  // screen, the rest is ignored then.
  void creatViewForRecycleIn_WithRecycle_WithButton_WithTableCell_WithCollectionCell_IsRoot_IsSearch_isMutiSelected_isContainFolders_isContainFiles_documentsCount_Identifier(
      const std::shared_ptr<ui::View>& view, const std::shared_ptr<DocRecycle>& recycle,
      const std::shared_ptr<ui::Button>& button, const std::shared_ptr<PXDCategoryCell>& tableCell,
      const std::shared_ptr<PXDCollectionViewCell>& collectionCell, bool isRoot, bool isSearch, bool isMutiSelected,
      bool isContainFolders, bool isContainFiles, std::uint64_t documentsCount, const std::string& identifier);
  // Closes the panel without a choice.
  void removeFunctionView();
  // A tap on an item's icon: closes the panel and reports the button's tag.
  void selectBtnWithCell(const std::shared_ptr<ui::Button>& button);

  // ---- header texts
  // The entry's modification date (its client time when it has none).
  std::string setTimeTextWithRelation(const std::shared_ptr<DocRelation>& relation) const;
  std::string setSizeTextWithSize(std::int64_t size) const;

  // ---- the item grid
  std::int64_t collectionView_numberOfItemsInSection(ui::CollectionView& collectionView, std::int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                               const ui::IndexPath& indexPath) override;
  void collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& p) override;

  // The current set's titles (looked up) and whether each is enabled, as
  // the grid shows them.
  struct Item {
    std::string titleKey;
    std::string iconName;
    bool enabled = true;
  };
  std::vector<Item> currentItems() const;

  // ---- fields
  std::shared_ptr<ui::View> view() const { return view_; }
  std::shared_ptr<ui::Button> grayView() const { return grayView_; }
  std::shared_ptr<ui::View> mainView() const { return mainView_; }
  std::shared_ptr<ui::Label> countLabel() const { return countLabel_; }
  std::shared_ptr<ui::ImageView> fileImg() const { return fileImg_; }
  std::shared_ptr<ui::Label> title() const { return title_; }
  std::shared_ptr<ui::Label> fileTime() const { return fileTime_; }
  std::shared_ptr<ui::Label> fileSize() const { return fileSize_; }
  std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_; }
  std::shared_ptr<ui::Button> cancelBtn() const { return cancelBtn_; }
  std::shared_ptr<ui::Button> selectedBtn() const { return selectedBtn_; }
  std::shared_ptr<PXDCategoryCell> cell() const { return cell_; }
  bool isRoot() const { return isRoot_; }
  bool isSearch() const { return isSearch_; }
  bool isMutiSelected() const { return isMutiSelected_; }
  bool isContainFolders() const { return isContainFolders_; }
  bool isContainFiles() const { return isContainFiles_; }
  std::uint64_t documentsCount() const { return documentsCount_; }
  bool isFavoriteVC() const { return isFavoriteVC_; }
  bool isFavorite() const { return isFavorite_; }
  bool isEnableWaterMark() const { return isEnableWaterMark_; }
  std::uint64_t lockType() const { return lockType_; }
  // A screen that learns the lock state sets it and reloads the grid.
  void setLockType(std::uint64_t lockType) { lockType_ = lockType; }
  const std::string& identifier() const { return identifier_; }
  std::shared_ptr<PXDfileFunctionViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<PXDfileFunctionViewDelegate> delegate) { delegate_ = std::move(delegate); }
  bool isExist() const { return isExist_; }

  std::string className() const override { return "PXDfileFunctionView"; }

 private:
  // What both builders keep of their arguments.
  void keepOpening(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::Button>& button,
                   const std::shared_ptr<PXDCategoryCell>& tableCell,
                   const std::shared_ptr<PXDCollectionViewCell>& collectionCell, bool isRoot, bool isSearch,
                   bool isMutiSelected, bool isContainFolders, bool isContainFiles, std::uint64_t documentsCount);
  void buildAndShow(const std::shared_ptr<DocRelation>& relation, const std::shared_ptr<DocRecycle>& recycle);
  void buildHeader(double sheetWidth, const std::shared_ptr<DocRelation>& relation,
                   const std::shared_ptr<DocRecycle>& recycle);
  void close(bool reportChoice, std::int64_t index);
  bool isDocumentSet() const;
  std::vector<Item> documentBrowsingItems() const;
  std::vector<Item> documentSearchItems() const;
  std::vector<Item> recycleItems() const;
  void fillItemCell(ui::CollectionViewCell& cell, std::int64_t index);

  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::Button> grayView_;
  std::shared_ptr<ui::View> mainView_;
  std::shared_ptr<ui::Label> countLabel_;
  std::shared_ptr<ui::ImageView> fileImg_;
  std::shared_ptr<ui::Label> title_;
  std::shared_ptr<ui::Label> fileTime_;
  std::shared_ptr<ui::Label> fileSize_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::Button> cancelBtn_;
  std::shared_ptr<ui::Button> selectedBtn_;
  std::shared_ptr<PXDCategoryCell> cell_;
  std::shared_ptr<PXDCollectionViewCell> collectionCell_;
  bool isRoot_ = false;
  bool isSearch_ = false;
  bool isMutiSelected_ = false;
  bool isContainFolders_ = false;
  bool isContainFiles_ = false;
  std::uint64_t documentsCount_ = 0;
  bool isFavoriteVC_ = false;
  bool isFavorite_ = false;
  bool isEnableWaterMark_ = false;
  std::uint64_t lockType_ = 0;
  std::string identifier_;
  std::shared_ptr<PXDfileFunctionViewDelegate> delegate_;
  bool isExist_ = false;
  std::int64_t rootFolderType_ = 0;
  // Item size and grid width of the panel on screen.
  ui::Size itemSize_{};
  double gridWidth_ = 0;
};
