/*
 * Keeps a small organisation in memory: departments, users, libraries, entries, locks and sign-in
 * tokens, in maps guarded by the one mutex mu_. A docid is a path, the parent's docid plus "/" and
 * a fresh hex number, so a whole subtree is found by prefix in the sorted entries_. childIndex_
 * repeats entries_ by parent, and putEntry and eraseEntry change the two together. mu_ is not
 * recursive: helpers such as touch, placeEntry, relocate and childNamedLocked expect it held, and
 * code holding it must not call a method that locks. Lookups hand out copies, so results stay
 * valid once the lock is gone.
 */
#include "tests/support/Organisation.h"

#include <algorithm>
#include <cstdio>

namespace corvane::test {

namespace {
// Modification times start here and move one second per write, so that a
// seeded organisation lists the same on every run.
constexpr std::int64_t kEpochSeconds = 1735689600;  // 2025-01-01T00:00:00Z

template <class Map>
std::optional<typename Map::mapped_type> copyOf(const Map& map, const std::string& key) {
  auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

template <class Map>
std::vector<typename Map::mapped_type> valuesOf(const Map& map) {
  std::vector<typename Map::mapped_type> out;
  for (const auto& [key, value] : map) out.push_back(value);
  return out;
}
}  // namespace

Organisation::Organisation() = default;

// Ids, revisions and times all come from one counter, so a step added or moved here shifts those
// of everything after it. Parents come first because their generated ids are passed on to what
// they hold.
std::unique_ptr<Organisation> Organisation::seeded(const std::string& alicePassword) {
  auto org = std::make_unique<Organisation>();
  OrgDepartment top = org->addDepartment("Corvane");
  OrgDepartment eng = org->addDepartment("Engineering", top.id);
  OrgDepartment sales = org->addDepartment("Sales", top.id);
  OrgUser alice = org->addUser("alice", "Alice", alicePassword, {eng.id});
  org->addUser("bob", "Bob", "bob-test-fixture-1", {sales.id});
  OrgLibrary lib = org->addLibrary("Alice", LibraryType::User, alice.id);
  OrgEntry docs = org->addFolder(lib.docid, "Documents", alice.id);
  OrgEntry photos = org->addFolder(lib.docid, "Photos", alice.id);
  org->addFile(docs.docid, "readme.txt", "Welcome to the Corvane test organisation.\n", alice.id);
  std::string plan;
  // The byte at offset i is 'a' + i % 26, so a slice can be checked from its offset alone: offset
  // 4095 holds 'n', as 4095 = 157 * 26 + 13.
  for (int i = 0; i < 4096; ++i) plan += static_cast<char>('a' + i % 26);
  org->addFile(docs.docid, "plan.docx", plan, alice.id);
  // JPEG's start and end markers around 2048 filler bytes, 2054 in all: enough to be taken for a
  // JPEG by its first bytes, with no image to decode.
  std::string jpeg = "\xFF\xD8\xFF\xE0";
  jpeg += std::string(2048, '\x5A');
  jpeg += "\xFF\xD9";
  org->addFile(photos.docid, "team.jpg", jpeg, alice.id);
  org->addFile(lib.docid, "notes.txt", "notes\n", alice.id);
  return org;
}

// Gives 32 hex digits, a fixed half and then the counter padded to 16, which with the terminator
// fills buf exactly. The fixed width makes later numbers sort after earlier ones as text. Caller
// holds mu_, since counter_ has no other guard.
std::string Organisation::nextHex() {
  char buf[33];
  std::snprintf(buf, sizeof buf, "%016llX%016llX", 0xC0A7A0E000000000ull,
                static_cast<unsigned long long>(++counter_));
  return buf;
}

// Shares counter_ with nextHex, so the numbers within one kind have gaps. A counter reaching 12
// gives "user-00000012" for the kind "user". Caller holds mu_.
std::string Organisation::nextId(const char* kind) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s-%08llu", kind, static_cast<unsigned long long>(++counter_));
  return buf;
}

OrgDepartment Organisation::addDepartment(const std::string& name, const std::string& parentId) {
  std::lock_guard<std::mutex> lock(mu_);
  OrgDepartment d{nextId("dept"), name, parentId};
  departments_[d.id] = d;
  return d;
}

OrgUser Organisation::addUser(const std::string& account, const std::string& name,
                              const std::string& password, const std::vector<std::string>& departmentIds) {
  std::lock_guard<std::mutex> lock(mu_);
  OrgUser u;
  u.id = nextId("user");
  u.account = account;
  u.name = name;
  u.password = password;
  u.email = account + "@corvane.test";
  u.departmentIds = departmentIds;
  users_[u.id] = u;
  return u;
}

// A library is kept in libraries_ only, so entry() does not find its docid, yet children() does
// list what lies in it, being keyed by the parent's docid alone.
OrgLibrary Organisation::addLibrary(const std::string& name, LibraryType type, const std::string& ownerId) {
  std::lock_guard<std::mutex> lock(mu_);
  OrgLibrary l{"gns://" + nextHex(), name, type, ownerId};
  libraries_[l.docid] = l;
  return l;
}

OrgEntry Organisation::addFolder(const std::string& parentDocid, const std::string& name,
                                 const std::string& creatorId) {
  return addEntry(parentDocid, name, true, nullptr, creatorId);
}

OrgEntry Organisation::addFile(const std::string& parentDocid, const std::string& name, std::string_view content,
                               const std::string& creatorId) {
  return addEntry(parentDocid, name, false, StoredContent::ofBytes(content), creatorId);
}

OrgEntry Organisation::addFile(const std::string& parentDocid, const std::string& name, ContentRef content,
                               const std::string& creatorId) {
  return addEntry(parentDocid, name, false, std::move(content), creatorId);
}

OrgEntry Organisation::addEntry(const std::string& parentDocid, const std::string& name, bool isFolder,
                                ContentRef content, const std::string& creatorId) {
  std::lock_guard<std::mutex> lock(mu_);
  // The docid takes its number before placeEntry runs and touch takes the next one for the
  // revision, so each new entry uses two.
  return placeEntry(parentDocid + "/" + nextHex(), parentDocid, name, isFolder, std::move(content), creatorId);
}

// Stores a new entry under a docid already chosen and returns a copy of it. Names are not compared
// with those of siblings: two entries of one name live side by side under different docids, and
// freeName serves callers who want them distinct. Caller holds mu_.
OrgEntry Organisation::placeEntry(std::string docid, const std::string& parentDocid, const std::string& name,
                                  bool isFolder, ContentRef content, const std::string& creatorId) {
  OrgEntry e;
  e.docid = std::move(docid);
  e.parentDocid = parentDocid;
  e.name = name;
  e.isFolder = isFolder;
  e.content = std::move(content);
  e.creatorId = creatorId;
  touch(e);
  e.created = e.modified;
  putEntry(e);
  return e;
}

namespace {
// A bare prefix test is not enough: "L/12" starts with "L/1" but is its sibling. The character
// after the root must be '/', as in "L/1/7", or the two must be equal.
bool isAtOrUnder(const std::string& docid, const std::string& root) {
  return docid.size() >= root.size() && docid.compare(0, root.size(), root) == 0 &&
         (docid.size() == root.size() || docid[root.size()] == '/');
}
}  // namespace

// Adds the entry, or replaces the one with its docid. Name, parent and folder flag make up the
// index key, so a change to any of them has to come through here; other fields may be changed in
// place, as writeFile and setTags do.
void Organisation::putEntry(const OrgEntry& e) {
  auto [it, added] = entries_.try_emplace(e.docid, e);
  if (!added) {
    // `was` refers to the stored entry itself, so its old key must leave the index before the
    // assignment below overwrites the name and parent that the key is built from.
    const OrgEntry& was = it->second;
    if (auto p = childIndex_.find(was.parentDocid); p != childIndex_.end()) {
      p->second.erase(ChildKey{!was.isFolder, was.name, was.docid});
      if (p->second.empty()) childIndex_.erase(p);
    }
    it->second = e;
  }
  childIndex_[e.parentDocid].insert(ChildKey{!e.isFolder, e.name, e.docid});
}

// Takes the entry out of the index first, since `e` refers into the element that the last line
// destroys. Returns the iterator after it. `it` must not be end().
Organisation::Entries::iterator Organisation::eraseEntry(Entries::iterator it) {
  const OrgEntry& e = it->second;
  if (auto p = childIndex_.find(e.parentDocid); p != childIndex_.end()) {
    p->second.erase(ChildKey{!e.isFolder, e.name, e.docid});
    if (p->second.empty()) childIndex_.erase(p);
  }
  return entries_.erase(it);
}

// Keys sharing a prefix are neighbours in a sorted map, so the scan starts at the root and stops
// at the first key without it. Keys such as "L/1-x" can fall between "L/1" and "L/1/7", hence the
// second test, which skips and does not stop. The ids are copies, so callers may erase entries
// while walking them, and a parent comes before what it holds.
std::vector<std::string> Organisation::idsAtOrUnder(const Entries& map, const std::string& root) {
  std::vector<std::string> ids;
  for (auto it = map.lower_bound(root); it != map.end() && it->first.compare(0, root.size(), root) == 0; ++it)
    if (isAtOrUnder(it->first, root)) ids.push_back(it->first);
  return ids;
}

// Stores nothing: the docid only becomes an entry when addFileAt is called with it.
std::string Organisation::reserveDocid(const std::string& parentDocid) {
  std::lock_guard<std::mutex> lock(mu_);
  return parentDocid + "/" + nextHex();
}

std::string Organisation::newRevision() {
  std::lock_guard<std::mutex> lock(mu_);
  return nextHex();
}

// placeEntry stamps a revision of its own, which is then replaced by `rev` both in the returned
// copy and in the stored entry, as these are separate objects. The times are those of this call,
// not of the reservation.
OrgEntry Organisation::addFileAt(const std::string& docid, const std::string& parentDocid, const std::string& name,
                                 ContentRef content, const std::string& rev, const std::string& creatorId) {
  std::lock_guard<std::mutex> lock(mu_);
  OrgEntry e = placeEntry(docid, parentDocid, name, false, std::move(content), creatorId);
  e.rev = rev;
  entries_[e.docid].rev = rev;
  return e;
}

// nextHex must run first, because it advances the counter the time is read from. Times are in
// microseconds: a counter at 5 gives 1735689605000000. Since ids draw on the same counter, two
// writes may lie more than a second apart. Caller holds mu_.
void Organisation::touch(OrgEntry& e) {
  e.rev = nextHex();
  e.modified = (kEpochSeconds + static_cast<std::int64_t>(counter_)) * 1000000;
}

std::optional<OrgEntry> Organisation::writeFile(const std::string& docid, std::string_view content) {
  return writeFile(docid, StoredContent::ofBytes(content));
}

// Gives nothing for an unknown docid or a folder. The docid and the creation time stay; the
// revision and modification time are new.
std::optional<OrgEntry> Organisation::writeFile(const std::string& docid, ContentRef content) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = entries_.find(docid);
  if (it == entries_.end() || it->second.isFolder) return std::nullopt;
  it->second.content = std::move(content);
  touch(it->second);
  return it->second;
}

