// The process-wide hook on URL-session creation: custom URL protocols (the
// VPN client kit's among them) serve a session only when a data store's
// customer entry has "CertifyMark"; otherwise every session is made without
// them. A data store that has not been made yet has no customer entry.
#pragma once

#include <memory>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URLSession.h"

std::shared_ptr<ns::URLSession> sessionWithConfiguration_Hook_delegate_delegateQueue(
    const ns::URLSessionConfiguration& configuration, std::shared_ptr<ns::URLSessionDelegate> delegate,
    std::shared_ptr<ns::Executor> delegateQueue);

// Puts the hook in place of the plain way for the whole process; the
// application delegate's class does it when it is loaded.
void installURLSessionHook();
