// The sharing calls: external links on the file service; permission entries
// and owners on the access-control service; and the organisation's links,
// link template, permission entries and owners behind them.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "tests/support/ServerText.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

// ---- the organisation's side

std::optional<OrgLink> Organisation::link(const std::string& docid) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = links_.find(docid);
  if (it == links_.end()) return std::nullopt;
  return it->second;
}

// Fills in what the server decides, the link's id and its password, then stores the link and
// returns the completed copy. A link already held for the docid would be replaced, so the "open"
// call checks for one first.
OrgLink Organisation::openLink(OrgLink link) {
  std::lock_guard<std::mutex> lock(mu_);
  link.link = nextHex();
  // "open" here means that visitors need a password; templateRefusal reads it the same way.
  if (link.open) {
    // A password of the server's making: four digits, changing with every link.
    char digits[8];
    // The remainder keeps four digits and the format pads with zeros: a counter of 19 gives
    // 150461, so "0461". As 7919 shares no factor with 10000, the value repeats only after 10000
    // counter steps.
    std::snprintf(digits, sizeof digits, "%04llu", static_cast<unsigned long long>((counter_ * 7919) % 10000));
    link.password = digits;
  }
  links_[link.docid] = link;
  return link;
}

// Replaces the settings of an existing link but never its id. The caller's id and password are
// ignored in favour of the stored ones, so a changed link keeps its address.
bool Organisation::changeLink(const OrgLink& settings) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = links_.find(settings.docid);
  if (it == links_.end()) return false;
  OrgLink changed = settings;
  changed.link = it->second.link;
  changed.password = it->second.password;
  // A new password is made only when there is none yet; a link that stays "open" keeps its own.
  // Stepping the counter here keeps the next password from being the same.
  if (changed.open && changed.password.empty()) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04llu", static_cast<unsigned long long>((++counter_ * 7919) % 10000));
    changed.password = digits;
  }
  // Dropping the password means that switching "open" off and on again yields a new one.
  if (!changed.open) changed.password.clear();
  it->second = changed;
  return true;
}

bool Organisation::closeLink(const std::string& docid) {
  std::lock_guard<std::mutex> lock(mu_);
  return links_.erase(docid) > 0;
}

OrgLinkTemplate Organisation::linkTemplate() const {
  std::lock_guard<std::mutex> lock(mu_);
  return linkTemplate_;
}

void Organisation::setLinkTemplate(OrgLinkTemplate linkTemplate) {
  std::lock_guard<std::mutex> lock(mu_);
  linkTemplate_ = linkTemplate;
}

bool Organisation::sharingNeedsReview() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sharingNeedsReview_;
}

void Organisation::setSharingNeedsReview(bool on) {
  std::lock_guard<std::mutex> lock(mu_);
  sharingNeedsReview_ = on;
}

// Waiting visitors are kept per docid and kind of change, so a waiting permission change does not
// block a change of owners on the same entry.
std::set<std::string> Organisation::pendingReviews(const std::string& docid, ReviewedChange kind) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = pendingReviews_.find({docid, kind});
  return it == pendingReviews_.end() ? std::set<std::string>{} : it->second;
}

void Organisation::addPendingReviews(const std::string& docid, const std::set<std::string>& accessorids,
                                     ReviewedChange kind) {
  std::lock_guard<std::mutex> lock(mu_);
  // Adds to those already waiting and replaces none.
  pendingReviews_[{docid, kind}].insert(accessorids.begin(), accessorids.end());
}

// Gives only what was set on this very docid; unlike owners(), it does not climb to the folders
// above.
std::vector<OrgPermission> Organisation::permissions(const std::string& docid) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = permissions_.find(docid);
  return it == permissions_.end() ? std::vector<OrgPermission>{} : it->second;
}

bool Organisation::inheritsPermissions(const std::string& docid) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = inherits_.find(docid);
  // A docid for which nothing was ever set counts as inheriting.
  return it == inherits_.end() || it->second;
}

