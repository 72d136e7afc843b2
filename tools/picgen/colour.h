// Colours of the sources: "#rrggbb", "#rrggbbaa" or a palette name, each optionally
// followed by "@alpha" (0 to 1) — "navy@0.4". Unknown names fail at the statement.
#pragma once

#include <map>
#include <string>

#include "source_reader.h"

namespace picgen {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
    Colour Shade(double f) const { return {r * f, g * f, b * f, a}; }
    Colour Mix(const Colour& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
};

Colour ParseColour(const std::string& text, const std::map<std::string, std::string>& palette,
                   const Statement& where);

}  // namespace picgen
