// The in-memory organisation behind the local Corvane server: users,
// departments, libraries and their folders and files, and the sign-in
// sessions the server has handed out. Ids are made from counters, so a seeded
// organisation is the same on every run.
//
// Safe to use from the server's threads and the test's thread at once: every
// lookup answers a copy.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "tests/support/StoredContent.h"

namespace corvane::test {

struct OrgDepartment {
  std::string id;
  std::string name;
  std::string parentId;  // "" for a top-level department
  bool isConfigable = true;  // may be chosen as a visitor of an internal link
};

struct OrgUser {
  std::string id;        // the server's user id
  std::string account;   // the sign-in name
  std::string name;      // display name
  std::string password;  // test fixture only: the server compares it as typed
  std::string email;
  std::vector<std::string> departmentIds;
  // "usertype": 1 local, 2 domain, 3 authenticated by an outside party.
  int userType = 1;
  // "freezestatus": the account is frozen.
  bool frozen = false;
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

// A file's content, kept on disk. Compares with a text by reading the file,
// which suits the small files tests compare.
class OrgContent {
 public:
  OrgContent() = default;
  OrgContent(ContentRef stored) : stored_(std::move(stored)) {}
  operator const ContentRef&() const { return stored_; }
  const StoredContent* operator->() const { return stored_.get(); }
  explicit operator bool() const { return stored_ != nullptr; }
  std::uint64_t size() const { return stored_ ? stored_->size() : 0; }
  // The whole content in memory: for small files only.
  std::string bytes() const { return stored_ ? stored_->readAll() : std::string(); }
  friend bool operator==(const OrgContent& c, std::string_view text) {
    return c.size() == text.size() && c.bytes() == text;
  }
  friend std::ostream& operator<<(std::ostream& out, const OrgContent& c) { return out << c.bytes(); }

 private:
  ContentRef stored_;
};

// A folder or a file inside a library.
struct OrgEntry {
  std::string docid;        // parent's docid + "/" + 32 hex digits
  std::string parentDocid;  // the library's docid for a top-level entry
  std::string name;
  bool isFolder = false;
  OrgContent content;       // files only
  std::string rev;          // changes with every write
  std::int64_t modified = 0;  // microseconds since 1970
  std::int64_t created = 0;   // microseconds since 1970
  std::string creatorId;
  // Files: the metadata's "needdownloadwatermark".
  bool needDownloadWatermark = false;
  // Files: the play information's "status" (0 not transcoded, 1
  // transcoding, 2 ready) and "sdstat".
  int playStatus = 1;
  int sdStatus = 1;
  std::vector<std::string> tags;

