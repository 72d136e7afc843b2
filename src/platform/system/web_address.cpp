/*
 * Checks an address in two passes, first scheme and host, then every byte, and logs the outcome. A
 * refused address is escaped before it reaches the log; an accepted one has no control bytes left
 * to escape.
 */
#include "platform/system/web_address.h"

#include <cstdio>

#include "platform/core/log.h"

namespace mj {
namespace {

// Only text is folded, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The address as a log line can carry it: control bytes written as \xNN.
std::string Printable(std::string_view url) {
    std::string out;
    for (char c : url) {
        // A signed char would make UTF-8 bytes negative and count them as control bytes.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
    size_t rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (rest == url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') {
        return false;
    }
    for (char c : url) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    return true;
}

bool AcceptWebAddress(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log("open url refused, not an http or https address: \"" + Printable(url) + "\"");
        return false;
    }
    Log("open url: " + std::string(url));
    return true;
}

}  // namespace mj
