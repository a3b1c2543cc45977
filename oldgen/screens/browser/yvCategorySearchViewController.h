// The old document search screen, so far as the browser and the panels
// know it: made plain, told the folder it searches from, and known by its
// class name (the menus and the transfer engine look through it to the
// browser below). Its search comes with the search itself.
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
