/*
 * Serves the signed-in user's own data: word usage, dictionary, settings, and the deletion of
 * recordings, history or the whole account. Each route is wrapped in userRoute, which hands the
 * handler a user id to pass on to the store. Request bodies are checked in full before anything is
 * stored, so a refused request changes nothing. Deletions go batch by batch, and the reply's
 * "more" member tells the client about the rest.
 */
#include "service/Routes.h"
#include "service/Text.h"

#include <set>

namespace parlora::service {
namespace {

constexpr int deletionBatch = 100;
constexpr std::size_t maxTerms = 1000;
// Measured in bytes of the text, so 50 two-byte letters already fill it.
constexpr std::size_t maxTermLength = 100;

// The terms as kept: trimmed, without empty ones, each spelling once (the first one given).
Result<std::vector<std::string>, HttpError> readTerms(const httplib::Request &request)
{
    auto body = jsonObjectBody(request);
    if (!body)
        return err(std::move(body).error());
    // Taken by value and walked as the array itself: GCC's optimiser cannot prove nlohmann's
    // iterators non-null (-Wnull-dereference).
    const nlohmann::json terms = body.value().value("terms", nlohmann::json());
    // A missing member arrives here as the null default and is refused like a wrong type. An empty
    // list passes and gives an empty dictionary.
    if (!terms.is_array())
        return err(invalidRequest("terms must be a list of texts."));
    // Counts the terms as sent, before blanks and repeats are dropped: 1001 copies of one word are
    // refused.
    if (terms.size() > maxTerms)
        return err(invalidRequest("A dictionary holds at most " + std::to_string(maxTerms) + " terms."));
    std::vector<std::string> kept;
    std::set<std::string> seen;
    for (const nlohmann::json &term : terms.get_ref<const nlohmann::json::array_t &>()) {
        if (!term.is_string())
            return err(invalidRequest("terms must be a list of texts."));
        std::string text = trimmed(term.get<std::string>());
        if (text.size() > maxTermLength)
            return err(invalidRequest("A term has at most " + std::to_string(maxTermLength) + " characters."));
        // The emptiness test comes first, so a blank never enters the set. The set holds lowered
        // copies while the list keeps the text as typed: "Qt" followed by "QT" leaves just "Qt".
        if (!text.empty() && seen.insert(asciiLower(text)).second)
            kept.push_back(std::move(text));
    }
    return kept;
}

Outcome putDictionary(ServiceContext &context, const httplib::Request &request, UserId user)
{
    auto terms = readTerms(request);
    if (!terms)
        return err(std::move(terms).error());
    context.store.setDictionary(user, terms.value());
    // Answers with the kept terms rather than the ones sent, so the client sees what trimming and
    // de-duplication left.
    return jsonReply({ { "terms", terms.value() } });
}

nlohmann::json settingsJson(ServiceContext &context, UserId user)
{
    return { { "save_audio", context.store.saveAudio(user) } };
}

Outcome patchSettings(ServiceContext &context, const httplib::Request &request, UserId user)
{
    auto body = jsonObjectBody(request);
    if (!body)
        return err(std::move(body).error());
    // Goes through the whole body before the store is touched: a valid save_audio next to an
    // unknown key is not saved.
    for (const auto &[key, value] : body.value().items()) {
        if (key != "save_audio")
            return err(invalidRequest("Unknown setting '" + key + "'."));
        if (!value.is_boolean())
            return err(invalidRequest("save_audio must be true or false."));
    }
    // An empty object gets this far too; it changes nothing, and the reply just reports the
    // current value.
    if (const auto saveAudio = body.value().find("save_audio"); saveAudio != body.value().end())
        context.store.setSaveAudio(user, saveAudio->get<bool>());
    return jsonReply(settingsJson(context, user));
}

Outcome deletionReply(const DeletionBatch &batch)
{
    return jsonReply({ { "deleted", batch.deleted }, { "more", batch.more } });
}

} // namespace

// The handlers hold the context by reference, so it must outlive the server's use of them.
void addAccountRoutes(httplib::Server &server, ServiceContext &context)
{
    server.Get("/v1/usage", userRoute(context, [&context](const httplib::Request &, UserId user) -> Outcome {
        // The clock is read once, so the count and the reply speak of the same week even when the
        // request straddles Monday midnight.
        const TimePoint now = context.now();
        return jsonReply(usageJson(context.config, context.store.wordsUsed(user, now), now));
    }));
    server.Get("/v1/dictionary", userRoute(context, [&context](const httplib::Request &, UserId user) -> Outcome {
        return jsonReply({ { "terms", context.store.dictionary(user) } });
    }));
    server.Put("/v1/dictionary", userRoute(context, [&context](const httplib::Request &request, UserId user) {
        return putDictionary(context, request, user);
    }));
    server.Get("/v1/me/settings", userRoute(context, [&context](const httplib::Request &, UserId user) -> Outcome {
        return jsonReply(settingsJson(context, user));
    }));
    server.Patch("/v1/me/settings", userRoute(context, [&context](const httplib::Request &request, UserId user) {
        return patchSettings(context, request, user);
    }));
    server.Delete("/v1/me/recordings", userRoute(context, [&context](const httplib::Request &, UserId user) {
        return deletionReply(context.store.deleteRecordings(user, deletionBatch));
    }));
    server.Delete("/v1/me/history", userRoute(context, [&context](const httplib::Request &, UserId user) {
        return deletionReply(context.store.deleteHistory(user, deletionBatch));
    }));
    server.Delete("/v1/me", userRoute(context, [&context](const httplib::Request &, UserId user) {
        return deletionReply(context.store.deleteAccount(user, deletionBatch));
    }));
}

} // namespace parlora::service
