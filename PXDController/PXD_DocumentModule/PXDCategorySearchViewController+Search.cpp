// The search screen's searches: debounced starts, one page at a time on the
// screen's queue, answers for a text no longer in the field dropped, hits
// merged into the tree, throttled load-more, tag suggestions, and the end of
// every task (only the last outstanding one refreshes the screen).
#include <algorithm>

#include "PXDController/PXD_DocumentModule/PXDCategorySearchViewController.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/model/FolderStructEntities.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/request/PXDBaseRequest.h"
#include "newgen/requests/entry/PXDSearchRequest.h"
#include "newgen/requests/entry/PXDSearchRequestConverter.h"
#include "newgen/requests/metadata/PXDSearchTagSuggestRequest.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/kits/refresh/RefreshAutoStateFooter.h"
#include "platform/uikit/Application.h"

namespace {

// May be called from any thread: the change is posted to the main queue, where UIKit has to be
// used. The request handlers below end on threads this code does not choose.
void searchNetworkActivity(bool on) {
  ns::DispatchQueue::main()->async([on] { ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(on); });
}

}  // namespace

// Decides which array feeds the table: searchResult_ when true, labelArray_ when false. Row count,
// heights, cells, taps and the final refresh all ask it, so they agree. In tag mode it is false
// while suggestions are shown and true once a tag was searched.
bool PXDCategorySearchViewController::listsHits() const {
  return indexCategory_ == kModeKeyword || (indexCategory_ == kModeLabel && !isSearchLabel_);
}

// Segment 0 is the current folder, any other index means all folders. A screen opened without a
// parent passes no id on.
std::vector<std::string> PXDCategorySearchViewController::rangeForScope(std::int64_t index) const {
  return browser::searchRangeFor(index == 0, parentDoc_ ? parentDoc_->docID() : std::nullopt);
}

// Callers add one to taskCount_ before calling this. The second argument is true for load-more and
// false for new searches and tag suggestions, which is how the two kinds are spaced differently
// within kSearchInterval.
void PXDCategorySearchViewController::startTask(bool throttled, std::function<void()> run) {
  // The screen stays alive until its task ended, run or not.
  auto self = sharedAs<PXDCategorySearchViewController>();
  PXDData::performDurationTime_useFirst_Completion_callBack(kSearchInterval, throttled, std::move(run), [self] {
    // The test keeps the count from going below 0, which matters because
    // reloadCurrentViewWithRequestData() takes from it too.
    if (self->taskCount_ > 0) --self->taskCount_;
  });
}

void PXDCategorySearchViewController::startFirstPage(const std::string& text) {
  // Counted when the search is asked for, not when it runs. An older answer that arrives meanwhile
  // sees a count above 1 and leaves the refresh to this newer search.
  ++taskCount_;
  paging_.restart();
  // The delayed block reads searchKey_, the scope and the position when it runs, so it works with
  // the latest values rather than those of the moment it was queued.
  searchKey_ = text;
  auto self = sharedAs<PXDCategorySearchViewController>();
  startTask(false, [self] {
    self->makeHud(pxddocument::localized("加载中..."));
    self->startSearch_index_nextPosition(self->searchKey_, self->segmentControl_->selectedSegmentIndex(),
                                         self->paging_.nextPosition());
  });
}

void PXDCategorySearchViewController::startSearchKey() {
  // Cleared before the blank test, so that emptying the field also empties the list.
  // startSearchFromLabel() tests first instead, and a blank text there leaves the list as it is.
  clearListAndReload();
  const std::string text = fieldText();
  if (text.empty() || isMadeOfSpace(text)) return;
  startFirstPage(text);
}

