/*
 * Checks how an error value becomes the one sentence a user reads, and which errors count as a
 * lost session. A table of cases feeds one parameterised test that compares the whole text, so
 * wording, punctuation and an appended reference all matter. Reset times are rendered in the
 * locale and time zone put in the environment during static initialisation, before a test body
 * runs.
 */
#include "ui/core/errors/UserMessage.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace parlora;

namespace {

// A user in Los Angeles with US English settings, fixed before Qt reads the locale.
const bool usEnglishInLosAngeles = qputenv("LC_ALL", "en_US.UTF-8") && qputenv("TZ", "America/Los_Angeles");

// No expected sentence contains the default message, so a case that leaves it out, such as 401
// "unauthorized", passes only if the sentence is chosen by the code.
ApiError apiError(int status, const char *code, const char *message = "own message",
    std::optional<QString> requestId = {}, std::optional<QString> resetsAt = {})
{
    // ApiError takes resetsAt before requestId, the reverse of the parameters above. Both are
    // optional strings, so a swap would still compile and show up only in the texts.
    return { message, status, code, std::move(resetsAt), std::move(requestId) };
}

struct MessageCase {
    const char *name;
    Error error;
    QString expected;
};

class UserMessage : public ::testing::TestWithParam<MessageCase>
{
};

TEST_P(UserMessage, GivesTheOneSentenceShown)
{
    EXPECT_EQ(userMessage(GetParam().error), GetParam().expected);
}

// The reference goes with server faults: stt_failed shows req-7 at 503 but not at 422, while
// quota_exceeded shows none even at 503. December in Los Angeles is UTC-8, so 23:04:05Z reads
// 3:04:05 PM; 08:00:00.250+09:00 is 23:00:00.250Z the day before and reads 3:00:00 PM, without its
// fraction.
INSTANTIATE_TEST_SUITE_P(Cases, UserMessage,
    ::testing::Values(MessageCase { "network", apiError(0, "network_error", "Network request failed."),
                          "Can't reach the Parlora server. Check the server URL and your connection." },
        MessageCase {
            "unauthorized", apiError(401, "unauthorized"), "Your session has expired. Please sign in again." },
        MessageCase {
            "unknown code shows its message", apiError(418, "teapot", "Short and stout."), "Short and stout." },
        MessageCase { "server fault with reference", apiError(503, "stt_failed", "x", "req-7"),
            "Speech recognition failed. Please try again. (Ref: req-7)" },
        MessageCase { "client fault never gets a reference", apiError(422, "stt_failed", "x", "req-7"),
            "Speech recognition failed. Please try again." },
        MessageCase { "unknown server fault", apiError(500, "unknown_error", "Bad Gateway Day", "abc"),
            "Bad Gateway Day (Ref: abc)" },
        MessageCase {
            "server fault without id", apiError(500, "internal_error"), "Something went wrong on the server." },
        MessageCase { "quota without reset time", apiError(429, "quota_exceeded"),
            "You've used all your free words for this week." },
        MessageCase { "quota with unreadable reset time", apiError(429, "quota_exceeded", "x", {}, "next week"),
            "You've used all your free words for this week." },
        MessageCase { "quota with reset time in local time",
            apiError(503, "quota_exceeded", "x", "req-1", "2026-12-21T23:04:05Z"),
            QString::fromUtf8("You've used all your free words for this week. It resets 12/21/2026, "
                              "3:04:05\u202fPM.") },
        MessageCase { "quota reset time with offset and fraction",
            apiError(429, "quota_exceeded", "x", {}, "2026-12-22T08:00:00.250+09:00"),
            QString::fromUtf8("You've used all your free words for this week. It resets 12/21/2026, "
                              "3:00:00\u202fPM.") },
        MessageCase { "microphone refused", NotAllowedError { "Permission denied" },
            "Microphone access was denied. Allow it in your browser or system settings." },
        MessageCase { "no microphone", MicrophoneUnavailable { MicrophoneUnavailable::Reason::Missing },
            "No microphone was found. Connect one and try again." },
        MessageCase { "a microphone that will not open",
            MicrophoneUnavailable { MicrophoneUnavailable::Reason::Unopenable },
            "The microphone couldn't be opened. It may be unplugged or in use by another app." },
        MessageCase { "any other error", Failure { "Disk full." }, "Disk full." },
        MessageCase { "an error without a message", Failure {}, "Something went wrong." }),
    [](const auto &param) {
        // GoogleTest wants names of letters, digits and underscores, each used once, so two cases
        // must not differ merely in spaces or punctuation.
        std::string name = param.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

TEST(IsUnauthorized, OnlyForTheServicesUnauthorizedCode)
{
    // The code decides, not the status: invalid_credentials is a 401 too, and a Failure that
    // merely carries the word as its text does not count.
    EXPECT_TRUE(isUnauthorized(apiError(401, "unauthorized")));
    EXPECT_FALSE(isUnauthorized(apiError(401, "invalid_credentials")));
    EXPECT_FALSE(isUnauthorized(Failure { "unauthorized" }));
}

} // namespace
