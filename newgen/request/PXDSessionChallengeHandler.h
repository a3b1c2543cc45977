// The new generation's name for the shared session delegate.
#pragma once

#include "common/request/SessionChallengeHandler.h"

using PXDSessionChallengeHandler = SessionChallengeHandler;
