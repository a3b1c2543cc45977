/*
 * Checks the keychain through its status codes, through what a later find returns, and through the
 * file it leaves on disk. Some tests use the default keychain in the sandbox, others open one on a
 * path in a temporary folder so that they can damage the file, reopen it or use two handles at
 * once. Changes go in through add, update and remove, and are mostly read back with secretOf,
 * which turns a find into a plain string. Tests that replace the log sink put it back by passing
 * null once the logged part is over.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/security/Keychain.h"
#include "tests/support/TempDir.h"
#include "tests/support/Bytes.h"

namespace {

namespace fs = std::filesystem;
using sec::Keychain;
using sec::KeychainChanges;
using sec::KeychainItem;
using sec::KeychainQuery;
namespace status = sec::status;
using corvane::test::TempDir;


// Builds an item with the fields the tests vary, leaving the others at their defaults. The empty
// default group is a value of its own, which a query can ask for.
KeychainItem item(std::string service, std::string account, std::string_view secret,
                  std::string group = "") {
  KeychainItem i;
  i.service = std::move(service);
  i.account = std::move(account);
  i.accessGroup = std::move(group);
  i.data = bytes(secret);
  return i;
}

// Reads in binary mode so that the bytes come back unchanged. A file that cannot be opened reads
// as an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the parent folders first, since opening a stream does not create them, and replaces what
// the file held.
void writeFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Returns the permission bits without the file type, so that a folder with st_mode 040700 compares
// equal to 0700.
int modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

std::string secretOf(Keychain& kc, const KeychainQuery& q) {
  KeychainItem found;
  if (kc.copyMatching(q, &found) != status::success) return "<none>";
  return std::string(found.data.begin(), found.data.end());
}

TEST(Keychain, AddUpdateFindDeleteFollowThePlatformStatusCodes) {
  Keychain& kc = Keychain::defaultKeychain();
  const KeychainQuery token{"corvane.token", std::string("alice"), std::nullopt};
  const KeychainQuery missing{"corvane.token", std::string("bob"), std::nullopt};

  // One call on the keychain, with the status it must return and the state it must leave behind.
  struct Step {
    const char* what;
    std::function<sec::Status()> run;
    sec::Status expected;
    const char* secretAfter;  // what a find of alice's token then gives
  };
  // The steps run in order on the same keychain and each builds on the ones before, so moving one
  // changes what the rest must expect. Alice's token must not exist at the start. The lambdas do
  // their work in the loop below, not while the table is built.
  const Step steps[] = {
      {"find before anything", [&] { return kc.copyMatching(token, nullptr); }, status::itemNotFound, "<none>"},
      {"update before anything", [&] { return kc.update(token, {bytes("x"), {}, {}, {}}); }, status::itemNotFound, "<none>"},
      {"delete before anything", [&] { return kc.remove(token); }, status::itemNotFound, "<none>"},
      {"add", [&] { return kc.add(item("corvane.token", "alice", "t-1")); }, status::success, "t-1"},
      {"add again", [&] { return kc.add(item("corvane.token", "alice", "t-2")); }, status::duplicateItem, "t-1"},
      {"add another account", [&] { return kc.add(item("corvane.token", "bob-2", "b")); }, status::success, "t-1"},
      {"update", [&] { return kc.update(token, {bytes("t-3"), {}, {}, {}}); }, status::success, "t-3"},
      {"update a missing account", [&] { return kc.update(missing, {bytes("t-4"), {}, {}, {}}); }, status::itemNotFound, "t-3"},
      {"delete a missing account", [&] { return kc.remove(missing); }, status::itemNotFound, "t-3"},
      {"delete", [&] { return kc.remove(token); }, status::success, "<none>"},
      {"delete twice", [&] { return kc.remove(token); }, status::itemNotFound, "<none>"},
      {"add after delete", [&] { return kc.add(item("corvane.token", "alice", "t-5")); }, status::success, "t-5"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(step.run(), step.expected);
    // Checked after each step, failed ones included: adding "t-2" over an existing item reports a
    // duplicate and must leave "t-1" in place.
    EXPECT_EQ(secretOf(kc, token), step.secretAfter);
  }
  // The other account was never touched.
  EXPECT_EQ(secretOf(kc, {"corvane.token", std::string("bob-2"), std::nullopt}), "b");
}

TEST(Keychain, BadParametersAreRefused) {
  Keychain& kc = Keychain::defaultKeychain();
  // A valid item goes in first, so that the end of the test can tell whether a refused call
  // damaged it.
  ASSERT_EQ(kc.add(item("svc", "acct", "s")), status::success);
  // Neither byte can occur anywhere in UTF-8 text.
  const std::string notUtf8("\xff\xfe", 2);
  EXPECT_EQ(kc.add(item("", "acct", "s")), status::badParameter);
  EXPECT_EQ(kc.add(item(notUtf8, "acct", "s")), status::badParameter);
  EXPECT_EQ(kc.add(item("svc", notUtf8, "s")), status::badParameter);
  EXPECT_EQ(kc.copyMatching({"", std::nullopt, std::nullopt}, nullptr), status::badParameter);
  EXPECT_EQ(kc.copyAllMatching({"", std::nullopt, std::nullopt}, nullptr), status::badParameter);
  EXPECT_EQ(kc.remove({"", std::nullopt, std::nullopt}), status::badParameter);
  // The item exists, so it is the empty set of changes that is refused here, not the query.
  EXPECT_EQ(kc.update({"svc", std::string("acct"), std::nullopt}, {}), status::badParameter);
  EXPECT_EQ(kc.update({"", std::nullopt, std::nullopt}, {bytes("x"), {}, {}, {}}), status::badParameter);
  // Nothing was lost by the refusals.
  EXPECT_EQ(secretOf(kc, {"svc", std::string("acct"), std::nullopt}), "s");
}

TEST(Keychain, AccessGroupIsPartOfTheAddressAndOptionalInQueries) {
  Keychain& kc = Keychain::defaultKeychain();
  ASSERT_EQ(kc.add(item("k", "k", "own")), status::success);
  ASSERT_EQ(kc.add(item("k", "k", "shared", "TEAM.shared")), status::success);
  // Service and account were the same in the second add too, and it succeeded. Only the same group
  // as well makes a duplicate.
  EXPECT_EQ(kc.add(item("k", "k", "again", "TEAM.shared")), status::duplicateItem);

  EXPECT_EQ(secretOf(kc, {"k", std::string("k"), std::string("TEAM.shared")}), "shared");
  // An empty group asks for the item stored without one, whereas nullopt leaves the group out of
  // the match.
  EXPECT_EQ(secretOf(kc, {"k", std::string("k"), std::string("")}), "own");
  EXPECT_EQ(secretOf(kc, {"k", std::string("k"), std::string("TEAM.other")}), "<none>");
  // Without a group any group matches; the oldest item comes first.
  EXPECT_EQ(secretOf(kc, {"k", std::string("k"), std::nullopt}), "own");

  std::vector<KeychainItem> all;
  ASSERT_EQ(kc.copyAllMatching({"k", std::nullopt, std::nullopt}, &all), status::success);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].accessGroup, "TEAM.shared");

  // Store-then-load the way a cache shared with an extension does it:
  // delete under any group, add under the shared group, read without one.
  EXPECT_EQ(kc.remove({"k", std::string("k"), std::nullopt}), status::success);
  EXPECT_EQ(kc.copyMatching({"k", std::string("k"), std::nullopt}, nullptr), status::itemNotFound);
  ASSERT_EQ(kc.add(item("k", "k", "v2", "TEAM.shared")), status::success);
  EXPECT_EQ(secretOf(kc, {"k", std::string("k"), std::nullopt}), "v2");
  ASSERT_EQ(kc.copyAllMatching({"k", std::nullopt, std::nullopt}, &all), status::success);
  // The vector still held two items from the earlier call, so a size of one also shows that its
  // content is replaced, not added to.
  EXPECT_EQ(all.size(), 1u);
}

TEST(Keychain, EveryAttributeSurvivesTheFile) {
  TempDir dir;
  const std::string path = dir.file("kc/keychain.json");
  // Bytes that break careless storage as text: NULs, values above 0x7f, an equals sign and a
  // newline.
  ns::Data binary{0x00, 0xff, 0x00, 0x80, '=', '\n'};
  {
    Keychain kc(path);
    KeychainItem i = item("svc", "acct", "", "grp");
    i.data = binary;
    i.label = "Token \"label\"";
    i.accessible = sec::Accessibility::AfterFirstUnlock;
    i.attributes = {{"comment", "c"}, {"description", "d"}};
    ASSERT_EQ(kc.add(i), status::success);
    // An empty secret is a valid one and has to be found again as an item, not be taken for a
    // missing one.
    ASSERT_EQ(kc.add(item("svc", "empty", "")), status::success);
    // Puts five seconds between creation and change, so that the two dates can be told apart
    // below.
    ns::Clock::advance(5);
    // Fields given as nullopt stay as they are. Attributes are merged by key: "comment" gets its
    // new value and "description", which is not named here, stays.
    ASSERT_EQ(kc.update({"svc", std::string("acct"), std::nullopt},
                        {std::nullopt, std::nullopt, std::nullopt, {{"comment", "c2"}}}),
              status::success);
  }
  // The first keychain is gone by now, so whatever this one returns has to come from the file.
  Keychain reopened(path);
  KeychainItem got;
  ASSERT_EQ(reopened.copyMatching({"svc", std::string("acct"), std::nullopt}, &got), status::success);
  EXPECT_EQ(got.data, binary);
  EXPECT_EQ(got.accessGroup, "grp");
  EXPECT_EQ(got.label, "Token \"label\"");
  EXPECT_EQ(got.accessible, sec::Accessibility::AfterFirstUnlock);
  EXPECT_EQ(got.attributes, (std::map<std::string, std::string>{{"comment", "c2"}, {"description", "d"}}));
  // The update moves the modification date and leaves the creation date alone, and both survive
  // the reopening.
  EXPECT_EQ(got.modificationDate.timeIntervalSinceDate(got.creationDate), 5);
  ASSERT_EQ(reopened.copyMatching({"svc", std::string("empty"), std::nullopt}, &got), status::success);
  EXPECT_TRUE(got.data.empty());
}

TEST(Keychain, ChangesMadeThroughAnotherHandleAreSeen) {
  TempDir dir;
  const std::string path = dir.file("keychain.json");
  // Both handles are opened before the file exists, so neither can have picked up the items at
  // construction.
  Keychain a(path);
  Keychain b(path);
  ASSERT_EQ(a.add(item("svc", "acct", "one")), status::success);
  EXPECT_EQ(secretOf(b, {"svc", std::string("acct"), std::nullopt}), "one");
  // The change now goes the other way, so that each handle has to notice a write by the other.
  ASSERT_EQ(b.update({"svc", std::string("acct"), std::nullopt}, {bytes("two"), {}, {}, {}}), status::success);
  EXPECT_EQ(secretOf(a, {"svc", std::string("acct"), std::nullopt}), "two");
  // a's next change starts from b's state, not its own stale copy.
  ASSERT_EQ(a.add(item("svc", "other", "three")), status::success);
  EXPECT_EQ(secretOf(b, {"svc", std::string("acct"), std::nullopt}), "two");
  EXPECT_EQ(secretOf(b, {"svc", std::string("other"), std::nullopt}), "three");
}

TEST(Keychain, FileAndFolderAreOwnerOnlyWhateverTheUmask) {
  ::umask(0);
  // A folder left too open by someone else is tightened.
  const std::string folder = ns::Sandbox::libraryDirectory() + "/Keychains";
  // The folder has to exist before its mode can be loosened, and both must happen before the
  // keychain is used, or there would be nothing to tighten.
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0777);
  Keychain& kc = Keychain::defaultKeychain();
  ASSERT_EQ(kc.add(item("mode.svc", "acct", "s")), status::success);
  EXPECT_EQ(kc.path(), folder + "/keychain.json");
  EXPECT_EQ(modeOf(folder), 0700);
  EXPECT_EQ(modeOf(kc.path()), 0600);
  // A change writes the file again, which could bring back a wider mode, so the mode is checked a
  // second time.
  ASSERT_EQ(kc.update({"mode.svc", std::nullopt, std::nullopt}, {bytes("s2"), {}, {}, {}}), status::success);
  EXPECT_EQ(modeOf(kc.path()), 0600);
  // No temporary file is left behind.
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_TRUE(entry.path().filename() == "keychain.json" || entry.path().filename() == "keychain.lock")
        << entry.path();
}

TEST(Keychain, SecretIsInNoOtherFileAndTheKeychainIsNoPropertyList) {
  const std::string secret = "tok-6f1d2c9a-secret";
  // Settings and other files of the sandbox, as the application writes them.
  writeFile(ns::Sandbox::documentsDirectory() + "/Data.txt", "<?xml version=\"1.0\"?><plist><dict/></plist>");
  writeFile(ns::Sandbox::preferencesDirectory() + "/corvane.plist", "bplist00");
  Keychain& kc = Keychain::defaultKeychain();
  ASSERT_EQ(kc.add(item("corvane.token", "user-1", secret)), status::success);
  // Stored and then removed, so that the scan can look for traces of a deleted secret.
  ASSERT_EQ(kc.add(item("corvane.passcode", "user-1", "1234-passcode-5678", "TEAM.shared")), status::success);
  ASSERT_EQ(kc.remove({"corvane.passcode", std::nullopt, std::nullopt}), status::success);

  // Counts the files looked at, since a walk that found none would pass every check inside the
  // loop.
  int scanned = 0;
  for (const auto& entry : fs::recursive_directory_iterator(ns::Sandbox::home())) {
    if (!entry.is_regular_file()) continue;
    ++scanned;
    const std::string content = readFile(entry.path().string());
    // The keychain's own file may hold the live secret, so it gets checks of its own and skips the
    // search for it.
    if (entry.path() == fs::path(kc.path())) {
      // rfind with position 0 looks only at the very start, so a result other than 0 means the
      // file does not begin with this mark.
      EXPECT_NE(content.rfind("bplist", 0), 0u);
      EXPECT_EQ(content.find("<plist"), std::string::npos);
      EXPECT_EQ(content.find("1234-passcode-5678"), std::string::npos) << "deleted secret kept";
      continue;
    }
    EXPECT_EQ(content.find(secret), std::string::npos) << entry.path();
  }
  // The two files written above and the keychain itself make three.
  EXPECT_GE(scanned, 3);
  EXPECT_EQ(fs::path(kc.path()).parent_path().filename(), "Keychains");
  EXPECT_NE(fs::path(kc.path()).extension(), ".plist");
}

// Each case puts a different unusable file in the keychain's place. The keychain has to move it
// aside, report it once and carry on as if empty.
TEST(Keychain, UnreadableFileIsSetAsideAndTheKeychainStartsEmpty) {
  struct Case {
    const char* what;
    std::string content;
  };
  // The garbage case needs its explicit length, 3 control bytes and 7 letters, because it starts
  // with a NUL and would otherwise be an empty string.
  const Case cases[] = {
      {"garbage", std::string("\x00\x01\x02garbage", 10)},
      {"empty", ""},
      {"truncated", R"({"format":"corvane-keychain","version":1,"items":[{"service":"s",)"},
      {"other format", R"({"format":"something-else","version":1,"items":[]})"},
      {"future version", R"({"format":"corvane-keychain","version":99,"items":[]})"},
      {"bad secret encoding",
       R"({"format":"corvane-keychain","version":1,"items":[{"service":"s","account":"a","accessGroup":"",)"
       R"("label":"","accessible":"whenUnlocked","attributes":{},"created":0,"modified":0,"data":"!!"}]})"},
      {"property list", "bplist00\x01\x02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.file("keychain.json");
    writeFile(path, c.content);
    std::vector<std::string> logs;
    // The sink writes into this round's own vector, so it is taken out again before the vector
    // goes away.
    ns::setLogSink([&](const std::string& line) { logs.push_back(line); });
    Keychain kc(path);
    // Asked twice on purpose: the first find meets the bad file, and the second must not report it
    // again.
    EXPECT_EQ(kc.copyMatching({"s", std::nullopt, std::nullopt}, nullptr), status::itemNotFound);
    EXPECT_EQ(kc.copyMatching({"s", std::nullopt, std::nullopt}, nullptr), status::itemNotFound);
    ASSERT_EQ(kc.add(item("s", "a", "fresh")), status::success);
    EXPECT_EQ(secretOf(kc, {"s", std::string("a"), std::nullopt}), "fresh");
    ns::setLogSink(nullptr);

    // One line for the whole round, although two finds, an add and another find went through the
    // keychain.
    EXPECT_EQ(logs.size(), 1u);
    // The bad bytes are kept, untouched, beside the new keychain.
    EXPECT_EQ(readFile(path + ".unreadable-1"), c.content);
    // A new handle has to read the file, which shows that the add left a usable keychain there.
    // The unique_ptr lives until the end of the statement and gives the lvalue that secretOf
    // needs.
    EXPECT_EQ(secretOf(*std::make_unique<Keychain>(path), {"s", std::string("a"), std::nullopt}), "fresh");
  }
}

TEST(Keychain, SecondBadFileIsKeptBesideTheFirst) {
  TempDir dir;
  const std::string path = dir.file("keychain.json");
  // The bad files are expected here, so their log lines are dropped.
  ns::setLogSink([](const std::string&) {});
  writeFile(path, "first");
  Keychain kc(path);
  EXPECT_EQ(kc.copyMatching({"s", std::nullopt, std::nullopt}, nullptr), status::itemNotFound);
  // Spoils the file behind a handle that is already in use. The add has to notice this, set the
  // new content aside too and then write a fresh keychain.
  writeFile(path, "second");
  EXPECT_EQ(kc.add(item("s", "a", "x")), status::success);
  ns::setLogSink(nullptr);
  EXPECT_EQ(readFile(path + ".unreadable-1"), "first");
  // The number goes up while a name is taken, so an earlier bad file is not overwritten.
  EXPECT_EQ(readFile(path + ".unreadable-2"), "second");
}

TEST(Keychain, FolderThatCannotBeMadeGivesAnIOFailure) {
  TempDir dir;
  // A regular file takes the folder's name, so the folder for the keychain cannot be created.
  writeFile(dir.file("blocker"), "a file where the folder should be");
  ns::setLogSink([](const std::string&) {});
  Keychain kc(dir.file("blocker/keychain.json"));
  EXPECT_EQ(kc.add(item("s", "a", "x")), status::ioFailure);
  // Reading is treated differently from writing: with no file to be had, a find reports a missing
  // item, not an I/O failure.
  EXPECT_EQ(kc.copyMatching({"s", std::nullopt, std::nullopt}, nullptr), status::itemNotFound);
  ns::setLogSink(nullptr);
}

TEST(Keychain, ConcurrentChangesAreAllKept) {
  Keychain& kc = Keychain::defaultKeychain();
  // Six threads with eight items each make 48 in all.
  constexpr int kThreads = 6, kEach = 8;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is copied because the loop goes on changing t while the threads run. The
    // rest is shared by reference and outlives them thanks to the joins below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Thread and index together, such as "3-5", make each account unique, so no add can meet a
        // duplicate.
        const std::string account = std::to_string(t) + "-" + std::to_string(i);
        EXPECT_EQ(kc.add(item("concurrent", account, account)), status::success);
        // Each thread reads its item back at once, while the others are still writing.
        EXPECT_EQ(secretOf(kc, {"concurrent", account, std::nullopt}), account);
      }
    });
  }
  for (auto& th : threads) th.join();
  std::vector<KeychainItem> all;
  // Counts through a new handle, so that only items that reached the file are seen. An add that
  // overwrote another thread's change would leave fewer than 48.
  Keychain reopened(kc.path());
  ASSERT_EQ(reopened.copyAllMatching({"concurrent", std::nullopt, std::nullopt}, &all), status::success);
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
}

}  // namespace
