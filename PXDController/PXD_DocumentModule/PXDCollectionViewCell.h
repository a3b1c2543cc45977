// One item of the new generation's thumbnail grids: a w-wide square with the
// entry's type icon or thumbnail, its name and a time line below, a
// selection mark, a local-copy marker and an option button. It lays itself
// out from the frame it is made with and fills itself from a document, a
// recycle-bin or a recent-file record; the screens decide which marks show.
#pragma once

#include <memory>
#include <string>

#include "newgen/store/PXDThumbnailViews.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"

class DocRelation;
class DocRecycle;
class History;
class PXDCollectionViewCell;

class PXDCollectionViewCellDelegate {
 public:
  virtual ~PXDCollectionViewCellDelegate() = default;
  // Optional: the option button was tapped (its selected state toggled).
  virtual void didSelectedBtnToDoSomethingWithBtn_withCollectionViewCell(const std::shared_ptr<ui::Button>& button,
                                                                         PXDCollectionViewCell& cell) {
    (void)button, (void)cell;
  }
};

class PXDCollectionViewCell : public ui::CollectionViewCell, public PXDThumbnailGridCell {
 public:
  static constexpr std::int64_t kOptionButtonTag = 1234;
  static constexpr double kIconSide = 54;

  // initWithFrame: keeps the frame's size and builds the views.
  explicit PXDCollectionViewCell(ui::Rect frame);
  static std::shared_ptr<PXDCollectionViewCell> initWithFrame(ui::Rect frame);
  static std::shared_ptr<PXDCollectionViewCell> initCollectionViewCellWithRecycleObject_stateFlag_frame(
      const std::shared_ptr<DocRecycle>& record, const std::string& stateFlag, ui::Rect frame);
  static std::shared_ptr<PXDCollectionViewCell> initCollectionViewCellWithRecentObject_stateFlag_frame(
      const std::shared_ptr<History>& record, const std::string& stateFlag, ui::Rect frame);

  // "KMCollectionViewCell", "recycleCollectionViewCell", "recentCollectionViewCell".
  static std::string documentIdentifier();
  static std::string recycleIdentifier();
  static std::string recentIdentifier();

  // ---- fillers (each replaces name, time, icon and the icon's frame)
  void setCellWithObject(const std::shared_ptr<DocRelation>& relation);
  void setRecycleCellInfoInCollectionView(const std::shared_ptr<DocRecycle>& record);
  // Recent-file cells have no option button.
  void setRecentCellInfoInCollectionView(const std::shared_ptr<History>& record);

  // The selection mark's selected state.
  void setSelectedStatus(bool selected);
  // The option button's action: toggles it, then tells the delegate.
  void configBtn(const std::shared_ptr<ui::Button>& button);

  // ---- fields
  double cellWidth() const { return cellWidth_; }
  void setCellWidth(double w) { cellWidth_ = w; }
  double cellHeight() const { return cellHeight_; }
  void setCellHeight(double h) { cellHeight_ = h; }
  std::shared_ptr<ui::ImageView> mainImageView() const override { return mainImageView_; }
  void setMainImageView(std::shared_ptr<ui::ImageView> v) { mainImageView_ = std::move(v); }
  std::shared_ptr<ui::Label> mainLabel() const { return mainLabel_; }
  void setMainLabel(std::shared_ptr<ui::Label> v) { mainLabel_ = std::move(v); }
  std::shared_ptr<ui::Label> mainTimeLabel() const { return mainTimeLabel_; }
  void setMainTimeLabel(std::shared_ptr<ui::Label> v) { mainTimeLabel_ = std::move(v); }
  std::shared_ptr<ui::Button> statusButton() const { return statusButton_; }
  void setStatusButton(std::shared_ptr<ui::Button> v) { statusButton_ = std::move(v); }
  std::shared_ptr<ui::Button> tipButton() const { return tipButton_; }
  void setTipButton(std::shared_ptr<ui::Button> v) { tipButton_ = std::move(v); }
  std::shared_ptr<ui::Button> rightBgBtn() const { return rightBgBtn_; }
  void setRightBgBtn(std::shared_ptr<ui::Button> v) { rightBgBtn_ = std::move(v); }
  const std::string& propertyFlag() const { return propertyFlag_; }
  void setPropertyFlag(std::string flag) { propertyFlag_ = std::move(flag); }
  std::weak_ptr<PXDCollectionViewCellDelegate> collectionViewCellDelegate() const { return delegate_; }
  void setCollectionViewCellDelegate(std::weak_ptr<PXDCollectionViewCellDelegate> d) { delegate_ = std::move(d); }

  std::string className() const override { return "PXDCollectionViewCell"; }

 private:
  void build();
  // A new cell of the frame filled from the record.
  template <class Record>
  static std::shared_ptr<PXDCollectionViewCell> initFilled(const std::shared_ptr<Record>& record,
                                                           const std::string& stateFlag, ui::Rect frame,
                                                           void (PXDCollectionViewCell::*fill)(const std::shared_ptr<Record>&));
  // Name and icon of an entry, the image view's frame by its kind.
  void showEntry(const std::string& name, std::int64_t dataSize, bool fullSquareForMedia);

  double cellWidth_ = 0;
  double cellHeight_ = 0;
  std::shared_ptr<ui::ImageView> mainImageView_;
  std::shared_ptr<ui::Label> mainLabel_;
  std::shared_ptr<ui::Label> mainTimeLabel_;
  std::shared_ptr<ui::Button> statusButton_;
  std::shared_ptr<ui::Button> tipButton_;
  std::shared_ptr<ui::Button> rightBgBtn_;
  std::string propertyFlag_;
  std::weak_ptr<PXDCollectionViewCellDelegate> delegate_;
};
