/*
 * Runs the shared response check with the new generation's store, performer and live list. The
 * performer sits in one process-wide slot, and check reads it anew on each call, so setPerformer
 * takes effect from the next check on. The IP flag can be set in two ways: directly through
 * markIPDisabledFor, or by the callback handed to the shared check.
 */
#include "newgen/requests/PXDRequestTableCheck.h"

#include <mutex>

#include "newgen/request/PXDRequestManager.h"
#include "newgen/store/PXDData.h"
#include "newgen/store/PXDDataErrorPerformer.h"

namespace {

PerformerSlot& performerSlot() {
  static PerformerSlot slot([] { return PXDDataErrorPerformer::sharedPerformer(); });
  return slot;
}

}  // namespace

std::shared_ptr<ErrorDecisionPerformer> PXDRequestTableCheck::performer() { return performerSlot().get(); }

void PXDRequestTableCheck::setPerformer(std::shared_ptr<ErrorDecisionPerformer> performer) {
  performerSlot().set(std::move(performer));
}

std::optional<std::int64_t> PXDRequestTableCheck::errcodeOf(const std::optional<ns::Data>& data) {
  return RequestTableCheck::errcodeOf(data);
}

void PXDRequestTableCheck::markIPDisabledFor(const std::optional<ns::Data>& data,
                                             std::initializer_list<std::int64_t> codes) {
  markIPDisabledFor(data, std::vector<std::int64_t>(codes));
}

void PXDRequestTableCheck::markIPDisabledFor(const std::optional<ns::Data>& data,
                                             const std::vector<std::int64_t>& codes) {
  // The flag is only ever raised here; an answer without a listed code leaves it as it was.
  if (RequestTableCheck::hasErrcodeIn(data, codes)) PXDData::sharedInstance()->setIsIPDisabled(true);
}

ErrorDecision PXDRequestTableCheck::check(PXDBaseRequest& request, std::shared_ptr<const ErrorTable> table,
                                          const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                          const ns::ErrorPtr& error, const Context& context) {
  RequestTableCheck::Generation generation;
  generation.store = StoreGeneration::New;
  generation.baseKind = "PXDBaseRequest";
  generation.performer = performer();
  // A raw pointer is enough: the manager's static instance is never cleared, so it outlives the
  // check.
  generation.liveList = PXDRequestManager::sharedManager().get();
  // Only handed over here; the store is touched when the shared check calls it.
  generation.markIPDisabled = [] { PXDData::sharedInstance()->setIsIPDisabled(true); };
  return RequestTableCheck::check(request, generation, std::move(table), data, response, error, context);
}
