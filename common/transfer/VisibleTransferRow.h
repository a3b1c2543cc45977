// The visible row of a transfer list that shows an entry's record, as both
// generations' transfer screens find it to redraw the entry's thumbnail.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/uikit/TableView.h"

class DocRelation;

namespace transfer_rows {

// A list's section, held by value or through a pointer.
template <class Section>
const Section* sectionOf(const Section& section) {
  return &section;
}
template <class Section>
const Section* sectionOf(const std::shared_ptr<Section>& section) {
  return section.get();
}

// The first visible row whose record is the document's, with the record's
// entry; sections or rows gone since the table last drew are passed over.
template <class Sections>
std::optional<std::pair<ui::IndexPath, std::shared_ptr<DocRelation>>> visibleRowOfDocument(
    ui::TableView& table, const Sections& sections, const std::optional<std::string>& docID) {
  for (const auto& indexPath : table.indexPathsForVisibleRows()) {
    if (indexPath.section() < 0 || static_cast<std::size_t>(indexPath.section()) >= sections.size()) continue;
    const auto* section = sectionOf(sections[static_cast<std::size_t>(indexPath.section())]);
    if (!section || indexPath.row() < 0 || static_cast<std::size_t>(indexPath.row()) >= section->size()) continue;
    const auto& record = (*section)[static_cast<std::size_t>(indexPath.row())];
    if (record && record->docID() == docID) return std::make_pair(indexPath, record->docRelation());
  }
  return std::nullopt;
}

}  // namespace transfer_rows
