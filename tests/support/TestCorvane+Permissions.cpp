// The access-control service's permission, message and user calls, and the
// organisation's messages and withheld permissions behind them.
#include "tests/support/TestCorvane.h"

namespace corvane::test {

// Sets just these two fields; the rest keep the defaults of OrgMessage.
OrgMessage Organisation::addMessage(const std::string& userId, int type, bool isRead) {
  OrgMessage m;
  m.type = type;
  m.isRead = isRead;
  return addMessage(userId, m);
}

OrgMessage Organisation::addMessage(const std::string& userId, OrgMessage m) {
  std::lock_guard<std::mutex> lock(mu_);
  // An id, user or stamp already in the passed message is overwritten; the returned copy carries
  // the values actually stored.
  m.id = nextId("msg");
  m.userId = userId;
  // The first message gets stamp 1 and the third 3, counted over all users together. Stamps keep
  // rising only while messages are appended and never removed.
  m.stamp = static_cast<std::int64_t>(messages_.size()) + 1;
  messages_.push_back(m);
  return m;
}

// The bound is exclusive: 0 returns all of the user's messages, and passing the last stamp seen
// returns only newer ones.
std::vector<OrgMessage> Organisation::messagesOf(const std::string& userId, std::int64_t afterStamp) const {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<OrgMessage> found;
  for (const OrgMessage& m : messages_)
    if (m.userId == userId && m.stamp > afterStamp) found.push_back(m);
  return found;
}

void Organisation::withholdPermission(const std::string& userId, const std::string& docid, int permBits) {
  std::lock_guard<std::mutex> lock(mu_);
  // Bits add up over calls: withholding 1 and then 4 leaves 5. A first call starts from the 0 that
  // the map creates.
  withheld_[{userId, docid}] |= permBits;
}

// Permissions are granted unless withheld, so a pair with no record holds everything. One withheld
// bit is enough to refuse: with 5 withheld, asking for 2 succeeds, while 1 or 3 fails.
bool Organisation::holdsPermission(const std::string& userId, const std::string& docid, int permBits) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = withheld_.find({userId, docid});
  return it == withheld_.end() || (it->second & permBits) == 0;
}

void TestCorvane::addPermissionAndMessageResources() {
  Organisation& org = *org_;
  auto sessionUser = [&org](const ServerRequest& in, ServerResponse& out) { return sessionUserOf(org, in, out); };
  korp_->on("/perm1", "getsharedocconfig", [sessionUser](const ServerRequest& in, ServerResponse& out) {
    if (!sessionUser(in, out)) return;
    out.json(ns::Value(ns::Dictionary{{"enable_group_doc_inner_link_share", true},
                                      {"enable_group_doc_out_link_share", true},
                                      {"enable_user_doc_inner_link_share", true},
                                      {"enable_user_doc_out_link_share", true}}));
  });
  korp_->on("/perm1", "check", [&org, sessionUser](const ServerRequest& in, ServerResponse& out) {
    auto user = sessionUser(in, out);
    if (!user) return;
    const std::string docid = in.json["docid"].stringValue();
    // Checked before the entry, so a request without a numeric perm gets 400 even if its docid is
    // unknown.
    if (!in.json["perm"].isNumber()) return out.error(400, 400000, "perm missing");
    if (!org.entry(docid) && !org.library(docid)) return out.error(404, 404006, "entry not found");
    const int perm = static_cast<int>(in.json["perm"].integerValue());
    // A refusal is a normal answer with result 1, not an error status; 0 means that every asked
    // bit is held.
    out.json(ns::Value(ns::Dictionary{{"result", org.holdsPermission(user->id, docid, perm) ? 0 : 1}}));
  });
  korp_->on("/message", "get", [&org, sessionUser](const ServerRequest& in, ServerResponse& out) {
    auto user = sessionUser(in, out);
    if (!user) return;
    ns::Array msgs;
    // The client sends the highest stamp it has seen and gets only what came later.
    for (const OrgMessage& m : org.messagesOf(user->id, in.json["stamp"].integerValue())) {
      ns::Dictionary msg{{"id", m.id},
                         {"type", m.type},
                         {"isread", m.isRead ? 1 : 0},
                         {"stamp", static_cast<long long>(m.stamp)},
                         {"time", static_cast<long long>(m.time)},
                         {"sender", m.sender},
                         {"accessorname", m.accessorName},
                         {"accessortype", m.accessorType},
                         {"allowvalue", static_cast<long long>(m.allowValue)},
                         {"denyvalue", static_cast<long long>(m.denyValue)},
                         {"end", static_cast<long long>(m.end)},
                         {"url", m.url},
                         {"isdir", m.isDir ? 1 : 0}};
      // The two optional keys are left out when unset, instead of being sent as null or zero.
      if (m.dueDate) msg.set("duedate", static_cast<long long>(*m.dueDate));
      if (m.remindContent) msg.set("remindcontent", *m.remindContent);
      msgs.push_back(ns::Value(msg));
    }
    out.json(ns::Value(ns::Dictionary{{"msgs", msgs}}));
  });
  korp_->on("/user", "get", [&org, sessionUser](const ServerRequest& in, ServerResponse& out) {
    auto user = sessionUser(in, out);
    if (!user) return;
    out.json(ns::Value(userRecord(org, *user)));
  });
}