// Removes the entry with all it holds, and the locks on any of them, so that no lock outlives its
// entry. A library's docid gives false, as it is not in entries_.
bool Organisation::remove(const std::string& docid) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!entries_.count(docid)) return false;
  for (const std::string& id : idsAtOrUnder(entries_, docid)) eraseEntry(entries_.find(id));
  std::erase_if(lockHolders_, [&](const auto& held) { return isAtOrUnder(held.first, docid); });
  return true;
}

// Rebuilds a subtree under a new root docid; each entry below keeps the rest of its path. With
// docid "L/1" and a new root "L/5/9", "L/1/3" becomes "L/5/9/3". So a move changes docids too, and
// callers must go on with the returned entry. A copy leaves the source and its locks alone and
// starts without locks. Caller holds mu_.
std::optional<OrgEntry> Organisation::relocate(const std::string& docid, const std::string& destParent,
                                               const std::string& name, bool keepSource) {
  auto found = entries_.find(docid);
  if (found == entries_.end()) return std::nullopt;
  const std::string newRoot = destParent + "/" + nextHex();
  std::vector<OrgEntry> moved;
  // Whole entries are copied out now, because a move erases the originals before the new ones are
  // stored.
  for (const std::string& id : idsAtOrUnder(entries_, docid)) moved.push_back(entries_.at(id));
  std::map<std::string, std::string> movedLocks;
  for (auto it = lockHolders_.begin(); it != lockHolders_.end();) {
    if (!isAtOrUnder(it->first, docid)) {
      ++it;
      continue;
    }
    if (!keepSource) {
      movedLocks[newRoot + it->first.substr(docid.size())] = it->second;
      it = lockHolders_.erase(it);
    } else {
      ++it;
    }
  }
  if (!keepSource) {
    for (const OrgEntry& e : moved) eraseEntry(entries_.find(e.docid));
  }
  std::optional<OrgEntry> root;
  for (OrgEntry e : moved) {
    const bool isRoot = e.docid == docid;
    e.docid = newRoot + e.docid.substr(docid.size());
    // The root's parent lies outside the subtree and its docid is shorter than `docid`, so substr
    // would throw for it; below the root, a parent's docid starts with `docid`.
    e.parentDocid = isRoot ? destParent : newRoot + e.parentDocid.substr(docid.size());
    if (isRoot) e.name = name;
    // In a move only the root counts as changed, and what lies under it keeps its revisions and
    // times. In a copy every entry gets a new revision. The creation time comes from the source in
    // both.
    if (isRoot || keepSource) touch(e);
    putEntry(e);
    if (isRoot) root = e;
  }
  lockHolders_.insert(movedLocks.begin(), movedLocks.end());
  return root;
}

