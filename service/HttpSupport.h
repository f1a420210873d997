#pragma once

#include "base/Result.h"
#include "service/ServiceConfig.h"
#include "service/Store.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace parlora::service {

class RecognizerPool;
class SignInThrottle;

// A failed request as the client sees it: status, error code, message (and the quota's reset).
struct HttpError {
    int status = 400;
    std::string code;
    std::string message;
    std::optional<std::string> resetsAt;
    // How long to wait before trying again (Retry-After).
    std::optional<std::chrono::seconds> retryAfter = std::nullopt;
};

HttpError invalidRequest(std::string message);

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

Reply jsonReply(const nlohmann::json &body, int status = 200);

using Outcome = Result<Reply, HttpError>;

// Everything the routes share.
struct ServiceContext {
    const ServiceConfig &config;
    Store &store;
    RecognizerPool &recognizers;
    SignInThrottle &signIns;

    TimePoint now() const { return config.clock(); }
};

using PublicHandler = std::function<Outcome(const httplib::Request &)>;
using UserHandler = std::function<Outcome(const httplib::Request &, UserId)>;

// Route handlers that stamp the request id and send the outcome; userRoute first checks the
// bearer token and answers 401 `unauthorized` without one that the store knows.
httplib::Server::Handler publicRoute(PublicHandler handler);
httplib::Server::Handler userRoute(ServiceContext &context, UserHandler handler);

// The answer to every failure: the JSON error body, and the request id when none is set yet.
void sendError(httplib::Response &response, const HttpError &error);
// Gives the response an X-Request-ID unless it has one; yields the id.
std::string stampRequestId(httplib::Response &response);

// The body as a JSON object, or 400 `invalid_request`.
Result<nlohmann::json, HttpError> jsonObjectBody(const httplib::Request &request);

} // namespace parlora::service
