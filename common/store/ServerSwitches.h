// How both stores read the answers that set their server switches: the
// share-link kinds, the unread-message count, the test for a request the
// server does not offer, and the lenient JSON reader of hand-overs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class DataStoreCore;
namespace TransferAnswers {
struct Table;
struct Row;
}
class PXDCoreDataOperator;
struct RequestOutcome;
namespace ui {
class TabBarController;
}

namespace ServerSwitches {

// A configuration answer the server sent with status 200 becomes the
// store's: the network counts as available, a parsed answer is kept in
// serverConfigDic and (queued on the main queue) in the record of the server
// at that address when it differs, and the session switches follow it (the
// spreadsheet app through its setter: each store keeps that one itself).
void keepConfigAnswer(DataStoreCore& store, const std::shared_ptr<PXDCoreDataOperator>& records,
                      const std::optional<std::string>& serverIP, const std::optional<ns::Dictionary>& answer,
                      const std::function<void(bool)>& setSpreadsheetApp);

// The four share-link switches after the share-link query: all on when the
// query did not end with status 200; left as they were without a body;
// otherwise each the answer's boolean under its own name (a missing key, or
// an answer that is no object, closes it).
void keepShareLinkSwitches(DataStoreCore& store, const TransferAnswers::Row& row, const RequestOutcome& outcome);

// The unread count of a message list that `row` (TransferAnswers::kMessageList)
// takes: a 200 whose "msgs" is a list; nothing for any other outcome (the
// count stays, nothing told).
std::optional<std::uint64_t> unreadCountOfAnswer(const TransferAnswers::Row& row, const RequestOutcome& outcome);

// A user-information answer its generation's judge row takes for a record
// becomes the store's userMessage; with a "name" the name and account (none
// when missing) follow and the session file is saved. Anything else keeps
// the stored record; what the row tells of it goes to `check`.
void keepUserRecord(DataStoreCore& store, const TransferAnswers::Table& judge, const RequestOutcome& outcome,
                    const std::function<void(const RequestOutcome&)>& check);

// The stored count on the tab bar's fourth tab and on the application icon,
// and the settings table reloaded while signed in. Queued on the main queue;
// the tab bar is asked for there (none: no tab badge).
void showUnreadCount(DataStoreCore& store, std::function<std::shared_ptr<ui::TabBarController>()> tabBar);

// The kept configuration's "internal_link_prefix", else the OEM
// "KAppInternalLinkPrefix" as text (empty when neither).
std::string internalLinkPrefix(const DataStoreCore& store);

// NO for the "errcode" 501002 or 400003 of a refusal (the server does not
// offer the request); YES for any other, or none.
bool offersRequest(std::optional<std::int64_t> refusedErrcode);
// The same of the refusal `row` reads in the outcome
// (TransferAnswers::refusedErrcode): an answer it does not refuse is
// offered.
bool offersRequest(const TransferAnswers::Row& row, const RequestOutcome& outcome);
// The same of the bytes of a failed answer: NO when they are a JSON object
// whose "errcode" is 501002 or 400003; YES for anything else.
bool offersRequest(const std::optional<ns::Data>& data);

// A text (as UTF-8) or bytes parsed as JSON; nothing, after one log line,
// when it does not parse or is neither.
std::optional<ns::Value> lenientJSON(const ns::Value& dataOrString);

}  // namespace ServerSwitches
