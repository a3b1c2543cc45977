/*
 * Wraps a route so that a page of another origin may call it: a preflight gets an empty 204
 * without reaching the handler, other requests go to the handler, and the permission headers are
 * put on both.
 */
#include "tests/resources/PageServer.h"

#include <utility>

namespace corvane::test {

void onCrossOrigin(TestServer& server, std::string resource, std::string method, Handler handler) {
  server.on(std::move(resource), std::move(method),
            [handler = std::move(handler)](const ServerRequest& request, ServerResponse& response) {
              if (request.httpMethod == "OPTIONS") {
                response.status = 204;
              } else {
                handler(request, response);
              }
              // Set after the handler has run, so its error answers carry them too; without them
              // the page's fetch would reject and the error code would be unreadable.
              response.setHeader("Access-Control-Allow-Origin", "*");
              response.setHeader("Access-Control-Allow-Methods", "POST");
              response.setHeader("Access-Control-Allow-Headers", "Content-Type, X-Request-MAC");
              response.setHeader("Access-Control-Allow-Private-Network", "true");
            });
}

}  // namespace corvane::test
