// The new generation's visitor search (common/sharing/VisitorSearchCore.h),
// reached from the picker's field: its texts, its bar, its department
// search request.
#pragma once

#include <memory>
#include <string>

#include "common/sharing/VisitorSearchCore.h"

class PXDSearchVisitorController : public VisitorSearchCore {
 public:
  std::string className() const override { return "PXDSearchVisitorController"; }

 protected:
  std::string localized(std::string_view key) const override;
  std::string noResultKey() const override { return "抱歉，没有找到符合条件的结果～"; }
  std::shared_ptr<VisitorBarCore> bar() const override;
  void cancelSearches() override;
  Search makeSearch(const std::string& key) override;
};
