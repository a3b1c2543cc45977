// The old search screen, opened from a browser's search field. So far only
// what the browser hands it: the folder it searches from.
#pragma once

#include <memory>
#include <string>

#include "oldgen/screens/browser/KMTableViewController.h"

class DocRelation;

class yvCategorySearchViewController : public KMTableViewController {
 public:
  static std::shared_ptr<yvCategorySearchViewController> init() {
    return std::make_shared<yvCategorySearchViewController>();
  }
  const std::shared_ptr<DocRelation>& parentDoc() const { return parentDoc_; }
  void setParentDoc(std::shared_ptr<DocRelation> doc) { parentDoc_ = std::move(doc); }
  void viewDidLoad() override;
  std::string className() const override { return "yvCategorySearchViewController"; }

 private:
  std::shared_ptr<DocRelation> parentDoc_;
};
