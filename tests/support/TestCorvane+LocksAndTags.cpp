// The lock, watermark-settings and tag calls, and the organisation's locks,
// tags and watermark settings behind them.
#include <algorithm>

#include "platform/foundation/JSON.h"
#include "tests/support/TestCorvane.h"

namespace corvane::test {

std::optional<std::string> Organisation::lockHolder(const std::string& docid) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (auto it = lockHolders_.find(docid); it != lockHolders_.end()) return it->second;
  return std::nullopt;
}

void Organisation::setLockHolder(const std::string& docid, std::optional<std::string> userId) {
  std::lock_guard<std::mutex> lock(mu_);
  if (userId) {
    lockHolders_[docid] = *userId;
  } else {
    lockHolders_.erase(docid);
  }
}

bool Organisation::holdsLockWithin(const std::string& docid) const {
  std::lock_guard<std::mutex> lock(mu_);
  for (const auto& [locked, holder] : lockHolders_)
    if (locked == docid || locked.starts_with(docid + "/")) return true;
  return false;
}

std::vector<std::string> Organisation::tags(const std::string& docid) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (auto it = entries_.find(docid); it != entries_.end()) return it->second.tags;
  return {};
}

std::vector<std::string> Organisation::allTags() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::set<std::string> all;
  for (const auto& [docid, entry] : entries_) all.insert(entry.tags.begin(), entry.tags.end());
  return {all.begin(), all.end()};
}

void Organisation::setClassifiedAboveUsers(const std::string& docid) {
  std::lock_guard<std::mutex> lock(mu_);
  classified_.insert(docid);
}

bool Organisation::isClassifiedAboveUsers(const std::string& docid) const {
  std::lock_guard<std::mutex> lock(mu_);
  return classified_.contains(docid);
}

std::optional<ns::Dictionary> Organisation::watermarkSettings(const std::string& docid) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (auto it = watermarkSettings_.find(docid); it != watermarkSettings_.end()) return it->second;
  return std::nullopt;
}

void Organisation::setWatermarkSettings(const std::string& docid, ns::Dictionary settings) {
  std::lock_guard<std::mutex> lock(mu_);
  watermarkSettings_[docid] = std::move(settings);
}

std::int64_t Organisation::watermarkType(const std::string& docid) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (auto it = watermarkTypes_.find(docid); it != watermarkTypes_.end()) return it->second;
  return 0;
}

void Organisation::setWatermarkType(const std::string& docid, std::int64_t type) {
  std::lock_guard<std::mutex> lock(mu_);
  watermarkTypes_[docid] = type;
}

namespace {

std::string jsonTextOf(const ns::Dictionary& object) {
  auto data = ns::JSONSerialization::dataWithJSONObject_options_error(ns::Value(object), 0);
  return data ? std::string(data->begin(), data->end()) : std::string("{}");
}

bool holdsForbiddenTagCharacter(const std::string& tag) {
  return tag.find_first_of("#\\/:*?\"<>|") != std::string::npos;
}

}  // namespace

