// The old visitor search (common/sharing/VisitorSearchCore.h), pushed by the
// department tree when its field is touched: the old texts and department
// search request; the shared bar slides away while it shows and back when
// it is left.
#pragma once

#include <memory>
#include <string>

#include "common/sharing/VisitorSearchCore.h"

class KMSearchVisitorController : public VisitorSearchCore {
 public:
  std::string className() const override { return "KMSearchVisitorController"; }
  void viewDidLoad() override;

 protected:
  std::string localized(std::string_view key) const override;
  std::string noResultKey() const override { return "抱歉，没有搜索结果哦～"; }
  std::shared_ptr<VisitorBarCore> bar() const override;
  void cancelSearches() override;
  Search makeSearch(const std::string& key) override;
  void barOnAppear() override;
  void barOnLeave() override;
};
