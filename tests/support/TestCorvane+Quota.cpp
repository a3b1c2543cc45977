// The access-control service's quota call.
#include "tests/support/TestCorvane.h"

namespace corvane::test {

// The list is moved into the handler, so calls after registration give the same figures for each
// signed-in user, in list order. The organisation is held by reference and must outlive the
// handler.
void TestCorvane::addQuotaResources(std::vector<QuotaInfo> quotainfos) {
  Organisation& org = *org_;
  korp_->on("/quota", "getuserquota", [&org, quotainfos = std::move(quotainfos)](const ServerRequest& in,
                                                                                 ServerResponse& out) {
    // sessionUserOf has written the 401 already.
    if (!sessionUserOf(org, in, out)) return;
    ns::Array entries;
    for (const QuotaInfo& q : quotainfos)
      entries.push_back(ns::Value(ns::Dictionary{{"quota", static_cast<long long>(q.quota)},
                                                 {"used", static_cast<long long>(q.used)}}));
    out.json(ns::Value(ns::Dictionary{{"quotainfos", entries}}));
  });
}

}  // namespace corvane::test
