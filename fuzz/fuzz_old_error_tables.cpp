// Error answers of an older server read through every map of the old
// generation: its base, upload and probe maps, the entry, listing, sharing,
// account, metadata, play and transfer maps. The answer's body is the
// input; its numbers and texts fill the maps' messages, and when it is an
// object its "arguments" (the texts a request adds, a link template) and
// "batch" (the store's batch values) are the request's own. Which status,
// connection, entry kind and platform error come with it is picked from
// the input too. Nothing may end the process.
#include <cstdint>
#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"
#include "common/transfer/AlbumBackupErrorTable.h"
#include "common/transfer/DownloadErrorTable.h"
#include "common/transfer/PreviewErrorTable.h"
#include "common/transfer/UploadErrorTable.h"
#include "oldgen/request/KMErrorTables.h"
#include "oldgen/requests/account/KMAccountChecks.h"
#include "oldgen/requests/entries/KMCopyToRequest.h"
#include "oldgen/requests/entries/KMCreateFolderRequest.h"
#include "oldgen/requests/entries/KMDeleteRequest.h"
#include "oldgen/requests/entries/KMEntryErrorTables.h"
#include "oldgen/requests/entries/KMGetEntryTypeDataRequest.h"
#include "oldgen/requests/entries/KMGetInfoByPathRequest.h"
#include "oldgen/requests/entries/KMGetObjectInfoRequest.h"
#include "oldgen/requests/entries/KMListDocumentRootRequest.h"
#include "oldgen/requests/entries/KMListRequestTables.h"
#include "oldgen/requests/entries/KMMoveToRequest.h"
#include "oldgen/requests/entries/KMRenameRequest.h"
#include "oldgen/requests/metadata/KMMetadataCheckTables.h"
#include "oldgen/requests/sharing/KMSharingTables.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/JSON.h"

