/*
 * Turns a set of deletions, insertions and reloads into checked counts and a map from old
 * positions to new ones. validate tests the ranges and the section total, then uses map to pair
 * each surviving section with its new index and compare row counts. map does the same slot-filling
 * twice, first for sections and then for the rows within each one. ListUpdateBatch decides when
 * changes are applied: gathered until the outermost batch ends, or one by one outside a batch.
 */
#include "platform/uikit/ListUpdate.h"

namespace ui {

namespace {

// Only 1 takes the singular: "1 row", "0 rows", "2 rows".
std::string plural(std::int64_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

// The k-th survivor of the old positions takes the k-th position after the
// update that no insertion claimed.
std::vector<std::int64_t> survivorsMap(std::int64_t oldCount, std::int64_t newCount,
                                       const std::vector<bool>& removed, const std::vector<bool>& inserted,
                                       const std::vector<bool>& renewed) {
  // Entries start at -1, and only survivors get a slot. With 4 old rows, row 1 deleted and a row
  // inserted at 0, there are again 4: old 0 skips the claimed slot 0 and takes 1, old 2 takes 2
  // and old 3 takes 3, giving {1, -1, 2, 3}.
  std::vector<std::int64_t> out(static_cast<std::size_t>(oldCount), -1);
  std::int64_t slot = 0;
  for (std::int64_t i = 0; i < oldCount; ++i) {
    if (removed[static_cast<std::size_t>(i)]) continue;
    while (slot < newCount && inserted[static_cast<std::size_t>(slot)]) ++slot;
    // Counts that do not fit the changes can leave more survivors than slots; the rest keep -1.
    if (slot >= newCount) break;
    // A reloaded position reports -1 but still uses up its slot, so those after it do not shift:
    // reloading row 1 of 3 gives {0, -1, 2}.
    out[static_cast<std::size_t>(i)] = renewed[static_cast<std::size_t>(i)] ? -1 : slot;
    ++slot;
  }
  return out;
}

// A negative count gives an empty vector; cast to size_t unchecked, it would ask for an enormous
// one.
std::vector<bool> flags(std::int64_t n) { return std::vector<bool>(static_cast<std::size_t>(n > 0 ? n : 0), false); }

}  // namespace

bool ListUpdate::isEmpty() const {
  return deletedSections.empty() && insertedSections.empty() && reloadedSections.empty() && deletedRows.empty() &&
         insertedRows.empty() && reloadedRows.empty();
}

// The first mismatch throws, so later checks may count on earlier ones: by the time rows are
// compared, every section index is in range and the section total adds up.
void ListUpdate::validate(const std::vector<std::int64_t>& oldCounts, const std::vector<std::int64_t>& newCounts,
                          Words w) const {
  auto fail = [](const std::string& text) { throw InternalInconsistencyException(text); };
  const auto oldSections = static_cast<std::int64_t>(oldCounts.size());
  const auto newSections = static_cast<std::int64_t>(newCounts.size());
  std::string rows = std::string(w.row) + "s";

  // Deletions and reloads are held against the old count, insertions against the new one, because
  // they name positions on different sides of the update.
  for (auto s : deletedSections)
    if (s < 0 || s >= oldSections)
      fail("attempt to delete section " + std::to_string(s) + ", but there are only " +
           plural(oldSections, "section") + " before the update");
  for (auto s : reloadedSections)
    if (s < 0 || s >= oldSections)
      fail("attempt to reload section " + std::to_string(s) + ", but there are only " +
           plural(oldSections, "section") + " before the update");
  for (auto s : insertedSections)
    if (s < 0 || s >= newSections)
      fail("attempt to insert section " + std::to_string(s) + " but there are only " +
           plural(newSections, "section") + " after the update");
  // With 3 sections, 1 deleted and 2 inserted, the data source must now report 4.
  auto expectedSections = oldSections - static_cast<std::int64_t>(deletedSections.size()) +
                          static_cast<std::int64_t>(insertedSections.size());
  if (newSections != expectedSections)
    fail("Invalid update: invalid number of sections. The number of sections contained in the " + std::string(w.list) +
         " after the update (" + std::to_string(newSections) +
         ") must be equal to the number of sections contained in the " + w.list + " before the update (" +
         std::to_string(oldSections) + "), plus or minus the number of sections inserted or deleted (" +
         std::to_string(insertedSections.size()) + " inserted, " + std::to_string(deletedSections.size()) +
         " deleted).");

  // An unknown section counts as having 0 rows, so the messages below can be built even when the
  // section itself is what is wrong.
  auto countIn = [](const std::vector<std::int64_t>& counts, std::int64_t section) -> std::int64_t {
    return section >= 0 && section < static_cast<std::int64_t>(counts.size()) ? counts[static_cast<std::size_t>(section)]
                                                                               : 0;
  };
  // The section is tested before the row, and either one out of range is enough.
  auto outside = [&](const IndexPath& p, const std::vector<std::int64_t>& counts) {
    return p.section() < 0 || p.section() >= static_cast<std::int64_t>(counts.size()) || p.row() < 0 ||
           p.row() >= countIn(counts, p.section());
  };
  auto notBefore = [&](const char* verb, const IndexPath& p) {
    fail("attempt to " + std::string(verb) + " " + w.row + " " + std::to_string(p.row()) + " from section " +
         std::to_string(p.section()) + " which only contains " + plural(countIn(oldCounts, p.section()), w.row) +
         " before the update");
  };
  for (const auto& p : deletedRows) {
    // A row cannot both go away and get a new cell, so this pair is refused before its range is
    // looked at.
    if (reloadedRows.count(p)) fail("attempt to delete and reload the same index path " + p.description());
    if (outside(p, oldCounts)) notBefore("delete", p);
  }
  for (const auto& p : reloadedRows)
    if (outside(p, oldCounts)) notBefore("reload", p);
  for (const auto& p : insertedRows)
    if (outside(p, newCounts))
      fail("attempt to insert " + std::string(w.row) + " " + std::to_string(p.row()) + " into section " +
           std::to_string(p.section()) + ", but there are only " + plural(countIn(newCounts, p.section()), w.row) +
           " in section " + std::to_string(p.section()) + " after the update");

  // Every section that lives on keeps its rows but for those deleted and inserted.
  Map m = map(oldCounts, newCounts);
  for (std::int64_t s = 0; s < oldSections; ++s) {
    std::int64_t t = m.section[static_cast<std::size_t>(s)];
    // A deleted section has no counterpart to compare with, and a reloaded one may come back with
    // any number of rows.
    if (t < 0 || reloadedSections.count(s)) continue;
    // Each comparison adds 1 or 0. Deletions are matched by the old index `s` and insertions by
    // the new index `t`: if section 0 was deleted, old section 1 is now 0, and rows inserted into
    // section 0 belong to it.
    std::int64_t deleted = 0, inserted = 0;
    for (const auto& p : deletedRows) deleted += p.section() == s;
    for (const auto& p : insertedRows) inserted += p.section() == t;
    std::int64_t before = oldCounts[static_cast<std::size_t>(s)];
    std::int64_t after = newCounts[static_cast<std::size_t>(t)];
    // A section of 5 rows with 2 deleted and 1 inserted must now have 4.
    if (after != before - deleted + inserted)
      fail("Invalid update: invalid number of " + rows + " in section " + std::to_string(t) + ". The number of " +
           rows + " contained in an existing section after the update (" + std::to_string(after) +
           ") must be equal to the number of " + rows + " contained in that section before the update (" +
           std::to_string(before) + "), plus or minus the number of " + rows +
           " inserted or deleted from that section (" + std::to_string(inserted) + " inserted, " +
           std::to_string(deleted) + " deleted) and plus or minus the number of " + rows +
           " moved into or out of that section (0 moved in, 0 moved out).");
  }
}

// Places the sections first, since the rows of an old section can only be matched with insertions
// once its new index is known. Positions out of range are ignored here; reporting them is left to
// validate.
ListUpdate::Map ListUpdate::map(const std::vector<std::int64_t>& oldCounts,
                                const std::vector<std::int64_t>& newCounts) const {
  const auto oldSections = static_cast<std::int64_t>(oldCounts.size());
  const auto newSections = static_cast<std::int64_t>(newCounts.size());
  // The section flags in `renewed` stay false, so a reloaded section keeps its real new index in
  // m.section; its reload shows only in its rows, which all become -1 below.
  auto removed = flags(oldSections), inserted = flags(newSections), renewed = flags(oldSections);
  for (auto s : deletedSections)
    if (s >= 0 && s < oldSections) removed[static_cast<std::size_t>(s)] = true;
  for (auto s : insertedSections)
    if (s >= 0 && s < newSections) inserted[static_cast<std::size_t>(s)] = true;
  Map m;
  m.section = survivorsMap(oldSections, newSections, removed, inserted, renewed);
  m.row.resize(static_cast<std::size_t>(oldSections));
  for (std::int64_t s = 0; s < oldSections; ++s) {
    std::int64_t t = m.section[static_cast<std::size_t>(s)];
    std::int64_t oldCount = oldCounts[static_cast<std::size_t>(s)];
    auto& rowMap = m.row[static_cast<std::size_t>(s)];
    // Every row of a deleted or reloaded section loses its cell, whatever the row changes say.
    if (t < 0 || reloadedSections.count(s)) {
      rowMap.assign(static_cast<std::size_t>(oldCount), -1);
      continue;
    }
    std::int64_t newCount = newCounts[static_cast<std::size_t>(t)];
    auto rowRemoved = flags(oldCount), rowInserted = flags(newCount), rowRenewed = flags(oldCount);
    for (const auto& p : deletedRows)
      if (p.section() == s && p.row() >= 0 && p.row() < oldCount) rowRemoved[static_cast<std::size_t>(p.row())] = true;
    for (const auto& p : reloadedRows)
      if (p.section() == s && p.row() >= 0 && p.row() < oldCount) rowRenewed[static_cast<std::size_t>(p.row())] = true;
    for (const auto& p : insertedRows)
      if (p.section() == t && p.row() >= 0 && p.row() < newCount) rowInserted[static_cast<std::size_t>(p.row())] = true;
    rowMap = survivorsMap(oldCount, newCount, rowRemoved, rowInserted, rowRenewed);
  }
  return m;
}

// `now` is written only when the result is true. False covers positions that were never there as
// well as those deleted or reloaded.
bool ListUpdate::Map::find(const IndexPath& old, IndexPath& now) const {
  if (old.section() < 0 || old.section() >= static_cast<std::int64_t>(section.size())) return false;
  std::int64_t t = section[static_cast<std::size_t>(old.section())];
  const auto& rows = row[static_cast<std::size_t>(old.section())];
  if (t < 0 || old.row() < 0 || old.row() >= static_cast<std::int64_t>(rows.size())) return false;
  std::int64_t r = rows[static_cast<std::size_t>(old.row())];
  if (r < 0) return false;
  now = IndexPath(t, r);
  return true;
}

// An end without a begin does nothing. With two nested batches, the inner end takes the depth from
// 2 to 1 and returns; the outer one takes it to 0 and applies.
void ListUpdateBatch::end(const Apply& apply) {
  if (depth_ == 0 || --depth_ > 0) return;
  // The changes are moved out and cleared before the call, so a batch started from within `apply`
  // begins empty and cannot disturb the one being applied.
  ListUpdate u = pending_;
  pending_.clear();
  apply(u);
}

// Inside a batch `apply` is not used; the one given to the outermost end handles the change.
void ListUpdateBatch::change(const std::function<void(ListUpdate&)>& record, const Apply& apply) {
  if (depth_ > 0) return record(pending_);
  ListUpdate u;
  record(u);
  apply(u);
}

}  // namespace ui
