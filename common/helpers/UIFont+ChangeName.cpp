#include "common/helpers/UIFont+ChangeName.h"

#include <mutex>

ui::FontPtr Corvane_ChangeNameFontOfSize(double size) {
  if (auto font = ui::Font::fontWithName_size(kChangeNameRegularFontName, size)) return font;
  return ui::Font::platformSystemFontOfSize(size);
}

ui::FontPtr Corvane_ChangeNameBoldFontOfSize(double size) {
  if (auto font = ui::Font::fontWithName_size(kChangeNameBoldFontName, size)) return font;
  return ui::Font::platformBoldSystemFontOfSize(size);
}

void installChangeNameFontSwap() {
  static std::once_flag once;
  // The stand-in's swap falls back to its own system fonts by itself, as the
  // two functions above do.
  std::call_once(once, [] { ui::Font::setSystemFontNames(kChangeNameRegularFontName, kChangeNameBoldFontName); });
}
