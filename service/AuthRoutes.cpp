/*
 * Creates accounts and signs users in by email and password; both paths end in tokenAnswer, which
 * issues a new bearer token. The email is normalised as the credentials are read, so the throttle
 * and the store see one spelling. Login asks the throttle before it looks anything up or hashes,
 * and reports the outcome back to it afterwards.
 */
#include "service/Routes.h"
#include "service/Secrets.h"
#include "service/SignInThrottle.h"
#include "service/Text.h"

#include <algorithm>

namespace parlora::service {
namespace {

constexpr std::size_t minPasswordLength = 8;
// Argon2 takes any length, but nobody types more; the bound keeps hashing cheap.
constexpr std::size_t maxPasswordLength = 1024;
constexpr std::size_t maxEmailLength = 254;

struct Credentials {
    std::string email;
    std::string password;
};

// Emails compare case-insensitively: "Ada@Example.org" and "ada@example.org" are one account.
std::string normalisedEmail(const std::string &email)
{
    return asciiLower(trimmed(email));
}

// A rough check of the shape, not of the full address grammar: exactly one @ with something on
// both sides, and no whitespace or control characters. "a@b" passes; "@b", "a@" and "a@b@c" do
// not.
bool plausibleEmail(const std::string &email)
{
    const auto at = email.find('@');
    return email.size() <= maxEmailLength && at != std::string::npos && at > 0 && at + 1 < email.size()
        && email.find('@', at + 1) == std::string::npos
        && std::none_of(email.begin(), email.end(), [](unsigned char c) { return std::isspace(c) || c < 0x20; });
}

Result<Credentials, HttpError> readCredentials(const httplib::Request &request)
{
    auto body = jsonObjectBody(request);
    if (!body)
        return err(std::move(body).error());
    const nlohmann::json &json = body.value();
    const auto email = json.find("email");
    const auto password = json.find("password");
    if (email == json.end() || password == json.end())
        return err(invalidRequest("Both email and password are required."));
    if (!email->is_string() || !password->is_string())
        return err(invalidRequest("Email and password must be texts."));
    // The password is kept exactly as sent, spaces and case included.
    return Credentials { normalisedEmail(email->get<std::string>()), password->get<std::string>() };
}

Outcome tokenAnswer(ServiceContext &context, UserId user, int status)
{
    const std::string token = newToken();
    // The store is given the digest only; the token itself leaves in the reply and can't be read
    // back from there.
    context.store.addToken(user, tokenDigest(token), context.now());
    return jsonReply({ { "access_token", token }, { "token_type", "bearer" } }, status);
}

Outcome registerAccount(ServiceContext &context, const httplib::Request &request)
{
    auto credentials = readCredentials(request);
    if (!credentials)
        return err(std::move(credentials).error());
    const auto &[email, password] = credentials.value();
    if (!plausibleEmail(email))
        return err(HttpError { 400, "invalid_email", "Enter a valid email address.", {} });
    // The upper bound must not exceed the one in login, which turns longer passwords away
    // unhashed; otherwise an account could be created that nobody can sign in to.
    if (password.size() < minPasswordLength || password.size() > maxPasswordLength)
        return err(HttpError { 400, "weak_password", "Use a password of at least 8 characters.", {} });
    // Hashing is the costly step, so it waits until the cheap checks have passed.
    const std::optional<std::string> hash = hashPassword(password);
    if (!hash)
        return err(HttpError { 503, "internal_error", "The server is too busy to create accounts right now.", {} });
    // Whether the address is taken is left to the store's own answer; a lookup beforehand could be
    // outdated by another registration.
    const std::optional<UserId> user = context.store.createUser(email, *hash, context.now());
    if (!user)
        return err(HttpError { 409, "email_taken", "An account with this email already exists.", {} });
    return tokenAnswer(context, *user, 201);
}

Outcome login(ServiceContext &context, const httplib::Request &request)
{
    auto credentials = readCredentials(request);
    if (!credentials)
        return err(std::move(credentials).error());
    const auto &[email, password] = credentials.value();
    if (const auto wait = context.signIns.wait(email, context.now())) {
        return err(HttpError { 429, "too_many_attempts",
            "Too many sign-in attempts for this email. Wait a moment and try again.", {}, *wait });
    }
    // An overlong password stops the chain before any hashing, whether or not the account exists.
    // The closing test of `stored` refuses an unknown address whatever the hash comparison said,
    // and guarantees that `stored->first` below has a value.
    const auto stored = context.store.credentials(email);
    // An unknown address costs a hash too, so that the answer's time tells nothing of the account.
    const bool verified = password.size() <= maxPasswordLength
        && verifyPassword(stored ? stored->second : unknownAccountHash(), password) && stored;
    if (!verified) {
        // Counted for unknown addresses as well, so throttling doesn't reveal which ones have an
        // account.
        context.signIns.failed(email, context.now());
        return err(HttpError { 401, "invalid_credentials", "Wrong email or password.", {} });
    }
    context.signIns.succeeded(email);
    return tokenAnswer(context, stored->first, 200);
}

} // namespace

void addAuthRoutes(httplib::Server &server, ServiceContext &context)
{
    server.Post("/v1/auth/register",
        publicRoute([&context](const httplib::Request &request) { return registerAccount(context, request); }));
    server.Post(
        "/v1/auth/login", publicRoute([&context](const httplib::Request &request) { return login(context, request); }));
}

} // namespace parlora::service