// Replaces the whole list. An empty one leaves the docid without entries of its own.
void Organisation::setPermissions(const std::string& docid, std::vector<OrgPermission> entries, bool inherit) {
  std::lock_guard<std::mutex> lock(mu_);
  permissions_[docid] = std::move(entries);
  inherits_[docid] = inherit;
}

// The nearest level with owners of its own decides, and levels are not merged. If folder F has
// owners and document D in it has none, D gets those of F with F as "inheritpath". Without a set
// list on the way up, the library's owner stands; an unknown docid gives nobody.
std::vector<OrgOwner> Organisation::owners(const std::string& docid) const {
  std::lock_guard<std::mutex> lock(mu_);
  // From the entry up through its folders to the library.
  std::string at = docid;
  while (true) {
    // Tested before the entry lookup, so a list set on the library itself counts too, ahead of the
    // library's own owner.
    if (auto own = owners_.find(at); own != owners_.end()) {
      std::vector<OrgOwner> found = own->second;
      for (OrgOwner& o : found)
        if (at != docid) o.inheritpath = at;
      return found;
    }
    auto e = entries_.find(at);
    // A library has no element in entries_, so the climb ends there, or at a docid that is
    // unknown.
    if (e == entries_.end()) break;
    at = e->second.parentDocid;
  }
  auto lib = libraries_.find(at);
  if (lib == libraries_.end()) return {};
  return {OrgOwner{lib->second.ownerId, lib->second.docid}};
}

void Organisation::setOwners(const std::string& docid, std::vector<OrgOwner> owners) {
  std::lock_guard<std::mutex> lock(mu_);
  // Erased, not stored empty: owners() would stop at an empty list and report nobody, whereas
  // without a list it climbs on to the inherited owners.
  if (owners.empty()) {
    owners_.erase(docid);
  } else {
    owners_[docid] = std::move(owners);
  }
}

// Inherited owners count, but the owner of a folder is not the owner of a document inside that has
// its own list. No lock is taken here, since owners() takes it.
bool Organisation::isOwner(const std::string& userId, const std::string& docid) const {
  for (const OrgOwner& o : owners(docid))
    if (o.userid == userId) return true;
  return false;
}

// Knows users and departments only. Any other type gives nothing, which makes knownAccessor refuse
// it in a permission write.
std::optional<std::string> Organisation::accessorName(const std::string& accessortype,
                                                      const std::string& accessorid) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (accessortype == "user") {
    if (auto u = users_.find(accessorid); u != users_.end()) return u->second.name;
  } else if (accessortype == "department") {
    if (auto d = departments_.find(accessorid); d != departments_.end()) return d->second.name;
  }
  return std::nullopt;
}

// ---- the services' side

