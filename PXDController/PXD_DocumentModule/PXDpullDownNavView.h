// The sort and view-mode menu that drops from under a screen's navigation
// bar: a folder menu (sort by name or time, list or thumbnails), the recycle
// bin's menu (the same rows, its sort reported, not stored) and the recent
// menu (list or thumbnails). One menu object serves the application, so at
// most one menu shows; it is closed, opening, open or closing, and only
// closed when its closing animation has ended.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/View.h"

class DocRelation;
class DocRecycle;

class PXDPullDownNavViewDelegate {
 public:
  virtual ~PXDPullDownNavViewDelegate() = default;
  // A sort row of the folder menu was chosen ("sortMethod" written).
  virtual void sortList() {}
  // A sort row of the recycle menu: 1 by file name, 0 by time.
  virtual void recycleSortList(std::int64_t sortWay) { (void)sortWay; }
  // The menu has closed.
  virtual void unSelectBtn() {}
  // A display-mode row: with isNormal 0 list, 1 thumbnails; without 1 list,
  // 2 thumbnails.
  virtual void switchDocumentsViewMode(std::int64_t mode) { (void)mode; }
};

class PXDpullDownNavView : public ui::View {
 public:
  static constexpr double kRowHeight = 50;
  static constexpr double kAnimation = 0.2;
  static constexpr std::int64_t kSortWithNameTag = 2000;
  static constexpr std::int64_t kSortWithTimeTag = 2001;
  static constexpr std::int64_t kListTag = 2002;
  static constexpr std::int64_t kThumbnailTag = 2003;
  static constexpr std::int64_t kRecycleByTimeTag = 2100;
  static constexpr std::int64_t kRecycleByNameTag = 2101;

  static std::shared_ptr<PXDpullDownNavView> sharedManger();
  // Tests only: forgets the shared menu, so that the next use makes one
  // that was never opened, as in a fresh process.
  static void forgetSharedForTesting();

  // Each opening does nothing while the menu is not closed.
  void creatViewIn_withDocRelation_isNormal(const std::shared_ptr<ui::View>& view,
                                            const std::shared_ptr<DocRelation>& docRelation, bool isNormal);
  void creatViewForRecycleIn_docRecycle_isNormal(const std::shared_ptr<ui::View>& view,
                                                 const std::shared_ptr<DocRecycle>& docRecycle, bool isNormal);
  void creatViewForRecentIn_isNormal(const std::shared_ptr<ui::View>& view, bool isNormal);
  // Closes the menu; 0.2 s later it is closed and the delegate hears
  // unSelectBtn (also when it was closed already).
  void removePullDownView();

  // ---- row actions (each closes the menu)
  void sortWithName();
  void sortWithTime();
  void sortForRecycle(const std::shared_ptr<ui::Button>& button);
  void viewModeWithList();
  void viewModeWithThumbnail();

  // ---- fields
  // YES from an opening until the closing animation has ended.
  bool isNotDismiss() const { return isNotDismiss_; }
  std::shared_ptr<ui::View> view() const { return view_; }
  std::shared_ptr<DocRelation> docRelation() const { return docRelation_; }
  std::shared_ptr<DocRecycle> docRecycle() const { return docRecycle_; }
  bool isNormal() const { return isNormal_; }
  std::shared_ptr<ui::Button> clearView() const { return clearView_; }
  std::shared_ptr<ui::Button> grayView() const { return grayView_; }
  std::shared_ptr<ui::View> whiteView() const { return whiteView_; }
  std::shared_ptr<ui::Button> sortWithNameBtn() const { return sortWithNameBtn_; }
  std::shared_ptr<ui::Button> sortWithTimeBtn() const { return sortWithTimeBtn_; }
  std::shared_ptr<ui::Button> viewModeWithListBtn() const { return viewModeWithListBtn_; }
  std::shared_ptr<ui::Button> viewModeWithThumbnailBtn() const { return viewModeWithThumbnailBtn_; }
  std::shared_ptr<ui::Button> recycleSortWithNameBtn() const { return recycleSortWithNameBtn_; }
  std::shared_ptr<ui::Button> recycleSortWithTimeBtn() const { return recycleSortWithTimeBtn_; }
  // Held strongly, until the next opening screen sets its own.
  std::shared_ptr<PXDPullDownNavViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<PXDPullDownNavViewDelegate> delegate) { delegate_ = std::move(delegate); }

  std::string className() const override { return "PXDpullDownNavView"; }

 private:
  enum class Menu { Folder, Recycle, Recent };
  struct RowLook {
    const char* titleKey;
    bool marked;
    std::int64_t tag;
  };
  // Steps 1 to 7 of every opening; false when the menu was not closed.
  bool open(const std::shared_ptr<ui::View>& view, bool isNormal, double panelHeight, Menu menu);
  void buildRows(Menu menu);
  std::shared_ptr<ui::Button> makeRow(std::size_t index, const RowLook& look);

  bool isNotDismiss_ = false;
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<DocRelation> docRelation_;
  bool isNormal_ = false;
  std::shared_ptr<ui::Button> clearView_;
  std::shared_ptr<ui::Button> grayView_;
  std::shared_ptr<ui::View> whiteView_;
  std::shared_ptr<ui::Button> sortWithNameBtn_;
  std::shared_ptr<ui::Button> sortWithTimeBtn_;
  std::shared_ptr<ui::Button> viewModeWithListBtn_;
  std::shared_ptr<ui::Button> viewModeWithThumbnailBtn_;
  std::shared_ptr<DocRecycle> docRecycle_;
  std::shared_ptr<ui::Button> recycleSortWithNameBtn_;
  std::shared_ptr<ui::Button> recycleSortWithTimeBtn_;
  std::shared_ptr<PXDPullDownNavViewDelegate> delegate_;
};