  std::int64_t size() const { return isFolder ? -1 : static_cast<std::int64_t>(content.size()); }
  // The whole content in memory: for small files only.
  std::string contentBytes() const { return content.bytes(); }
};

// An entry's external link, as the owner opened it.
struct OrgLink {
  std::string docid;
  std::string link;             // its identifier, the end of its address
  bool open = false;            // an access password protects it
  std::string password;         // made by the server while open
  std::int64_t perm = 0;        // 1 preview, 2 download, 4 upload (folders)
  std::int64_t endtime = 0;     // microseconds since 1970
  std::int64_t limittimes = -1; // how often it may be opened; -1 no limit
  std::string watermarkconfig;  // the watermark object as JSON text; "" for none
};

// The administrator's external-link template (the server's fallback values).
struct OrgLinkTemplate {
  std::int64_t allowperm = 7;          // the largest permission mask
  std::int64_t defaultperm = 3;        // a new link's permission mask
  std::int64_t allowexpiredays = 30;   // days of validity
  bool limitexpiredays = false;        // the validity may not go beyond them
  std::int64_t allowaccesstimes = 10;  // the largest open count (-1 none)
  bool limitaccesstimes = false;       // an open-count limit is required
  bool accesspassword = false;         // every link needs an access password
};

// The administrator's internal-link template.
struct OrgInternalLinkTemplate {
  std::int64_t allowperm = 127;        // the bits a visitor may be given
  std::int64_t defaultperm = 71;       // a new visitor's bits
  bool allowowner = true;              // visitors may be made owners
  bool defaultowner = false;
  std::int64_t allowexpiredays = -1;   // days of a visitor's access; -1 none
  bool limitexpiredays = false;        // access must end within them
};

// One visitor's access to an entry (a user's or a department's).
struct OrgPermission {
  std::string accessorid;
  std::string accessortype;  // "user" or "department"
  std::int64_t allowvalue = 0;
  std::int64_t denyvalue = 0;
  std::int64_t endtime = -1;  // microseconds since 1970; -1 for ever
  std::string inheritpath;    // where an inherited entry comes from; "" for the entry's own
};

// An owner of an entry and where the ownership comes from.
struct OrgOwner {
  std::string userid;
  std::string inheritpath;
};

// A message to a user: its kind ("type"), whether it was read, and what the
// message centre shows of it: the share's sender, the visitor it concerns,
// the granted and denied bits and its end, the document (name path, folder
// or file), and a reminder's due date and text.
struct OrgMessage {
  std::string id;
  std::string userId;
  int type = 0;
  bool isRead = false;
  std::int64_t stamp = 0;  // order of arrival, from 1
  std::int64_t time = 0;   // microseconds since 1970
  std::string sender;
  std::string accessorName;
  std::string accessorType = "user";
  std::int64_t allowValue = 0;
  std::int64_t denyValue = 0;
  std::int64_t end = -1;  // microseconds since 1970; -1 for ever
  std::string url;        // the document's name path
  bool isDir = false;
  std::optional<std::int64_t> dueDate;  // a reminder's expiry, microseconds
  std::optional<std::string> remindContent;
};

// A comment on an entry. The server numbers comments, and names users in
// comment records by the number of their id ("user-00000003" is 3).
struct OrgComment {
  std::int64_t id = 0;
  std::string docid;
  std::string comment;
  std::string commentatorId;
  std::string answerToId;  // "" for a comment that answers nobody
  std::int64_t time = 0;   // microseconds since 1970
};

// An entry at the top of a library's recycle bin: as it was deleted (with
// its former parent), and when, by whom and from where.
struct OrgRecycled {
  OrgEntry entry;
  std::string libraryDocid;
  std::string path;           // its name path when it was deleted
  std::int64_t deleted = 0;   // microseconds since 1970
  std::string editor;         // the name of the user who deleted it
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
  OrgEntry addFile(const std::string& parentDocid, const std::string& name, std::string_view content,
                   const std::string& creatorId = {});
  OrgEntry addFile(const std::string& parentDocid, const std::string& name, ContentRef content,
                   const std::string& creatorId = {});
  // A docid (and a revision) for a file that enters the folder later, as a
  // multipart upload names its file before its bytes arrive; then the file
  // itself under that docid and revision.
  std::string reserveDocid(const std::string& parentDocid);
  std::string newRevision();
  OrgEntry addFileAt(const std::string& docid, const std::string& parentDocid, const std::string& name,
                     ContentRef content, const std::string& rev, const std::string& creatorId = {});
  // Changes an entry's or a library's facts in place; false when unknown.
  bool updateEntry(const std::string& docid, const std::function<void(OrgEntry&)>& change);
  bool updateLibrary(const std::string& docid, const std::function<void(OrgLibrary&)>& change);
  bool updateUser(const std::string& id, const std::function<void(OrgUser&)>& change);
  // Replaces a file's content: new rev and modification time.
  std::optional<OrgEntry> writeFile(const std::string& docid, std::string_view content);
  std::optional<OrgEntry> writeFile(const std::string& docid, ContentRef content);
  bool remove(const std::string& docid);  // an entry and everything under it
  // Moves an entry with everything under it into a folder (or a library's
  // root) under a name: the entries get docids under their new parent, and
  // their lock holders go with them. Nothing when the entry is missing.
  std::optional<OrgEntry> moveEntry(const std::string& docid, const std::string& destParent, const std::string& name);
  // The same, leaving the entry where it is: the copies are new entries.
  std::optional<OrgEntry> copyEntry(const std::string& docid, const std::string& destParent, const std::string& name);
  std::optional<OrgEntry> renameEntry(const std::string& docid, const std::string& name);
  // The name itself when no entry of the folder has it, else the first free
  // numbered one: "stem(2).ext" for a file, "name(2)" for a folder.
  std::string freeName(const std::string& parentDocid, const std::string& name, bool isFolder) const;

