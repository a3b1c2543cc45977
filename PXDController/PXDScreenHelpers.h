// Small helpers the new generation's screens share.
#pragma once

#include "common/browser/FolderScreenViews.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class DocRelation;
namespace ns {
class Dictionary;
}
namespace ui {
class CollectionView;
class CollectionViewDataSource;
class CollectionViewDelegate;
class CollectionViewFlowLayout;
class Color;
class Label;
class TextField;
class TextFieldDelegate;
class View;
class ViewController;
struct Rect;
}

namespace pxdscreen {

// The document grid of the frequently-used tab's pages: vertical, 8-point
// spacing, 11-point sides, the document section header registered; each page
// sizes and registers its own cells.
std::shared_ptr<ui::CollectionView> makeDocumentGrid(const ui::Rect& frame, double topInset,
                                                     const std::shared_ptr<ui::CollectionViewFlowLayout>& layout,
                                                     std::weak_ptr<ui::CollectionViewDelegate> delegate,
                                                     std::weak_ptr<ui::CollectionViewDataSource> dataSource);

// The store's text for a key in the user's language; the key when none.
std::string localized(std::string_view key);

// The edition's application name: the OEM configuration's "KAppName" when it
// is a non-empty text, else the looked-up "Corvane".
std::string applicationName();

// An opaque colour from 0–255 components.
ui::Color rgb(double r, double g, double b);

// The text under key; nothing when it is missing or null.
std::optional<std::string> textOf(const ns::Dictionary& dic, std::string_view key);

// A transfer's byte count: "<n> B" below 1,024, else the platform's
// 1024-based byte-count text.
std::string transferSizeText(std::int64_t bytes);

// The lists' search field and empty page (common/browser/FolderScreenViews.h).
using browser::makeEmptyView;
using browser::makeSearchField;

// What a name-path lookup's answer opens: its folder made a member of the
// tree (the entry itself, or the folder that holds a file; null when the
// answer names none), the entry's id ("" without one) and the type of its
// library (0 when the library is not in the tree).
struct ResolvedEntry {
  std::shared_ptr<DocRelation> folder;
  std::string docid;
  std::int64_t rootFolderType = 0;
};
ResolvedEntry resolveLookedUpEntry(const ns::Dictionary& answer, const std::string& namePath);
// The folder list of the resolved folder with the entry's row marked
// ("searchDocument"), hiding the tab bar when pushed; null when the router
// makes none.
std::shared_ptr<ui::ViewController> listOfResolvedEntry(const ResolvedEntry& entry);

}  // namespace pxdscreen
