// One page of one level of the recycle bin: a POST of "/recycle" method
// "list" on the file service with the level's id, the sort key and order,
// the page and a name filter, 15 seconds. Building one cancels every running
// listing and registers it, in one step. Two checks: the first-load check
// (the screen shows no entry yet) is silent about transfer failures, the
// refresh check shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/requests/PXDTableCheckedRequest.h"

class PXDRecycleListRequest : public PXDTableCheckedRequest {
 public:
  static constexpr double kTimeout = 15;

  // A sort key of nil is kept as ""; "sort" is "asc" for "name", else
  // "desc"; a page size of 0 asks for every entry (-1).
  PXDRecycleListRequest(std::optional<std::string> gns, std::optional<std::string> sortWay, std::int64_t pageStart,
                        std::optional<std::string> searchWay, std::int64_t pageLimit);
  static std::shared_ptr<PXDRecycleListRequest> initWithGNS_sortWay_pageStart_searchWay_pageLimit(
      std::optional<std::string> gns, std::optional<std::string> sortWay, std::int64_t pageStart,
      std::optional<std::string> searchWay, std::int64_t pageLimit);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDRecycleListRequest"; }

  std::optional<std::string> gns() const;
  void setGns(std::optional<std::string> gns);
  std::string sortWay() const;
  void setSortWay(std::string sortWay);
  std::int64_t pageStart() const;
  void setPageStart(std::int64_t pageStart);
  std::string sortLift() const;
  void setSortLift(std::string sortLift);
  std::int64_t pageLimit() const;
  void setPageLimit(std::int64_t pageLimit);
  std::optional<std::string> searchString() const;
  void setSearchString(std::optional<std::string> searchString);

  // The request, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> getURLRequest() override { return buildURLRequest(); }
  // checkDataException_withResponse_withError is the first-load check.
  void refreshCheckDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                        const ns::URLResponsePtr& response, const ns::ErrorPtr& error);

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }
  PXDRequestTableCheck::Context checkContext() const override;
  void joinLiveList() override;

 private:
  mutable std::mutex fieldsMutex_;
  std::optional<std::string> gns_;
  std::string sortWay_;
  std::int64_t pageStart_ = 0;
  std::string sortLift_;
  std::int64_t pageLimit_ = 0;
  std::optional<std::string> searchString_;
};
