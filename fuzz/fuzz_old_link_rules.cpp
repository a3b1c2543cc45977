// The old link and visitor screens' rules over what the server sends: the
// external-link policy and the internal-link template read from an answer,
// the defaults and switches they give a new link, and the visitor lists
// made from owner and permission records. The input is the answer's body;
// when it is an object its "owners", "perms", "chosen" and "linkInfo"
// members are the records the screens hand on, and the object itself is
// the template. Nothing may end the process, and no end of access may leave
// what a time in microseconds can hold.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/request/BaseRequestCore.h"
#include "common/sharing/ExternalLinkRules.h"
#include "common/sharing/InternalLinkRules.h"
#include "common/sharing/LinkTemplateAnswers.h"
#include "common/transfer/TransferAnswers.h"
#include "oldgen/screens/sharing/KMShareInternalLinkModel.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/URLResponse.h"

namespace {

// Packs the body and a status into the outcome the answer readers take, as if a request had
// finished. The address only fills the response object; no connection is made here.
RequestOutcome outcomeWith(const ns::Data& body, long status) {
  RequestOutcome outcome;
  outcome.data = body;
  outcome.response = ns::HTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(
      "https://127.0.0.1/v1/perm1", status, "HTTP/1.1", {});
  return outcome;
}

// Gives a reference into d, or to one shared empty array when the key is missing or holds
// something else. The dictionary must therefore outlive the use of the result.
const ns::Array& arrayOr(const ns::Dictionary& d, const char* key) {
  static const ns::Array none;
  const ns::Array* a = d.get(key).arrayPtr();
  return a ? *a : none;
}

// Checks an end of access in microseconds against limits given in seconds, hence the factor 1e6;
// both limits themselves are allowed. The value -1 is let through as a marker and not as a time.
// The comparison is done in double, so the limits are not turned into integers first.
void endsFit(std::int64_t micros) {
  if (micros != -1 && (static_cast<double>(micros) > InternalLinkRules::kLatestEndSeconds * 1e6 ||
                       static_cast<double>(micros) < InternalLinkRules::kEarliestEndSeconds * 1e6))
    std::abort();
}

// Runs the policy's rules in the order a new link needs them: end time, defaults, then the
// switches and permission rows that read the filled-in link. Three clock times and both entry
// kinds make six passes.
void externalRules(const ns::Dictionary& linkTemplate, const ns::Dictionary& given) {
  // The epoch itself, a time after it and one before it, so end times are also worked out from a
  // zero and a negative clock.
  for (double at : {0.0, 1804000000.0, -2208988800.0}) {
    const ns::Date now = ns::Date::dateWithTimeIntervalSince1970(at);
    for (bool isFolder : {false, true}) {
      endsFit(ExternalLinkRules::newLinkEndTime(linkTemplate, now, std::nullopt));
      // A fresh copy for each pass, because the defaults are written into it; a shared one would
      // carry the values of a file link over to the folder pass.
      ns::Dictionary linkInfo = given;
      ExternalLinkRules::fillNewLinkDefaults(linkInfo, linkTemplate, isFolder, now, std::nullopt);
      ExternalLinkRules::addDefaultWatermarkConfig(linkInfo);
      ExternalLinkRules::passwordSwitch(linkInfo, linkTemplate);
      // Read only after the defaults are in, so the limit may come from the input's link or from
      // the template.
      const std::int64_t limit = linkInfo.get("limittimes").integerValue();
      ExternalLinkRules::openTimesSwitch(limit, linkTemplate);
      ExternalLinkRules::limitTimesTurnedOn(limit, linkTemplate);
      // The clock doubles as a flag here: at > 0 holds only for the middle time, so over the six
      // passes both values meet both entry kinds.
      ExternalLinkRules::linkSwitchRefused(linkTemplate, !isFolder, at > 0);
      ExternalLinkRules::relockAfterRefusal(linkTemplate, isFolder, !isFolder);
      const std::int64_t maxPerm = ExternalLinkRules::reducedMaxPerm(linkTemplate.get("allowperm").integerValue(), !isFolder);
      // The digits depend on the link's permission and on the reduced maximum, so maxPerm has to
      // be worked out first. The same digits then go to the row taps and to the check against the
      // maximum.
      const std::string digits = ExternalLinkRules::templateDigits(linkInfo.get("perm").integerValue(), maxPerm);
      for (std::int64_t row = 0; row < 4; ++row) ExternalLinkRules::tapRow(linkInfo.get("perm").integerValue(), row, digits);
      ExternalLinkRules::exceedsMax(linkInfo.get("perm").integerValue(), digits);
      ExternalLinkRules::permNameKeys(linkInfo.get("perm").integerValue());
      ExternalLinkRules::openCountRefused(linkInfo.get("limittimes").stringValue(),
                                          linkTemplate.get("allowaccesstimes").stringValue(), isFolder);
    }
  }
}

// Runs the template's texts and expiry first, then builds the visitor lists with that expiry. The
// localiser returns the key itself, so no text table is needed.
void internalRules(const ns::Dictionary& linkTemplate, const ns::Dictionary& given) {
  static const InternalLinkRules::Localise same = [](std::string_view key) { return std::string(key); };
  InternalLinkRules::permErrorString(linkTemplate, same);
  // The adjusted template is a separate dictionary used only for the permission name below; the
  // later steps go on with the template as it was given.
  const ns::Dictionary archive = InternalLinkRules::archiveAdjusted(linkTemplate);
  InternalLinkRules::permNameString(archive.get("defaultperm").integerValue(), same);
  InternalLinkRules::mergePermLists(InternalLinkRules::splitPermValue(linkTemplate.get("allowperm").integerValue()),
                                    InternalLinkRules::splitPermValue(linkTemplate.get("defaultperm").integerValue()));
  const ns::Date now = ns::Date::dateWithTimeIntervalSince1970(1804000000);
  const std::int64_t expiry = InternalLinkRules::newVisitorExpiry(linkTemplate, now, std::nullopt);
  endsFit(expiry);
  // This expiry comes in seconds and is scaled before the check. A result of -1 second would
  // become -1000000 and so would not pass as the -1 marker; it would be held to the limits like
  // other times.
  endsFit(static_cast<std::int64_t>(InternalLinkRules::settingsDefaultExpiry(linkTemplate, now, std::nullopt) * 1e6));

  InternalLinkRules::ListContext context;
  context.docID = "gns://A/B/C";
  context.prefix = "Alice";
  context.linkText = "Alice/Documents/plan.docx";
  // The input may name the current user, so that owner and permission records can match that user
  // or not; anything but a text falls back to a fixed id.
  context.userID = given.get("userid").isString() ? std::optional<std::string>(given.get("userid").string())
                                                 : std::optional<std::string>("u-1");
  for (bool isNewPort : {false, true}) {
    context.isNewPort = isNewPort;
    // New lists for each port setting, as the three calls below add to the state they hold. Owners
    // go in first, then permissions, then the chosen visitors with the expiry worked out above.
    InternalLinkRules::VisitorLists<KMShareInternalLinkModel> lists;
    lists.setOwnerDataArrWith(arrayOr(given, "owners"), context);
    lists.setPermDataArrWith(arrayOr(given, "perms"), context);
    lists.setPermWithSelected(arrayOr(given, "chosen"), linkTemplate, expiry, context);
    // Both vectors borrow plain pointers from visitorArr, which keeps ownership. The lists must
    // stay alive and their entries in place until savedEntries and conflictNames are done.
    std::vector<InternalLinkRules::VisitorFields*> saved;
    std::vector<const InternalLinkRules::VisitorFields*> shown;
    for (const auto& entry : lists.visitorArr) {
      saved.push_back(entry.get());
      shown.push_back(entry.get());
      InternalLinkRules::offeredPermRows(InternalLinkRules::offeredRowsInput(*entry, linkTemplate, isNewPort, false));
      entry->copy();
      entry->getModelHeight();
      entry->transferPathWithInternalPath(context.linkText);
    }
    InternalLinkRules::savedEntries(saved, isNewPort);
    InternalLinkRules::conflictNames(shown, InternalLinkRules::conflictAccessorIds(ns::Value(given)));
  }
}

}  // namespace

