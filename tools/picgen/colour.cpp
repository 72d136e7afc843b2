/*
 * Turns a colour text into channels from 0 to 1: the alpha suffix comes off first, palette names
 * are then followed to a hex value, and errors go to the statement's Fail, which must not return.
 */
#include "colour.h"

#include <cstdlib>

namespace picgen {

static bool IsHex(const std::string& s) {
    return s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

Colour ParseColour(const std::string& text, const std::map<std::string, std::string>& palette,
                   const Statement& where) {
    std::string body = text;
    double alpha = 1;
    size_t at = text.find('@');
    if (at != std::string::npos) {
        body = text.substr(0, at);
        char* end = nullptr;
        std::string a = text.substr(at + 1);
        alpha = std::strtod(a.c_str(), &end);
        if (a.empty() || *end || alpha < 0 || alpha > 1) where.Fail("bad alpha in " + text);
    }
    // Palette entries may name other entries; a short chain is plenty.
    for (int depth = 0; depth < 4 && !body.empty() && body[0] != '#'; ++depth) {
        // Four lookups at most, so a cycle of names ends the loop and fails below as a bad colour.
        auto it = palette.find(body);
        if (it == palette.end()) where.Fail("unknown colour " + body);
        body = it->second;
    }
    std::string hex = body.size() > 1 ? body.substr(1) : "";
    if (body.empty() || body[0] != '#' || !IsHex(hex) || (hex.size() != 6 && hex.size() != 8))
        where.Fail("bad colour " + text);
    auto byte = [&](size_t i) {
        return std::strtol(hex.substr(i, 2).c_str(), nullptr, 16) / 255.0;
    };
    Colour c{byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 1.0};
    c.a *= alpha;
    return c;
}

}  // namespace picgen
