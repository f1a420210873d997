/*
 * Answers health checks without needing a user, reporting the instance name copied into the
 * handler at registration.
 */
#include "service/Routes.h"

namespace parlora::service {

void addHealthRoute(httplib::Server &server, const std::string &instance)
{
    server.Get("/v1/health", publicRoute([instance](const httplib::Request &) -> Outcome {
        return jsonReply({ { "status", "ok" }, { "instance", instance } });
    }));
}

} // namespace parlora::service
