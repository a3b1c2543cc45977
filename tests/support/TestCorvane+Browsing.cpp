// What the document browser asks beyond the entry calls: the watermark
// check, and an organisation with a library in every group of the top level
// and media ready to play.
#include "tests/support/TestCorvane.h"

#include <algorithm>

namespace corvane::test {

namespace {

// Every library alice sees besides her own, each with one folder and file.
void seedLibrariesOfEveryView(Organisation& org, const OrgUser& alice, const OrgUser& bob) {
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
  auto lib = std::find_if(own.begin(), own.end(),
                          [&](const OrgLibrary& l) { return l.type == LibraryType::User && l.ownerId == alice.id; });
  if (lib == own.end()) return;
  OrgEntry media = org.addFolder(lib->docid, "Media", alice.id);
  struct File {
    const char* name;
    int playStatus;
    int watermarkType;
    const char* watermarkConfig;
  } files[] = {
      {"clip.mp4", 2, 0, ""},
      {"song.mp3", 2, 0, ""},
      {"still.png", 1, 0, ""},
      {"marked.mp4", 2, 1, R"({"date":{"enabled":true},"text":{"enabled":true,"content":"Corvane"}})"},
      {"raw.mp4", 0, 0, ""},
      {"busy.mp3", 1, 0, ""},
  };
  for (const File& f : files) {
    OrgEntry e = org.addFile(media.docid, f.name, std::string("media bytes of ") + f.name, alice.id);
    org.updateEntry(e.docid, [&](OrgEntry& entry) {
      entry.playStatus = f.playStatus;
      entry.watermarkType = f.watermarkType;
      entry.watermarkConfig = f.watermarkConfig;
    });
  }
}

}  // namespace

void TestCorvane::addBrowsingResources() {
  Organisation& org = *org_;
  auto alice = org.userByAccount("alice");
  auto bob = org.userByAccount("bob");
  if (alice && bob) {
    seedLibrariesOfEveryView(org, *alice, *bob);
    seedMedia(org, *alice);
  }
  vlsp_->on("/dir", "checkwatermark", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!org.userForToken(in.queryValue("tokenid"))) return out.error(401, 401001, "invalid token");
    auto e = org.entry(in.json["docid"].stringValue());
    if (!e || e->isFolder) return out.error(404, 404006, "file not found");
    ns::Dictionary answer{{"watermarktype", e->watermarkType}};
    answer.set("watermarkconfig", e->watermarkConfig);
    out.json(ns::Value(answer));
  });
}

}  // namespace corvane::test
