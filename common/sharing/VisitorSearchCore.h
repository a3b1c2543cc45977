// The visitor search both generations' department trees push when their
// field is touched: every edit of a text that is not blank searches the
// organisation (departments, then users); a tap on a result hands it to the
// generation's chosen-visitor bar and leaves. A newer search cancels the
// older ones, which end without a word, and an answer for a text no longer
// in the field is dropped. Each generation names its texts, its bar, and
// the request it sends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/TableView.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/ViewController.h"

class BaseRequestCore;
class VisitorBarCore;
namespace TransferAnswers {
struct Table;
}

class VisitorSearchCore : public ui::ViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public ui::TextFieldDelegate {
 public:
  static constexpr double kRowHeight = 50;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void creatSearchBar();
  void creatTableView();

  // Cancels the searches under way and sends one for the key; the body of
  // an answer the generation's judge row takes goes to the completion on the
  // main queue, parsed (nothing for one that is no JSON: nothing found). A
  // 200 without a body changes nothing; what the row refuses is shown by the
  // request's own check; a cancelled search ends silently.
  using SearchCompletion = std::function<void(const std::optional<ns::Value>& answer)>;
  void sendAsyncSearchRequestWithSearchKey_completionBlock(const std::string& key, SearchCompletion completion);

  bool textFieldShouldBeginEditing(ui::TextField& textField) override;
  void textFieldChanged(const std::shared_ptr<ui::TextField>& textField);
  bool textFieldShouldReturn(ui::TextField& textField) override;
  void cancelButtonClicked(const std::shared_ptr<ui::Button>& sender = nullptr);
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void setNoSearchView();
  static bool isMadeOfSpace(const std::string& text);

  std::int64_t numberOfSectionsInTableView(ui::TableView& tableView) override { (void)tableView; return 1; }
  std::int64_t tableView_numberOfRowsInSection(ui::TableView& tableView, std::int64_t section) override;
  double tableView_heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // Rows of {"depid", "name", "account", "type"}.
  const ns::Array& resultArray() const { return resultArray_; }
  std::shared_ptr<ui::Button> cancelButton() const { return cancelButton_; }
  std::shared_ptr<ui::TextField> searchBar() const { return searchBar_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::View> noResultView() const { return noResultView_; }

 protected:
  virtual std::string localized(std::string_view key) const = 0;
  // The text under the no-result picture, as a key.
  virtual std::string noResultKey() const = 0;
  virtual std::shared_ptr<VisitorBarCore> bar() const = 0;
  // Cancels the generation's searches under way; then its search request
  // for the key, with the call it builds (nothing when none).
  virtual void cancelSearches() = 0;
  struct Search {
    std::shared_ptr<BaseRequestCore> request;
    std::optional<ns::URLRequest> built;
    // The generation's judge table, which reads the answer.
    const TransferAnswers::Table* answers = nullptr;
  };
  virtual Search makeSearch(const std::string& key) = 0;
  // Where the generations' bars differ: what the search does to the bar as
  // it comes up and as it leaves.
  virtual void barOnAppear() {}
  virtual void barOnLeave() {}

 private:
  void searchAnswered(const std::string& sentText, const std::optional<ns::Value>& answer);
  void search(const std::string& text);

  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::TextField> searchBar_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> noResultView_;
  ns::Array resultArray_;
  std::shared_ptr<ns::DispatchQueue> searchQueue_;
  // The searches made so far, counted and cancelled under the lock a search
  // is sent under: one replaced before its turn on the queue is never sent
  // (its cancel came before it had a task to stop), so that at most one
  // search reads an answer at a time.
  struct Searches;
  std::shared_ptr<Searches> searches_;
};
