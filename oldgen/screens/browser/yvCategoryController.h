// The old home screen of document roots: personal documents, the document
// library, group documents and documents shared with the user, as a list or
// a grid ("Home_Layout_Way": "1" grid, otherwise list). A tap opens the old
// browser on that root's node. It expects to be the first screen of a
// documents tab's navigation stack.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/uikit/CollectionView.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/ViewController.h"

class KMNavigationBar;

class yvCategoryController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::CollectionViewDataSource,
                             public ui::CollectionViewDelegate,
                             public ui::GestureRecognizerDelegate {
 public:
  static constexpr double kPadWidth = 321;
  static constexpr double kRowHeight = 68;
  static constexpr const char* kLayoutKey = "Home_Layout_Way";
  static constexpr const char* kCellIdentifier = "HomeCollectionCell";

  // A root in display order: its title key (also the list icon), its grid
  // icon and its document type.
  struct Root {
    const char* titleIcon;  // the title's key, also the list icon's name
    const char* gridIcon;
    std::int32_t docType;
  };
  static constexpr std::array<Root, 4> kRoots = {{{"个人文档", "个人文档_home", 1},
                                                  {"文档库", "文档库_home", 3},
                                                  {"群组文档", "群组文档_home", 2},
                                                  {"共享文档", "共享文档_home", 4}}};

  static std::shared_ptr<yvCategoryController> init() { return std::make_shared<yvCategoryController>(); }
  std::string className() const override { return "yvCategoryController"; }

  void viewDidLoad() override;
  void changeToCollectionView(const std::shared_ptr<ui::Button>& sender = nullptr);
  void changeToTableView(const std::shared_ptr<ui::Button>& sender = nullptr);
  // The calling application's "%@://a=1", through the allowed schemes.
  void backToOriginalApp(const std::shared_ptr<ui::Button>& sender = nullptr);
  // Only with more (or fewer) than one screen on the stack.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::int64_t collectionView_numberOfItemsInSection(ui::CollectionView& collectionView, std::int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                               const ui::IndexPath& indexPath) override;
  void collectionView_didSelectItemAtIndexPath(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

  std::shared_ptr<KMNavigationBar> navigationbar() const { return navigationbar_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_; }
  std::shared_ptr<ui::Button> listBtn() const { return listBtn_; }
  std::shared_ptr<ui::Button> collectionBtn() const { return collectionBtn_; }

 private:
  double screenWidth() const;
  void buildList();
  void buildGrid();
  // The browser of the root at the position, titled as shown.
  void openRoot(std::size_t position, const std::string& title);

  std::shared_ptr<KMNavigationBar> navigationbar_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::Button> listBtn_;
  std::shared_ptr<ui::Button> collectionBtn_;
};
