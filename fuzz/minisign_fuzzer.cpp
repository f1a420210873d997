#include "fuzz/FuzzSupport.h"
#include "src/updater/install/Minisign.h"

using namespace parlora;

// Any bytes as a minisign public key file and as a signature file: what parses has the sizes of
// the format, and verifying a parsed signature ends in an answer, never a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto key = updater::parseMinisignPublicKey(bytes); key)
        fuzz::require(key.value().keyId.size() == 8 && key.value().key.size() == 32, "a key has its sizes",
            fuzz::bytes(data, size));
    if (const auto signature = updater::parseMinisignSignature(bytes); signature) {
        const updater::MinisignSignature &parsed = signature.value();
        fuzz::require(parsed.keyId.size() == 8 && parsed.signature.size() == 64 && parsed.globalSignature.size() == 64
                && !parsed.trustedComment.contains('\n'),
            "a signature has its sizes and a one-line trusted comment", fuzz::bytes(data, size));
        const updater::MinisignPublicKey someKey { parsed.keyId, QByteArray(32, '\x01') };
        fuzz::require(
            !updater::verifyMinisign(someKey, parsed, bytes).ok(), "no signature verifies with a made-up key");
    }
    return 0;
}
