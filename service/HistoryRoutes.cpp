/*
 * Lists a user's past entries and returns the stored audio of a single one. Numbers from the query
 * and the path pass through positiveInteger first, and the store is always asked with the user's
 * id. What its audio lookup finds decides between the sound itself, a 410 and a 404.
 */
#include "service/Routes.h"

#include <charconv>

namespace parlora::service {
namespace {

constexpr int defaultHistoryLimit = 20;
constexpr int maxHistoryLimit = 100;

std::optional<std::int64_t> positiveInteger(const std::string &text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first non-digit, so comparing the end refuses "12x". Empty or
    // overflowing text gives an error, and "0" and "-5" fail the last test.
    if (error != std::errc() || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

nlohmann::json entryJson(const HistoryRow &row)
{
    return { { "id", row.id }, { "created_at", rfc3339(row.createdAt) }, { "status", row.status }, { "text", row.text },
        { "word_count", row.wordCount },
        { "language", row.language ? nlohmann::json(*row.language) : nlohmann::json() }, { "translated", false },
        { "has_audio", row.hasAudio },
        { "audio_seconds", row.audioSeconds ? nlohmann::json(*row.audioSeconds) : nlohmann::json() } };
}

Outcome history(ServiceContext &context, const httplib::Request &request, UserId user)
{
    std::int64_t limit = defaultHistoryLimit;
    if (request.has_param("limit")) {
        const auto asked = positiveInteger(request.get_param_value("limit"));
        if (!asked)
            return err(invalidRequest("limit must be a whole number of at least 1."));
        // A larger number is lowered, not refused: 500 gives 100. The cap also keeps the value
        // within int for the cast below.
        limit = std::min<std::int64_t>(*asked, maxHistoryLimit);
    }
    // Made an array from the start, so that a user without entries gets an empty list instead of
    // null.
    nlohmann::json items = nlohmann::json::array();
    for (const HistoryRow &row : context.store.history(user, static_cast<int>(limit), context.now()))
        items.push_back(entryJson(row));
    return jsonReply({ { "items", items } });
}

Outcome audio(ServiceContext &context, const httplib::Request &request, UserId user)
{
    const HttpError missing { 404, "not_found", "That recording isn't available.", {} };
    // Ids of other users' entries and ids that never existed read the same.
    const auto id = positiveInteger(request.matches[1]);
    // The route's pattern lets any text through as the id, so "abc" ends here, as a 404 like an
    // unknown entry.
    if (!id)
        return err(missing);
    const AudioLookup found = context.store.audio(user, *id, context.now());
    if (std::holds_alternative<AudioExpired>(found))
        return err(HttpError { 410, "audio_expired", "This recording is older than 30 days.", {} });
    if (const auto *stored = std::get_if<StoredAudio>(&found))
        return Reply { 200, stored->bytes, stored->mediaType };
    return err(missing);
}

} // namespace

void addHistoryRoutes(httplib::Server &server, ServiceContext &context)
{
    server.Get("/v1/history", userRoute(context, [&context](const httplib::Request &request, UserId user) {
        return history(context, request, user);
    }));
    server.Get(R"(/v1/history/([^/]+)/audio)",
        userRoute(context,
            [&context](const httplib::Request &request, UserId user) { return audio(context, request, user); }));
}

} // namespace parlora::service
