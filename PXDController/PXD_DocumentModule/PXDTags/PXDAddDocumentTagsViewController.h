// The tags of document entries. One entry (single mode): its tags as chips,
// each add and delete sent at once and the list read again from the server.
// Several entries (multi mode): a pending list collected on the screen,
// which "保存" adds to each entry, one after the other, before the screen
// closes. While the user types, the server's suggestions take the tag row's
// place.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "newgen/requests/metadata/PXDAddDocumentTagsRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"

class DocRelation;
class PXDNavigationBar;
struct RequestOutcome;
using PXDRequestOutcome = RequestOutcome;
namespace kit {
class ProgressHUD;
}

// Where the chips of a tag row go inside their container.
struct PXDTagChip {
  ui::Rect frame;
  ui::Rect titleFrame;
  // Wider than the row on one line: wrapped, on a row of its own.
  bool oversized = false;
};
struct PXDTagChipLayout {
  std::vector<PXDTagChip> chips;
  // Below everything placed, plus the 10-point gap.
  double bottom = 0;
};

class PXDAddDocumentTagsViewController : public ui::ViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ui::TextFieldDelegate,
                                         public ui::GestureRecognizerDelegate,
                                         public KMAddTagsRequestDelegate {
 public:
  static constexpr double kStripHeight = 68;
  static constexpr double kPadWidth = 321;
  static constexpr double kFontSize = 16;
  static constexpr std::int64_t kBadgeTagBase = 200;

  PXDAddDocumentTagsViewController(std::vector<std::shared_ptr<DocRelation>> entries,
                                   std::optional<ns::Dictionary> dictionary);
  static std::shared_ptr<PXDAddDocumentTagsViewController> initWithArray_Dictionary(
      std::vector<std::shared_ptr<DocRelation>> entries, std::optional<ns::Dictionary> dictionary) {
    return std::make_shared<PXDAddDocumentTagsViewController>(std::move(entries), std::move(dictionary));
  }
  std::string className() const override { return "PXDAddDocumentTagsViewController"; }

  // The chips for these tags in a container `width` wide: one-line sizes,
  // and sizes wrapped to a width for the oversized ones.
  using OneLineSize = std::function<ui::Size(const std::string& tag)>;
  using WrappedSize = std::function<ui::Size(const std::string& tag, double width)>;
  static PXDTagChipLayout layoutTagChips(const std::vector<std::string>& tags, double width,
                                         const OneLineSize& oneLine, const WrappedSize& wrapped);
  // The same in the system font of 16 points.
  static PXDTagChipLayout layoutTagChips(const std::vector<std::string>& tags, double width);

  // ---- state
  const std::optional<ns::Dictionary>& propertyDic() const { return propertyDic_; }
  const std::vector<std::shared_ptr<DocRelation>>& docRelationArr() const { return docRelationArr_; }
  const std::string& addTagDocumentName() const { return addTagDocumentName_; }
  bool isMulti() const { return isMulti_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  const std::vector<std::string>& singleTagsArr() const { return singleTagsArr_; }
  const std::vector<std::string>& multiTagsArr() const { return multiTagsArr_; }
  bool isSearch() const { return isSearch_; }
  std::shared_ptr<ui::Button> rightButton() const { return rightButton_; }
  std::shared_ptr<ui::TextField> textfield() const { return textfield_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::View> addView() const { return addView_; }
  std::shared_ptr<ui::Button> addBtn() const { return addBtn_; }
  bool isTextFieldEditing() const { return isTextFieldEditing_; }
  std::shared_ptr<kit::ProgressHUD> hud() const { return hud_; }
  const std::string& inputStr() const { return inputStr_; }
  const std::vector<std::string>& searchArr() const { return searchArr_; }
  const std::vector<std::string>& cellArr() const { return cellArr_; }
  double tagCellHeight() const { return tagCellHeight_; }
  const std::vector<std::shared_ptr<DocRelation>>& tempDocRealtionArr() const { return tempDocRealtionArr_; }
  const std::vector<std::string>& tempTagsArr() const { return tempTagsArr_; }

  void viewDidLoad() override;

  // One step of an add run: the next entry's request, or the run's end. A
  // stop ends a multi run and closes the screen.
  void addTagsOneByOne(bool stop) override;

  // ---- user actions
  void backOriginalController(const std::shared_ptr<ui::Button>& sender = nullptr);
  void saveBtnClicked(const std::shared_ptr<ui::Button>& sender = nullptr);
  void addBtnClicked(const std::shared_ptr<ui::Button>& sender);
  void textFieldChanged(const std::shared_ptr<ui::TextField>& textField);
  void deleteTagBtn(const std::shared_ptr<ui::Button>& sender);
  void singleClick(const std::shared_ptr<ui::GestureRecognizer>& recognizer);
  bool textFieldShouldReturn(ui::TextField& textField) override;
  bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  // ---- table
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // ---- steps
  void setNavigationBtn();
  void addLineView();
  void addTagTableView();
  void setAddView();
  std::shared_ptr<kit::ProgressHUD> makeHud(const std::string& text);
  void hudDismiss();
  void addDocumentTagsWithText(const std::string& text);
  void startSearchTags(const std::string& text);
  void deleteTag(const std::string& tag);
  void checkDocumentAttributiesTags(const std::shared_ptr<DocRelation>& entry);

 private:
  double screenWidth() const;
  // The row's width for chips (A).
  double chipRowWidth() const;
  const std::vector<std::string>& rowTags() const;
  void reloadOnMain();
  void addAnswered(const std::shared_ptr<PXDAddDocumentTagsRequest>& request,
                   const std::shared_ptr<DocRelation>& entry, const PXDRequestOutcome& outcome);
  void goOnQueued();
  void popScreen();

  std::optional<ns::Dictionary> propertyDic_;
  std::vector<std::shared_ptr<DocRelation>> docRelationArr_;
  std::string addTagDocumentName_;
  bool isMulti_ = false;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::vector<std::string> singleTagsArr_;
  std::vector<std::string> multiTagsArr_;
  bool isSearch_ = false;
  std::shared_ptr<ns::DispatchQueue> searchQueue_;
  std::shared_ptr<ui::Button> rightButton_;
  std::shared_ptr<ui::TextField> textfield_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> addView_;
  std::shared_ptr<ui::Button> addBtn_;
  bool isTextFieldEditing_ = false;
  std::shared_ptr<kit::ProgressHUD> hud_;
  std::string inputStr_;
  std::vector<std::string> searchArr_;
  std::vector<std::string> cellArr_;
  double tagCellHeight_ = 0;
  std::vector<std::shared_ptr<DocRelation>> tempDocRealtionArr_;
  std::vector<std::string> tempTagsArr_;
};
