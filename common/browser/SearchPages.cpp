/*
 * Holds the stateless steps of a search screen: building the range sent with a query, reading the
 * converted reply into a page with its highlight marks, and measuring a result's tag row. Replies
 * are read defensively, so a missing or mistyped field leaves its default. searchPageOf supplies
 * the highlighting dictionary that highlightMarksOf then looks up per hit.
 */
#include "common/browser/SearchPages.h"

#include <algorithm>

#include "platform/foundation/Text.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextLayout.h"

namespace browser {

double searchListWidth(double padWidth) {
  return ui::isPad() ? padWidth : ui::Screen::mainScreen().bounds().width();
}

std::vector<std::string> searchRangeFor(bool currentFolder, const std::optional<std::string>& folderID) {
  if (!currentFolder || !folderID || folderID->empty() || *folderID == "/") return {};
  std::string pattern = *folderID;
  std::replace(pattern.begin(), pattern.end(), ':', '?');
  return {pattern + "*"};
}

// A text equal to the bare prefix has no path and gives none.
std::optional<std::string> internalLinkPathOf(const std::string& text, const std::string& prefix) {
  if (!text.starts_with(prefix) || text.size() <= prefix.size()) return std::nullopt;
  return text.substr(prefix.size());
}

// A keyword decides alone when present, even an empty one; without it only the first tag is
// compared.
bool isPageForText(const std::optional<std::string>& keyword, const std::vector<std::string>& tags,
                   const std::string& fieldText) {
  if (keyword) return *keyword == fieldText;
  return !tags.empty() && tags.front() == fieldText;
}

// Expects an array of response and highlighting, in that order. `failed` is cleared once the
// response proves a dictionary, so a page without hits differs from a failed one.
SearchPage searchPageOf(const std::optional<ns::Value>& converted) {
  SearchPage page;
  if (!converted || !converted->isArray() || converted->array().size() < 2) return page;
  const ns::Value& response = converted->array()[0];
  const ns::Value& highlighting = converted->array()[1];
  if (!response.isDictionary()) return page;
  page.failed = false;
  if (const ns::Value* docs = response.dictionary().find("docs"); docs && docs->isArray()) page.docs = docs->array();
  if (const ns::Value* next = response.dictionary().find("next"); next && next->isNumber())
    page.next = next->integerValue();
  if (highlighting.isDictionary()) page.highlighting = highlighting.dictionary();
  return page;
}

namespace {
std::optional<std::string> firstText(const ns::Dictionary& marks, const char* key) {
  const ns::Value* list = marks.find(key);
  if (!list || !list->isArray() || list->array().empty() || !list->array().front().isString()) return std::nullopt;
  return list->array().front().string();
}
}  // namespace

HighlightMarks highlightMarksOf(const ns::Dictionary& highlighting, const std::string& docid, const ns::Dictionary& hit) {
  HighlightMarks marks;
  const ns::Value* entry = highlighting.find(docid);
  if (!entry || !entry->isDictionary()) return marks;
  // The extension comes from the hit: "report" with ext ".txt" gives "report.txt".
  if (auto name = firstText(entry->dictionary(), "basename")) {
    const ns::Value* ext = hit.find("ext");
    marks.baseName = *name + (ext && ext->isString() ? ext->string() : std::string());
  }
  marks.content = firstText(entry->dictionary(), "content");
  return marks;
}

bool showsFavoriteOrigin(bool isFavorite, const std::string& parentPath, const std::vector<std::string>& favoritePaths) {
  if (isFavorite) return true;
  return std::any_of(favoritePaths.begin(), favoritePaths.end(), [&](const std::string& path) {
    // An empty path is passed over because find would match it in every parent path.
    return !path.empty() && parentPath.find(path) != std::string::npos;
  });
}

double tagRowHeight(std::vector<std::string> tags, const std::string& searchText, double tableWidth, bool expanded,
                    bool withOriginLine) {
  const std::string key = ns::lowercaseString(searchText);
  auto searched = std::find_if(tags.begin(), tags.end(), [&](const std::string& tag) {
    return ns::localizedStandardCompare(ns::lowercaseString(tag), key) == 0;
  });
  // The searched tag moves to the front of this by-value copy, which affects both wrapping and
  // what the collapsed row still shows.
  if (searched != tags.end()) std::rotate(tags.begin(), searched, searched + 1);

  const double maxW = tableWidth - 100;
  const ui::FontPtr font = ui::Font::systemFontOfSize(16);
  double H = 0, lineW = 0;
  int n = 0;
  for (const std::string& tag : tags) {
    const ui::Size one = ui::sizeWithFont(tag, font);
    const double w = one.width, h = one.height;
    // A tag too wide for one line counts as two. Collapsed, it is measured in full only when
    // first; after a single line it adds one line's height, after two nothing.
    if (w + 10 > maxW) {
      n += 2;
      if (H == 0 || expanded) {
        ui::TextStyle style;
        style.font = font;
        H += ui::boundingRectWithSize(tag, {maxW - 10, ui::kTextUnlimited}, style).height + 20;
        lineW = 0;
        continue;
      }
      if (n == 3) H += h + 20;
      break;
    }
    // With tableWidth 375, maxW is 275: three tags 100 wide give lineW 110, then 230, then 350
    // would overflow, so the third opens line two. Collapsed, a third line ends the loop.
    if (lineW == 0 || lineW + w + 20 > maxW) {
      if (n > 1 && !expanded) break;
      n += 1;
      H += h + 20;
      lineW = w + 10;
    } else {
      lineW += w + 20;
    }
  }
  return H + 72 + (withOriginLine ? 28 : 0);
}

}  // namespace browser
