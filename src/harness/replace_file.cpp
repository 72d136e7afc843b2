/*
 * Renames a finished part file from the target's own folder over the target; a failed step removes
 * the part and returns why.
 */
#include "harness/replace_file.h"

#include <fstream>

std::string ReplaceFile(const std::filesystem::path& file, const std::string& text,
                        const std::string& partName) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path part = file;
    part += partName;
    {
        std::ofstream out(part, std::ios::trunc);
        out << text;
        // Closing flushes, so the check below sees late write errors too.
        out.close();
        if (!out) {
            std::filesystem::remove(part, ec);
            return "cannot write " + part.string();
        }
    }
    std::filesystem::rename(part, file, ec);
    if (ec) {
        // Read ec before remove overwrites it.
        const std::string why = "cannot write " + file.string() + ": " + ec.message();
        std::filesystem::remove(part, ec);
        return why;
    }
    return {};
}
