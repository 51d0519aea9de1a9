/*
 * Appends each analytics report to a local file as one JSON object per line. The constructor opens
 * the file and picks a session id, which Send writes into each line next to the current UTC time.
 * file_ doubles as the state: once it is null, after a failed open or write, Send drops reports
 * and the destructor has nothing to close.
 */
#include "platform/analytics/JsonLinesAnalytics.h"

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/core/Log.h"

namespace Platform {

namespace {
std::string NewSessionId() {
    // Not the game's generator: a session id must not shift the seeded game's random sequence.
    std::random_device device;
    // Both bounds are included, so the 16 results match the 16 hex digits; sixteen draws make a
    // 64-bit id.
    std::uniform_int_distribution<unsigned> nibble(0, 15);
    std::string id;
    for (int i = 0; i < 16; ++i) id += "0123456789abcdef"[nibble(device)];
    return id;
}

std::string UtcNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Keeps the part below a second, which time_t can't hold: 1700000000123 ms gives 123.
    long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    // tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2 and
    // printed as 2024-03.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms);
    return text;
}
}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(std::string path) : path_(std::move(path)), session_(NewSessionId()) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path_).parent_path();
    // The error code keeps this from throwing; if the folder can't be made, the open below fails
    // and is logged.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Append mode keeps the lines of earlier runs; their session ids tell the runs apart.
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_)
        Log::Error("Analytics file '" + path_ +
                   "' can't be opened for appending; analytics reports are dropped");
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (file_) std::fclose(file_);
}

void JsonLinesAnalytics::Send(const AnalyticsEvent& event) {
    if (!file_) return;
    // The ordered type keeps keys as inserted, so each line starts with time and session.
    nlohmann::ordered_json line;
    line["time"] = UtcNow();
    line["session"] = session_;
    if (event.kind == AnalyticsEvent::Kind::Design) {
        line["kind"] = "design";
        line["name"] = event.name;
        line["value"] = event.value;
    } else {
        line["kind"] = "progression";
        line["status"] = ProgressionStatusName(event.status);
        line["name"] = event.name;
        line["score"] = event.score;
    }
    // Replacement instead of an exception for names that are not valid UTF-8.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // Flushed per report, so a later crash of the game does not lose it, and a write error held
    // back by buffering shows up here.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
        Log::Error("Analytics file '" + path_ +
                   "' can't be written; analytics reports are dropped from now on");
        std::fclose(file_);
        // Makes later calls return early, so the error is logged once, and stops the destructor
        // from closing the file again.
        file_ = nullptr;
    }
}

std::string JsonLinesAnalytics::DefaultPath() {
    std::string folder;
    // SDL returns a path that ends in a separator, so the file name can be added directly, and the
    // string must go back through SDL_free. On null, the folder stays empty and the path is
    // relative to the working directory.
    if (char* pref = SDL_GetPrefPath("Corvale", "Brinholt")) {
        folder = pref;
        SDL_free(pref);
    }
    return folder + "analytics.jsonl";
}

}  // namespace Platform
