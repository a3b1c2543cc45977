// The error map the old entry requests (object information, path lookup,
// search) each carry: the old base mapping's rows and handlers, ending
// without a final step, so the request stays on the live list; an answer
// that is a JSON array fails its reading and takes the general clause. A request
// class takes its copy: the shared map with that copy's departures placed
// over it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/errors/ErrorMapping.h"

// Where one copy departs from the shared map.
struct KMEntryMapDepartures {
  std::string name;
  // Rows of its own, winning over the shared ones for their codes.
  std::vector<ErrcodeRow> rows = {};
  // Handlers of its own, tried before the shared ones.
  std::vector<ReactionRow> handlers = {};
  // Shared handlers the copy does without: their classes take the general
  // clause (the standard alert with the reason).
  std::vector<ErrorClass> withoutHandlers = {};
  // The final step: the request leaves the live list on every way out.
  bool leavesLiveList = false;
};

class KMEntryErrorTables {
 public:
  static std::shared_ptr<const ErrorTable> shared();
  static std::shared_ptr<const ErrorTable> withDepartures(const KMEntryMapDepartures& departures);

  // The search's copy: 500011 "全文检索未安装" raised as
  // KMRequestNotInstallSearchException and told as a toast.
  static const KMEntryMapDepartures& searchDepartures();
  static std::shared_ptr<const ErrorTable> search();
};
