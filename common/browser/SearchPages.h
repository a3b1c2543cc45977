// What the document searches of both generations share: the folder filter
// of a current-folder search, whether a page still answers what the field
// shows, a page's hits and highlight marks, the next page's start, and the
// height of a tag-search row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace browser {

// The search screen's list: padWidth wide on the pad, the screen's width
// on the phone.
double searchListWidth(double padWidth);

// The range filter of a search: none for all folders, for no folder and for
// the library roots ("/"); else the folder's subtree, its id with every ":"
// written "?" and "*" appended (gns://A/B gives gns?//A/B*).
std::vector<std::string> searchRangeFor(bool currentFolder, const std::optional<std::string>& folderID);

// The name path a pasted internal link names: the text after the link
// prefix, when the text starts with it (any text, for an empty prefix) and
// holds more than it; nothing otherwise.
std::optional<std::string> internalLinkPathOf(const std::string& text, const std::string& prefix);

// Where the hit an action was chosen for is now: at its row while it is
// still there, else wherever its document id is; nothing once it has left
// the list (or no hit was chosen).
template <class Hit>
std::optional<std::size_t> chosenHitRow(const std::vector<std::shared_ptr<Hit>>& hits,
                                        const std::optional<std::string>& docID, std::int64_t row) {
  if (!docID) return std::nullopt;
  const auto matches = [&](const std::shared_ptr<Hit>& hit) { return hit && hit->docID() == docID; };
  const auto at = static_cast<std::size_t>(row < 0 ? 0 : row);
  if (at < hits.size() && matches(hits[at])) return at;
  for (std::size_t i = 0; i < hits.size(); ++i)
    if (matches(hits[i])) return i;
  return std::nullopt;
}

// A page counts only while it answers the field's text: a keyword search
// for that text, or a tag search whose first tag is that text.
bool isPageForText(const std::optional<std::string>& keyword, const std::vector<std::string>& tags,
                   const std::string& fieldText);

// One page as the search converter hands it over ([response, highlighting]);
// a failed page is the empty list.
struct SearchPage {
  bool failed = true;
  ns::Array docs;
  ns::Dictionary highlighting;
  // The start of the following page; nothing when the answer has none.
  std::optional<std::int64_t> next;
};
SearchPage searchPageOf(const std::optional<ns::Value>& converted);

// The marked texts of one hit: its name (with the hit's "ext" after it) and
// its content snippet, where the highlighting holds them.
struct HighlightMarks {
  std::optional<std::string> baseName;
  std::optional<std::string> content;
};
HighlightMarks highlightMarksOf(const ns::Dictionary& highlighting, const std::string& docid, const ns::Dictionary& hit);

// Where the next load-more starts. Only a page that was kept moves it, so a
// dropped page never hands its offset to another search.
class SearchPaging {
 public:
  std::int64_t nextPosition() const { return nextPosition_; }
  // A new search (first page).
  void restart() { nextPosition_ = 0; }
  void keptPage(const SearchPage& page) {
    if (!page.failed && page.next) nextPosition_ = *page.next;
  }

 private:
  std::int64_t nextPosition_ = 0;
};

// A hit's origin line is shown (28 points more) for a favourite, or for a
// hit whose parent path holds a favourite's path (an empty path never
// counts).
bool showsFavoriteOrigin(bool isFavorite, const std::string& parentPath, const std::vector<std::string>& favoritePaths);

// The height of a tag-search row in a table this wide: its tags in lines of
// 16-point buttons, the searched tag (by case and digit runs) first, at most
// two lines while collapsed (a first tag wider than a line is shown whole),
// 72 points for the rest, 28 more with the origin line.
double tagRowHeight(std::vector<std::string> tags, const std::string& searchText, double tableWidth, bool expanded,
                    bool withOriginLine);

}  // namespace browser
