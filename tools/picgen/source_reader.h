// Reads picture sources: plain text, one statement a line; `#` followed by a blank
// starts a comment (so #rrggbb colours are values).
//
//     <word> [positional ...] [key=value ...]
//
// Values may be double-quoted ("two words", with \" \\ and \n escapes). The reader
// only splits lines; the meaning of words is picture_list's. Any error is a
// SourceError whose message already names "file:line: ".
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/source_error.h"

namespace picgen {

using content_tools::SourceError;

struct Statement {
    std::string file;
    int line = 0;
    std::string word;
    std::vector<std::string> positional;
    std::map<std::string, std::string> keys;

    // "file:line: message", the form every error of the generator takes.
    [[noreturn]] void Fail(const std::string& message) const;
    bool Has(const std::string& key) const { return keys.count(key) != 0; }
    const std::string& Get(const std::string& key) const;  // fails when absent
    std::string GetOr(const std::string& key, const std::string& fallback) const;
    double Number(const std::string& key) const;
    double NumberOr(const std::string& key, double fallback) const;
    // A comma-separated list of numbers; `count` > 0 demands exactly that many.
    std::vector<double> Numbers(const std::string& key, size_t count = 0) const;
};

// Splits one line; returns false for blank and comment-only lines.
bool ParseLine(const std::string& text, const std::string& file, int line, Statement& out);

// Every statement of a file, in order.
std::vector<Statement> ReadSource(const std::string& path);

}  // namespace picgen
