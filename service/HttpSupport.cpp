/*
 * Turns httplib requests into handler calls and handler outcomes into HTTP answers. publicRoute
 * and userRoute wrap a handler in a lambda that stamps the request id first, then passes the
 * Outcome to send, which writes the Reply or hands the error to sendError. userRoute also resolves
 * the bearer token to a user before the handler runs, so a UserHandler is not called for an
 * unknown token. Handlers that take JSON use jsonObjectBody, whose errors travel back the same
 * way.
 */
#include "service/HttpSupport.h"

#include "service/Secrets.h"

#include <algorithm>
#include <cctype>

namespace parlora::service {
namespace {

constexpr const char *requestIdHeader = "X-Request-ID";

void send(httplib::Response &response, const Outcome &outcome)
{
    if (!outcome) {
        sendError(response, outcome.error());
        return;
    }
    response.status = outcome.value().status;
    response.set_content(outcome.value().body, outcome.value().contentType.c_str());
}

std::optional<std::string> bearerToken(const httplib::Request &request)
{
    const std::string header = request.get_header_value("Authorization");
    constexpr std::string_view scheme = "bearer ";
    // A missing header reads as an empty string and ends here. The scheme has 7 characters, so
    // "Bearer " alone is refused and "Bearer x" yields "x": a returned token is never empty.
    if (header.size() <= scheme.size())
        return std::nullopt;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        // Scheme names ignore case in HTTP. The cast matters because tolower is undefined for the
        // negative values a signed char can hold.
        if (std::tolower(static_cast<unsigned char>(header[i])) != scheme[i])
            return std::nullopt;
    }
    return header.substr(scheme.size());
}

// The media type without its parameters, in lower case: "Application/JSON; charset=utf-8" is JSON.
std::string mediaType(const std::string &contentType)
{
    std::string type = contentType.substr(0, contentType.find(';'));
    const auto first = type.find_first_not_of(" \t");
    const auto last = type.find_last_not_of(" \t");
    // A blank type gives npos for first, and substr would throw on that position.
    type = first == std::string::npos ? std::string() : type.substr(first, last - first + 1);
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return type;
}

} // namespace

HttpError invalidRequest(std::string message)
{
    return { 400, "invalid_request", std::move(message), {} };
}

Reply jsonReply(const nlohmann::json &body, int status)
{
    // The replace handler swaps invalid UTF-8 for U+FFFD; the default, strict, would throw from
    // dump instead.
    return { status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json" };
}

std::string stampRequestId(httplib::Response &response)
{
    // set_header adds an entry rather than replacing one, so without this test a second call would
    // send two ids.
    if (!response.has_header(requestIdHeader))
        response.set_header(requestIdHeader, newRequestId());
    return response.get_header_value(requestIdHeader);
}

void sendError(httplib::Response &response, const HttpError &error)
{
    stampRequestId(response);
    nlohmann::json body { { "error", error.code }, { "message", error.message } };
    if (error.resetsAt)
        body["resets_at"] = *error.resetsAt;
    response.status = error.status;
    response.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
    if (error.status == 401)
        response.set_header("WWW-Authenticate", "Bearer");
    if (error.retryAfter)
        response.set_header("Retry-After", std::to_string(error.retryAfter->count()));
}

httplib::Server::Handler publicRoute(PublicHandler handler)
{
    return [handler = std::move(handler)](const httplib::Request &request, httplib::Response &response) {
        stampRequestId(response);
        send(response, handler(request));
    };
}

httplib::Server::Handler userRoute(ServiceContext &context, UserHandler handler)
{
    // The context is captured by reference and must outlive the server that holds this handler;
    // the handler itself is moved in.
    return [&context, handler = std::move(handler)](const httplib::Request &request, httplib::Response &response) {
        stampRequestId(response);
        const std::optional<std::string> token = bearerToken(request);
        // The store is asked by digest, not by the token itself. The second argument is the
        // present less the lifetime, the same cutoff the hourly purge uses for old tokens.
        const std::optional<UserId> user = token
            ? context.store.userForToken(tokenDigest(*token), context.now() - context.config.tokenLifetime)
            : std::nullopt;
        if (!user) {
            sendError(response, { 401, "unauthorized", "Sign in to use this service.", {} });
            return;
        }
        send(response, handler(request, *user));
    };
}

Result<nlohmann::json, HttpError> jsonObjectBody(const httplib::Request &request)
{
    // A body of another type is refused before it is read, whatever it holds.
    if (mediaType(request.get_header_value("Content-Type")) != "application/json") {
        return err(HttpError {
            415, "unsupported_content_type", "This request needs a JSON body sent as application/json.", {} });
    }
    // With exceptions turned off, malformed text comes back as a discarded value, which has to be
    // tested before is_object to get its own message.
    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded())
        return err(invalidRequest("The request body is not valid JSON."));
    if (!body.is_object())
        return err(invalidRequest("The request body must be a JSON object."));
    return body;
}

} // namespace parlora::service
