// The sender's display name both generations' share screens put in the
// invitation line: read once from the user's record, on the caller's queue,
// while the store holds none.
#pragma once

#include <string>

namespace ShareSenderName {

// The store's name, and the account with it, from the user's record when
// the store has no name yet; a failed read leaves both as they were.
template <class UserRequest, class Store>
void fillIfMissing(Store& store) {
  const auto name = store.sPName();
  if (name && !name->empty()) return;
  auto user = UserRequest::initWithUserID_WithTokenID(store.sUserId().value_or(""), store.sTokenId().value_or(""));
  user->setRequestFlag(std::string("userMessage"));
  if (auto record = user->sendRequestNativeSyncNew()) {
    if ((*record)["name"].isString()) store.setSPName((*record)["name"].string());
    if ((*record)["account"].isString()) store.setSPAccount((*record)["account"].string());
  }
}

}  // namespace ShareSenderName