  // The entry at or under `docid` that someone other than `userId` holds
  // locked (the entry itself first).
  std::optional<OrgEntry> lockedByOther(const std::string& docid, const std::string& userId) const;
  // Moves an entry and everything under it to the recycle bin.
  bool recycle(const std::string& docid);
  // Replaces an entry's tags; false when there is no such entry.
  bool setTags(const std::string& docid, std::vector<std::string> tags);

  std::optional<OrgUser> userById(const std::string& id) const;
  std::optional<OrgUser> userByAccount(const std::string& account) const;
  std::vector<OrgUser> users() const;
  std::vector<OrgDepartment> departments() const;
  std::optional<OrgLibrary> library(const std::string& docid) const;
  std::vector<OrgLibrary> libraries() const;
  // The libraries the user owns or is a member of.
  std::vector<OrgLibrary> librariesOf(const std::string& userId) const;
  std::optional<OrgEntry> entry(const std::string& docid) const;
  std::optional<OrgEntry> recycledEntry(const std::string& docid) const;
  // Everything below an entry or a library, at every depth, by docid (of the
  // recycle bin: what was below a recycled entry).
  std::vector<OrgEntry> entriesUnder(const std::string& docid, bool recycled = false) const;
  // The library an entry (or the library itself) lies in.
  std::optional<OrgLibrary> libraryHolding(const std::string& docid) const;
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
  // The message as given, numbered and stamped as it arrives.
  OrgMessage addMessage(const std::string& userId, OrgMessage message);
  std::vector<OrgMessage> messagesOf(const std::string& userId, std::int64_t afterStamp = 0) const;
  // Marks those of the ids that are the user's messages read; how many.
  std::size_t markMessagesRead(const std::string& userId, const std::vector<std::string>& ids);

  // Comments, in order of submission.
  OrgComment addComment(const std::string& docid, const std::string& commentatorId, const std::string& text,
                        const std::string& answerToId = {}, std::int64_t time = 0);
  std::vector<OrgComment> commentsOn(const std::string& docid) const;
  std::optional<OrgComment> comment(std::int64_t id) const;
  bool removeComment(std::int64_t id);
  // The number comment records give the user, and the user of a number.
  static std::int64_t userNumber(const std::string& userId);
  std::optional<OrgUser> userByNumber(std::int64_t number) const;

  // Every user holds every permission bit on every entry unless withheld.
  void withholdPermission(const std::string& userId, const std::string& docid, int permBits);
  bool holdsPermission(const std::string& userId, const std::string& docid, int permBits) const;

  // ---- locks, tags and watermark settings (TestCorvane+LocksAndTags.cpp)
  // A file's lock holder; nothing while it is not locked.
  std::optional<std::string> lockHolder(const std::string& docid) const;
  void setLockHolder(const std::string& docid, std::optional<std::string> userId);
  // Whether a file at or under the entry is locked.
  bool holdsLockWithin(const std::string& docid) const;
  // An entry's tags, in the order they were added.
  std::vector<std::string> tags(const std::string& docid) const;
  // Every tag of the organisation, each once, sorted.
  std::vector<std::string> allTags() const;
  // Entries whose classification is above every user's.
  void setClassifiedAboveUsers(const std::string& docid);
  bool isClassifiedAboveUsers(const std::string& docid) const;
  // An entry's own watermark settings; nothing: the server's default.
  std::optional<ns::Dictionary> watermarkSettings(const std::string& docid) const;
  void setWatermarkSettings(const std::string& docid, ns::Dictionary settings);
  // How a file is shown when played (0 no watermark, 1 or 3 with one).
  std::int64_t watermarkType(const std::string& docid) const;
  void setWatermarkType(const std::string& docid, std::int64_t type);

  // ---- sharing (TestCorvane+Sharing.cpp)
  // An entry's (or library's) external link; opening one gives it an
  // identifier, and a password when `open`.
  std::optional<OrgLink> link(const std::string& docid) const;
  OrgLink openLink(OrgLink link);
  OrgLinkTemplate linkTemplate() const;
  void setLinkTemplate(OrgLinkTemplate linkTemplate);
  // Replaces an open link's settings, keeping its identifier and password
  // (a new password when it becomes protected); false without a link.
  bool changeLink(const OrgLink& settings);
  // Switches an entry's link off; false without one.
  bool closeLink(const std::string& docid);
  OrgInternalLinkTemplate internalLinkTemplate() const;
  void setInternalLinkTemplate(OrgInternalLinkTemplate linkTemplate);