std::optional<OrgEntry> Organisation::moveEntry(const std::string& docid, const std::string& destParent,
                                                const std::string& name) {
  std::lock_guard<std::mutex> lock(mu_);
  return relocate(docid, destParent, name, false);
}

std::optional<OrgEntry> Organisation::copyEntry(const std::string& docid, const std::string& destParent,
                                                const std::string& name) {
  std::lock_guard<std::mutex> lock(mu_);
  return relocate(docid, destParent, name, true);
}

std::optional<OrgEntry> Organisation::renameEntry(const std::string& docid, const std::string& name) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = entries_.find(docid);
  if (it == entries_.end()) return std::nullopt;
  // Changes a copy, since putEntry needs the stored entry to have its old name still in order to
  // drop the old index key.
  OrgEntry e = it->second;
  e.name = name;
  touch(e);
  putEntry(e);
  return e;
}

// Numbers a taken name from 2, before the extension: "plan.docx" becomes "plan(2).docx", then
// "plan(3).docx". Only the last dot counts, so "a.tar.gz" gives "a.tar(2).gz". A leading dot
// starts no extension, nor does a dot in a folder's name: "v1.2" gives "v1.2(2)". The name is not
// reserved, so another thread may take it before the caller does.
std::string Organisation::freeName(const std::string& parentDocid, const std::string& name, bool isFolder) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (!childNamedLocked(parentDocid, name)) return name;
  const std::size_t dot = isFolder ? std::string::npos : name.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string stem = hasExtension ? name.substr(0, dot) : name;
  const std::string extension = hasExtension ? name.substr(dot) : std::string();
  for (int n = 2;; ++n) {
    std::string candidate = stem + "(" + std::to_string(n) + ")" + extension;
    if (!childNamedLocked(parentDocid, candidate)) return candidate;
  }
}