// Departments come out in the order of the user's own ids, and an id the organisation doesn't know
// is skipped.
ns::Dictionary TestCorvane::userRecord(const Organisation& org, const OrgUser& user) {
  ns::Array departments;
  // Fetched once, so every id is matched against the same list.
  const auto known = org.departments();
  for (const std::string& id : user.departmentIds) {
    for (const OrgDepartment& d : known)
      if (d.id == id) departments.push_back(ns::Value(ns::Dictionary{{"depid", d.id}, {"name", d.name}}));
  }
  return ns::Dictionary{{"userid", user.id},          {"account", user.account}, {"name", user.name},
                        {"mail", user.email},         {"usertype", user.userType},
                        {"directdepinfos", departments}, {"freezestatus", user.frozen}};
}

// Keeps the caller's id where addMessage would replace it. Ids must be unique across all users,
// and a taken one throws before anything is stored.
OrgMessage Organisation::addMessageWithId(const std::string& userId, OrgMessage m) {
  std::lock_guard<std::mutex> lock(mu_);
  // The search and the append share one lock, so no other thread can take the id in between.
  for (const OrgMessage& known : messages_)
    if (known.id == m.id) throw std::invalid_argument("message id taken: " + m.id);
  m.userId = userId;
  m.stamp = static_cast<std::int64_t>(messages_.size()) + 1;
  messages_.push_back(m);
  return m;
}

// Needs the account alice, and throws when called twice with the same id, because addMessageWithId
// refuses it.
void seedRoadMessage(Organisation& org, const std::string& id) {
  const auto alice = org.userByAccount("alice");
  if (!alice) throw std::invalid_argument("no user alice");
  OrgMessage m;
  m.id = id;
  m.type = 1;
  m.time = 1'700'000'000'000'000;
  m.sender = "Bob";
  m.accessorName = "alice";
  m.allowValue = 7;
  m.url = "Alice/Documents/readme.txt";
  org.addMessageWithId(alice->id, m);
}

// Adds a file to the organisation and returns its entry. A missing account and a missing folder
// throw the same exception, before anything is added.
OrgEntry seedRoadDocument(Organisation& org) {
  const auto alice = org.userByAccount("alice");
  const auto docs = org.entryAtNamePath("Alice/Documents");
  if (!alice || !docs) throw std::invalid_argument("no folder Alice/Documents");
  return org.addFile(docs->docid, "minutes.md", "# Minutes\n\nThe team met and agreed on the plan.\n", alice->id);
}

}  // namespace corvane::test
