// The internal link's shared logic (both generations' internal-link
// screens): permission bits and their names, the visitor list's merges, the
// expiry of a newly chosen visitor, the saved entries, the refusal texts and
// the link text. The screens carry the results out.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

class DocRelation;

namespace InternalLinkRules {

// ---- permission bits: 1 display, 2 preview, 4 download, 8 create,
// 16 modify, 32 delete, 64 copy, 127 owner (all seven).

// The bits of a value in display order (1, 2, 4, 64, 8, 16, 32); a value of
// 127 or more is followed by itself.
std::vector<std::int64_t> splitPermValue(std::int64_t value);
// The union of two split lists in display order; b empty gives a unchanged.
std::vector<std::int64_t> mergePermLists(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b);
// The localisation key of a single bit or of 127; nothing for other values.
std::optional<std::string> permNameKey(std::int64_t value);
// The localised names of a value's bits without the owner name, joined by
// "/"; nothing when no name is left.
using Localise = std::function<std::string(std::string_view key)>;
std::optional<std::string> permNameString(std::int64_t value, const Localise& localise);

// ---- the template

// What the screens use when no template can be read.
ns::Dictionary fallbackTemplate();
// An archive library's template: modify and delete are taken off the
// default bits by their place in the split.
ns::Dictionary archiveAdjusted(ns::Dictionary linkTemplate);
// The names the administrator allows, for a refused permission save.
std::string permErrorString(const ns::Dictionary& linkTemplate, const Localise& localise);

// ---- one visitor

// The fields both generations' visitor entries keep (numbers and texts as
// the server or the picker gives them).
struct VisitorFields {
  ns::Value isOwner;
  ns::Value name;
  ns::Value time;
  ns::Value allowPerm;
  ns::Value prohibitPerm;
  ns::Value inheritpath;
  ns::Value accessorid;
  ns::Value accessortype;
  ns::Value createTime;
  ns::Value modifyTime;
  ns::Value inheritdocid;
  ns::Value parentDocid;
  ns::Value transferInheritPath;
  ns::Value isOpenPath;
  ns::Value isNewAdded;
  float cellHeight = 0;