void TestCorvane::addLockAndTagResources(LockAndTagSettings settings) {
  Organisation& org = *org_;
  // The signed-in user and the entry the body names, or the error already
  // written.
  auto entryCall = [&org](const ServerRequest& in, ServerResponse& out) -> std::optional<std::pair<OrgUser, OrgEntry>> {
    auto user = org.userForToken(in.queryValue("tokenid"));
    if (!user) {
      out.error(401, 401001, "invalid token");
      return std::nullopt;
    }
    auto entry = org.entry(in.json["docid"].stringValue());
    if (!entry) {
      out.error(404, 404006, "entry not found");
      return std::nullopt;
    }
    return std::make_pair(*user, *entry);
  };
  auto mayChange = [&org](const std::pair<OrgUser, OrgEntry>& call, ServerResponse& out) {
    if (!org.holdsPermission(call.first.id, call.second.docid, kModifyBit)) {
      out.error(403, 403002, "no permission to modify");
      return false;
    }
    return true;
  };

  korp_->on("/autolock", "trylock", [&org, entryCall, mayChange, settings](const ServerRequest& in, ServerResponse& out) {
    auto call = entryCall(in, out);
    if (!call || !mayChange(*call, out)) return;
    const bool force = in.json["force"].boolValue() && !settings.forceIgnored;
    const std::string& docid = call->second.docid;
    auto holder = org.lockHolder(docid);
    if (holder && *holder != call->first.id) {
      if (!force) {
        out.json(ns::Value(ns::Dictionary{{"issucceed", false}, {"lokerid", *holder}}));
        return;
      }
      if (!settings.takeOverSupported) return out.error(501, 501002, "take-over is not supported");
      if (!org.isOwner(call->first.id, docid)) return out.error(403, 403002, "not the file's owner");
    }
    org.setLockHolder(docid, call->first.id);
    out.json(ns::Value(ns::Dictionary{{"issucceed", true}, {"lokerid", call->first.id}}));
  });
  korp_->on("/autolock", "getlockinfo", [&org, entryCall](const ServerRequest& in, ServerResponse& out) {
    auto call = entryCall(in, out);
    if (!call) return;
    ns::Dictionary answer{{"islocked", false}};
    if (auto holder = org.lockHolder(call->second.docid)) {
      auto user = org.userById(*holder);
      answer = ns::Dictionary{{"islocked", true}, {"lockerid", *holder}, {"lockername", user ? user->name : *holder}};
    }
    out.json(ns::Value(answer));
  });
  korp_->on("/autolock", "getdirlockinfo", [&org, settings](const ServerRequest& in, ServerResponse& out) {
    if (!org.userForToken(in.queryValue("tokenid"))) return out.error(401, 401001, "invalid token");
    if (!settings.folderLockQuerySupported) return out.error(501, 501002, "not supported");
    const std::string docid = in.json["docid"].stringValue();
    if (!org.entry(docid) && !org.library(docid)) return out.error(404, 404006, "entry not found");
    out.json(ns::Value(ns::Dictionary{{"islocked", org.holdsLockWithin(docid)}}));
  });
  korp_->on("/autolock", "unlock", [&org, entryCall](const ServerRequest& in, ServerResponse& out) {
    auto call = entryCall(in, out);
    if (!call) return;
    auto holder = org.lockHolder(call->second.docid);
    if (!holder) return out.error(403, 403032, "the file is not locked");
    if (*holder != call->first.id && !org.isOwner(call->first.id, call->second.docid))
      return out.error(403, 403033, "only the owner or the locker may unlock");
    org.setLockHolder(call->second.docid, std::nullopt);
    out.json(ns::Value(ns::Dictionary{}));
  });

  auto settingsOf = [&org](const std::string& docid) {
    return org.watermarkSettings(docid).value_or(defaultDocWatermarkConfig());
  };
  for (const char* resource : {"/file", "/dir"}) {
    vlsp_->on(resource, "getwatermarkconfig", [&org, entryCall, settingsOf](const ServerRequest& in, ServerResponse& out) {
      auto call = entryCall(in, out);
      if (!call) return;
      if (!org.isOwner(call->first.id, call->second.docid)) return out.error(403, 403002, "not an owner");
      out.json(ns::Value(ns::Dictionary{{"watermarkconfig", jsonTextOf(settingsOf(call->second.docid))}}));
    });
    vlsp_->on(resource, "setwatermarkconfig", [&org, entryCall](const ServerRequest& in, ServerResponse& out) {
      auto call = entryCall(in, out);
      if (!call) return;
      if (!org.isOwner(call->first.id, call->second.docid)) return out.error(403, 403002, "not an owner");
      org.setWatermarkSettings(call->second.docid, in.json["watermarkconfig"].dictionary());
      out.text("", "application/json");
    });
  }
  vlsp_->on("/dir", "checkwatermark", [&org, entryCall, settingsOf](const ServerRequest& in, ServerResponse& out) {
    auto call = entryCall(in, out);
    if (!call) return;
    out.json(ns::Value(ns::Dictionary{{"watermarktype", org.watermarkType(call->second.docid)},
                                      {"watermarkconfig", jsonTextOf(settingsOf(call->second.docid))}}));
  });

  // The entry when the user may change its tags, or the error already written.
  auto tagCall = [&org, entryCall, mayChange](const ServerRequest& in, ServerResponse& out) -> std::optional<OrgEntry> {
    auto call = entryCall(in, out);
    if (!call || !mayChange(*call, out)) return std::nullopt;
    if (org.isClassifiedAboveUsers(call->second.docid)) {
      out.error(403, 403065, "classification above the user's");
      return std::nullopt;
    }
    return call->second;
  };
  auto limitReached = [settings](const OrgEntry& entry, ServerResponse& out) {
    out.error(403, 403092, "tag limit reached", {},
              "tags of (" + entry.docid + ") reached the limit (" + std::to_string(settings.tagLimit) + ")");
  };
  for (const char* resource : {"/file", "/dir"}) {
    vlsp_->on(resource, "deletetag", [&org, tagCall](const ServerRequest& in, ServerResponse& out) {
      auto entry = tagCall(in, out);
      if (!entry) return;
      std::vector<std::string> tags = org.tags(entry->docid);
      std::erase(tags, in.json["tag"].stringValue());
      org.setTags(entry->docid, tags);
      out.json(ns::Value(ns::Dictionary{}));
    });
    vlsp_->on(resource, "addtag", [&org, tagCall, limitReached, settings](const ServerRequest& in, ServerResponse& out) {
      auto entry = tagCall(in, out);
      if (!entry) return;
      const std::string tag = in.json["tag"].stringValue();
      if (holdsForbiddenTagCharacter(tag)) return out.error(400, 400014, "invalid tag");
      std::vector<std::string> tags = org.tags(entry->docid);
      if (std::find(tags.begin(), tags.end(), tag) == tags.end()) {
        if (static_cast<std::int64_t>(tags.size()) >= settings.tagLimit) return limitReached(*entry, out);
        tags.push_back(tag);
        org.setTags(entry->docid, tags);
      }
      out.json(ns::Value(ns::Dictionary{}));
    });
    vlsp_->on(resource, "addtags", [&org, tagCall, limitReached, settings](const ServerRequest& in, ServerResponse& out) {
      auto entry = tagCall(in, out);
      if (!entry) return;
      std::vector<std::string> asked;
      for (const ns::Value& tag : in.json["tags"].array()) {
        if (holdsForbiddenTagCharacter(tag.stringValue())) return out.error(400, 400014, "invalid tag");
        asked.push_back(tag.stringValue());
      }
      std::vector<std::string> tags = org.tags(entry->docid);
      std::int64_t unset = 0;
      bool added = false;
      for (const std::string& tag : asked) {
        if (std::find(tags.begin(), tags.end(), tag) != tags.end()) continue;
        if (static_cast<std::int64_t>(tags.size()) >= settings.tagLimit) {
          ++unset;
          continue;
        }
        tags.push_back(tag);
        added = true;
      }
      if (!added && unset > 0) return limitReached(*entry, out);
      org.setTags(entry->docid, tags);
      out.json(ns::Value(ns::Dictionary{{"unsettagnum", unset}, {"tag_max_num", settings.tagLimit}}));
    });
  }
  vlsp_->on("/search", "tagsuggest", [&org](const ServerRequest& in, ServerResponse& out) {
    if (!org.userForToken(in.queryValue("tokenid"))) return out.error(401, 401001, "invalid token");
    const std::string prefix = in.json["prefix"].stringValue();
    const std::int64_t count = in.json["count"].integerValue();
    ns::Array suggestions;
    for (const std::string& tag : org.allTags()) {
      if (static_cast<std::int64_t>(suggestions.size()) >= count) break;
      if (tag.starts_with(prefix)) suggestions.push_back(ns::Value(tag));
    }
    out.json(ns::Value(ns::Dictionary{{"suggestions", suggestions}}));
  });
}

}  // namespace corvane::test
