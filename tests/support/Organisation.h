// The in-memory organisation behind the local Corvane server: users,
// departments, libraries and their folders and files, and the sign-in
// sessions the server has handed out. Ids are made from counters, so a seeded
// organisation is the same on every run.
//
// Safe to use from the server's threads and the test's thread at once: every
// lookup answers a copy.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace corvane::test {

struct OrgDepartment {
  std::string id;
  std::string name;
  std::string parentId;  // "" for a top-level department
};

struct OrgUser {
  std::string id;        // the server's user id
  std::string account;   // the sign-in name
  std::string name;      // display name
  std::string password;  // test fixture only: the server compares it as typed
  std::string email;
  std::vector<std::string> departmentIds;
};

enum class LibraryType { User = 1, Group = 2, Custom = 3, Shared = 4, Archive = 5 };

struct OrgLibrary {
  std::string docid;  // "gns://…", the library's root
  std::string name;
  LibraryType type = LibraryType::User;
  std::string ownerId;
  // Users who see the library besides its owner.
  std::vector<std::string> memberIds{};
  // The group the top level shows it in: set, "view_doctype" with this
  // name and type name; unset, the group its type and owner give (10 own
  // documents, 11 shared, 20 own group, 21 another's group, 30 custom, 40
  // archive).
  std::optional<int> viewDoctype{};
  std::string viewName{};
  std::string viewDoctypeName{};
};

// A folder or a file inside a library.
struct OrgEntry {
  std::string docid;        // parent's docid + "/" + 32 hex digits
  std::string parentDocid;  // the library's docid for a top-level entry
  std::string name;
  bool isFolder = false;
  std::string content;      // files only
  std::string rev;          // changes with every write
  std::int64_t modified = 0;  // microseconds since 1970
  std::string creatorId;
  // Files: the metadata's "needdownloadwatermark".
  bool needDownloadWatermark = false;
  // Files: the watermark check's "watermarktype" and "watermarkconfig" (a
  // JSON text; empty for none).
  int watermarkType = 0;
  std::string watermarkConfig{};
  // Files: the play information's "status" (0 not transcoded, 1
  // transcoding, 2 ready) and "sdstat".
  int playStatus = 1;
  int sdStatus = 1;

  std::int64_t size() const { return isFolder ? -1 : static_cast<std::int64_t>(content.size()); }
};

// A message to a user: its kind ("type") and whether it was read.
struct OrgMessage {
  std::string id;
  std::string userId;
  int type = 0;
  bool isRead = false;
  std::int64_t stamp = 0;  // order of arrival, from 1
};

class Organisation {
 public:
  // The password of the seeded user "alice" unless the caller gives one. A
  // test fixture of the local server, never a credential of anything real.
  static constexpr const char* kDefaultTestPassword = "alice-test-fixture-1";

  Organisation();
  Organisation(const Organisation&) = delete;
  Organisation& operator=(const Organisation&) = delete;

  // A small organisation: departments "Corvane" > "Engineering" and "Sales";
  // users "alice" (Engineering) and "bob" (Sales); alice's personal library
  // with the folders "Documents" (holding "readme.txt" and "plan.docx") and
  // "Photos" (holding "team.jpg"), and "notes.txt" at the top.
  static std::unique_ptr<Organisation> seeded(const std::string& alicePassword = kDefaultTestPassword);

  OrgDepartment addDepartment(const std::string& name, const std::string& parentId = {});
  OrgUser addUser(const std::string& account, const std::string& name, const std::string& password,
                  const std::vector<std::string>& departmentIds = {});
  OrgLibrary addLibrary(const std::string& name, LibraryType type, const std::string& ownerId);
  OrgEntry addFolder(const std::string& parentDocid, const std::string& name, const std::string& creatorId = {});
  OrgEntry addFile(const std::string& parentDocid, const std::string& name, std::string content,
                   const std::string& creatorId = {});
  // Changes an entry's or a library's facts in place; false when unknown.
  bool updateEntry(const std::string& docid, const std::function<void(OrgEntry&)>& change);
  bool updateLibrary(const std::string& docid, const std::function<void(OrgLibrary&)>& change);
  // The server's clock as "servertime" answers it: microseconds since 1970,
  // moving with the organisation's counter (the same on every run).
  std::int64_t serverTime() const;
  // Replaces a file's content: new rev and modification time.
  std::optional<OrgEntry> writeFile(const std::string& docid, std::string content);
  bool remove(const std::string& docid);  // an entry and everything under it

  std::optional<OrgUser> userById(const std::string& id) const;
  std::optional<OrgUser> userByAccount(const std::string& account) const;
  std::vector<OrgUser> users() const;
  std::vector<OrgDepartment> departments() const;
  std::optional<OrgLibrary> library(const std::string& docid) const;
  std::vector<OrgLibrary> libraries() const;
  // The libraries the user owns or is a member of.
  std::vector<OrgLibrary> librariesOf(const std::string& userId) const;
  std::optional<OrgEntry> entry(const std::string& docid) const;
  // Folders first, then files, each by name.
  std::vector<OrgEntry> children(const std::string& parentDocid) const;
  std::optional<OrgEntry> childNamed(const std::string& parentDocid, const std::string& name) const;
  // Name paths: the library's name, then the names below it, joined by "/".
  // A library's root answers as a folder entry without a parent.
  std::optional<std::string> namePathOf(const std::string& docid) const;
  std::optional<OrgEntry> entryAtNamePath(const std::string& namePath) const;

  // Sign-in sessions: a token for a user, checked on every signed-in call.
  std::string signIn(const std::string& userId);
  std::optional<OrgUser> userForToken(const std::string& tokenId) const;
  void signOut(const std::string& tokenId);

  // Messages, in order of arrival; those after a stamp (0: all).
  OrgMessage addMessage(const std::string& userId, int type, bool isRead);
  std::vector<OrgMessage> messagesOf(const std::string& userId, std::int64_t afterStamp = 0) const;
  // Every user holds every permission bit on every entry unless withheld.
  void withholdPermission(const std::string& userId, const std::string& docid, int permBits);
  bool holdsPermission(const std::string& userId, const std::string& docid, int permBits) const;

 private:
  std::string nextHex();
  std::string nextId(const char* kind);
  OrgEntry addEntry(const std::string& parentDocid, const std::string& name, bool isFolder, std::string content,
                    const std::string& creatorId);
  // A new revision and modification time.
  void touch(OrgEntry& e);

  mutable std::mutex mu_;
  std::uint64_t counter_ = 0;
  std::map<std::string, OrgDepartment> departments_;
  std::map<std::string, OrgUser> users_;
  std::map<std::string, OrgLibrary> libraries_;
  std::map<std::string, OrgEntry> entries_;
  std::map<std::string, std::string> tokens_;  // token → user id
  std::vector<OrgMessage> messages_;
  std::map<std::pair<std::string, std::string>, int> withheld_;  // (user, docid) → bits
};

}  // namespace corvane::test