  // The keyed fields from a dictionary; a missing type is the empty text.
  void takeDictionary(const ns::Dictionary& dict);
  // A settings screen's working copy: the other's values (ownership, name,
  // expiry, bits, paths, ids), with the display fields left unset.
  void takeValuesForCopy(const VisitorFields& other);
  // The folded row height for the signed-in user.
  float modelHeight(const std::optional<std::string>& userID) const;
  // The link of the folder the entry inherits from, from the document's
  // link text: the prefix and the first names of the folders the document's
  // id shares with the inherited one. The old screens put no "/" before a
  // name while the names joined so far are still empty; the new ones join
  // plainly.
  enum class NameJoin { Plain, NoSlashWhileEmpty };
  std::string inheritedLinkPath(const std::string& linkText, const std::string& prefix,
                                NameJoin join) const;
};

// ---- the visitor list

// What the list operations need of their screen.
struct ListContext {
  std::string docID;
  std::string prefix;                 // the link prefix
  std::string linkText;               // what the link text view shows
  std::optional<std::string> userID;  // the signed-in user
  bool isNewPort = false;             // the newer permission service answered
  // How the owner answer becomes rows: the new screens list a user once
  // (the first entry), the old ones one row per entry as the answer has them.
  enum class OwnerRows { OnePerUser, OnePerEntry };
  OwnerRows ownerRows = OwnerRows::OnePerUser;
};

// Whole seconds since 1970 kept where an end can be written: the latest an
// end in microseconds holds, less a day for the move to 23:59, and the
// calendar's first days (before them its years count back). A template's
// day count may be any number the server sends.
inline constexpr double kLatestEndSeconds = 9223372036854.0 - 86400.0;
inline constexpr double kEarliestEndSeconds = -62135596800.0 + 2 * 86400.0;
double keptInEndSpan(double seconds);

// A newly chosen visitor's expiry in microseconds (-1 never): the last day
// of the allowed span, limited spans at most 30 days, in whole seconds. With
// a dayFormat (the localised "yyyy-MM-dd HH:mm") the end moves to 23:59 by
// lastMinuteRule; the old screens give none and keep the moment itself.
std::int64_t newVisitorExpiry(const ns::Dictionary& linkTemplate, ns::Date now,
                              const std::optional<std::string>& dayFormat);
// The moment itself when its text in dayFormat reads "23:59", else 23:59 of
// the day before (seconds since 1970).
double lastMinuteRule(double seconds, const std::string& dayFormat);
// The visitor settings' default date: the allowed span (30 days for an
// unlimited -1, at most 30 when limited), by the 23:59 rule when a dayFormat
// is given, else the whole second itself.
double settingsDefaultExpiry(const ns::Dictionary& linkTemplate, ns::Date now,
                             const std::optional<std::string>& dayFormat);

// ---- one visitor's settings screen

// The bits a bit needs (display, preview, download as the case is) and the
// bits that need it.
std::vector<std::int64_t> permNeeds(std::int64_t bit);
std::vector<std::int64_t> permNeededBy(std::int64_t bit);
// A settings screen's switches as the rules change them: the allow or deny
// switch of a bit, and the owner's.
struct PermSwitches {
  std::function<void(std::int64_t bit, bool deny, bool on)> set;
  std::function<void(bool on)> setOwner;
};
// What follows once the allow (deny false) or deny switch of a bit was
// turned on or off: allowing a bit allows what it needs and takes the denies
// off them, denying one denies what needs it and takes their allows off;
// either clears the owner. Turning an allow off takes it off what needs the
// bit, turning a deny off takes it off what the bit needs.
void cascadePermSwitch(const PermSwitches& switches, std::int64_t bit, bool deny, bool on);

// What the settings screens need to choose their rows.
struct OfferedRowsInput {
  std::int64_t templateAllowPerm = 0;  // "allowperm"
  bool templateAllowsOwner = false;    // "allowowner"
  std::int64_t allowPerm = 0;          // the visitor's bits
  std::int64_t prohibitPerm = 0;
  bool isOwner = false;
  bool isMyDocument = false;  // the document lies in the user's own documents
  bool isDepartment = false;
  bool secretMode = false;
};
// The rows offered, in display order, 127 standing for the owner row: the
// template's bits with the visitor's own; the owner row where owners may be
// set (or the visitor is one), never for the user's own documents or a
// department; in secret mode delete and owner only where the visitor has
// them already.
std::vector<std::int64_t> offeredPermRows(const OfferedRowsInput& input);
// The input for a visitor under the link template.
OfferedRowsInput offeredRowsInput(const VisitorFields& visitor, const ns::Dictionary& linkTemplate, bool isMyDocument,
                                  bool secretMode);
// The working entry as the switches leave it: an owner has no bits of its
// own; anyone else the sum of the bits allowed and the sum of those denied.
void takeSwitches(VisitorFields& edited, bool owner, const std::function<bool(std::int64_t bit, bool deny)>& isOn);
// An entry left without any bit and not an owner: the settings screens hand
// the listed entry back for removal instead of writing it.
bool leavesNoRight(const VisitorFields& edited);
// The listed entry takes the edited ownership, name, expiry (-1 for none),
// bits, path and accessor; its display fields stay.
void writeBack(VisitorFields& listed, const VisitorFields& edited);

// The two lists of the screen and the operations that build them. Model
// derives from VisitorFields and offers linkModelWithDict, getModelHeight
// and transferPathWithInternalPath, each generation's its own.
template <class Model>
struct VisitorLists {
  std::vector<std::shared_ptr<Model>> visitorArr;
  std::vector<std::shared_ptr<Model>> originalVisitorArr;

  void append(const std::shared_ptr<Model>& entry) {
    visitorArr.push_back(entry);
    originalVisitorArr.push_back(entry);
  }
  // Takes the entry off the shown list (by identity); the loaded list keeps it.
  void removeShown(const std::shared_ptr<Model>& entry) {
    std::erase(visitorArr, entry);
  }

