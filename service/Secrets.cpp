/*
 * Makes and checks the service's secrets with libsodium: password hashes, bearer tokens, token
 * digests and random ids. initSecrets has to succeed before the rest is used, as Service::open
 * ensures. Password hashing and checking share a limited number of slots, while the other
 * functions run without waiting.
 */
#include "service/Secrets.h"

#include <sodium.h>

#include <array>
#include <semaphore>

namespace parlora::service {
namespace {

template <std::size_t N>
std::array<unsigned char, N> randomBytes()
{
    std::array<unsigned char, N> bytes {};
    randombytes_buf(bytes.data(), bytes.size());
    return bytes;
}

std::string hex(const unsigned char *bytes, std::size_t size)
{
    // sodium_bin2hex also writes a closing NUL: 16 bytes need room for 33 characters, and 32
    // remain after pop_back.
    std::string text(size * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes, size);
    text.pop_back();
    return text;
}

// Each Argon2id run takes 64 MiB: a few at once bound the memory whatever the number of requests.
std::counting_semaphore<> hashSlots { 2 };

// Holds a slot for its scope, so early returns give it back too. With two slots taken, a third
// caller blocks until one is free.
class HashSlot
{
public:
    HashSlot() { hashSlots.acquire(); }
    ~HashSlot() { hashSlots.release(); }
    HashSlot(const HashSlot &) = delete;
    HashSlot &operator=(const HashSlot &) = delete;
};

} // namespace

bool initSecrets()
{
    // sodium_init yields 1 when the library is already set up, so repeated calls succeed as well.
    return sodium_init() >= 0;
}

std::optional<std::string> hashPassword(std::string_view password)
{
    std::array<char, crypto_pwhash_STRBYTES> hash {};
    const HashSlot slot;
    if (crypto_pwhash_str_alg(hash.data(), password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return std::nullopt;
    // The text is shorter than the buffer or fills it up to a NUL; building from the pointer stops
    // there and leaves the padding out.
    return std::string(hash.data());
}

bool verifyPassword(const std::string &hash, std::string_view password)
{
    // Checking repeats the hash with the salt and cost stored in the text, so it needs as much
    // memory as making one.
    const HashSlot slot;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

const std::string &unknownAccountHash()
{
    // Of a password nobody knows, made once.
    static const std::string hash = hashPassword(newToken()).value_or(std::string());
    return hash;
}

std::string newToken()
{
    const auto bytes = randomBytes<32>();
    // The length counts the closing NUL: 32 bytes give 43 characters and a length of 44. The
    // resize below cuts the NUL off, so that it does not become part of the token.
    const std::size_t length = sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    std::string token(length, '\0');
    sodium_bin2base64(token.data(), token.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    token.resize(token.find('\0'));
    return token;
}

// Uses no key or salt, so equal tokens give equal digests and can be looked up by them.
std::string tokenDigest(std::string_view token)
{
    std::array<unsigned char, crypto_generichash_BYTES> digest {};
    crypto_generichash(
        digest.data(), digest.size(), reinterpret_cast<const unsigned char *>(token.data()), token.size(), nullptr, 0);
    return hex(digest.data(), digest.size());
}

std::string newInstanceId()
{
    const auto bytes = randomBytes<16>();
    return hex(bytes.data(), bytes.size());
}

std::string newRequestId()
{
    const auto bytes = randomBytes<12>();
    return hex(bytes.data(), bytes.size());
}

} // namespace parlora::service
