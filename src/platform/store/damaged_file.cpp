/*
 * Renames an unusable file to the first free numbered name, then moves its companions to match.
 * The main file goes first, so if that rename fails nothing has been moved.
 */
#include "platform/store/damaged_file.h"

#include <string>
#include <system_error>

#include "platform/core/log.h"

namespace mj {
namespace {

const char* const COMPANION_SUFFIXES[] = {"-wal", "-shm", "-journal"};

std::filesystem::path WithSuffix(const std::filesystem::path& p, const std::string& suffix) {
    return std::filesystem::path(p.string() + suffix);
}

// Looks at links themselves, so a dangling one counts as taken too. The companions' names must be
// free as well, because rename would replace a file already there: with "x.damaged-1-wal" left
// over, "x" becomes "x.damaged-2".
bool NameTaken(const std::filesystem::path& candidate) {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) return true;
    for (const char* s : COMPANION_SUFFIXES) {
        if (std::filesystem::exists(std::filesystem::symlink_status(WithSuffix(candidate, s), ec)))
            return true;
    }
    return false;
}

}  // namespace

std::optional<std::filesystem::path> MoveDamagedFileAside(const std::filesystem::path& file) {
    std::filesystem::path target;
    for (int n = 1;; ++n) {
        target = WithSuffix(file, ".damaged-" + std::to_string(n));
        if (!NameTaken(target)) break;
    }
    std::error_code ec;
    std::filesystem::rename(file, target, ec);
    if (ec) {
        Log("preference store: could not move " + file.string() + " to " + target.string() + ": " +
            ec.message());
        return std::nullopt;
    }
    for (const char* s : COMPANION_SUFFIXES) {
        std::filesystem::path from = WithSuffix(file, s);
        if (!std::filesystem::exists(std::filesystem::symlink_status(from, ec))) continue;
        std::filesystem::rename(from, WithSuffix(target, s), ec);
        // A companion left behind is logged but does not undo the move; the caller still gets the
        // new path.
        if (ec) {
            Log("preference store: could not move " + from.string() + " next to " +
                target.string() + ": " + ec.message());
        }
    }
    return target;
}

}  // namespace mj
