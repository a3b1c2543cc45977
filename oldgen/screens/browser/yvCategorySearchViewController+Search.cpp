// The old search screen's pages: one request at a time on the screen's
// queue, an answer for a text no longer in the field dropped, hits merged
// into the tree with their highlights, and the next page from the last kept
// one.
#include "common/browser/SearchPages.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/BaseRequestCore.h"
#include "common/transfer/JudgedReading.h"
#include "oldgen/requests/entries/KMSearchRequest.h"
#include "oldgen/requests/entries/KMSearchRequestConverter.h"
#include "oldgen/screens/browser/yvCategorySearchViewController.h"
#include "oldgen/store/KMData.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/uikit/Application.h"

namespace {

void oldSearchActivity(bool on) {
  ns::DispatchQueue::main()->async([on] { ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(on); });
}

}  // namespace

void yvCategorySearchViewController::reloadOnMainQueue() {
  std::weak_ptr<yvCategorySearchViewController> weak = sharedAs<yvCategorySearchViewController>();
  ns::DispatchQueue::main()->async([weak] {
    auto screen = weak.lock();
    if (screen && screen->tableView_) screen->tableView_->reloadData();
  });
}

void yvCategorySearchViewController::startFirstPage() {
  hasMore_ = false;
  paging_.restart();
  startSearch_index_nextPosition(fieldText(), segmentControl_->selectedSegmentIndex(), 0);
}

void yvCategorySearchViewController::startSearch_index_nextPosition(const std::string&, std::int64_t index,
                                                                    std::int64_t nextPosition) {
  const std::vector<std::string> range =
      browser::searchRangeFor(index == 0, parentDoc_ ? parentDoc_->docID() : std::nullopt);
  openCellIndexPathArry_.clear();
  if (nextPosition == 0) {
    searchResult_.clear();
    if (tableView_) tableView_->reloadData();
  }
  const std::string key = fieldText();
  // A page is asked for once while it is on its way.
  if (nextPosition > 0 && requestedNext_ == nextPosition) return;
  requestedNext_ = nextPosition > 0 ? std::optional<std::int64_t>(nextPosition) : std::nullopt;
  const std::uint64_t serial = nextPosition == 0 ? ++searchSerial_ : searchSerial_;
  std::weak_ptr<yvCategorySearchViewController> weak = sharedAs<yvCategorySearchViewController>();
  sendAsyncSearchRequestWithSearchKey_startPosition_arrarRange_completionBlock(
      key, nextPosition, range, [weak, key, nextPosition, serial](const std::optional<ns::Value>& converted) {
        auto screen = weak.lock();
        if (!screen) return;
        if (screen->requestedNext_ == nextPosition) screen->requestedNext_.reset();
        // A page of an earlier search of the same text is not this list's.
        if (serial != screen->searchSerial_) return;
        screen->pageAnswered(key, nextPosition, converted);
      });
}

void yvCategorySearchViewController::sendAsyncSearchRequestWithSearchKey_startPosition_arrarRange_completionBlock(
    const std::string& searchKey, std::int64_t startPosition, const std::vector<std::string>& arrarRange,
    PageCompletion completionBlock) {
  if (searchRequest_) searchRequest_->cancelRequest();
  auto request = KMSearchRequest::initWithSearchKey_startPosition_arrarRange(searchKey, startPosition, arrarRange);
  searchRequest_ = request;
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
  searchQueue_->async([request, completionBlock] {
    auto built = request->sendRequestNativeSync();
    if (!built) {
      oldSearchActivity(false);
      return;
    }
    request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
        *built, std::nullopt, std::nullopt,
        [request, completionBlock](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          oldSearchActivity(false);
          const RequestOutcome outcome{data, response, error};
          const auto tell = [&request](const RequestOutcome& failed) {
            request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
          };
          // A 200 that holds no page of hits failed: it is told, never shown as none.
          const TransferAnswers::Reading reading =
              TransferAnswers::read(KMTransferAnswers::table().row(TransferAnswers::kOldSearchPage), outcome, tell);
          if (!reading.succeeded()) return;
          std::optional<ns::Value> converted = KMSearchRequestConverter::convert(data);
          if (!converted) return tell(outcome.asUnreadable());
          ns::DispatchQueue::main()->async([completionBlock, converted] { completionBlock(converted); });
        });
  });
}

void yvCategorySearchViewController::pageAnswered(const std::string& key, std::int64_t start,
                                                  const std::optional<ns::Value>& converted) {
  // Neither the hits nor the offsets of a text no longer in the field count.
  if (key != fieldText()) return;
  const browser::SearchPage page = browser::searchPageOf(converted);
  if (page.failed) return;
  // A later page goes on only from where the list ends.
  if (start != 0 && start != paging_.nextPosition()) return;
  paging_.keptPage(page);
  hasMore_ = page.docs.size() > kFullPageAbove;
  if (start == 0) searchResult_.clear();
  for (const ns::Value& doc : page.docs) {
    if (!doc.isDictionary()) continue;
    auto hit = KMData::updateSearchRecord(doc.dictionary());
    if (!hit) continue;
    const browser::HighlightMarks marks =
        browser::highlightMarksOf(page.highlighting, hit->docID().value_or(""), doc.dictionary());
    auto detail = hit->docDetail();
    if (auto search = detail ? detail->searchDocDetail() : nullptr) {
      if (marks.baseName) search->setBaseName(marks.baseName);
      if (marks.content) search->setContent(marks.content);
    }
    searchResult_.push_back(hit);
  }
  setNoSearchResultShown(searchResult_.empty());
  if (isMadeOfSpace(fieldText())) searchResult_.clear();
  if (tableView_) tableView_->reloadData();
}
