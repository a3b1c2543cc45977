// What the document browser finds on the server beyond the entry calls: a
// library in every group of the top level and media ready to play (the
// watermark check is the lock and tag calls').
#include "tests/support/TestCorvane.h"

#include <algorithm>

namespace corvane::test {

namespace {

// Every library alice sees besides her own, each with one folder and file.
void seedLibrariesOfEveryView(Organisation& org, const OrgUser& alice, const OrgUser& bob) {
  // A row alice does not own belongs to bob and takes her in as a member; "Team" is her own.
  // Without a view the library keeps what addLibrary gave it.
  struct Seed {
    const char* name;
    LibraryType type;
    bool aliceOwns;
    std::optional<int> view;
  } seeds[] = {
      {"Team", LibraryType::Group, true, std::nullopt},
      {"Sales team", LibraryType::Group, false, std::nullopt},
      {"Handbooks", LibraryType::Custom, false, std::nullopt},
      {"Shared with Alice", LibraryType::Shared, false, std::nullopt},
      {"Archive 2019", LibraryType::Archive, false, std::nullopt},
      {"Branch", LibraryType::Custom, false, 50},
  };
  for (const Seed& seed : seeds) {
    OrgLibrary lib = org.addLibrary(seed.name, seed.type, seed.aliceOwns ? alice.id : bob.id);
    org.updateLibrary(lib.docid, [&](OrgLibrary& l) {
      if (!seed.aliceOwns) l.memberIds.push_back(alice.id);
      // The three view fields are set together; only the "Branch" row carries them.
      if (seed.view) {
        l.viewDoctype = seed.view;
        l.viewName = "Branch";
        l.viewDoctypeName = "部门库";
      }
    });
    OrgEntry reports = org.addFolder(lib.docid, "Reports", lib.ownerId);
    org.addFile(reports.docid, "summary.docx", "summary of " + std::string(seed.name), lib.ownerId);
  }
}

void seedMedia(Organisation& org, const OrgUser& alice) {
  auto own = org.librariesOf(alice.id);
  // The type has to be compared as well as the owner: "Team", seeded just before, is also alice's
  // but is a group library.
  auto lib = std::find_if(own.begin(), own.end(),
                          [&](const OrgLibrary& l) { return l.type == LibraryType::User && l.ownerId == alice.id; });
  if (lib == own.end()) return;
  OrgEntry media = org.addFolder(lib->docid, "Media", alice.id);
  // The rows vary status and watermark separately: marked.mp4 differs from clip.mp4 in its
  // watermark, raw.mp4 in its status.
  struct File {
    const char* name;
    int playStatus;
    bool dateWatermark;
  } files[] = {
      {"clip.mp4", 2, false}, {"song.mp3", 2, false}, {"still.png", 1, false},
      {"marked.mp4", 2, true}, {"raw.mp4", 0, false},  {"busy.mp3", 1, false},
  };
  for (const File& f : files) {
    OrgEntry e = org.addFile(media.docid, f.name, std::string("media bytes of ") + f.name, alice.id);
    // addFile takes no play status, so it is set on the entry afterwards, found by the docid just
    // given out.
    org.updateEntry(e.docid, [&](OrgEntry& entry) { entry.playStatus = f.playStatus; });
    if (f.dateWatermark) {
      org.setWatermarkType(e.docid, 1);
      org.setWatermarkSettings(e.docid, ns::Dictionary{{"date", ns::Dictionary{{"enabled", true}}},
                                                       {"text", ns::Dictionary{{"enabled", true}, {"content", "Corvane"}}}});
    }
  }
}

}  // namespace

void TestCorvane::addBrowsingResources() {
  Organisation& org = *org_;
  auto alice = org.userByAccount("alice");
  auto bob = org.userByAccount("bob");
  // Seeds nothing unless both accounts exist, since bob owns most of the libraries. The libraries
  // go in first, so the media search already meets them.
  if (alice && bob) {
    seedLibrariesOfEveryView(org, *alice, *bob);
    seedMedia(org, *alice);
  }
}

}  // namespace corvane::test
