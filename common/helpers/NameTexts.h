// The one drawing rule for a name the server gives, wherever it is drawn:
// what the name holds shows on its one line (controls, tabs, line and
// paragraph separators, direction marks written out as "<U+2028>"), and
// the players' titles, whose texts drop line breaks, drop them first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nametexts {

// Every place a name the server gives is drawn, and what it is.
#define CORVANE_NAME_PLACES(X)                                                           \
  X(ScreenTitle, "a screen's or a folder's title")                                      \
  X(PlayerTitle, "the online and local players' top bars")                              \
  X(ListedRow, "a listed entry's row, its panels and lists")                            \
  X(VisitorRow, "the visitor pickers' rows and the chosen visitors' cards")             \
  X(MessageRow, "the message centre's sender lines")                                    \
  X(ShareText, "the QR share card's name")                                              \
  X(Alert, "an alert quoting a name")                                                   \
  X(Toast, "a passing notice quoting a name")                                           \
  X(SameNameNotice, "the same-name notice naming an upload and the name the server gave it") \
  X(CommentPrompt, "the comment field's prompt answering a person")                   \
  X(CommentRow, "a comment's line naming its commenter and whom it answers")

enum class Place {
#define CORVANE_NAME_PLACE(place, what) place,
  CORVANE_NAME_PLACES(CORVANE_NAME_PLACE)
#undef CORVANE_NAME_PLACE
};

// Each place above, in its order: a place added there joins here.
const std::vector<Place>& everyPlace();
std::string_view placeName(Place place);

// The text a place draws for a name.
std::string shown(Place place, std::string_view name);
// A looked-up text's placeholders filled with names, each as the place
// draws it.
std::string quoting(Place place, std::string_view pattern, const std::vector<std::string>& names);

}  // namespace nametexts
