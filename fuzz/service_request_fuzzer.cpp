#include "fuzz/FuzzSupport.h"
#include "fuzz/ServiceUnderTest.h"

#include <nlohmann/json.hpp>

#include <optional>

using namespace parlora;

namespace {

// A "Content-Length: *" line in the head gets the length of what follows the head, so that a
// mutated body stays framed; any other framing is sent as it is.
std::string framed(std::string_view input)
{
    constexpr std::string_view placeholder = "Content-Length: *\r\n";
    std::string request(input);
    const std::size_t headEnd = request.find("\r\n\r\n");
    const std::size_t at = request.find(placeholder);
    if (headEnd == std::string::npos || at == std::string::npos || at > headEnd)
        return request;
    const std::size_t bodySize = request.size() - headEnd - 4;
    request.replace(at + placeholder.size() - 3, 1, std::to_string(bodySize));
    return request;
}

// The first answer's whole body, as long as its Content-Length says. None when the connection was
// reset before all of it came (the service closes with the rest of a request it refused unread),
// or when it is a byte range: cpp-httplib cuts every answer to the range a request asks for, error
// answers too.
std::optional<std::string_view> firstBody(std::string_view answer)
{
    constexpr std::string_view lengthHeader = "\r\nContent-Length: ";
    const std::size_t headEnd = answer.find("\r\n\r\n");
    const std::size_t length = answer.find(lengthHeader);
    if (headEnd == std::string_view::npos || length == std::string_view::npos || length > headEnd
        || answer.find("\r\nContent-Range: ") < headEnd)
        return std::nullopt;
    const std::size_t size = std::strtoull(answer.data() + length + lengthHeader.size(), nullptr, 10);
    const std::string_view body = answer.substr(headEnd + 4, size);
    if (body.size() < size)
        return std::nullopt;
    return body;
}

// The service answers whatever it can read, never from a route that threw, and every error it
// sends has the JSON error shape.
void checkAnswer(std::string_view request, std::string_view answer)
{
    // A request line it cannot read at all ends the connection without an answer.
    if (answer.empty())
        return;
    fuzz::require(answer.starts_with("HTTP/1.1 ") && answer.size() >= 12, "the answer is HTTP", answer);
    const int status = std::atoi(std::string(answer.substr(9, 3)).c_str());
    fuzz::require(status != 500, "no route throws", answer);
    if (status < 400 || request.starts_with("HEAD "))
        return;
    const auto received = firstBody(answer);
    if (!received)
        return;
    const nlohmann::json body = nlohmann::json::parse(*received, nullptr, false);
    fuzz::require(body.is_object() && body.contains("error") && body["error"].is_string() && body.contains("message")
            && body["message"].is_string(),
        "an error answer has the JSON error shape", answer);
}

} // namespace

// Raw HTTP requests to the real service: its framing and body limits, multipart forms, the
// routes and the records they read from JSON bodies. Seeds sign in with ServiceUnderTest::token.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static fuzz::ServiceUnderTest service;
    service.keepAccount();
    const std::string request = framed(fuzz::bytes(data, size));
    checkAnswer(request, service.exchange(request));
    return 0;
}
