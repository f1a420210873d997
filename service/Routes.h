#pragma once

#include "service/HttpSupport.h"

namespace parlora::service {

// GET /v1/health: {"status": "ok", "instance"}, so that whoever started the service can tell it
// from another program on its port.
void addHealthRoute(httplib::Server &server, const std::string &instance);
// POST /v1/auth/register, /v1/auth/login
void addAuthRoutes(httplib::Server &server, ServiceContext &context);
// GET /v1/languages, POST /v1/transcribe
void addTranscribeRoutes(httplib::Server &server, ServiceContext &context);
// GET /v1/history, GET /v1/history/{id}/audio
void addHistoryRoutes(httplib::Server &server, ServiceContext &context);
// usage, dictionary, settings and the three deletions
void addAccountRoutes(httplib::Server &server, ServiceContext &context);

// The usage record: {"words_used", "word_limit", "resets_at"}.
nlohmann::json usageJson(const ServiceConfig &config, std::int64_t wordsUsed, TimePoint now);

} // namespace parlora::service
