// The document search screen: searches the whole tree, or one folder when
// it is opened from that folder's search field. So far it is made and
// scoped; the search itself comes with the search work.
#pragma once

#include <memory>

#include "PXDController/PXD_CommomModule/PXDTableViewController.h"

class DocRelation;

class PXDCategorySearchViewController : public PXDTableViewController {
 public:
  PXDCategorySearchViewController() = default;
  static std::shared_ptr<PXDCategorySearchViewController> init();

  // The folder a current-folder search is scoped to; none searches all.
  std::shared_ptr<DocRelation> parentDoc() const { return parentDoc_; }
  void setParentDoc(std::shared_ptr<DocRelation> folder) { parentDoc_ = std::move(folder); }

  std::string className() const override { return "PXDCategorySearchViewController"; }

 private:
  std::shared_ptr<DocRelation> parentDoc_;
};