namespace {

// The entry or library a call names, or the error already written.
bool sharedEntryExists(const Organisation& org, const std::string& docid, ServerResponse& out) {
  // Libraries can be shared as well as entries. On false the 404 is written and the handler must
  // just return.
  if (org.entry(docid) || org.library(docid)) return true;
  out.error(404, 404006, "entry not found");
  return false;
}

bool isSharedFolder(const Organisation& org, const std::string& docid) {
  auto e = org.entry(docid);
  // No entry means a library, as callers run sharedEntryExists first; a library is treated as a
  // folder.
  return !e || e->isFolder;
}

std::int64_t nowMicroseconds() {
  // The server's own date: the real one.
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

ns::Dictionary linkDetail(const OrgLink& link) {
  ns::Dictionary d{{"link", link.link},
                   {"open", link.open},
                   {"password", link.password},
                   {"perm", static_cast<long long>(link.perm)},
                   {"endtime", static_cast<long long>(link.endtime)},
                   {"limittimes", static_cast<long long>(link.limittimes)}};
  // The watermark settings are kept as JSON text and parsed back for the answer; the key is left
  // out when there are none.
  if (!link.watermarkconfig.empty()) d.set("watermarkconfig", text::parseJSON(link.watermarkconfig));
  return d;
}

// Why the template refuses the link, or nothing.
std::optional<std::pair<long, const char*>> templateRefusal(const OrgLinkTemplate& t, const OrgLink& link,
                                                            bool folder) {
  // Folders may use three permission bits and documents two, less what the template withholds.
  // With allowperm 7 a perm of 5 passes on a folder, but on a document 7 & 3 leaves 3, and the bit
  // of value 4 is refused.
  const std::int64_t allowed = t.allowperm & (folder ? 7 : 3);
  if (link.perm & ~allowed) return std::pair{403148L, "permission beyond the template"};
  if (t.limitexpiredays) {
    // Times are in microseconds, so a limit of 30 days adds 2592000000000. The LL factors keep the
    // product in 64 bits. An endtime of -1 stands for no end, which no limit of days can accept.
    const std::int64_t latest = nowMicroseconds() + t.allowexpiredays * 86400LL * 1000000LL;
    if (link.endtime == -1 || link.endtime > latest) return std::pair{403149L, "validity beyond the template"};
  }
  // A limittimes of -1 means no limit on opens and is refused only if the template demands one.
  // The cap is separate: with allowaccesstimes 10, a count of 10 passes, 11 is refused, and -1
  // gets past this second test. A negative cap is no cap.
  if (t.limitaccesstimes && link.limittimes == -1) return std::pair{403150L, "an open-count limit is required"};
  if (t.allowaccesstimes >= 0 && link.limittimes > t.allowaccesstimes)
    return std::pair{403150L, "open count beyond the template"};
  if (t.accesspassword && !link.open) return std::pair{403151L, "an access password is required"};
  return std::nullopt;
}

bool isInteger(const ns::Value& v) { return v.isInteger(); }

// A visitor of a permission entry the organisation knows.
bool knownAccessor(const Organisation& org, const ns::Value& entry) {
  // The types are tested first, so that string() is called only on strings.
  return entry["accessorid"].isString() && entry["accessortype"].isString() &&
         org.accessorName(entry["accessortype"].string(), entry["accessorid"].string()).has_value();
}

// The part both forms share. The visitor's name is looked up at the time of the answer and is
// empty for one who is no longer known.
ns::Dictionary permissionCommon(const Organisation& org, const OrgPermission& p) {
  return ns::Dictionary{{"accessorid", p.accessorid},
                        {"accessortype", p.accessortype},
                        {"accessorname", org.accessorName(p.accessortype, p.accessorid).value_or("")},
                        {"endtime", static_cast<long long>(p.endtime)},
                        {"inheritpath", p.inheritpath}};
}

// "perminfos" of "/perm2": one entry per visitor.
ns::Array newFormEntries(const Organisation& org, const std::vector<OrgPermission>& entries) {
  ns::Array out;
  for (const OrgPermission& p : entries) {
    ns::Dictionary d = permissionCommon(org, p);
    d.set("allowvalue", static_cast<long long>(p.allowvalue));
    d.set("denyvalue", static_cast<long long>(p.denyvalue));
    out.push_back(ns::Value(d));
  }
  return out;
}

// "perminfos" of "/perm1": one entry per allowed and per denied value.
ns::Array oldFormEntries(const Organisation& org, const std::vector<OrgPermission>& entries) {
  ns::Array out;
  for (const OrgPermission& p : entries) {
    for (bool allowed : {true, false}) {
      const std::int64_t value = allowed ? p.allowvalue : p.denyvalue;
      // A value of zero makes no item. Allow 3 with deny 4 gives two items, allow 3 alone gives
      // one, and an entry with both at zero does not show in this form.
      if (value <= 0) continue;
      ns::Dictionary d = permissionCommon(org, p);
      d.set("isallowed", allowed ? 1 : 0);
      d.set("permvalue", static_cast<long long>(value));
      out.push_back(ns::Value(d));
    }
  }
  return out;
}

// The entries of a "/perm2" write; nothing for a visitor the organisation
// does not know or a value of the wrong type.
std::optional<std::vector<OrgPermission>> newFormWrite(const Organisation& org, const ns::Value& list) {
  // All or nothing: one bad item gives up the whole write, and since callers store only a returned
  // list, the old entries then stay. An empty list is valid and clears the permissions.
  std::vector<OrgPermission> entries;
  for (const ns::Value& e : list.array()) {
    if (!knownAccessor(org, e) || !isInteger(e["allowvalue"]) || !isInteger(e["denyvalue"]) ||
        !isInteger(e["endtime"]) || !e["inheritpath"].isString())
      return std::nullopt;
    // Filled by position, so the order must match the members of OrgPermission.
    entries.push_back({e["accessorid"].string(), e["accessortype"].string(), e["allowvalue"].integerValue(),
                       e["denyvalue"].integerValue(), e["endtime"].integerValue(), e["inheritpath"].string()});
  }
  return entries;
}

// The entries of a "/perm1" write: a visitor's allowed and denied values at
// one inheritance path make one entry.
std::optional<std::vector<OrgPermission>> oldFormWrite(const Organisation& org, const ns::Value& list) {
  // The reverse of oldFormEntries: several items fold into one entry, so both forms of the call
  // work on the same stored list. As in newFormWrite, one bad item refuses everything.
  std::vector<OrgPermission> entries;
  for (const ns::Value& e : list.array()) {
    if (!knownAccessor(org, e) || !e["isallowed"].isBool() || !isInteger(e["permvalue"]) ||
        !isInteger(e["endtime"]) || !e["inheritpath"].isString())
      return std::nullopt;
    // Searched anew for each item, because push_back may move the entries and leave an older
    // pointer dangling.
    OrgPermission* same = nullptr;
    for (OrgPermission& p : entries)
      if (p.accessorid == e["accessorid"].string() && p.accessortype == e["accessortype"].string() &&
          p.inheritpath == e["inheritpath"].string())
        same = &p;
    if (!same) {
      // Starts with both values at 0, ready for the bits added below. The first item of a visitor
      // at a path sets the end time of the entry.
      entries.push_back({e["accessorid"].string(), e["accessortype"].string(), 0, 0, e["endtime"].integerValue(),
                         e["inheritpath"].string()});
      same = &entries.back();
    }
    (e["isallowed"].boolValue() ? same->allowvalue : same->denyvalue) |= e["permvalue"].integerValue();
  }
  return entries;
}

// The visitors whose access a write changes: entries added, changed or
// dropped, by visitor and inheritance path.
std::set<std::string> changedAccessors(const std::vector<OrgPermission>& before,
                                       const std::vector<OrgPermission>& after) {
  // Two measures: "same" tells whether two entries concern the same visitor at the same path,
  // "equal" whether their values and end time agree too.
  auto same = [](const OrgPermission& a, const OrgPermission& b) {
    return a.accessorid == b.accessorid && a.accessortype == b.accessortype && a.inheritpath == b.inheritpath;
  };
  auto equal = [&](const OrgPermission& a, const OrgPermission& b) {
    return same(a, b) && a.allowvalue == b.allowvalue && a.denyvalue == b.denyvalue && a.endtime == b.endtime;
  };
  std::set<std::string> changed;
  // The first pass finds new and changed entries, so the second needs only "same" to find dropped
  // ones. If A goes from allow 1 to 3, B is dropped and C stays, the result is A and B.
  for (const OrgPermission& p : after)
    if (std::none_of(before.begin(), before.end(), [&](const OrgPermission& b) { return equal(p, b); }))
      changed.insert(p.accessorid);
  for (const OrgPermission& b : before)
    if (std::none_of(after.begin(), after.end(), [&](const OrgPermission& p) { return same(p, b); }))
      changed.insert(b.accessorid);
  return changed;
}

// Compares by user id alone, so moving an owner to another inheritance path is no change. Callers
// pass the effective owners as "before": writing the inherited owners out on the entry itself
// gives an empty set.
std::set<std::string> changedOwners(const std::vector<OrgOwner>& before, const std::vector<OrgOwner>& after) {
  auto has = [](const std::vector<OrgOwner>& list, const std::string& id) {
    return std::any_of(list.begin(), list.end(), [&](const OrgOwner& o) { return o.userid == id; });
  };
  std::set<std::string> changed;
  for (const OrgOwner& o : after)
    if (!has(before, o.userid)) changed.insert(o.userid);
  for (const OrgOwner& o : before)
    if (!has(after, o.userid)) changed.insert(o.userid);
  return changed;
}

// A change under review: refused with 403105 naming the visitors that wait
// for the auditor already, else recorded as waiting ("result" 1).
void answerUnderReview(Organisation& org, const std::string& docid, Organisation::ReviewedChange kind,
                       const std::set<std::string>& changed, ServerResponse& out) {
  // A single waiting visitor refuses the whole write, and then nothing is recorded, not even for
  // the others. Otherwise only the visitors' ids are recorded: the permissions or owners
  // themselves stay as they were.
  const std::set<std::string> pending = org.pendingReviews(docid, kind);
  ns::Array conflicts;
  for (const std::string& id : changed)
    if (pending.count(id)) conflicts.push_back(id);
  if (!conflicts.empty())
    return out.error(403, 403105, "an application for the same access is awaiting review",
                     ns::Value(ns::Dictionary{{"conflicts", ns::Dictionary{{"accessorids", conflicts}}}}));
  org.addPendingReviews(docid, changed, kind);
  out.json(ns::Value(ns::Dictionary{{"result", 1}}));
}

}  // namespace

std::optional<OrgUser> TestCorvane::sessionUserOf(const Organisation& org, const ServerRequest& in,
                                                  ServerResponse& out) {
  // Turns the token in the query into a user, or writes the 401. Handlers must return at once on
  // nothing, or they would answer a second time.
  auto user = org.userForToken(in.queryValue("tokenid"));
  if (!user) out.error(401, 401001, "invalid token");
  return user;
}

// Registers the link calls on one service and the permission and owner calls on the other. Each
// handler checks in turn and stops at the first failure, which decides the error a test sees.
// Changes under review come last, after the checks. The organisation is captured by reference and
// must outlive the handlers.
void TestCorvane::addSharingResources() {
  Organisation& org = *org_;
  vlsp_->on("/link", "getdetail", [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = TestCorvane::sessionUserOf(org, in, out);
    if (!user) return;
    const std::string docid = in.json["docid"].stringValue();
    if (!sharedEntryExists(org, docid, out)) return;
    if (!org.isOwner(user->id, docid)) return out.error(403, 403002, "not an owner of the entry");
    auto link = org.link(docid);
    // An entry without a link gives an empty dictionary and not an error, unlike the calls that
    // change a link.
    out.json(ns::Value(link ? linkDetail(*link) : ns::Dictionary{}));
  });
  vlsp_->on("/link", "open", [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = TestCorvane::sessionUserOf(org, in, out);
    if (!user) return;
    const ns::Value& body = in.json;
    const ns::Value& watermark = body["watermarkconfig"];
    // Types are checked before anything is looked up, so a malformed body gives 400 even for an
    // unknown docid. The watermark may be absent, but if given must be a dictionary.
    if (!body["open"].isBool() || !isInteger(body["perm"]) || !isInteger(body["endtime"]) ||
        !isInteger(body["limittimes"]) || !(watermark.isNil() || watermark.isDictionary()))
      return out.error(400, 400000, "invalid parameter");
    const std::string docid = body["docid"].stringValue();
    if (!sharedEntryExists(org, docid, out)) return;
    if (!org.isOwner(user->id, docid)) return out.error(403, 403002, "not an owner of the entry");
    // Keeps openLink from replacing a link, which would give the entry a new id.
    if (org.link(docid)) return out.error(403, 403013, "the external link exists already");
    OrgLink link;
    link.docid = docid;
    link.open = body["open"].boolValue();
    link.perm = body["perm"].integerValue();
    link.endtime = body["endtime"].integerValue();
    link.limittimes = body["limittimes"].integerValue();
    if (watermark.isDictionary()) link.watermarkconfig = text::toJSON(watermark);
    // Comes before the review test, so a link the template forbids is refused at once and never
    // answered as waiting.
    if (auto refusal = templateRefusal(org.linkTemplate(), link, isSharedFolder(org, docid)))
      return out.error(403, refusal->first, refusal->second);
    // Under review the link is not opened, and "result" 1 comes without any link details.
    if (org.sharingNeedsReview()) return out.json(ns::Value(ns::Dictionary{{"result", 1}}));
    // The answer is built from the returned copy, which has the id and password that the local
    // link lacks.
    ns::Dictionary answer = linkDetail(org.openLink(link));
    answer.set("result", 0);
    out.json(ns::Value(answer));
  });

  // Changes of an open link: all its settings, its permission, its end, or
  // switching it off (an empty answer). No link is 404008.
  for (const char* method : {"set", "setperm", "settime", "close"}) {
    // Copied into each handler, so that one body serves four calls and branches on the name.
    const std::string op = method;
    vlsp_->on("/link", method, [&org, op](const ServerRequest& in, ServerResponse& out) {
      auto user = TestCorvane::sessionUserOf(org, in, out);
      if (!user) return;
      const ns::Value& body = in.json;
      const ns::Value& watermark = body["watermarkconfig"];
      // Each call must supply only the fields it uses: "setperm" needs no end time, and "close"
      // passes with none of them.
      const bool typesFit =
          (op != "set" || (body["open"].isBool() && isInteger(body["perm"]) && isInteger(body["endtime"]) &&
                           isInteger(body["limittimes"]) && (watermark.isNil() || watermark.isDictionary()))) &&
          (op != "setperm" || isInteger(body["perm"])) && (op != "settime" || isInteger(body["endtime"]));
      if (!typesFit) return out.error(400, 400000, "invalid parameter");
      const std::string docid = body["docid"].stringValue();
      if (!sharedEntryExists(org, docid, out)) return;
      if (!org.isOwner(user->id, docid)) return out.error(403, 403002, "not an owner of the entry");
      // A copy: the edits below reach the organisation only through changeLink, so a refusal or a
      // review leaves the stored link untouched.
      auto link = org.link(docid);
      if (!link) return out.error(404, 404008, "the external link does not exist");
      // Handled before the template test, so a link that no longer fits the template can still be
      // closed.
      if (op == "close") {
        if (org.sharingNeedsReview()) return out.json(ns::Value(ns::Dictionary{{"result", 1}}));
        org.closeLink(docid);
        out.status = 200;
        return;
      }
      if (op == "set") {
        link->open = body["open"].boolValue();
        link->limittimes = body["limittimes"].integerValue();
        // "set" replaces all settings, so leaving out the watermark removes it.
        link->watermarkconfig = watermark.isDictionary() ? text::toJSON(watermark) : std::string();
      }
      // Fields that the call does not set keep their stored values: "settime" leaves the
      // permission alone and "setperm" the end time.
      if (op == "set" || op == "setperm") link->perm = body["perm"].integerValue();
      if (op == "set" || op == "settime") link->endtime = body["endtime"].integerValue();
      // The whole link is tested, not just the changed field. If the template was tightened since,
      // a "setperm" can fail because of the link's old end time.
      if (auto refusal = templateRefusal(org.linkTemplate(), *link, isSharedFolder(org, docid)))
        return out.error(403, refusal->first, refusal->second);
      if (org.sharingNeedsReview()) return out.json(ns::Value(ns::Dictionary{{"result", 1}}));
      org.changeLink(*link);
      // Read back from the organisation, since changeLink may have made or cleared the password
      // and the local copy does not show it.
      ns::Dictionary answer = linkDetail(*org.link(docid));
      answer.set("result", 0);
      out.json(ns::Value(answer));
    });
  }

  // Both resources read and write the same stored entries, so what is set in one form can be read
  // in the other.
  for (const char* resource : {"/perm2", "/perm1"}) {
    // Compared as std::string, because == on two char pointers would compare addresses.
    const bool newForm = std::string(resource) == "/perm2";
    korp_->on(resource, "get", [&org, newForm](const ServerRequest& in, ServerResponse& out) {
      auto user = TestCorvane::sessionUserOf(org, in, out);
      if (!user) return;
      const std::string docid = in.json["docid"].stringValue();
      if (!sharedEntryExists(org, docid, out)) return;
      // Reading asks for a permission on the entry, while writing below asks for ownership.
      if (!org.holdsPermission(user->id, docid, 1)) return out.error(403, 403002, "no permission");
      const std::vector<OrgPermission> entries = org.permissions(docid);
      if (!newForm) return out.json(ns::Value(ns::Dictionary{{"perminfos", oldFormEntries(org, entries)}}));
      out.json(ns::Value(
          ns::Dictionary{{"perminfos", newFormEntries(org, entries)}, {"inherit", org.inheritsPermissions(docid)}}));
    });
    korp_->on(resource, "set", [&org, newForm](const ServerRequest& in, ServerResponse& out) {
      auto user = TestCorvane::sessionUserOf(org, in, out);
      if (!user) return;
      const std::string docid = in.json["docid"].stringValue();
      if (!sharedEntryExists(org, docid, out)) return;
      if (!org.isOwner(user->id, docid)) return out.error(403, 403003, "only an owner may set permissions");
      // The two forms also differ in the key that holds the list when writing.
      auto entries = newForm ? newFormWrite(org, in.json["perminfos"]) : oldFormWrite(org, in.json["permconfigs"]);
      if (!entries || (newForm && !in.json["inherit"].isBool())) return out.error(400, 400000, "invalid parameter");
      // Compared with the stored entries, so only visitors whose access would change can conflict
      // or start waiting.
      if (org.sharingNeedsReview())
        return answerUnderReview(org, docid, Organisation::ReviewedChange::Permissions,
                                 changedAccessors(org.permissions(docid), *entries), out);
      // The old form has no "inherit" field, so such a write keeps the current setting.
      org.setPermissions(docid, std::move(*entries),
                         newForm ? in.json["inherit"].boolValue() : org.inheritsPermissions(docid));
      out.json(ns::Value(ns::Dictionary{{"result", 0}}));
    });
  }

  korp_->on("/owner", "set", [&org](const ServerRequest& in, ServerResponse& out) {
    auto user = TestCorvane::sessionUserOf(org, in, out);
    if (!user) return;
    const std::string docid = in.json["docid"].stringValue();
    if (!sharedEntryExists(org, docid, out)) return;
    if (!org.isOwner(user->id, docid)) return out.error(403, 403003, "only an owner may set owners");
    std::vector<OrgOwner> owners;
    for (const ns::Value& e : in.json["userconfigs"].array()) {
      // One unknown user refuses the whole list, since nothing is stored before the loop is
      // through.
      if (!e["userid"].isString() || !e["inheritpath"].isString() || !org.userById(e["userid"].string()))
        return out.error(400, 400000, "invalid parameter");
      owners.push_back({e["userid"].string(), e["inheritpath"].string()});
    }
    if (org.sharingNeedsReview())
      return answerUnderReview(org, docid, Organisation::ReviewedChange::Owners,
                               changedOwners(org.owners(docid), owners), out);
    // An empty list is accepted and removes the entry's own owners, after which those from above
    // apply again.
    org.setOwners(docid, std::move(owners));
    out.json(ns::Value(ns::Dictionary{{"result", 0}}));
  });

  answerVisitorCalls();
  answerHostInfo();
}

}  // namespace corvane::test
