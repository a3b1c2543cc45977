#include "oldgen/requests/entries/KMEntryErrorTables.h"

#include "common/errors/ErrorTables.h"
#include "oldgen/request/KMErrorTables.h"

std::shared_ptr<const ErrorTable> KMEntryErrorTables::shared() {
  static const auto table = [] {
    ErrorTable t = KMErrorTables::base()->named("KMEntry");
    t.removesRequestFromLiveList = false;
    // Asking an array for its "errcode" fails in the platform's reading.
    t.nonObjectAnswerFailsReading = true;
    return std::make_shared<const ErrorTable>(std::move(t));
  }();
  return table;
}

std::shared_ptr<const ErrorTable> KMEntryErrorTables::withDepartures(const KMEntryMapDepartures& departures) {
  ErrorTable t = shared()
                     ->withoutReactions(departures.withoutHandlers)
                     .withRows(departures.rows)
                     .withReactions(departures.handlers)
                     .named(departures.name);
  t.removesRequestFromLiveList = departures.leavesLiveList;
  return std::make_shared<const ErrorTable>(std::move(t));
}

const KMEntryMapDepartures& KMEntryErrorTables::searchDepartures() {
  using C = ErrorClass;
  static const KMEntryMapDepartures departures{
      .name = "KMSearch",
      .rows = {ErrorTables::row({500011}, C::KMRequestNotInstallSearchException, TextSpec::fixed("全文检索未安装"))},
      .handlers = {ErrorTables::notice(C::KMRequestNotInstallSearchException)},
      .withoutHandlers = {},
      .leavesLiveList = false,
  };
  return departures;
}

std::shared_ptr<const ErrorTable> KMEntryErrorTables::search() {
  static const auto table = withDepartures(searchDepartures());
  return table;
}
