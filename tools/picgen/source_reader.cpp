/*
 * Splits source lines into statements and gives typed access to their keys. ReadSource feeds each
 * line to ParseLine, which cuts it into tokens with ReadToken and files them as the word, a
 * positional or a key. Values stay text until Number or Numbers converts them, so a bad number is
 * reported only when it is asked for. Errors throw, and the first one ends the reading of a file.
 */
#include "source_reader.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/line_reader.h"

namespace picgen {

void Statement::Fail(const std::string& message) const {
    throw SourceError(file, line, message);
}

const std::string& Statement::Get(const std::string& key) const {
    auto it = keys.find(key);
    // Fail throws, so the iterator is dereferenced only when the key was found.
    if (it == keys.end()) Fail("'" + word + "' needs " + key + "=");
    return it->second;
}

std::string Statement::GetOr(const std::string& key, const std::string& fallback) const {
    auto it = keys.find(key);
    return it == keys.end() ? fallback : it->second;
}

static double ToNumber(const Statement& s, const std::string& key, const std::string& text) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod must consume the whole text: "12px" stops at 'p' and fails. Empty text needs its own
    // test, because there the end pointer also rests on the terminator.
    if (text.empty() || *end != '\0') s.Fail(key + "=" + text + " is not a number");
    return v;
}

double Statement::Number(const std::string& key) const {
    return ToNumber(*this, key, Get(key));
}

double Statement::NumberOr(const std::string& key, double fallback) const {
    return Has(key) ? Number(key) : fallback;
}

std::vector<double> Statement::Numbers(const std::string& key, size_t count) const {
    std::vector<double> out;
    std::stringstream in(Get(key));
    std::string part;
    while (std::getline(in, part, ',')) out.push_back(ToNumber(*this, key, part));
    if (count > 0 && out.size() != count) {
        Fail(key + "= needs " + std::to_string(count) + " numbers, got " +
             std::to_string(out.size()));
    }
    // Reached only with count 0, since an empty list has already failed any demanded count.
    if (out.empty()) Fail(key + "= is empty");
    return out;
}

// A comment starts with '#' followed by a blank or the end of the line, so that
// colours like #ff8800 stay values.
static bool CommentAt(const std::string& text, size_t pos) {
    return text[pos] == '#' && (pos + 1 >= text.size() || text[pos + 1] == ' ' ||
                                text[pos + 1] == '\t' || text[pos + 1] == '\r');
}

// One token from `pos`: a bare run of non-blanks, or a quoted string; a key=value
// token may quote its value.
static std::string ReadToken(const std::string& text, size_t& pos, const Statement& where) {
    std::string token;
    bool quoted = false;
    while (pos < text.size()) {
        char c = text[pos];
        if (!quoted && (c == ' ' || c == '\t')) break;
        if (!quoted && CommentAt(text, pos)) break;
        // Quotes toggle anywhere in a token and are dropped from it, so blanks and comment marks
        // between them are kept as text.
        if (c == '"') {
            quoted = !quoted;
            ++pos;
            continue;
        }
        // Escapes work only inside quotes; a backslash elsewhere is an ordinary character.
        if (quoted && c == '\\' && pos + 1 < text.size()) {
            char n = text[pos + 1];
            token += n == 'n' ? '\n' : n;
            pos += 2;
            continue;
        }
        token += c;
        ++pos;
    }
    if (quoted) where.Fail("unterminated quote");
    return token;
}

bool ParseLine(const std::string& text, const std::string& file, int line, Statement& out) {
    out = Statement{};
    // Set before any token is read, because Fail builds its message from them.
    out.file = file;
    out.line = line;
    size_t pos = 0;
    bool first = true;
    while (true) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r'))
            ++pos;
        if (pos >= text.size() || CommentAt(text, pos)) break;
        size_t start = pos;
        std::string token = ReadToken(text, pos, out);
        if (first) {
            if (text[start] == '"') out.Fail("a statement must start with a word");
            out.word = token;
            first = false;
            continue;
        }
        size_t eq = text.find('=', start);
        // The first '=' must lie inside this token and before any quote, so "a=b" in quotes stays
        // positional. Nothing before it was dropped or unescaped, so offsets in the line match
        // those in the token: size="a b" becomes the token size=a b, split at 4 into size and a b.
        bool keyed =
            eq != std::string::npos && eq < pos && text[start] != '"' && text.find('"', start) > eq;
        if (keyed) {
            std::string key = token.substr(0, eq - start);
            if (key.empty()) out.Fail("'=' without a key");
            if (out.keys.count(key)) out.Fail(key + "= given twice");
            out.keys[key] = token.substr(eq - start + 1);
        } else {
            out.positional.push_back(token);
        }
    }
    return !first;
}

std::vector<Statement> ReadSource(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw SourceError(path, 0, "cannot open the file");
    std::vector<Statement> out;
    content_tools::LineReader lines(in);
    while (lines.Next()) {
        Statement s;
        if (ParseLine(lines.Text(), path, lines.Number(), s)) out.push_back(std::move(s));
    }
    return out;
}

}  // namespace picgen