  // The owner answer, by the context's owner-row rule.
  void setOwnerDataArrWith(const ns::Array& owners, const ListContext& context);
  // The permission answer, merged into the rows of the same accessor and place.
  void setPermDataArrWith(const ns::Array& perms, const ListContext& context);
  // The picker's chosen records, newest first above the rows there; answers
  // whether anything was added.
  bool setPermWithSelected(const ns::Array& chosen, const ns::Dictionary& linkTemplate, std::int64_t expiry,
                           const ListContext& context);
};

// Keys an owner or a permission record must carry to become a row.
bool ownerRecordIsComplete(const ns::Dictionary& record);
bool permRecordIsComplete(const ns::Dictionary& record);

// ---- saving

struct SavedEntries {
  ns::Array owners;
  ns::Array permissions;
};
// The two lists a save sends, from the shown visitors in order; a non-owner's
// missing inherit path becomes "" on the visitor.
SavedEntries savedEntries(std::vector<VisitorFields*> visitors, bool isNewPort);
// The names of a pending-review conflict: the display names of the visitors
// named by the answer, each once, cut after 10 units.
std::string conflictNames(const std::vector<const VisitorFields*>& visitors, const ns::Array& accessorids);
// The accessor ids of a 403105 answer ("detail" → "conflicts" → "accessorids").
ns::Array conflictAccessorIds(const ns::Value& answer);

// ---- the link text

// The link field's height while it is being read: 40 for a text that needs
// less than 50 points, 62 below 100, else 75.
inline double expandedLinkFieldHeight(double needed) { return needed < 50 ? 40 : needed < 100 ? 62 : 75; }

// The entry's path of names, from the tree, else the search record's parent
// path, else its stored path; the link text is the prefix followed by it.
std::string linkPath(const std::shared_ptr<DocRelation>& relation);
std::string linkText(const std::shared_ptr<DocRelation>& relation, const std::string& prefix);
// The share panel's form: the names walked up to the top node, whose id and
// records make the corrections.
std::string panelLinkText(const std::shared_ptr<DocRelation>& relation, const std::string& prefix);
// The old screen's form: the panel's without its last correction from the
// stored path, so the entry's own name ends every link.
std::string oldScreenLinkText(const std::shared_ptr<DocRelation>& relation, const std::string& prefix);

// ---- templates

namespace detail {
ns::Dictionary ownerRowDict(const ns::Dictionary& record, const std::string& docID);
ns::Dictionary permRowDict(const ns::Dictionary& record, const std::string& docID);
void applyPermRecord(VisitorFields& entry, const ns::Dictionary& record, bool isNewPort, bool found);
ns::Dictionary chosenRowDict(const ns::Dictionary& record, std::int64_t expiry, const std::string& docID);
bool chosenIsSkipped(const ns::Dictionary& record, const std::vector<const VisitorFields*>& shown,
                     const std::optional<std::string>& userID);
}  // namespace detail

template <class Model>
void VisitorLists<Model>::setOwnerDataArrWith(const ns::Array& owners, const ListContext& context) {
  for (const ns::Value& value : owners) {
    const ns::Dictionary* record = value.dictionaryPtr();
    if (!record || !ownerRecordIsComplete(*record)) continue;
    auto entry = Model::linkModelWithDict(detail::ownerRowDict(*record, context.docID));
    entry->cellHeight = entry->getModelHeight();
    entry->transferInheritPath = entry->transferPathWithInternalPath(context.linkText);
    const std::string id = entry->accessorid.stringValue();
    const bool listed = context.ownerRows == ListContext::OwnerRows::OnePerUser &&
                        std::any_of(visitorArr.begin(), visitorArr.end(), [&](const auto& row) {
                          return row->accessorid.isString() && row->accessorid.string() == id;
                        });
    if (!listed) append(entry);
  }
}

template <class Model>
void VisitorLists<Model>::setPermDataArrWith(const ns::Array& perms, const ListContext& context) {
  for (const ns::Value& value : perms) {
    const ns::Dictionary* record = value.dictionaryPtr();
    if (!record || !permRecordIsComplete(*record)) continue;
    const std::string type = (*record)["accessortype"].stringValue();
    if (type != "user" && type != "department") continue;
    std::shared_ptr<Model> entry;
    for (const auto& row : visitorArr) {
      if (row->accessorid == (*record)["accessorid"] && row->inheritpath == (*record)["inheritpath"]) {
        entry = row;
        break;
      }
    }
    const bool found = entry != nullptr;
    if (!found) entry = Model::linkModelWithDict(detail::permRowDict(*record, context.docID));
    detail::applyPermRecord(*entry, *record, context.isNewPort, found);
    if (context.isNewPort) {
      entry->transferInheritPath = context.prefix + entry->inheritpath.stringValue();
    } else if (!found) {
      entry->transferInheritPath = entry->transferPathWithInternalPath(context.linkText);
    }
    entry->cellHeight = entry->getModelHeight();
    if (!found) append(entry);
  }
}

template <class Model>
bool VisitorLists<Model>::setPermWithSelected(const ns::Array& chosen, const ns::Dictionary& linkTemplate,
                                              std::int64_t expiry, const ListContext& context) {
  bool added = false;
  for (const ns::Value& value : chosen) {
    const ns::Dictionary* record = value.dictionaryPtr();
    if (!record) continue;
    std::vector<const VisitorFields*> shown;
    for (const auto& row : visitorArr) shown.push_back(row.get());
    if (detail::chosenIsSkipped(*record, shown, context.userID)) continue;
    auto entry = Model::linkModelWithDict(detail::chosenRowDict(*record, expiry, context.docID));
    entry->allowPerm = linkTemplate["defaultperm"];
    entry->prohibitPerm = 0;
    entry->cellHeight = entry->getModelHeight();
    entry->transferInheritPath = entry->transferPathWithInternalPath(context.linkText);
    entry->isNewAdded = 1;
    visitorArr.insert(visitorArr.begin(), entry);
    originalVisitorArr.insert(originalVisitorArr.begin(), entry);
    added = true;
  }
  return added;
}

}  // namespace InternalLinkRules
