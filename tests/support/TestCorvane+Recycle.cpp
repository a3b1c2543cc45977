// The recycle-bin and favourite calls, and the organisation's bin and
// favourites behind them.
#include <algorithm>
#include <chrono>

#include "tests/support/TestCorvane.h"

namespace corvane::test {

namespace {

// Whether a docid lies under another (at any depth).
bool liesUnder(const std::string& docid, const std::string& above) { return docid.rfind(above + "/", 0) == 0; }

}  // namespace

bool Organisation::recycle(const std::string& docid, std::int64_t deletedAt, const std::string& editor) {
  // The path is read first, while the entry still stands in the tree; the note is the only place
  // that keeps where it was deleted from.
  std::optional<std::string> path = namePathOf(docid);
  if (!recycle(docid)) return false;
  std::lock_guard<std::mutex> lock(mu_);
  // One note per recycled docid, for the top of the deleted subtree only; entries below it get
  // none. A path that could not be found is stored as empty text.
  binNotes_[docid] = BinNote{path.value_or(""), deletedAt, editor};
  return true;
}

// Gives the bin's view of one item: the entry, its deletion note and its library. Only the top of
// a deleted subtree counts as an item.
std::optional<OrgRecycled> Organisation::recycled(const std::string& docid) const {
  OrgRecycled r;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = recycled_.find(docid);
    // An entry whose parent is in the bin too went there inside that parent, so it is not an item
    // of its own. If folder F holding D was deleted, F is found and D gives nothing.
    if (it == recycled_.end() || recycled_.count(it->second.parentDocid)) return std::nullopt;
    r.entry = it->second;
    if (auto note = binNotes_.find(docid); note != binNotes_.end()) {
      r.path = note->second.path;
      r.deleted = note->second.deleted;
      r.editor = note->second.editor;
    }
  }
  if (auto lib = libraryHolding(docid)) r.libraryDocid = lib->docid;
  return r;
}

// Works in two passes: docids are gathered under the lock, then each is looked up through
// recycled(), which takes mu_ itself. Calling it inside the first block would lock the same
// std::mutex twice. An item that leaves the bin between the passes is left out.
std::vector<OrgRecycled> Organisation::recycledIn(const std::string& libraryDocid) const {
  std::vector<std::string> ids;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (const auto& [id, e] : recycled_)
      if (liesUnder(id, libraryDocid) && !recycled_.count(e.parentDocid)) ids.push_back(id);
  }
  std::vector<OrgRecycled> found;
  for (const std::string& id : ids)
    if (auto r = recycled(id)) found.push_back(*r);
  return found;
}

// Removes an item for good, with everything recycled under it. Something inside a deleted folder
// cannot be purged alone, by the same test as in recycled().
bool Organisation::purge(const std::string& docid) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = recycled_.find(docid);
  if (it == recycled_.end() || recycled_.count(it->second.parentDocid)) return false;
  for (const std::string& id : idsAtOrUnder(recycled_, docid)) recycled_.erase(id);
  binNotes_.erase(docid);
  return true;
}

// Moves an item and its subtree from the bin back among the live entries, the top one under the
// given name. The name is not checked here: the caller picks a free one with freeNameIn first.
std::optional<OrgEntry> Organisation::restore(const std::string& docid, const std::string& name) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = recycled_.find(docid);
  if (it == recycled_.end() || recycled_.count(it->second.parentDocid)) return std::nullopt;
  // A copy, because the loop below erases the element that the iterator points to.
  OrgEntry back = it->second;
  back.name = name;
  for (const std::string& id : idsAtOrUnder(recycled_, docid)) {
    auto e = recycled_.find(id);
    // Entries below the top go back unchanged. The top one waits until after the loop, since it
    // goes back with its new name.
    if (id != docid) putEntry(e->second);
    recycled_.erase(e);
  }
  binNotes_.erase(docid);
  putEntry(back);
  return back;
}

