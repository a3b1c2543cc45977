/*
 * Turns server answers into the state held by the data store and shows part of that state in the
 * interface. The callers pass in the store and, for judged answers, the row that decides whether
 * an outcome counts as success; TransferAnswers::read applies it before anything is stored. Work
 * on the server record and on the tab bar is queued on the main queue, so it may finish after the
 * function has returned. The remaining functions are lookups and parsers that change no store.
 */
#include "common/store/ServerSwitches.h"

#include <span>

#include "common/views/PXDTabBarMarks.h"
#include "common/request/AnswerReading.h"
#include "common/request/BaseRequestCore.h"
#include "common/request/PXDServerConfigRecord.h"
#include "common/request/RequestTableCheck.h"
#include "common/request/UserRecordAnswer.h"
#include "common/model/UniversalMessageEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "common/store/TreeFetch.h"
#include "common/store/DataStoreCore.h"
#include "common/store/UnreadMessages.h"
#include "common/transfer/JudgedReading.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TableView.h"

namespace {

// The settings tab carries the count.
constexpr std::int64_t kMessageTabIndex = 3;

// The answer becomes the server record's when it differs from what the
// record holds; saved only then. No record is made here.
void keepInServerRecord(const std::shared_ptr<PXDCoreDataOperator>& records, const std::optional<std::string>& ip,
                        const ns::Dictionary& answer) {
  if (!ip || !records) return;
  auto context = records->universalManagedObjectContext();
  auto found = TreeFetch::runTemplate(context, "FETCH_SERVERMESSAGE_BY_SERVERIP", ns::Dictionary{{"SERVERIP", *ip}});
  // A server gets its record at sign-in; until then the configuration lives only in the store.
  if (found.empty()) return;
  auto server = std::dynamic_pointer_cast<ServerMessage>(found.front());
  // An answer equal to the stored one ends here, so repeated identical configurations cause no
  // save.
  if (!server || server->serverConfig() == ns::Value(answer)) return;
  context->performBlockAndWait([&] {
    server->setServerConfig(ns::Value(answer));
    ns::ErrorPtr error;
    if (!context->save(&error)) ns::Log("the server store could not keep the configuration");
  });
}

}  // namespace