void PXDCategorySearchViewController::startSearchFromLabel() {
  const std::string text = fieldText();
  if (text.empty() || isMadeOfSpace(text)) return;
  clearListAndReload();
  // Expanded rows are remembered by index path, not by document, so they would open unrelated hits
  // in the new list.
  openLabelIndexPathArray_.clear();
  // From here listsHits() is true in tag mode, and the table shows searchResult_ in place of the
  // suggestions. It must be set before the answer refreshes the screen.
  isSearchLabel_ = false;
  searchTextField_->resignFirstResponder();
  startFirstPage(text);
}

void PXDCategorySearchViewController::loadMoreData(const std::shared_ptr<ns::Object>&) {
  auto footer = refreshFooter_;
  // Tag suggestions have no further pages, so the footer is just stopped. No task was counted yet,
  // so none has to be counted off.
  if (indexCategory_ == kModeLabel && isSearchLabel_) {
    ns::DispatchQueue::main()->async([footer] {
      if (footer) footer->endRefreshing();
    });
    return;
  }
  const std::string text = fieldText();
  // Every early way out has to end the footer's refreshing, or it would go on showing that it
  // loads.
  if (text.empty() || isMadeOfSpace(text)) {
    if (footer) footer->endRefreshing();
    return;
  }
  // The text is taken from the field again, because pageAnswered() compares the answer with the
  // field and drops a page asked for another text.
  searchKey_ = text;
  ++taskCount_;
  auto self = sharedAs<PXDCategorySearchViewController>();
  // The position is read when the block runs, so a page accepted in the meantime has already moved
  // it on.
  startTask(true, [self] {
    self->startSearch_index_nextPosition(self->searchKey_, self->segmentControl_->selectedSegmentIndex(),
                                         self->paging_.nextPosition());
  });
}

void PXDCategorySearchViewController::startSearch_index_nextPosition(const std::string& text, std::int64_t index,
                                                                     std::int64_t nextPosition) {
  std::optional<std::string> keyword;
  std::vector<std::string> tags;
  // Each mode fills one criterion and leaves the other empty. In tag mode the whole text is one
  // tag: typing "red blue" searches for the tag "red blue", not for two tags.
  if (indexCategory_ == kModeKeyword)
    keyword = text;
  else if (indexCategory_ == kModeLabel)
    tags = {text};
  // The completion holds the screen strongly, so it lives until the page is answered. The criteria
  // travel with it, because the field may show another text by then.
  auto self = sharedAs<PXDCategorySearchViewController>();
  sendAsyncSearchRequestWithSearchKey_labelArray_startPosition_arrarRange_completionBlock(
      keyword, tags, nextPosition, rangeForScope(index),
      [self, keyword, tags](const std::optional<ns::Value>& page) { self->pageAnswered(keyword, tags, page); });
}

void PXDCategorySearchViewController::sendAsyncSearchRequestWithSearchKey_labelArray_startPosition_arrarRange_completionBlock(
    const std::optional<std::string>& searchKey, const std::vector<std::string>& labelArray,
    std::int64_t startPosition, const std::vector<std::string>& arrarRange, PageCompletion completionBlock) {
  auto request = PXDSearchRequest::initWithSearchKey_labelArray_startPosition_arrarRange_indexCategory(
      searchKey, labelArray, startPosition, arrarRange, indexCategory_);
  // Switched on directly, so this method belongs on the main thread. It is switched off through
  // searchNetworkActivity(), as the answer may come on another one.
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
  // Both the failed build and the answered request report through this wrapper, so completionBlock
  // runs on the main queue, where the list may be changed.
  auto done = [completionBlock](std::optional<ns::Value> page) {
    ns::DispatchQueue::main()->async([completionBlock, page] { completionBlock(page); });
  };
  searchQueue_->async([request, done] {
    auto built = request->sendRequestNativeSync();
    // Without a built request nothing is sent and no handler will run, so the indicator and the
    // completion are dealt with here. Without that call taskCount_ would stay raised and later
    // refreshes would be skipped.
    if (!built) {
      searchNetworkActivity(false);
      done(std::nullopt);
      return;
    }
    // The handler holds the request, which keeps it alive until the answer is there and lets a
    // failed answer be passed to its own check.
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::nullopt, std::nullopt,
        [request, done](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          searchNetworkActivity(false);
          // A 200 that holds no page of hits failed: it is told, never shown as none.
          const TransferAnswers::Reading reading = TransferAnswers::read(
              PXDTransferAnswers::table().row(TransferAnswers::kSearchPage), PXDRequestOutcome{data, response, error},
              [&request](const RequestOutcome& failed) {
                request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
              });
          // An empty optional stands for a failed page; pageAnswered() gets the converted hits in
          // the other case.
          done(reading.succeeded() ? PXDSearchRequestConverter::convert(data) : std::nullopt);
        });
  });
}

