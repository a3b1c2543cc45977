// The favourite marks of listed entries: which ids a check asks about, what
// its answer says, and the answer applied to the document tree. Every list
// screen that shows favourite marks (folders, search, favourites) runs the
// same check.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace cd {
class ManagedObjectContext;
}
class DocRelation;

namespace browser {

// The ids of the entries in listing order: every entry of every list (the
// top level's groups, or a folder's one list); entries without an id are
// left out.
std::vector<std::string> favoriteCheckIds(const std::vector<std::vector<std::shared_ptr<DocRelation>>>& lists);

struct FavoriteMark {
  std::string docid;
  bool favorited = false;
};
// The check answer's items that name an entry ("docid" and "favorited").
std::vector<FavoriteMark> favoriteMarksOf(const ns::Value& answer);
// The same, taking the answer apart as it goes: a large folder's answer
// never stands beside all of its marks.
std::vector<FavoriteMark> favoriteMarksOf(ns::Value&& answer);
// The marks of a check's answer body, read an item at a time: a large
// folder's answer never stands whole in memory. Nothing when the body does
// not read as JSON (the same marks as favoriteMarksOf of what it reads as).
// The body's memory goes back to the system as it is read.
std::optional<std::vector<FavoriteMark>> favoriteMarksOfBody(std::optional<ns::Data> body);

// Sets each named entry's mark where it differs from the answer (an entry
// never marked reads as no favourite and stays unmarked); entries the tree
// does not hold are skipped. One fetch for each few hundred ids and one save
// of the context, inside its perform-and-wait; answers how many changed.
std::size_t applyFavoriteMarks(const std::shared_ptr<cd::ManagedObjectContext>& context,
                               const std::vector<FavoriteMark>& marks);

}  // namespace browser