namespace ServerSwitches {

void keepConfigAnswer(DataStoreCore& store, const std::shared_ptr<PXDCoreDataOperator>& records,
                      const std::optional<std::string>& serverIP, const std::optional<ns::Dictionary>& answer,
                      const std::function<void(bool)>& setSpreadsheetApp) {
  // Set before the answer is looked at: a reply that could not be parsed still shows that the
  // server was reached.
  store.setSIsAvailableNetwork(true);
  if (answer) {
    store.setServerConfigDic(*answer);
    // The block runs after this function may have returned, so it holds its own copies of the
    // pointer, the address and the answer.
    ns::DispatchQueue::main()->async([records, serverIP, answer] { keepInServerRecord(records, serverIP, *answer); });
  }
  namespace record = PXDServerConfigRecord;
  // From here on the helpers take the optional answer itself, so these steps also run when nothing
  // was parsed.
  setSpreadsheetApp(record::spreadsheetApp(answer));
  // Secret mode and comments change only when the helper finds a value; otherwise the store keeps
  // its previous setting.
  if (auto secret = record::secretMode(answer)) store.setIsSecretMode(*secret);
  if (auto comment = record::docComment(answer)) store.setEnable_comment(*comment);
  const std::optional<std::string> version = record::serverVersion(answer);
  // Unlike the two switches above, the version is stored even when absent, replacing an earlier
  // one, and the protocol choice is derived from that same value so the two stay in step.
  store.setServerVersion(version);
  store.setIsNewOpenProtocol(record::speaksNewOpenProtocol(version));
}

// Failure opens the four switches, a missing body keeps them, and a body decides them one by one.
// A successful answer holding only "enable_user_doc_out_link_share": true turns that one on and
// the other three off.
void keepShareLinkSwitches(DataStoreCore& store, const TransferAnswers::Row& row, const RequestOutcome& outcome) {
  const TransferAnswers::Reading reading = TransferAnswers::read(row, outcome, nullptr);
  if (!reading.succeeded()) {
    // Without the server's word (its error object under 200 included)
    // every kind of link counts as allowed.
    store.setEnable_group_doc_inner_link_share(true);
    store.setEnable_group_doc_out_link_share(true);
    store.setEnable_user_doc_inner_link_share(true);
    store.setEnable_user_doc_out_link_share(true);
    return;
  }
  // Only an answer without any body leaves the switches as they were; an
  // empty or unreadable one closes every kind, as a missing key does.
  if (!outcome.data) return;
  // An unreadable body becomes an empty dictionary, so the four lookups below find no key and
  // yield false.
  const ns::Dictionary answer = reading.object.value_or(ns::Dictionary{});
  store.setEnable_group_doc_inner_link_share(answer.get("enable_group_doc_inner_link_share").boolValue());
  store.setEnable_group_doc_out_link_share(answer.get("enable_group_doc_out_link_share").boolValue());
  store.setEnable_user_doc_inner_link_share(answer.get("enable_user_doc_inner_link_share").boolValue());
  store.setEnable_user_doc_out_link_share(answer.get("enable_user_doc_out_link_share").boolValue());
}

// Nothing and zero differ: zero is a real count that clears the badge once stored, while nothing
// tells the caller to leave the stored count alone.
std::optional<std::uint64_t> unreadCountOfAnswer(const TransferAnswers::Row& row, const RequestOutcome& outcome) {
  const TransferAnswers::Reading reading = TransferAnswers::read(row, outcome, nullptr);
  if (!reading.succeeded() || !reading.object) return std::nullopt;
  return unreadMessageCount(reading.object->get("msgs").array());
}

void keepUserRecord(DataStoreCore& store, const TransferAnswers::Table& judge, const RequestOutcome& outcome,
                    const std::function<void(const RequestOutcome&)>& check) {
  const TransferAnswers::Reading reading = TransferAnswers::read(judge.row(TransferAnswers::kUserRecord), outcome, check);
  if (!reading.succeeded() || !reading.object) return;
  // The whole record is replaced, not merged, so keys absent from the new answer are gone
  // afterwards.
  store.setUserMessage(*reading.object);
  // The session file is written only if keepNameAndAccount reports that it took the name and
  // account over.
  if (keepNameAndAccount(store, *reading.object)) store.saveDataToFile();
}

void showUnreadCount(DataStoreCore& store, std::function<std::shared_ptr<ui::TabBarController>()> tabBar) {
  // The store is captured by reference and must still exist when the block runs; the tab bar
  // getter is moved in and belongs to the block.
  ns::DispatchQueue::main()->async([&store, tabBar = std::move(tabBar)] {
    // Read inside the block, so a count changed between queueing and running is shown at its
    // newest value.
    const std::uint64_t count = store.msgNotReadNumber();
    // A tab bar that is absent, or that does not implement PXDTabBarMarks, skips the badge; the
    // table and the icon are still updated.
    if (auto marks = std::dynamic_pointer_cast<PXDTabBarMarks>(tabBar ? tabBar() : nullptr))
      marks->showNumberOnItemIndex_andNum(kMessageTabIndex, count);
    if (store.sFlagIsLogin()) {
      if (auto table = std::dynamic_pointer_cast<ui::TableView>(store.settingTableView())) table->reloadData();
    }
    // Not tied to being signed in: the icon follows the stored count, and zero removes the badge.
    ui::Application::sharedApplication().setApplicationIconBadgeNumber(static_cast<std::int64_t>(count));
  });
}

// The server's value goes before the built-in one. A missing key or a JSON null falls through to
// the OEM setting, but an empty text from the server counts as a value and is returned.
std::string internalLinkPrefix(const DataStoreCore& store) {
  if (auto config = store.serverConfigDic()) {
    if (const ns::Value* prefix = config->find("internal_link_prefix"); prefix && !prefix->isNil()) {
      return prefix->stringValue();
    }
  }
  return store.OEMConfig().get("KAppInternalLinkPrefix").stringValue();
}

// An empty optional differs from both numbers, so no error code means offered: 501002 gives false,
// 400001 and nothing give true.
bool offersRequest(std::optional<std::int64_t> refusedErrcode) {
  return refusedErrcode != 501002 && refusedErrcode != 400003;
}

// Reduces the outcome to its refusal code, so the two special codes are listed in one place only.
bool offersRequest(const TransferAnswers::Row& row, const RequestOutcome& outcome) {
  return offersRequest(TransferAnswers::refusedErrcode(row, outcome));
}

bool offersRequest(const std::optional<ns::Data>& data) { return offersRequest(RequestTableCheck::errcodeOf(data)); }

// Accepts both forms a hand-over may arrive in. Containers are asked for as mutable, and a value
// that is neither text nor bytes is not passed to the parser.
std::optional<ns::Value> lenientJSON(const ns::Value& dataOrString) {
  ns::ErrorPtr error;
  std::optional<ns::Value> parsed;
  if (dataOrString.isString()) {
    parsed = ns::JSONSerialization::JSONObjectWithData_options_error(dataOrString.string(),
                                                                     ns::JSONReadingMutableContainers, &error);
  } else if (dataOrString.isData()) {
    parsed = ns::JSONSerialization::JSONObjectWithData_options_error(
        std::span<const std::uint8_t>(dataOrString.data()), ns::JSONReadingMutableContainers, &error);
  }
  // For a value of another type no parser ran and error is still null, hence the "(null)" text
  // instead of a dereference.
  if (!parsed) {
    ns::Log("json解析失败：" + (error ? error->localizedDescription() : std::string("(null)")));
    return std::nullopt;
  }
  return parsed;
}

}  // namespace ServerSwitches