  // ---- the visitor picker's tree (TestCorvane+Visitors.cpp)
  std::optional<OrgDepartment> department(const std::string& id) const;
  // The departments directly under one ("" : the top-level ones), in the
  // order they were added.
  std::vector<OrgDepartment> subDepartments(const std::string& parentId) const;
  // The users placed directly in a department, in the order they were added.
  std::vector<OrgUser> usersIn(const std::string& departmentId) const;
  void setDepartmentConfigable(const std::string& id, bool configable);
  // Departments whose name, and users whose name or account, holds the text
  // (an empty text matches nothing).
  std::vector<OrgDepartment> departmentsMatching(const std::string& text) const;
  std::vector<OrgUser> usersMatching(const std::string& text) const;
  // Sharing changes (links, permissions, owners) wait for an auditor: they
  // are answered with "result" 1 and not made.
  bool sharingNeedsReview() const;
  void setSharingNeedsReview(bool on);
  // The outside online-spreadsheet application ("extapp"): the address its
  // users open, or none while the server has it off.
  std::optional<std::string> extAppAddress() const;
  void setExtAppAddress(std::optional<std::string> address);
  // The visitors (users or departments) of an entry whose change of access
  // waits for an auditor, the permission and the ownership applications
  // apart: a change under review names them; a further change of the same
  // kind for any of them is refused until the auditor decides.
  enum class ReviewedChange { Permissions, Owners };
  std::set<std::string> pendingReviews(const std::string& docid,
                                       ReviewedChange kind = ReviewedChange::Permissions) const;
  void addPendingReviews(const std::string& docid, const std::set<std::string>& accessorids,
                         ReviewedChange kind = ReviewedChange::Permissions);
  // An entry's own permission entries, and whether it inherits its parent's
  // (it does until told otherwise).
  std::vector<OrgPermission> permissions(const std::string& docid) const;
  bool inheritsPermissions(const std::string& docid) const;
  void setPermissions(const std::string& docid, std::vector<OrgPermission> entries, bool inherit);
  // The owners of an entry: its own when it has some, else the nearest
  // folder's above it that has, else the library's owner, each with the
  // entry its ownership comes from as "inheritpath".
  std::vector<OrgOwner> owners(const std::string& docid) const;
  // An empty list drops the entry's own owners.
  void setOwners(const std::string& docid, std::vector<OrgOwner> owners);
  bool isOwner(const std::string& userId, const std::string& docid) const;
  // The display name of a user or department; nothing for an unknown one.
  std::optional<std::string> accessorName(const std::string& accessortype, const std::string& accessorid) const;

  // ---- recycle bin and favourites (TestCorvane+Recycle.cpp)
  // recycle(docid), noting when and by whom it was deleted.
  bool recycle(const std::string& docid, std::int64_t deletedAt, const std::string& editor);
  // An entry at the top of the bin (not one under a recycled folder).
  std::optional<OrgRecycled> recycled(const std::string& docid) const;
  // The top of a library's bin.
  std::vector<OrgRecycled> recycledIn(const std::string& libraryDocid) const;
  // Deletes an entry at the top of the bin for good, with what lay under it.
  bool purge(const std::string& docid);
  // Puts an entry at the top of the bin back under its former parent with
  // this name, with what lay under it.
  std::optional<OrgEntry> restore(const std::string& docid, const std::string& name);
  // The name itself when the folder holds no entry of that name, else the
  // first free "stem(N).ext" from 2 on.
  std::string freeNameIn(const std::string& parentDocid, const std::string& name) const;
  // Days the bin keeps entries; -1 for ever.
  std::int64_t retentionDays() const;
  void setRetentionDays(std::int64_t days);
  // The user's favourites, in the order they were added.
  void addFavourite(const std::string& userId, const std::string& docid);
  bool removeFavourite(const std::string& userId, const std::string& docid);
  std::vector<std::string> favouritesOf(const std::string& userId) const;

