/*
 * Creates URL sessions that keep their configured protocol classes only when the customer entry of
 * either generation's store contains "CertifyMark". Once installed as the creation hook, the
 * function checks the stores anew on each call, so a later change of the entry affects only
 * sessions made afterwards.
 */
#include "shell/NSURLSession+Hook.h"

#include "common/store/DataStoreCore.h"

namespace {

// The key's presence decides, whatever its value; no store or no entry counts as unmarked.
bool entryHasCertifyMark(StoreGeneration generation) {
  auto store = DataStoreCore::existingForGeneration(generation);
  if (!store) return false;
  const auto entry = store->certifyCustomerMessageDic();
  return entry && entry->contains("CertifyMark");
}

}  // namespace

std::shared_ptr<ns::URLSession> sessionWithConfiguration_Hook_delegate_delegateQueue(
    const ns::URLSessionConfiguration& configuration, std::shared_ptr<ns::URLSessionDelegate> delegate,
    std::shared_ptr<ns::Executor> delegateQueue) {
  if (entryHasCertifyMark(StoreGeneration::New) || entryHasCertifyMark(StoreGeneration::Old))
    return ns::URLSession::makeSessionWithConfiguration_delegate_delegateQueue(configuration, std::move(delegate),
                                                                               std::move(delegateQueue));
  // The list is emptied on a copy, leaving the caller's configuration unchanged.
  ns::URLSessionConfiguration withoutProtocols = configuration;
  withoutProtocols.setProtocolClasses({});
  return ns::URLSession::makeSessionWithConfiguration_delegate_delegateQueue(withoutProtocols, std::move(delegate),
                                                                             std::move(delegateQueue));
}

void installURLSessionHook() { ns::URLSession::setCreationHook(sessionWithConfiguration_Hook_delegate_delegateQueue); }
