/*
 * Prepares server-given names for display: shown makes one name fit a line by the rule of its
 * place, and quoting applies that to each name before the placeholders are filled. The list of
 * places and their descriptions expand from one macro, so they cannot drift apart.
 */
#include "common/helpers/NameTexts.h"

#include "common/errors/TextPlaceholders.h"
#include "platform/foundation/Text.h"

namespace nametexts {

namespace {

// The players' titles drop a name's line feeds and carriage returns.
bool dropsLineBreaks(Place place) { return place == Place::PlayerTitle; }

}  // namespace

const std::vector<Place>& everyPlace() {
#define CORVANE_NAME_PLACE(place, what) Place::place,
  static const std::vector<Place> places = {CORVANE_NAME_PLACES(CORVANE_NAME_PLACE)};
#undef CORVANE_NAME_PLACE
  return places;
}

std::string_view placeName(Place place) {
  switch (place) {
#define CORVANE_NAME_PLACE(place, what) \
  case Place::place:                    \
    return what;
    CORVANE_NAME_PLACES(CORVANE_NAME_PLACE)
#undef CORVANE_NAME_PLACE
  }
  // Reached only by a value outside the enum, as every place has its case above.
  return "a place";
}

std::string shown(Place place, std::string_view name) {
  if (!dropsLineBreaks(place)) return ns::showingNameOnOneLine(name);
  std::string kept(name);
  // Dropped before the one-line step, which would otherwise write them out as marks.
  std::erase_if(kept, [](char c) { return c == '\n' || c == '\r'; });
  return ns::showingNameOnOneLine(kept);
}

std::string quoting(Place place, std::string_view pattern, const std::vector<std::string>& names) {
  std::vector<std::string> drawn;
  drawn.reserve(names.size());
  for (const auto& name : names) drawn.push_back(shown(place, name));
  return fillTextPlaceholders(pattern, drawn);
}

}  // namespace nametexts
