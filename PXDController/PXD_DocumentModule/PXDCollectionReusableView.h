// The section header of the new generation's thumbnail grids: no content
// of its own; the screens put their header views into it.
#pragma once

#include <string>

#include "platform/uikit/CollectionView.h"

class PXDCollectionReusableView : public ui::CollectionReusableView {
 public:
  using ui::CollectionReusableView::CollectionReusableView;
  // "KMCollectionReusableView"; the recycle bin's is "recycleCollectionViewCell".
  static std::string documentIdentifier() { return "KMCollectionReusableView"; }
  static std::string recycleIdentifier() { return "recycleCollectionViewCell"; }
  std::string className() const override { return "PXDCollectionReusableView"; }
};