// Runs on the main queue. Whichever way it leaves, the task has to reach
// reloadCurrentViewWithRequestData() once: directly, through checkResultShow(), or through
// favoriteCheckEnded() after the favourite check.
void PXDCategorySearchViewController::pageAnswered(const std::optional<std::string>& keyword,
                                                   const std::vector<std::string>& tags,
                                                   const std::optional<ns::Value>& converted) {
  // If "ab" was asked and the field now says "abc", the page is dropped without touching paging_
  // or searchResult_, but the task is still counted off.
  if (!browser::isPageForText(keyword, tags, fieldText())) {
    reloadCurrentViewWithRequestData();
    return;
  }
  const browser::SearchPage page = browser::searchPageOf(converted);
  if (page.failed) {
    // A failed page adds no hits and does not move paging_, so earlier hits stay and the next
    // load-more asks from the same position.
    checkResultShow({});
    return;
  }
  // The position moves on just for a page that is kept, after the text and failure tests. Moving
  // it earlier would skip hits.
  paging_.keptPage(page);
  std::vector<std::shared_ptr<DocRelation>> hits;
  for (const ns::Value& doc : page.docs) {
    // Entries that are no dictionary or give no record are passed over, so a page can add fewer
    // rows than it has docs.
    if (!doc.isDictionary()) continue;
    auto record = PXDData::updateSearchRecord(doc.dictionary());
    if (!record) continue;
    // The marks are looked up by document id; a record without one uses an empty id.
    const browser::HighlightMarks marks =
        browser::highlightMarksOf(page.highlighting, record->docID().value_or(""), doc.dictionary());
    auto detail = record->docDetail();
    if (auto search = detail ? detail->searchDocDetail() : nullptr) {
      // A missing mark leaves the stored text as it is. The content set here also makes the row
      // taller in keyword mode, since the height method tests for it.
      if (marks.baseName) search->setBaseName(marks.baseName);
      if (marks.content) search->setContent(marks.content);
    }
    // Goes into two lists: searchResult_ is everything loaded so far, hits is this page alone, so
    // that the favourite check does not repeat earlier pages.
    searchResult_.push_back(record);
    hits.push_back(record);
  }
  checkResultShow(hits);
}

void PXDCategorySearchViewController::checkResultShow(const std::vector<std::shared_ptr<DocRelation>>& hits) {
  // With nothing to list, the no-result view is left to the refresh, which shows it when the last
  // task ends and the field is not blank.
  if (searchResult_.empty()) {
    reloadCurrentViewWithRequestData();
    return;
  }
  // New hits have their favourite state checked first, and the refresh follows in
  // favoriteCheckEnded(). Without new hits there is nothing to check, so the refresh comes at
  // once.
  if (hits.empty())
    reloadCurrentViewWithRequestData();
  else
    checkFavoriteFileWithArray(hits);
  setNoSearchResultReplacementString(false);
}

void PXDCategorySearchViewController::checkFavoriteFileWithArray(const std::vector<std::shared_ptr<DocRelation>>& hits) {
  // The class name is needed: inside this method the plain name would find this same method again
  // and recurse.
  PXDTableViewController::checkFavoriteFileWithArray({hits});
}