// Gives the name itself if no child of the folder has it, else the first free numbered one,
// counting from 2. With "report.txt" and "report(2).txt" taken, the answer is "report(3).txt".
// Nothing is reserved, so the answer holds only until the folder changes.
std::string Organisation::freeNameIn(const std::string& parentDocid, const std::string& name) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (!childNamedLocked(parentDocid, name)) return name;
  const std::size_t dot = name.rfind('.');
  // Only the last dot splits off an extension, and a leading dot does not: "a.tar.gz" becomes
  // "a.tar(2).gz", while ".profile" becomes ".profile(2)".
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string ext = stem.size() == name.size() ? std::string() : name.substr(dot);
  for (int n = 2;; ++n) {
    std::string candidate = stem + "(" + std::to_string(n) + ")" + ext;
    if (!childNamedLocked(parentDocid, candidate)) return candidate;
  }
}

// One number serves the whole organisation, whichever library a call asks about.
std::int64_t Organisation::retentionDays() const {
  std::lock_guard<std::mutex> lock(mu_);
  return retentionDays_;
}

void Organisation::setRetentionDays(std::int64_t days) {
  std::lock_guard<std::mutex> lock(mu_);
  retentionDays_ = days;
}

// Keeps the order of adding and holds a docid once per user, so adding it again changes nothing.
void Organisation::addFavourite(const std::string& userId, const std::string& docid) {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<std::string>& list = favourites_[userId];
  if (std::find(list.begin(), list.end(), docid) == list.end()) list.push_back(docid);
}

// True only if the docid was in the list. An unknown user gets an empty list on the way, which
// favouritesOf reports just like no list.
bool Organisation::removeFavourite(const std::string& userId, const std::string& docid) {
  std::lock_guard<std::mutex> lock(mu_);
  return std::erase(favourites_[userId], docid) > 0;
}

std::vector<std::string> Organisation::favouritesOf(const std::string& userId) const {
  std::lock_guard<std::mutex> lock(mu_);
  // Looked up with find, as operator[] would insert and so cannot be used in a const method.
  auto it = favourites_.find(userId);
  return it == favourites_.end() ? std::vector<std::string>{} : it->second;
}