// The input is used in two ways: as an answer body that goes through the template readers, and as
// an object given to the rules directly. A body that is no object leaves given empty, so the rules
// then run over a template without any fields.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ns::Data body(data, data + size);
  ns::Dictionary given;
  if (auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(std::span<const std::uint8_t>(data, size),
                                                                            ns::JSONReadingMutableContainers);
      parsed && parsed->isDictionary())
    given = parsed->dictionary();
  // Without a "linkInfo" object the whole input stands in for the link, so a flat object still
  // supplies fields such as perm and limittimes.
  const ns::Dictionary linkInfo = given.get("linkInfo").dictionaryPtr() ? *given.get("linkInfo").dictionaryPtr() : given;
  // The same body is read as a success and as a refusal. The external rules run only when a policy
  // came out, while the internal reader's result is used for both statuses.
  for (long status : {200L, 400L}) {
    if (auto policy = LinkTemplateAnswers::externalTemplateOf(
                          KMTransferAnswers::table().row(TransferAnswers::kLinkTemplate), outcomeWith(body, status),
                          nullptr)
                          .linkTemplate)
      externalRules(*policy, linkInfo);
    internalRules(LinkTemplateAnswers::internalTemplateOf(outcomeWith(body, status)), given);
  }
  // Here the input is the template itself and skips the readers, so the rules also meet field
  // values a reader might have dropped or replaced.
  externalRules(given, linkInfo);
  internalRules(given, given);
  return 0;
}
