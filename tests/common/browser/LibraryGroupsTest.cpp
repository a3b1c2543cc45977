// The top level's library groups opened and closed by their headers, and
// the header titles by section, as both browsers and the destination
// chooser keep them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/browser/LibraryGroups.h"

namespace {

ns::Dictionary libraryGroupNamed(const std::string& name) {
  return ns::Dictionary{{"view_name", ns::Value(name)}, {"view_doctype", ns::Value(std::int64_t{99})}};
}

std::vector<std::string> namesOf(const LibraryGroups::Groups& groups) {
  std::vector<std::string> names;
  for (const ns::Dictionary& group : groups) names.push_back(group.get("view_name").stringValue());
  return names;
}

TEST(LibraryGroupsStretch, HeaderTapsOpenAndCloseOnlyKnownGroupsOnce) {
  const LibraryGroups::Groups groups{libraryGroupNamed("A"), libraryGroupNamed("B"), libraryGroupNamed("C")};
  struct Tap {
    std::int64_t index;
    bool selected;
    bool known;
    std::vector<std::string> stretchedAfter;
  };
  const std::vector<Tap> taps{
      {1, true, true, {"B"}},       {1, true, true, {"B"}},   {0, true, true, {"B", "A"}},
      {1, false, true, {"A"}},      {2, false, true, {"A"}},  {3, true, false, {"A"}},
      {-1, true, false, {"A"}},     {2, true, true, {"A", "C"}},
  };
  LibraryGroups::Groups stretched;
  for (std::size_t i = 0; i < taps.size(); ++i) {
    const Tap& tap = taps[i];
    SCOPED_TRACE("tap " + std::to_string(i));
    EXPECT_EQ(LibraryGroups::setStretched(groups, stretched, tap.index, tap.selected), tap.known);
    EXPECT_EQ(namesOf(stretched), tap.stretchedAfter);
    for (std::int64_t g = -1; g <= static_cast<std::int64_t>(groups.size()); ++g) {
      const bool inRange = g >= 0 && g < static_cast<std::int64_t>(groups.size());
      const bool open = inRange && std::count(tap.stretchedAfter.begin(), tap.stretchedAfter.end(),
                                              groups[static_cast<std::size_t>(g)].get("view_name").stringValue()) > 0;
      EXPECT_EQ(LibraryGroups::isStretched(groups, stretched, g), open) << "group " << g;
    }
  }
}

TEST(LibraryGroupsStretch, HeaderTitlesFollowTheirSectionAndAreEmptyOutsideTheGroups) {
  const LibraryGroups::Groups groups{libraryGroupNamed("A"), libraryGroupNamed("B")};
  const LibraryGroups::Localize asIs = [](std::string_view key) { return std::string(key); };
  EXPECT_EQ(LibraryGroups::titleAt(groups, -1, asIs), "");
  EXPECT_EQ(LibraryGroups::titleAt(groups, 2, asIs), "");
  EXPECT_EQ(LibraryGroups::titleAt(groups, 0, asIs), LibraryGroups::title(groups[0], asIs));
  EXPECT_EQ(LibraryGroups::titleAt(groups, 1, asIs), LibraryGroups::title(groups[1], asIs));
  EXPECT_NE(LibraryGroups::titleAt(groups, 0, asIs), LibraryGroups::titleAt(groups, 1, asIs));
}

}  // namespace
