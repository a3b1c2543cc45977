/*
 * Holds the parameters of one listing page, turns them into the request body and picks table and
 * context for each check. The constructor settles the defaults once, and the setters later store
 * values just as given. One mutex guards all the fields.
 */
#include "newgen/requests/recycle/PXDRecycleListRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/requests/recycle/PXDRecycleCheckTables.h"

// Members are initialised in the order the class declares them, so sortWay_ is ready when
// sortLift_ reads it; declaring sortLift_ first would make it read an unbuilt string. For example,
// the key "name" with a limit of 0 gives "asc" and -1, while no key with a limit of 20 gives "",
// "desc" and 20.
PXDRecycleListRequest::PXDRecycleListRequest(std::optional<std::string> gns, std::optional<std::string> sortWay,
                                             std::int64_t pageStart, std::optional<std::string> searchWay,
                                             std::int64_t pageLimit)
    : gns_(std::move(gns)),
      sortWay_(sortWay.value_or("")),
      pageStart_(pageStart),
      sortLift_(sortWay_ == "name" ? "asc" : "desc"),
      pageLimit_(pageLimit == 0 ? -1 : pageLimit),
      searchString_(std::move(searchWay)) {}

std::shared_ptr<PXDRecycleListRequest> PXDRecycleListRequest::initWithGNS_sortWay_pageStart_searchWay_pageLimit(
    std::optional<std::string> gns, std::optional<std::string> sortWay, std::int64_t pageStart,
    std::optional<std::string> searchWay, std::int64_t pageLimit) {
  return std::make_shared<PXDRecycleListRequest>(std::move(gns), std::move(sortWay), pageStart, std::move(searchWay),
                                                 pageLimit);
}

kit::ClassTokenPtr PXDRecycleListRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDRecycleListRequest>("PXDRecycleListRequest");
  return token;
}

// Defines a locked getter and setter for one field; values go in and out by copy or move, so no
// reference to guarded data gets out. The setters do not repeat the constructor's rules:
// setSortWay leaves sortLift_ as it was, so going from "name" to another key keeps "asc" until
// setSortLift is called, and setPageLimit(0) stores 0, not -1.
#define RECYCLE_LIST_FIELD(Type, getter, setter, member) \
  Type PXDRecycleListRequest::getter() const {           \
    std::lock_guard lock(fieldsMutex_);                  \
    return member;                                       \
  }                                                      \
  void PXDRecycleListRequest::setter(Type value) {       \
    std::lock_guard lock(fieldsMutex_);                  \
    member = std::move(value);                           \
  }
RECYCLE_LIST_FIELD(std::optional<std::string>, gns, setGns, gns_)
RECYCLE_LIST_FIELD(std::string, sortWay, setSortWay, sortWay_)
RECYCLE_LIST_FIELD(std::int64_t, pageStart, setPageStart, pageStart_)
RECYCLE_LIST_FIELD(std::string, sortLift, setSortLift, sortLift_)
RECYCLE_LIST_FIELD(std::int64_t, pageLimit, setPageLimit, pageLimit_)
RECYCLE_LIST_FIELD(std::optional<std::string>, searchString, setSearchString, searchString_)
#undef RECYCLE_LIST_FIELD

void PXDRecycleListRequest::joinLiveList() {
  // Cancels by class, so a running listing of another level goes too. The request must already be
  // owned by a shared_ptr.
  PXDRequestManager::sharedManager()->cancelRequestsAndAdd({classToken()}, shared_from_this());
}

PXDTableCheckedRequest::Call PXDRecycleListRequest::call() const {
  // Held while the whole body is built, so no setter can change a field halfway. The members are
  // read directly because the getters take this same mutex, which is not recursive.
  std::lock_guard lock(fieldsMutex_);
  ns::Array names;
  // The filter is sent as an array: "report" gives one element and no search string gives an empty
  // array. A string that is present but empty still counts as an element.
  if (searchString_) names.push_back(ns::Value(*searchString_));
  ns::Dictionary body{{"docid", gns_.value_or(PXDListRequest::kPlaceholderDocid)},
                      {"by", sortWay_},
                      {"limit", static_cast<long long>(pageLimit_)},
                      {"sort", sortLift_},
                      {"start", static_cast<long long>(pageStart_)},
                      {"editor", ns::Array{}},
                      {"name", names},
                      {"path", ns::Array{}}};
  return {"/recycle", "list", fileServicePort(), std::move(body)};
}

PXDRequestTableCheck::Context PXDRecycleListRequest::checkContext() const {
  return PXDRequestTableCheck::Context::markingIPDisabled(PXDRecycleCheckTables::marksIPDisabled());
}

std::shared_ptr<const ErrorTable> PXDRecycleListRequest::errorTable() const {
  return PXDRecycleCheckTables::firstLoad();
}

void PXDRecycleListRequest::refreshCheckDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                             const ns::URLResponsePtr& response,
                                                                             const ns::ErrorPtr& error) {
  // The refresh has its own IP-disabled codes, so checkContext() cannot be reused here.
  checkWith(PXDRecycleCheckTables::refresh(), data, response, error,
            PXDRequestTableCheck::Context::markingIPDisabled(PXDRecycleCheckTables::refreshMarksIPDisabled()));
}
