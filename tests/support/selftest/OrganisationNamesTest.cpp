// The organisation's names per folder: every change that frees a name or
// takes one shows at once in the lookups the server's calls make (the free
// name of an upload, a restore, a move's conflict, a listing's order).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/Organisation.h"

namespace corvane::test {
namespace {

// Applies one change at a time to a seeded organisation in which source holds a.txt and dest is
// empty, then checks that childNamed, freeName, freeNameIn and children agree on which names are
// taken. The parameterised test reads its expectations from the three flags of a NameCase; the two
// tests after it cover a moved folder's contents and entries that share a name. The members of
// Folders are initialised in the order they are declared, each using earlier ones, so org and
// library have to stay ahead of the entries.
struct Folders {
  std::unique_ptr<Organisation> org = Organisation::seeded();
  std::string library = org->libraries().front().docid;
  OrgEntry source = org->addFolder(library, "source");
  OrgEntry dest = org->addFolder(library, "dest");
  OrgEntry file = org->addFile(source.docid, "a.txt", "a");
};

std::vector<std::string> namesIn(const Organisation& org, const std::string& docid) {
  std::vector<std::string> names;
  for (const OrgEntry& e : org.children(docid)) names.push_back(e.name);
  return names;
}

struct NameCase {
  const char* what;
  std::function<void(Folders&)> change;
  // Afterwards: "a.txt" in source and in dest, "b.txt" in source.
  bool aInSource, aInDest, bInSource;
};

// Found by googletest through the namespace of NameCase, so it has to stay beside it; without it a
// failing case would be shown as raw bytes.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.what; }

class FreedAndTakenNames : public testing::TestWithParam<NameCase> {};

TEST_P(FreedAndTakenNames, AreSeenByEveryLookupOfTheFolder) {
  Folders f;
  GetParam().change(f);
  Organisation& org = *f.org;
  const struct {
    // A reference, not a copy: the trace below compares its address with that of f.source.docid to
    // tell the two folders apart.
    const std::string& folder;
    const char* name;
    bool taken;
    const char* numbered;
  } rows[] = {{f.source.docid, "a.txt", GetParam().aInSource, "a(2).txt"},
              {f.dest.docid, "a.txt", GetParam().aInDest, "a(2).txt"},
              {f.source.docid, "b.txt", GetParam().bInSource, "b(2).txt"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + (&row.folder == &f.source.docid ? " in source" : " in dest"));
    EXPECT_EQ(org.childNamed(row.folder, row.name).has_value(), row.taken);
    // A free name comes back unchanged, a taken one with a number before its extension. After
    // "renamed", a.txt in source is free and stays a.txt, while b.txt gives b(2).txt.
    EXPECT_EQ(org.freeName(row.folder, row.name, false), row.taken ? row.numbered : row.name);
    EXPECT_EQ(org.freeNameIn(row.folder, row.name), row.taken ? row.numbered : row.name);
    const auto listed = namesIn(org, row.folder);
    // Counted rather than searched for, so an entry listed twice after a change fails too.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), row.name), row.taken ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Organisation, FreedAndTakenNames,
    testing::Values(
        NameCase{"kept", [](Folders&) {}, true, false, false},
        NameCase{"deleted", [](Folders& f) { f.org->remove(f.file.docid); }, false, false, false},
        NameCase{"recycled", [](Folders& f) { f.org->recycle(f.file.docid, 1, "Alice"); }, false, false, false},
        NameCase{"recycled and restored under another name",
                 [](Folders& f) {
                   // The docid from before the recycling still names the entry when it is
                   // restored.
                   f.org->recycle(f.file.docid, 1, "Alice");
                   f.org->restore(f.file.docid, "b.txt");
                 },
                 false, false, true},
        NameCase{"renamed", [](Folders& f) { f.org->renameEntry(f.file.docid, "b.txt"); }, false, false, true},
        NameCase{"renamed by a change of its facts",
                 [](Folders& f) { f.org->updateEntry(f.file.docid, [](OrgEntry& e) { e.name = "b.txt"; }); }, false,
                 false, true},
        NameCase{"moved", [](Folders& f) { f.org->moveEntry(f.file.docid, f.dest.docid, "a.txt"); }, false, true,
                 false},
        NameCase{"copied under another name",
                 [](Folders& f) { f.org->copyEntry(f.file.docid, f.source.docid, "b.txt"); }, true, false, true},
        NameCase{"its folder deleted", [](Folders& f) { f.org->remove(f.source.docid); }, false, false, false},
        NameCase{"a file of the name added to the other folder",
                 [](Folders& f) { f.org->addFile(f.dest.docid, "a.txt", "other"); }, true, true, false}),
    [](const testing::TestParamInfo<NameCase>& info) {
      std::string name;
      // Test names may not hold spaces, so "its folder deleted" becomes its_folder_deleted. The
      // cast matters because isalnum is undefined for a negative char.
      for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(OrganisationNames, AMovedFolderTakesItsEntriesAndTheirNamesAlong) {
  Folders f;
  f.org->addFolder(f.source.docid, "inner");
  // The moved folder gets a new docid, so everything below the two checks of the old one goes
  // through moved->docid.
  auto moved = f.org->moveEntry(f.source.docid, f.dest.docid, "moved");
  ASSERT_TRUE(moved);
  EXPECT_FALSE(f.org->entry(f.source.docid));
  EXPECT_TRUE(f.org->children(f.source.docid).empty());
  // inner was added after a.txt but is listed before it, as folders come first.
  EXPECT_EQ(namesIn(*f.org, moved->docid), (std::vector<std::string>{"inner", "a.txt"}));
  auto a = f.org->childNamed(moved->docid, "a.txt");
  ASSERT_TRUE(a);
  // The child has to point at the new docid as well, or a walk up from it would end at an entry
  // that is gone.
  EXPECT_EQ(a->parentDocid, moved->docid);
  EXPECT_EQ(f.org->entriesUnder(moved->docid).size(), 2u);
  EXPECT_EQ(f.org->entryAtNamePath("Alice/dest/moved/a.txt")->docid, a->docid);
}

TEST(OrganisationNames, ListsFoldersFirstThenFilesByNameAndTwinsInTheOrderTheyCame) {
  Folders f;
  Organisation& org = *f.org;
  // addFile keeps a name that is already in use instead of numbering it, which is how twins arise.
  const OrgEntry second = org.addFile(f.source.docid, "a.txt", "twin");
  org.addFile(f.source.docid, "B.txt", "b");
  const OrgEntry folder = org.addFolder(f.source.docid, "a.txt");
  org.addFolder(f.source.docid, "Z");
  // Capitals sort ahead of small letters among folders and files alike: Z before a.txt, then B.txt
  // before the two a.txt files.
  EXPECT_EQ(namesIn(org, f.source.docid), (std::vector<std::string>{"Z", "a.txt", "B.txt", "a.txt", "a.txt"}));
  const auto listed = org.children(f.source.docid);
  EXPECT_EQ(listed[3].docid, f.file.docid);
  EXPECT_EQ(listed[4].docid, second.docid);
  // A folder of the name is the one a lookup finds, then the first file.
  EXPECT_EQ(org.childNamed(f.source.docid, "a.txt")->docid, folder.docid);
  // Each removal uncovers the next holder of the name: the folder, then the first file, then its
  // twin.
  org.remove(folder.docid);
  EXPECT_EQ(org.childNamed(f.source.docid, "a.txt")->docid, f.file.docid);
  org.remove(f.file.docid);
  EXPECT_EQ(org.childNamed(f.source.docid, "a.txt")->docid, second.docid);
  // One twin is left, and that is enough to keep the name taken.
  EXPECT_EQ(org.freeName(f.source.docid, "a.txt", false), "a(2).txt");
}

}  // namespace
}  // namespace corvane::test
