#include "common/transfer/TransferSession.h"

namespace TransferSession {

ns::URLSessionConfiguration backgroundConfiguration(const std::string& identifier, double requestTimeout) {
  auto configuration = ns::URLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(identifier);
  configuration.setTimeoutIntervalForRequest(requestTimeout);
  configuration.setSessionSendsLaunchEvents(true);
  configuration.setAllowsCellularAccess(true);
  configuration.setDiscretionary(false);
  configuration.setHTTPMaximumConnectionsPerHost(1);
  return configuration;
}

}  // namespace TransferSession
