// The old entry panel: one panel object for the process that slides up over
// a dimmed backdrop for an entry or a selection, with a header (the entry or
// the count) above a grid of items, the ones that do not apply greyed, and
// reports the item the user picks to its delegate once it has closed. It
// runs no action itself. A browsing form of nine items and a search form of
// five, none greyed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Button.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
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

class fileFunctionView : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
 public:
  static constexpr double kAnimation = 0.2;
  static constexpr double kHeaderHeight = 45;
  static constexpr double kGridTop = 61;
  static constexpr double kCancelHeight = 44;
  static constexpr double kFillerHeight = 44;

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

  // Builds and shows the panel; ignored while one is on screen or fading.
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
  // An item's icon button (its tag the index).
  void selectBtnWithCell(const std::shared_ptr<ui::Button>& button);
  // A tap outside the items: the panel closes without a choice.
  void removeFunctionView();

  // The items of the form on screen, titles as keys, and whether each is
  // offered.
  struct Item {
    std::string titleKey;
    std::string iconName;
    bool enabled = true;
  };
  std::vector<Item> currentItems() const;
  // The header's size text: "" for a folder, "0 B", "<n> B" below 1024,
  // then 1024-based units.
  static std::string setSizeTextWithSize(std::int64_t size);

  // ---- views; null until the panel was first built
  // YES from the build until the backdrop has gone.
  bool isExist() const { return isExist_; }
  std::shared_ptr<ui::Button> grayView() const { return grayView_; }
  std::shared_ptr<ui::View> mainView() const { return mainView_; }
  std::shared_ptr<ui::Label> countLabel() const { return countLabel_; }
  std::shared_ptr<ui::ImageView> fileImg() const { return fileImg_; }
  std::shared_ptr<ui::Label> title() const { return title_; }
  std::shared_ptr<ui::Label> fileTime() const { return fileTime_; }
  std::shared_ptr<ui::Label> fileSize() const { return fileSize_; }
  std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_; }
  std::shared_ptr<ui::Button> cancelBtn() const { return cancelBtn_; }

  std::int64_t collectionView_numberOfItemsInSection(ui::CollectionView& collectionView, std::int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                               const ui::IndexPath& indexPath) override;

 private:
  void close(std::optional<std::int64_t> chosen);
  void build();
  void buildHeader(double sheetWidth);
  void fillItemCell(ui::CollectionViewCell& cell, std::int64_t index);

  std::shared_ptr<fileFunctionViewDelegate> delegate_;
  std::optional<Opening> opening_;
  bool isShown_ = false;
  bool isExist_ = false;
  std::shared_ptr<ui::Button> grayView_;
  std::shared_ptr<ui::View> mainView_;
  std::shared_ptr<ui::Label> countLabel_;
  std::shared_ptr<ui::ImageView> fileImg_;
  std::shared_ptr<ui::Label> title_;
  std::shared_ptr<ui::Label> fileTime_;
  std::shared_ptr<ui::Label> fileSize_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::Button> cancelBtn_;
  ui::Size itemSize_{};
};
