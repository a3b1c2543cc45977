// The library groups of the top level, as the folder screens and the
// destination choosers of both generations show them: a group's title, the
// groups a first listing opens, the libraries' pictures and the tappable
// group header.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/uikit/Button.h"

namespace LibraryGroups {

using Localize = std::function<std::string(std::string_view)>;

// By "view_doctype" (10, 11, 20, 21, 30, 40 have their own texts; another
// value is "view_name" and "-%@" with "view_doctypename", or the name alone
// without a type name); without one by "olddoctype" (1 to 5, else "其他文档库").
std::string title(const ns::Dictionary& group, const Localize& localize);

// The personal documents, personal group documents and document libraries
// (10, 20, 30) open on the first listing.
bool opensOnFirstListing(const ns::Dictionary& group);

// The picture of a library root by its kind (2 group, 3 custom, 4 shared,
// 5 archive, anything else personal); the grid's "_big" one with `big`.
std::string pictureName(std::int64_t libraryKind, bool big = false);

// The header of one group: a button `width` wide and 37 high in white 0.95,
// the arrow "收缩" (normal) or "伸展" (selected) at the left, a white 5-point
// line on top and the grey title; tagged tagBase + section.
inline constexpr double kHeaderHeight = 37;
std::shared_ptr<ui::Button> headerButton(double width, std::int64_t section, std::int64_t tagBase, bool expanded,
                                         const std::string& title);

// The groups of a top level in their order, and the stretched (opened) ones.
using Groups = std::vector<ns::Dictionary>;
// The group at `index` is stretched; false out of range.
bool isStretched(const Groups& groups, const Groups& stretched, std::int64_t index);
// The title of the group at `section`; empty out of range.
std::string titleAt(const Groups& groups, std::int64_t section, const Localize& localize);
// A tapped header: the group at `index` joins the stretched ones when
// `selected`, leaves them when not. False, with nothing changed, out of
// range.
bool setStretched(const Groups& groups, Groups& stretched, std::int64_t index, bool selected);

}  // namespace LibraryGroups