// Returns the entry whose lock stands in the way: the one asked about first, otherwise one below
// it, so a folder counts as locked while someone else holds a file inside. Locks on the folders
// above are not looked at.
std::optional<OrgEntry> Organisation::lockedByOther(const std::string& docid, const std::string& userId) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto own = lockHolders_.find(docid);
  if (own != lockHolders_.end() && own->second != userId) return copyOf(entries_, docid);
  for (const auto& [id, holder] : lockHolders_)
    if (holder != userId && isAtOrUnder(id, docid)) return copyOf(entries_, id);
  return std::nullopt;
}

bool Organisation::recycle(const std::string& docid) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!entries_.count(docid)) return false;
  for (const std::string& id : idsAtOrUnder(entries_, docid)) {
    auto it = entries_.find(id);
    // Copied before eraseEntry destroys it. The docid stays the key, so entriesUnder finds the
    // same subtree among the recycled entries.
    recycled_[id] = it->second;
    eraseEntry(it);
  }
  return true;
}

// Tags are set without touch, so the revision and modification time stay as they were.
bool Organisation::setTags(const std::string& docid, std::vector<std::string> tags) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = entries_.find(docid);
  if (it == entries_.end()) return false;
  it->second.tags = std::move(tags);
  return true;
}

std::optional<OrgEntry> Organisation::recycledEntry(const std::string& docid) const {
  std::lock_guard<std::mutex> lock(mu_);
  return copyOf(recycled_, docid);
}

