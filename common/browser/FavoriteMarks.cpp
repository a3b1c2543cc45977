#include "common/browser/FavoriteMarks.h"

#include <unordered_map>

#include "common/model/FolderStructEntities.h"
#include "platform/coredata/FetchRequest.h"
#include "platform/coredata/ManagedObjectContext.h"

namespace browser {
namespace {
constexpr std::size_t kIdsPerFetch = 20000;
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
    ns::Dictionary* fields = item.dictionaryPtr();
    ns::Value* id = fields ? fields->find("docid") : nullptr;
    if (id && id->isString())
      marks.push_back({std::move(*id->stringPtr()), fields->get("favorited").integerValue() != 0});
    item = ns::Value();
  }
  return marks;
}

std::size_t applyFavoriteMarks(const std::shared_ptr<cd::ManagedObjectContext>& context,
                               const std::vector<FavoriteMark>& marks) {
  if (!context) return 0;
  std::size_t changed = 0;
  context->performBlockAndWait([&] {
    std::unordered_map<std::string, std::shared_ptr<DocRelation>> byID;
    // One fetch per slice of ids: a statement takes only so many values.
    for (std::size_t from = 0; from < marks.size(); from += kIdsPerFetch) {
      ns::Array ids;
      for (std::size_t i = from; i < marks.size() && i < from + kIdsPerFetch; ++i) ids.push_back(ns::Value(marks[i].docid));
      cd::FetchRequest fetch(DocRelation::kEntityName);
      fetch.setPredicate(cd::Expression::keyPath("docID").in(ids));
      for (const auto& record : context->executeFetchRequest_error(fetch, nullptr))
        if (auto entry = std::dynamic_pointer_cast<DocRelation>(record))
          if (auto id = entry->docID()) byID.emplace(*id, entry);
    }
    for (const FavoriteMark& mark : marks) {
      auto found = byID.find(mark.docid);
      if (found == byID.end()) continue;
      auto detail = found->second->docDetail();
      if (!detail || detail->isFavorite() == std::optional<bool>(mark.favorited)) continue;
      detail->setIsFavorite(mark.favorited);
      ++changed;
    }
    context->save();
  });
  return changed;
}

}  // namespace browser
