/*
 * Feeds arbitrary bytes to the release document reader and carries what it accepts on through
 * version parsing and update choice, requiring a property at each stage. The duplicate scan runs
 * on the same bytes by itself, so that its verdict can be held against the reader's.
 */
#include "fuzz/FuzzSupport.h"
#include "src/updater/install/DuplicateMembers.h"
#include "src/updater/install/ReleaseDocument.h"
#include "src/updater/install/UpdateChoice.h"

using namespace parlora;
using namespace parlora::updater;

// Any bytes as the update feed's answer: the duplicate scan and the reader hold on any input, and
// a document they accept offers a package or a clear failure for this program.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<QString> duplicate = firstDuplicateMember(body);
    const auto document = parseReleaseDocument(body);
    if (!document) {
        fuzz::require(!document.error().text.isEmpty(), "a refusal says why", fuzz::bytes(data, size));
        return 0;
    }
    fuzz::require(!duplicate, "an accepted document has no member twice", fuzz::bytes(data, size));
    fuzz::require(document.value().body == body, "the document keeps the body as received");
    fuzz::require(SemVer::parse(document.value().version.toString()) == document.value().version,
        "the version reads back as itself");
    fuzz::require(document.value().platforms || (document.value().url && document.value().signature),
        "without platforms the document has its own package");

    // Static, so the program description is built once and serves every input.
    static const RunningProgram program { *SemVer::parse(u"0.2.0"), "linux", "x86_64", "app", "/opt/Parlora" };
    const auto choice = chooseUpdate(document.value(), program, {});
    // There are three outcomes: a failure, a success without a record, and a record. Only the last
    // has anything to check.
    if (choice && choice.value()) {
        const UpdateRecord &record = *choice.value();
        // The comparison is strict: a record for 0.2.0 itself would fail it.
        fuzz::require(SemVer::parse(record.version) > program.version, "only a newer release is offered");
        fuzz::require(record.downloadUrl.isValid() && !record.downloadUrl.isRelative(), "the package has a URL");
    }
    return 0;
}