std::vector<OrgEntry> Organisation::entriesUnder(const std::string& docid, bool recycled) const {
  std::lock_guard<std::mutex> lock(mu_);
  const Entries& from = recycled ? recycled_ : entries_;
  std::vector<OrgEntry> out;
  for (const std::string& id : idsAtOrUnder(from, docid))
    if (id != docid) out.push_back(from.at(id));
  return out;
}

// Goes by the docid's text alone, so it also answers for docids reserved, recycled or removed. The
// added "/" makes the match end at a whole path segment.
std::optional<OrgLibrary> Organisation::libraryHolding(const std::string& docid) const {
  std::lock_guard<std::mutex> lock(mu_);
  for (const auto& [id, lib] : libraries_)
    if (docid == id || docid.rfind(id + "/", 0) == 0) return lib;
  return std::nullopt;
}

std::optional<OrgUser> Organisation::userById(const std::string& id) const {
  std::lock_guard<std::mutex> lock(mu_);
  return copyOf(users_, id);
}

std::optional<OrgUser> Organisation::userByAccount(const std::string& account) const {
  std::lock_guard<std::mutex> lock(mu_);
  for (const auto& [id, u] : users_)
    if (u.account == account) return u;
  return std::nullopt;
}

std::vector<OrgUser> Organisation::users() const {
  std::lock_guard<std::mutex> lock(mu_);
  return valuesOf(users_);
}

std::vector<OrgDepartment> Organisation::departments() const {
  std::lock_guard<std::mutex> lock(mu_);
  return valuesOf(departments_);
}

std::optional<OrgLibrary> Organisation::library(const std::string& docid) const {
  std::lock_guard<std::mutex> lock(mu_);
  return copyOf(libraries_, docid);
}

std::vector<OrgLibrary> Organisation::libraries() const {
  std::lock_guard<std::mutex> lock(mu_);
  return valuesOf(libraries_);
}

std::vector<OrgLibrary> Organisation::librariesOf(const std::string& userId) const {
  std::vector<OrgLibrary> out;
  // Takes no lock here because libraries() does; the loop runs over the copy it returns.
  for (auto& l : libraries())
    if (l.ownerId == userId || std::find(l.memberIds.begin(), l.memberIds.end(), userId) != l.memberIds.end())
      out.push_back(l);
  return out;
}

// `change` runs with mu_ held, so it must not call back into this object. The revision and
// modification time move only if `change` sets them.
bool Organisation::updateEntry(const std::string& docid, const std::function<void(OrgEntry&)>& change) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = entries_.find(docid);
  if (it == entries_.end()) return false;
  // A copy changed, so that the index follows a new name or parent.
  OrgEntry e = it->second;
  change(e);
  // The docid is the map's key: were `change` allowed to alter it, putEntry would add a second
  // entry and leave the first in place.
  e.docid = docid;
  putEntry(e);
  return true;
}

// The record is changed in place under its old key, so `change` should leave the id alone, and it
// must not call this object's methods while mu_ is held.
bool Organisation::updateUser(const std::string& id, const std::function<void(OrgUser&)>& change) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = users_.find(id);
  if (it == users_.end()) return false;
  change(it->second);
  return true;
}

bool Organisation::updateLibrary(const std::string& docid, const std::function<void(OrgLibrary&)>& change) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = libraries_.find(docid);
  if (it == libraries_.end()) return false;
  change(it->second);
  return true;
}

std::optional<OrgEntry> Organisation::entry(const std::string& docid) const {
  std::lock_guard<std::mutex> lock(mu_);
  return copyOf(entries_, docid);
}