  // A message under an id of its own (a deep link names it), stamped as it
  // arrives; the id must not be taken.
  OrgMessage addMessageWithId(const std::string& userId, OrgMessage message);

 private:
  std::string nextHex();
  std::string nextId(const char* kind);
  OrgEntry addEntry(const std::string& parentDocid, const std::string& name, bool isFolder, ContentRef content,
                    const std::string& creatorId);
  // A new entry under this docid, with mu_ held.
  OrgEntry placeEntry(std::string docid, const std::string& parentDocid, const std::string& name, bool isFolder,
                      ContentRef content, const std::string& creatorId);
  // A new revision and modification time.
  void touch(OrgEntry& e);
  // Moves or copies, with mu_ held.
  std::optional<OrgEntry> relocate(const std::string& docid, const std::string& destParent, const std::string& name,
                                   bool keepSource);

  // Each folder's entries in the order children() lists them (folders
  // first, then files, each by name, then by docid), so that a name's
  // lookup and a listing cost what the folder holds, not the organisation.
  struct ChildKey {
    bool isFile = false;
    std::string name;
    std::string docid;
    auto operator<=>(const ChildKey&) const = default;
  };
  using Entries = std::map<std::string, OrgEntry>;
  // Every change of entries_ goes through these two, with mu_ held, so
  // that childIndex_ always names exactly what entries_ holds.
  void putEntry(const OrgEntry& e);
  Entries::iterator eraseEntry(Entries::iterator it);
  // The keys of `map` that are `root` or lie under it, in their order:
  // they stand together in the map, so nothing else is looked at.
  static std::vector<std::string> idsAtOrUnder(const Entries& map, const std::string& root);
  std::optional<OrgEntry> childNamedLocked(const std::string& parentDocid, const std::string& name) const;

  mutable std::mutex mu_;
  std::uint64_t counter_ = 0;
  std::map<std::string, OrgDepartment> departments_;
  std::map<std::string, OrgUser> users_;
  std::map<std::string, OrgLibrary> libraries_;
  Entries entries_;
  std::map<std::string, std::set<ChildKey>> childIndex_;  // parent docid → its entries
  Entries recycled_;
  std::map<std::string, std::string> tokens_;  // token → user id
  std::vector<OrgMessage> messages_;
  std::vector<OrgComment> comments_;
  std::int64_t lastCommentId_ = 0;
  std::map<std::pair<std::string, std::string>, int> withheld_;  // (user, docid) → bits
  std::map<std::string, OrgLink> links_;                         // docid → link
  OrgLinkTemplate linkTemplate_;
  OrgInternalLinkTemplate internalLinkTemplate_;
  bool sharingNeedsReview_ = false;
  std::optional<std::string> extAppAddress_;
  std::map<std::pair<std::string, ReviewedChange>, std::set<std::string>> pendingReviews_;  // → accessor ids
  std::map<std::string, std::vector<OrgPermission>> permissions_;  // docid → own entries
  std::map<std::string, bool> inherits_;                           // docid → inherits (absent: yes)
  std::map<std::string, std::vector<OrgOwner>> owners_;            // docid → own owners
  struct BinNote {
    std::string path;
    std::int64_t deleted = 0;
    std::string editor;
  };
  std::map<std::string, BinNote> binNotes_;  // docid → how it came into the bin
  std::int64_t retentionDays_ = 30;
  std::map<std::string, std::vector<std::string>> favourites_;  // user id → docids
  std::map<std::string, std::string> lockHolders_;                 // docid → user id
  std::set<std::string> classified_;                               // docids
  std::map<std::string, ns::Dictionary> watermarkSettings_;        // docid → settings
  std::map<std::string, std::int64_t> watermarkTypes_;             // docid → type
};

// The old main road's message: one unread share of alice's
// "Alice/Documents/readme.txt" from Bob, under the id its deep link names.
inline constexpr const char* kRoadMessageId = "msg-road-1";
void seedRoadMessage(Organisation& org, const std::string& id = kRoadMessageId);
// The old main road's document that opens from its download: alice's
// "Alice/Documents/minutes.md", of a type without a web preview.
OrgEntry seedRoadDocument(Organisation& org);

}  // namespace corvane::test
