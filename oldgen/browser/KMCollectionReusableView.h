// The old grid's section header: no content of its own; the browser puts
// the search strip or a group's fold header into it.
#pragma once

#include <string>

#include "platform/uikit/CollectionView.h"

class KMCollectionReusableView : public ui::CollectionReusableView {
 public:
  using ui::CollectionReusableView::CollectionReusableView;
  static std::string documentIdentifier() { return "KMCollectionReusableView"; }
  std::string className() const override { return "KMCollectionReusableView"; }
};