std::vector<OrgEntry> Organisation::children(const std::string& parentDocid) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<OrgEntry> out;
  if (auto p = childIndex_.find(parentDocid); p != childIndex_.end()) {
    out.reserve(p->second.size());
    // at() would throw on an index key without an entry, so it relies on putEntry and eraseEntry
    // keeping the two in step.
    for (const ChildKey& key : p->second) out.push_back(entries_.at(key.docid));
  }
  return out;
}

std::optional<OrgEntry> Organisation::childNamedLocked(const std::string& parentDocid, const std::string& name) const {
  auto p = childIndex_.find(parentDocid);
  if (p == childIndex_.end()) return std::nullopt;
  // A folder of the name comes before a file of it, as in children().
  for (const bool isFile : {false, true}) {
    // The key without a docid sorts ahead of the real ones of that name, so this lands on the
    // first of them, or on some later key if there are none, which is why kind and name are
    // compared again.
    auto it = p->second.lower_bound(ChildKey{isFile, name, {}});
    if (it != p->second.end() && it->isFile == isFile && it->name == name) return entries_.at(it->docid);
  }
  return std::nullopt;
}

std::optional<OrgEntry> Organisation::childNamed(const std::string& parentDocid, const std::string& name) const {
  std::lock_guard<std::mutex> lock(mu_);
  return childNamedLocked(parentDocid, name);
}

// Climbs from the entry to its library, putting each name in front: "readme.txt",
// "Documents/readme.txt", "Alice/Documents/readme.txt". A library's own docid gives its name; a
// missing link on the way up gives nothing.
std::optional<std::string> Organisation::namePathOf(const std::string& docid) const {
  std::lock_guard lock(mu_);
  std::string path;
  std::string at = docid;
  while (true) {
    if (auto lib = copyOf(libraries_, at)) return path.empty() ? lib->name : lib->name + "/" + path;
    auto e = copyOf(entries_, at);
    if (!e) return std::nullopt;
    path = path.empty() ? e->name : e->name + "/" + path;
    at = e->parentDocid;
  }
}

std::optional<OrgEntry> Organisation::entryAtNamePath(const std::string& namePath) const {
  std::vector<std::string> names;
  std::size_t start = 0;
  // `<=` lets a last, empty part through: "Alice/" splits into "Alice" and an empty name, and an
  // empty path into one empty name, which is turned away below.
  while (start <= namePath.size()) {
    std::size_t end = namePath.find('/', start);
    if (end == std::string::npos) end = namePath.size();
    names.push_back(namePath.substr(start, end - start));
    start = end + 1;
  }
  if (names.empty() || names.front().empty()) return std::nullopt;
  std::optional<OrgEntry> found;
  {
    // The lock covers this block only, since childNamed below takes it again for each step down.
    std::lock_guard lock(mu_);
    for (const auto& [id, lib] : libraries_) {
      if (lib.name != names.front()) continue;
      // Libraries are not entries, so a folder entry is made up to stand for this one. It is what
      // a path of just the library's name returns, and its docid starts the walk down.
      OrgEntry root;
      root.docid = lib.docid;
      root.name = lib.name;
      root.isFolder = true;
      root.creatorId = lib.ownerId;
      found = root;
      break;
    }
  }
  for (std::size_t i = 1; found && i < names.size(); ++i) found = childNamed(found->docid, names[i]);
  return found;
}

// Each call adds a token, and a user's earlier ones go on working until signed out one by one. The
// token holds only the user's id, so userForToken returns the user as last updated.
std::string Organisation::signIn(const std::string& userId) {
  std::lock_guard<std::mutex> lock(mu_);
  std::string token = nextHex();
  tokens_[token] = userId;
  return token;
}

std::optional<OrgUser> Organisation::userForToken(const std::string& tokenId) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto t = tokens_.find(tokenId);
  if (t == tokens_.end()) return std::nullopt;
  auto u = users_.find(t->second);
  if (u == users_.end()) return std::nullopt;
  return u->second;
}

void Organisation::signOut(const std::string& tokenId) {
  std::lock_guard<std::mutex> lock(mu_);
  tokens_.erase(tokenId);
}

}  // namespace corvane::test