namespace {

// Writes the 401 itself when the token in the query fits no user, so a handler that gets nothing
// back must return without writing to the answer again.
std::optional<OrgUser> recycleCallUser(const Organisation& org, const ServerRequest& in, ServerResponse& out) {
  auto user = org.userForToken(in.queryValue("tokenid"));
  if (!user) out.error(401, 401001, "invalid token");
  return user;
}

// "modified" carries the time of deletion and "editor" the user noted at deletion, not the entry's
// own values.
ns::Dictionary recycledInfo(const OrgRecycled& r) {
  return ns::Dictionary{{"docid", r.entry.docid}, {"name", r.entry.name},  {"size", r.entry.size()},
                        {"editor", r.editor},     {"modified", r.deleted}, {"path", r.path}};
}

// Microseconds since the epoch. A fixed time from the settings wins over the clock, which lets a
// test expect an exact "servertime".
std::int64_t recycleServerTime(const std::optional<std::int64_t>& fixed) {
  if (fixed) return *fixed;
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A bin's level: its library, which the user must have.
bool isUsersLibrary(const Organisation& org, const OrgUser& user, const std::string& docid) {
  // The docid must equal a library's own; a folder inside one of the user's libraries does not
  // pass.
  for (const OrgLibrary& lib : org.librariesOf(user.id))
    if (lib.docid == docid) return true;
  return false;
}

}  // namespace

// Registers the library listing on one service and the bin calls on the other, both over the same
// organisation. Handlers hold the organisation by reference, so it must outlive them, and the
// settings by copy, so later changes by the caller have no effect.
void TestCorvane::addRecycleResources(RecycleSettings settings) {
  Organisation& org = *org_;
  korp_->on("/managedoc", "get", [&org, settings](const ServerRequest& in, ServerResponse& out) {
    auto user = recycleCallUser(org, in, out);
    if (!user) return;
    ns::Array docinfos;
    for (const OrgLibrary& lib : org.librariesOf(user->id)) {
      docinfos.push_back(ns::Value(ns::Dictionary{{"docid", lib.docid},
                                                  {"docname", lib.name},
                                                  {"doctype", libraryKindText(lib.type)},
                                                  {"typename", libraryKindText(lib.type)},
                                                  {"otag", lib.docid},
                                                  {"size", -1}}));
    }
    std::size_t other = 0;
    for (const auto& [name, kind] : settings.otherEntries) {
      const std::string id = "gns://OTHER" + std::to_string(++other);
      docinfos.push_back(ns::Value(ns::Dictionary{
          {"docid", id}, {"docname", name}, {"doctype", kind}, {"typename", kind}, {"otag", id}, {"size", -1}}));
    }
    out.json(ns::Value(ns::Dictionary{{"docinfos", docinfos}}));
  });
  vlsp_->on("/recycle", "list", [&org, settings](const ServerRequest& in, ServerResponse& out) {
    auto user = recycleCallUser(org, in, out);
    if (!user) return;
    const std::string level = in.json["docid"].stringValue();
    if (!isUsersLibrary(org, *user, level)) return out.error(404, 404006, "no such recycle bin");
    std::vector<OrgRecycled> found = org.recycledIn(level);
    // Filters add up: an item stays only if its name contains every given text, with case
    // respected. "rep" and "txt" together keep "report.txt" and drop "report.doc".
    for (const ns::Value& filter : in.json["name"].array()) {
      const std::string part = filter.stringValue();
      std::erase_if(found, [&](const OrgRecycled& r) { return r.entry.name.find(part) == std::string::npos; });
    }
    // Any "by" other than "name" sorts by deletion time, and any "sort" other than "asc" sorts
    // downwards.
    const bool byName = in.json["by"].stringValue() == "name";
    const bool ascending = in.json["sort"].stringValue() == "asc";
    std::stable_sort(found.begin(), found.end(), [&](const OrgRecycled& a, const OrgRecycled& b) {
      const bool less = byName ? a.entry.name < b.entry.name : a.deleted < b.deleted;
      // Descending order swaps the operands instead of negating "less": a negation would be true
      // for equal items, which std::stable_sort does not allow. Ties keep the order they were
      // found in.
      const bool greater = byName ? b.entry.name < a.entry.name : b.deleted < a.deleted;
      return ascending ? less : greater;
    });
    // A negative start counts as 0. A negative limit means no limit, while 0 gives an empty page.
    const std::int64_t start = std::max<std::int64_t>(0, in.json["start"].integerValue());
    const std::int64_t limit = in.json["limit"].integerValue();
    ns::Array dirs, files;
    // The page is counted over folders and files together and split only afterwards. With five
    // items, start 1 and limit 2, the first is skipped, the next two are taken and the loop stops
    // at the fourth.
    std::int64_t index = 0, taken = 0;
    for (const OrgRecycled& r : found) {
      if (index++ < start) continue;
      if (limit >= 0 && taken >= limit) break;
      ++taken;
      (r.entry.isFolder ? dirs : files).push_back(ns::Value(recycledInfo(r)));
    }
    out.json(ns::Value(
        ns::Dictionary{{"dirs", dirs}, {"files", files}, {"servertime", recycleServerTime(settings.serverTime)}}));
  });
  vlsp_->on("/recycle", "delete", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!recycleCallUser(org, in, out)) return;
    if (!org.purge(in.json["docid"].stringValue())) return out.error(404, 404006, "not in the recycle bin");
    out.json(ns::Value(ns::Dictionary{}));
  });
  vlsp_->on("/recycle", "getretentiondays", [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = recycleCallUser(org, in, out);
    if (!user) return;
    // The docid serves only to check that the bin is one of the user's; the days do not depend on
    // it.
    if (!isUsersLibrary(org, *user, in.json["docid"].stringValue()))
      return out.error(404, 404006, "no such recycle bin");
    out.json(ns::Value(ns::Dictionary{{"days", org.retentionDays()}}));
  });
  // "ondup" 1 refuses a name that the former folder holds with 403039; 2
  // restores under a free name. A former folder that is gone is 403015.
  vlsp_->on("/recycle", "restore", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!recycleCallUser(org, in, out)) return;
    auto r = org.recycled(in.json["docid"].stringValue());
    if (!r) return out.error(404, 404006, "not in the recycle bin");
    const std::string parent = r->entry.parentDocid;
    auto folder = org.entry(parent);
    // The parent may be a library, which needs no entry, or a folder. This is tested before
    // "ondup", so a missing folder is reported even when "ondup" is invalid too.
    if (!org.library(parent) && !(folder && folder->isFolder)) return out.error(403, 403015, "former folder is gone");
    const std::int64_t ondup = in.json["ondup"].integerValue();
    if (ondup != 1 && ondup != 2) return out.error(400, 400002, "invalid parameter: ondup");
    // freeNameIn returns the name unchanged when it is free, so a different result is itself the
    // sign of a clash.
    std::string name = org.freeNameIn(parent, r->entry.name);
    if (name != r->entry.name && ondup == 1) return out.error(403, 403039, "name exists");
    org.restore(r->entry.docid, name);
    // Tells the caller the name actually used, for example "plan(2).doc" where "plan.doc" was
    // taken.
    out.json(ns::Value(ns::Dictionary{{"name", name}}));
  });
  vlsp_->on("/recycle", "getsuggestname", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!recycleCallUser(org, in, out)) return;
    auto r = org.recycled(in.json["docid"].stringValue());
    if (!r) return out.error(404, 404006, "not in the recycle bin");
    // Changes nothing; it offers the name that a restore with "ondup" 2 would use if the folder
    // stays as it is.
    out.json(ns::Value(ns::Dictionary{{"name", org.freeNameIn(r->entry.parentDocid, r->entry.name)}}));
  });
}

