#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parlora::service {

// Prepares libsodium; false when the system offers no usable random source.
bool initSecrets();

// An Argon2id hash in libsodium's self-describing text form; none when memory ran out.
std::optional<std::string> hashPassword(std::string_view password);
bool verifyPassword(const std::string &hash, std::string_view password);
// Checked against when no account has the address, so that both answers take as long.
const std::string &unknownAccountHash();

// A bearer token of 32 random bytes, URL-safe base64.
std::string newToken();
// What the store keeps of a token: its BLAKE2b digest, so a leaked database grants no access.
std::string tokenDigest(std::string_view token);

// Names one run of the service: 16 random bytes in hex.
std::string newInstanceId();

// An identifier for one request, for the X-Request-ID header and the log.
std::string newRequestId();

} // namespace parlora::service
