// Argon2id takes 64 MiB and tens of milliseconds a call: at that pace the fuzzer would spend its
// time hashing. This program's own definitions take the place of libsodium's for the service it
// links, so sign-ups and sign-ins run their whole path with a cheap stand-in hash.
#include <sodium.h>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace {

std::string standInHash(const char *password, unsigned long long length)
{
    return "$fuzz$" + std::to_string(std::hash<std::string_view> {}(std::string_view(password, length)));
}

} // namespace

extern "C" int crypto_pwhash_str_alg(char out[crypto_pwhash_STRBYTES], const char *const passwd,
    unsigned long long passwdlen, unsigned long long, size_t, int)
{
    const std::string hash = standInHash(passwd, passwdlen);
    std::memcpy(out, hash.c_str(), hash.size() + 1);
    return 0;
}

extern "C" int crypto_pwhash_str_verify(const char *str, const char *const passwd, unsigned long long passwdlen)
{
    return standInHash(passwd, passwdlen) == str ? 0 : -1;
}
