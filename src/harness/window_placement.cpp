/*
 * Reads and writes the window's position and size as one line of four integers, checking ranges on
 * reading so that a damaged file counts as none.
 */
#include "harness/window_placement.h"

#include <fstream>
#include <sstream>
#include <string>

#include "harness/replace_file.h"
#include "platform/core/log.h"

namespace {
// Larger than any display; a bigger number is a damaged file.
constexpr int MAX_SIDE = 16384;
constexpr int MAX_POSITION = 65536;
}  // namespace

std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;  // the first start: nothing kept yet
    std::string line;
    std::getline(in, line);
    std::istringstream fields(line);
    WindowPlacement p;
    std::string rest;
    // The extraction comes first, so the range checks see parsed numbers only. Reading into rest
    // must fail: "10 20 800 600" is taken, "10 20 800 600 5" is refused. Negative positions are
    // allowed down to the limit.
    if (!(fields >> p.x >> p.y >> p.w >> p.h) || (fields >> rest) || p.w < 1 || p.h < 1 ||
        p.w > MAX_SIDE || p.h > MAX_SIDE || p.x < -MAX_POSITION || p.x > MAX_POSITION ||
        p.y < -MAX_POSITION || p.y > MAX_POSITION) {
        mj::Log("window placement: " + file.string() +
                " does not hold \"x y width height\"; the window opens at its default size");
        return std::nullopt;
    }
    return p;
}

void SaveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& p) {
    const std::string error =
        ReplaceFile(file, std::to_string(p.x) + ' ' + std::to_string(p.y) + ' ' +
                              std::to_string(p.w) + ' ' + std::to_string(p.h) + '\n');
    if (!error.empty()) mj::Log("window placement: " + error);
}
