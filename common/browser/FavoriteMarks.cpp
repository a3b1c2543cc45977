#include "common/browser/FavoriteMarks.h"

#include <algorithm>
#include <unordered_map>

#include "common/model/FolderStructEntities.h"
#include "platform/foundation/JSON.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/coredata/ManagedObjectContext.h"

namespace browser {
namespace {
constexpr std::size_t kIdsPerFetch = 500;

// An item that names an entry adds its mark; the item is taken apart.
void addMarkOf(ns::Value& item, std::vector<FavoriteMark>& marks) {
  ns::Dictionary* fields = item.dictionaryPtr();
  ns::Value* id = fields ? fields->find("docid") : nullptr;
  if (id && id->isString())
    marks.push_back({std::move(*id->stringPtr()), fields->get("favorited").integerValue() != 0});
}
}  // namespace

std::vector<std::string> favoriteCheckIds(const std::vector<std::vector<std::shared_ptr<DocRelation>>>& lists) {
  std::vector<std::string> ids;
  for (const auto& list : lists)
    for (const auto& entry : list)
      if (auto id = entry ? entry->docID() : std::nullopt) ids.push_back(*id);
  return ids;
}

std::vector<FavoriteMark> favoriteMarksOf(const ns::Value& answer) { return favoriteMarksOf(ns::Value(answer)); }

std::vector<FavoriteMark> favoriteMarksOf(ns::Value&& answer) {
  std::vector<FavoriteMark> marks;
  ns::Array* items = answer.arrayPtr();
  if (!items) return marks;
  marks.reserve(items->size());
  for (ns::Value& item : *items) {
    addMarkOf(item, marks);
    item = ns::Value();
  }
  return marks;
}

std::optional<std::vector<FavoriteMark>> favoriteMarksOfBody(std::optional<ns::Data> body) {
  if (!body || body->empty()) return std::nullopt;
  std::vector<FavoriteMark> marks;
  const auto read = ns::JSONSerialization::JSONObjectWithData_handingOver(
      std::string_view(reinterpret_cast<const char*>(body->data()), body->size()),
      ns::JSONReadingReplacingIllFormedUTF8, {}, [&](std::string_view, ns::Value&& item) {
        addMarkOf(item, marks);
        return true;
      },
      nullptr, true);
  if (!read) return std::nullopt;
  return marks;
}

std::size_t applyFavoriteMarks(const std::shared_ptr<cd::ManagedObjectContext>& context,
                               const std::vector<FavoriteMark>& marks) {
  if (!context) return 0;
  std::size_t changed = 0;
  context->performBlockAndWait([&] {
    // A slice of marks at a time, each applied in order: one statement's
    // values and the records it finds stay few, however large the folder.
    for (std::size_t from = 0; from < marks.size(); from += kIdsPerFetch) {
      const std::size_t to = std::min(marks.size(), from + kIdsPerFetch);
      ns::Array ids;
      ids.reserve(to - from);
      for (std::size_t i = from; i < to; ++i) ids.push_back(ns::Value(marks[i].docid));
      cd::FetchRequest fetch(DocRelation::kEntityName);
      fetch.setPredicate(cd::Expression::keyPath("docID").in(ids));
      ns::Array().swap(ids);
      std::unordered_map<std::string, std::shared_ptr<DocRelation>> byID;
      for (const auto& record : context->executeFetchRequest_error(fetch, nullptr))
        if (auto entry = std::dynamic_pointer_cast<DocRelation>(record))
          if (auto id = entry->docID()) byID.emplace(*id, entry);
      for (std::size_t i = from; i < to; ++i) {
        auto found = byID.find(marks[i].docid);
        if (found == byID.end()) continue;
        auto detail = found->second->docDetail();
        if (!detail) continue;
        // An entry never marked reads as no favourite: it keeps no mark, so a
        // large folder's check adds a value to its favourites alone.
        const std::optional<bool> stored = detail->isFavorite();
        if (stored == marks[i].favorited || (!stored && !marks[i].favorited)) continue;
        detail->setIsFavorite(marks[i].favorited);
        ++changed;
      }
    }
    context->save();
  });
  return changed;
}

}  // namespace browser