void PXDCategorySearchViewController::favoriteCheckEnded() { reloadCurrentViewWithRequestData(); }

void PXDCategorySearchViewController::startSearchLabels(const std::string& prefix) {
  auto request = PXDSearchTagSuggestRequest::initWithSearchLabelKey(prefix);
  // The request is built on the calling thread from the prefix and just sent on the queue, unlike
  // a page search, which does both on searchQueue_.
  auto built = request->sendRequestNativeSync();
  ns::Log("tag suggestions asked");
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
  auto self = sharedAs<PXDCategorySearchViewController>();
  searchQueue_->async([self, request, built, prefix] {
    if (!built) {
      searchNetworkActivity(false);
      // No handler will run for an unbuilt request, so the task is counted off here.
      ns::DispatchQueue::main()->async([self] { self->reloadCurrentViewWithRequestData(); });
      return;
    }
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::nullopt, std::nullopt,
        [self, request, prefix](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          // The whole answer is handled on the main queue, because it reads the field and replaces
          // labelArray_, which the table reads there.
          ns::DispatchQueue::main()->async([self, request, prefix, data, response, error] {
            ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
            const TransferAnswers::Reading reading = TransferAnswers::read(
                PXDTransferAnswers::table().row(TransferAnswers::kTagSuggestions),
                PXDRequestOutcome{data, response, error}, [&request](const RequestOutcome& failed) {
                  request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
                });
            if (reading.succeeded() && data) {
              auto answer = ns::JSONSerialization::JSONObjectWithData_options_error(*data);
              // Suggestions are taken when their prefix is exactly the text now in the field.
              // Those for an earlier prefix leave labelArray_ alone.
              if (answer && answer->isDictionary() && prefix == self->fieldText()) {
                std::vector<std::string> suggestions;
                // An answer without a suggestions array gives an empty list, which replaces the
                // old one; entries that are not strings are passed over.
                if (const ns::Value* list = answer->dictionary().find("suggestions"); list && list->isArray())
                  for (const ns::Value& tag : list->array())
                    if (tag.isString()) suggestions.push_back(tag.string());
                self->labelArray_ = std::move(suggestions);
              }
            }
            // Reached on success, failure and a stale prefix alike, since each of them ends a
            // counted task.
            self->reloadCurrentViewWithRequestData();
          });
        });
  });
}

// Ends one task. If two are outstanding, the first to arrive finds 2, changes nothing on screen
// and lowers the count to 1; the second finds 1, refreshes the table, footer and overlay, and
// lowers it to 0.
void PXDCategorySearchViewController::reloadCurrentViewWithRequestData() {
  auto self = sharedAs<PXDCategorySearchViewController>();
  ns::DispatchQueue::main()->async([self] {
    if (self->taskCount_ == 1) {
      self->tableView_->reloadData();
      // The field is read again here because the blank test concerns what the user sees now, not
      // the text that was searched.
      const std::string text = self->fieldText();
      const bool blank = text.empty() || isMadeOfSpace(text);
      if (self->listsHits()) {
        if (!self->searchResult_.empty()) {
          // The footer starts in its no-more-data state and returns to it after an empty search,
          // so that state must be lifted before load-more can work again.
          self->refreshFooter_->resetNoMoreData();
          self->refreshFooter_->endRefreshing();
        } else {
          // An empty list has no next page, so the footer is locked until a search brings hits.
          self->refreshFooter_->endRefreshingWithNoMoreData();
          if (!blank) self->setNoSearchResultReplacementString(true);
        }
      } else if (self->labelArray_.empty() && !blank) {
        // Reached when suggestions are listed or a link mode is on, with no suggestion to show; a
        // blank field stays without the no-result view.
        self->setNoSearchResultReplacementString(true);
      }
      self->hudDismiss();
    }
    // Lowered after the test for 1, because the task being ended still counts as the last one
    // there.
    if (self->taskCount_ > 0) --self->taskCount_;
  });
}
