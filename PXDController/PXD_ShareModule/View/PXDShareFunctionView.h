// The internal-link share sheet of the document lists: the entry's link
// and seven share items. WeChat and WeCom get the link through the
// pasteboard here when installed; every other choice goes, with the link,
// to the delegate (the list screen).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

class DocRelation;

class PXDShareFunctionViewDelegate {
 public:
  virtual ~PXDShareFunctionViewDelegate() = default;
  virtual void didSelectedAtIndexPath_linkStr(std::int64_t index, const std::string& linkStr) = 0;
};

class PXDShareFunctionView : public ui::View,
                             public ui::CollectionViewDataSource,
                             public ui::CollectionViewDelegate {
 public:
  static constexpr std::int64_t kItems = 7;

  static std::shared_ptr<PXDShareFunctionView> shareManger();

  std::shared_ptr<ui::Button> grayView() const { return grayView_; }
  std::shared_ptr<ui::View> mainView() const { return mainView_; }
  std::shared_ptr<ui::Label> title() const { return title_; }
  const std::string& linkStr() const { return linkStr_; }
  std::shared_ptr<ui::Label> pointView() const { return pointView_; }
  std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_; }
  std::shared_ptr<ui::Button> cancelBtn() const { return cancelBtn_; }
  std::shared_ptr<PXDShareFunctionViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PXDShareFunctionViewDelegate> d) { delegate_ = std::move(d); }
  bool isExist() const { return isExist_; }

  void creatViewIn_WithRelation(const std::shared_ptr<ui::View>& container, const std::shared_ptr<DocRelation>& relation);
  std::string makeInterLink(const std::shared_ptr<DocRelation>& relation) const;
  void selectBtnWithCell(const std::shared_ptr<ui::Button>& button);
  void removeFunctionView();

  std::int64_t numberOfSectionsInCollectionView(ui::CollectionView& collectionView) override;
  std::int64_t collectionView_numberOfItemsInSection(ui::CollectionView& collectionView, std::int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionView_cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                               const ui::IndexPath& indexPath) override;

 private:
  // The close animation, then the views go and the delegate is cleared;
  // `then` runs between the two.
  void close(std::function<void()> then);

  std::shared_ptr<ui::Button> grayView_;
  std::shared_ptr<ui::View> mainView_;
  std::shared_ptr<ui::Label> title_;
  std::string linkStr_;
  std::shared_ptr<ui::Label> pointView_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::Button> cancelBtn_;
  std::weak_ptr<PXDShareFunctionViewDelegate> delegate_;
  bool isExist_ = false;
};
