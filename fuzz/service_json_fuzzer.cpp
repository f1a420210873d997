#include "fuzz/FuzzSupport.h"
#include "service/HttpSupport.h"

using namespace parlora;

// A JSON request body: the first line is its Content-Type, the rest the body. It is an object
// or a 400 or 415 answer with an error code and a message.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input = fuzz::bytes(data, size);
    const std::size_t lineEnd = std::min(input.find('\n'), input.size());
    httplib::Request request;
    request.set_header("Content-Type", std::string(input.substr(0, lineEnd)));
    request.body = input.substr(std::min(lineEnd + 1, input.size()));
    const auto body = service::jsonObjectBody(request);
    if (body) {
        fuzz::require(body.value().is_object(), "a body read is an object");
        return 0;
    }
    const service::HttpError &error = body.error();
    fuzz::require(error.status == 400 || error.status == 415, "a body refused is a 400 or a 415");
    fuzz::require(!error.code.empty() && !error.message.empty(), "a refusal has a code and a message");
    return 0;
}
