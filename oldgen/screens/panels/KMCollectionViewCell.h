// The old browser's grid item: the entry's icon or thumbnail in a square at
// the top, its name without line breaks below (one or two lines), the
// selection mark of multi-select mode and the downloaded mark. All layout
// comes from the width it was made with; a folder's icon is 40 points
// shorter, its name and mark moved up with it.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"

class DocRelation;

class KMCollectionViewCell : public ui::CollectionViewCell {
 public:
  static constexpr double kNameFontSize = 15;
  // A folder's icon gives up this much of the square to its name.
  static constexpr double kFolderNameRoom = 40;

  explicit KMCollectionViewCell(ui::Rect frame);
  static std::shared_ptr<KMCollectionViewCell> initWithFrame(ui::Rect frame);
  // "KMCollectionViewCell".
  static std::string documentIdentifier() { return "KMCollectionViewCell"; }

  // The name under the icon, the folder icon or the big icon of the file's
  // extension.
  void setCellWithObject(const std::shared_ptr<DocRelation>& relation);
  // The selection mark ticked ("选中") or not ("没有选中").
  void setSelectedStatus(bool selected);

  std::shared_ptr<ui::ImageView> mainImageView() const { return mainImageView_; }
  std::shared_ptr<ui::Label> mainLabel() const { return mainLabel_; }
  std::shared_ptr<ui::Button> statusButton() const { return statusButton_; }
  std::shared_ptr<ui::Button> tipButton() const { return tipButton_; }

  double cellWidth() const { return cellWidth_; }
  double cellHeight() const { return cellHeight_; }

  std::string className() const override { return "KMCollectionViewCell"; }

 private:
  double cellWidth_;
  double cellHeight_;
  std::shared_ptr<ui::ImageView> mainImageView_;
  std::shared_ptr<ui::Label> mainLabel_;
  std::shared_ptr<ui::Button> statusButton_;
  std::shared_ptr<ui::Button> tipButton_;
};