// Favourites are stored as bare docids, so names, paths and sizes are looked up at each call and
// follow later changes of the entry.
void TestCorvane::addFavoriteResources() {
  Organisation& org = *org_;
  vlsp_->on("/favorites", "list", [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = recycleCallUser(org, in, out);
    if (!user) return;
    ns::Array list;
    for (const std::string& docid : org.favouritesOf(user->id)) {
      auto e = org.entry(docid);
      auto path = org.namePathOf(docid);
      // A favourite whose entry or path cannot be found is left out of the answer but stays in the
      // user's list.
      if (!e || !path) continue;
      list.push_back(ns::Value(ns::Dictionary{{"docid", e->docid},
                                              {"name", e->name},
                                              {"path", "gns://" + *path},
                                              {"size", e->size()},
                                              {"create_time", e->modified},
                                              {"modified", e->modified}}));
    }
    out.json(ns::Value(list));
  });
  vlsp_->on("/favorites", "check", [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = recycleCallUser(org, in, out);
    if (!user) return;
    if (!in.json["docids"].isArray()) return out.error(400, 400002, "invalid parameter: docids");
    const std::vector<std::string> favourites = org.favouritesOf(user->id);
    ns::Array answer;
    // Gives one answer per docid asked, in the same order, repeats included. A docid that is no
    // favourite gives false, not an error.
    for (const ns::Value& id : in.json["docids"].array()) {
      const std::string docid = id.stringValue();
      const bool favorited = std::find(favourites.begin(), favourites.end(), docid) != favourites.end();
      answer.push_back(ns::Value(ns::Dictionary{{"docid", docid}, {"favorited", favorited}}));
    }
    out.json(ns::Value(answer));
  });
  vlsp_->on("/favorites", "add", [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = recycleCallUser(org, in, out);
    if (!user) return;
    const std::string docid = in.json["docid"].stringValue();
    // Existence is tested before permission, so an unknown docid gives 404 and not 403.
    if (!org.entry(docid)) return out.error(404, 404006, "entry not found");
    if (!org.holdsPermission(user->id, docid, 1)) return out.error(403, 403002, "no permission");
    org.addFavourite(user->id, docid);
    out.json(ns::Value(ns::Dictionary{}));
  });
  vlsp_->on("/favorites", "delete", [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = recycleCallUser(org, in, out);
    if (!user) return;
    // The result is ignored: removing something that is no favourite succeeds as well, and a docid
    // whose entry is gone can still be removed.
    org.removeFavourite(user->id, in.json["docid"].stringValue());
    out.json(ns::Value(ns::Dictionary{}));
  });
}

}  // namespace corvane::test