namespace {

// Collects the maps in one list so that the entry point can run the same answer through them in a
// single loop. A map missing here is not exercised, so a new one has to be added by hand. Some
// come from a request built only to be asked for its map; the shared pointer keeps the map alive
// after that temporary request is gone.
std::vector<std::shared_ptr<const ErrorTable>> oldTables() {
  std::vector<std::shared_ptr<const ErrorTable>> t = {
      KMErrorTables::base(),
      KMErrorTables::upload(),
      KMErrorTables::probe(),
      KMEntryErrorTables::shared(),
      KMEntryErrorTables::search(),
      KMListRequestTables::plain(),
      KMListRequestTables::refresh(),
      KMListDocumentRootRequest::checkTable(),
      KMListDocumentRootRequest::refreshCheckTable(),
      KMGetEntryTypeDataRequest::checkTable(),
      KMGetEntryTypeDataRequest::refreshCheckTable(),
      KMGetInfoByPathRequest::mapFor(false),
      KMGetInfoByPathRequest::mapFor(true),
      KMMoveToRequest::errorTable(),
      KMCopyToRequest::errorTable(),
      KMRenameRequest::initWithGNS_changeToName_ondup("gns://A", "b.txt", "1")->errorTable(),
      KMDeleteRequest::initWithGNS("gns://A")->errorTable(),
      KMCreateFolderRequest::initWithGNS_folderName("gns://A", "new")->errorTable(),
      KMGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName("gns://A", std::string("open"), "a.txt")
          ->errorTable(),
      KMSharingTables::authorityCheck(),
      KMSharingTables::setOwner(),
      KMMetadataCheckTables::lockerCheck(),
      KMMetadataCheckTables::messageCheck(),
      KMMetadataCheckTables::commentListCheck(),
      KMMetadataCheckTables::commentSubmitCheck(),
      KMMetadataCheckTables::commentDeleteCheck(),
      KMMetadataCheckTables::watermarkCheck(),
      KMMetadataCheckTables::quotaCheck(),
      KMAccountChecks::signIn(),
      KMAccountChecks::account(),
      KMAccountChecks::serverConfig(),
      KMAccountChecks::silentConnection(),
      KMAccountChecks::deviceOperation(),
      KMAccountChecks::oemConfig(),
      UploadErrors::oldTable(),
      DownloadErrors::oldGenerationTable(),
      PreviewErrors::oldGenerationTable(),
      AlbumBackupErrors::table(),
  };
  // The maps below are picked by an enumerator, and the enumerators are written out one by one. A
  // new enumerator is therefore not picked up by itself: it needs an entry in its loop.
  for (auto c : {KMSharingChecker::InterLinkPerm, KMSharingChecker::OwnerInfo, KMSharingChecker::DepartmentSearch,
                 KMSharingChecker::SharedLinkProperty})
    t.push_back(KMSharingTables::checker(c));
  for (auto m : {KMRequestMember::InterLinkTemplate, KMRequestMember::Authority, KMRequestMember::VideoOLPlayPort,
                 KMRequestMember::VideoKMList})
    t.push_back(KMSharingTables::member(m));
  for (auto m : {KMSharingMap::Authority, KMSharingMap::Detail, KMSharingMap::Department, KMSharingMap::Create,
                 KMSharingMap::Template})
    t.push_back(KMSharingTables::map(m));
  // member() hands back a record here, not a bare map, so its table is taken out before it joins
  // the list.
  for (auto m : {AccountMember::UserAccountMessage, AccountMember::UnitCertify, AccountMember::GetVcode,
                 AccountMember::SecondSecurityDeviceCertify, AccountMember::LogoutAccount,
                 AccountMember::AgreeUserAgreement, AccountMember::GetExtAppInfo, AccountMember::ChangeLoginPassword,
                 AccountMember::AuthRemove})
    t.push_back(KMAccountChecks::member(m).table);
  return t;
}

// The texts a request of the old generation adds to its answer.
ns::Dictionary usualArguments() {
  // Defaults for inputs that bring no "arguments" object of their own. The values differ in type
  // on purpose of the lookup: most are texts, isMultiDeleteFlag is a boolean and timeErrorString a
  // number, so message filling meets more than strings.
  return ns::Dictionary{{"name", "a.txt"},
                        {"lockername", "Bob"},
                        {"oldName", "a.txt"},
                        {"changeToName", "b.txt"},
                        {"destFolderName", "Photos"},
                        {"parentDocName", "Documents"},
                        {"isMultiDeleteFlag", true},
                        {"permErrorString", "预览/下载"},
                        {"timeErrorString", 30}};
}

// Folds the bytes into one number by xor and multiply. The arithmetic is unsigned, so overflow
// wraps and is well defined. The same input gives the same number in each run, which makes a
// failing choice of status, error and flags repeatable from the input alone.
std::uint64_t mixOf(const std::uint8_t* data, std::size_t size) {
  std::uint64_t h = 1469598103934665603ULL;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ULL;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built once and kept, since the maps do not depend on the input; only the answer below changes
  // from run to run.
  static const std::vector<std::shared_ptr<const ErrorTable>> tables = oldTables();
  static const Localizer localize = [](std::string_view text) { return std::string(text); };
  static const std::int64_t statuses[] = {200, 301, 400, 401, 403, 404, 500, 502};
  static const long transportCodes[] = {0, ns::NSURLErrorTimedOut, ns::NSURLErrorCancelled,
                                        ns::NSURLErrorCannotConnectToHost, ns::NSURLErrorNetworkConnectionLost};

  // The choices below each read their own part of this number, from the lowest bit up. Moving a
  // shift changes what a stored input stands for, so inputs kept from earlier runs would then
  // reach other cases.
  const std::uint64_t mix = mixOf(data, size);
  ErrorAnswer answer;
  // A non-empty input is set as the body whatever the low bit says. For an empty input mix is the
  // starting value of mixOf, which is odd, so the data stays unset and the maps see an answer
  // without a body.
  const bool withBody = (mix & 1) == 0 || size > 0;
  if (withBody) answer.data = ns::Data(data, data + size);
  // Eight statuses, so the remainder is bits 1 to 3. The empty input shows it: its mix ends in the
  // bits 0011, which gives index 1 and status 301.
  answer.statusCode = statuses[(mix >> 1) % std::size(statuses)];
  // Code 0 stands for no platform error and leaves answer.error unset. Otherwise bit 7 picks the
  // domain, so the same code also turns up under a domain it does not belong to.
  if (long code = transportCodes[(mix >> 4) % std::size(transportCodes)]; code != 0)
    answer.error = ns::Error::errorWithDomain_code_userInfo((mix >> 7) & 1 ? ns::NSURLErrorDomain : "NSCocoaErrorDomain",
                                                            code);
  // The remainder keeps the value at 0, 1 or 2.
  answer.reachability = static_cast<int>((mix >> 8) % 3);
  answer.signedIn = (mix >> 10) & 1;
  answer.isFolder = (mix >> 11) & 1;
  answer.requestKinds = {"KMBaseRequest"};
  // Three cases from two bits: with bit 12 clear the flag stays unset, otherwise bit 13 chooses
  // between the two texts.
  if ((mix >> 12) & 1) answer.requestFlag = (mix >> 13) & 1 ? "download" : "open";
  answer.arguments = usualArguments();
  ns::Dictionary batch;
  if (auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(std::span<const std::uint8_t>(data, size),
                                                                            ns::JSONReadingMutableContainers);
      parsed && parsed->isDictionary()) {
    // The input's object replaces the usual arguments as a whole and is not merged with them. With
    // {"arguments":{"name":"x"}} only name is left, so a message that wants lockername meets a
    // missing argument. The copy is needed because parsed ends with this if statement.
    if (const ns::Dictionary* given = parsed->dictionary().get("arguments").dictionaryPtr()) answer.arguments = *given;
    if (const ns::Dictionary* given = parsed->dictionary().get("batch").dictionaryPtr()) batch = *given;
  }
  // The function holds batch by reference, so batch must outlive the last call that is given this
  // answer; both are locals of this run.
  answer.batchValue = [&batch](std::string_view name) -> std::optional<std::int64_t> {
    const ns::Value& v = batch.get(std::string(name));
    // A missing or null entry is reported as no value, which keeps it apart from a stored 0. With
    // {"batch":{"n":5}}, "n" gives 5 and other names give nothing.
    if (v.isNilOrNull()) return std::nullopt;
    return v.integerValue();
  };
  // One answer serves the whole list, so a map is also asked about statuses and flags its own
  // request may not produce. The decisions are dropped: what counts is that the calls return.
  for (const auto& table : tables) {
    ErrorMapping::decide(answer, *table, localize);
    // The exception class and the reason are fixed, so react is reached for each map whatever
    // decide made of the answer.
    ErrorMapping::react(ErrorClass::KMRequestLoginInfoException, "reason", answer.statusCode, answer, *table, localize);
  }
  return 0;
}
