/*
 * Holds the relationship accessors of both records, each a keyed call on the record itself with
 * nothing cached in a member. Account is a complete type here, while the header only declares it
 * ahead of ServerMessage.
 */
#include "common/model/UniversalMessageEntities.h"

std::vector<std::shared_ptr<Account>> ServerMessage::childrenAccounts() const { return EntityValues::objects<Account>(*this, "childrenAccounts"); }
void ServerMessage::addChildrenAccountsObject(const std::shared_ptr<Account>& object) { addObject_forKey(object, "childrenAccounts"); }
void ServerMessage::removeChildrenAccountsObject(const std::shared_ptr<Account>& object) { removeObject_forKey(object, "childrenAccounts"); }

std::shared_ptr<ServerMessage> Account::parentServerMessage() const { return objectForKeyAs<ServerMessage>("parentServerMessage"); }
void Account::setParentServerMessage(const std::shared_ptr<ServerMessage>& object) { setObject_forKey(object, "parentServerMessage"); }
