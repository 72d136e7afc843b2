/*
 * Reads the line-based shape source into materials and shapes, checking syntax and material
 * references on the way. ParseSource splits each line into a kind, a material name and pairs, and
 * wraps the pairs in an Args. Material statements are read and checked for leftover keys at once;
 * shapes keep their Args, unread, for whoever builds them. The getters of Args go through Find or
 * All, which record the keys read, so CheckAllUsed makes sense only after the last read.
 */
#include "source_file.h"

#include <charconv>
#include <sstream>

#include "common/line_reader.h"

namespace modelgen {

// Returns null for a missing key and fails on a repeated one, so single-value keys cannot silently
// override each other. The key is recorded even though the method is const, because used is
// mutable.
const std::string* Args::Find(const std::string& key) const {
    const std::string* found = nullptr;
    for (const auto& [k, v] : pairs) {
        if (k != key) continue;
        if (found) Fail("key '" + key + "' given twice");
        found = &v;
    }
    if (found) used.insert(key);
    return found;
}

// Neither marks the key as used nor objects to repeats; that is left to the read that follows.
bool Args::Has(const std::string& key) const {
    for (const auto& kv : pairs) {
        if (kv.first == key) return true;
    }
    return false;
}

// Splits at commas and requires each item to be a number from end to end. "1,2" gives 1 and 2,
// while "1,,2", "1," and "1x" all fail. It does not mark the key as used, so the value should come
// from a getter.
std::vector<double> Args::ParseList(const std::string& key, const std::string& value) const {
    std::vector<double> out;
    size_t start = 0;
    while (true) {
        size_t comma = value.find(',', start);
        std::string item = value.substr(start, comma == std::string::npos ? comma : comma - start);
        double d = 0;
        auto res = std::from_chars(item.data(), item.data() + item.size(), d);
        if (item.empty() || res.ec != std::errc() || res.ptr != item.data() + item.size()) {
            Fail("'" + key + "' wants numbers, got '" + value + "'");
        }
        out.push_back(d);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

double Args::Number(const std::string& key) const {
    return Numbers(key, 1)[0];
}

// The fallback covers only a missing key; a key with a bad value still fails. The other getters
// with a fallback work the same way.
double Args::Number(const std::string& key, double fallback) const {
    return Has(key) ? Number(key) : fallback;
}

int Args::Integer(const std::string& key, int fallback) const {
    if (!Has(key)) return fallback;
    double d = Number(key);
    // Accepts any spelling of a whole number: 2.0 passes and 2.5 fails.
    if (d != static_cast<int>(d)) Fail("'" + key + "' wants a whole number");
    return static_cast<int>(d);
}

std::string Args::Text(const std::string& key) const {
    const std::string* v = Find(key);
    if (!v) Fail("missing '" + key + "='");
    return *v;
}

std::string Args::Text(const std::string& key, const std::string& fallback) const {
    return Has(key) ? Text(key) : fallback;
}

std::vector<double> Args::Numbers(const std::string& key, size_t count) const {
    const std::string* v = Find(key);
    if (!v) Fail("missing '" + key + "='");
    std::vector<double> list = ParseList(key, *v);
    if (list.size() != count) {
        Fail("'" + key + "' wants " + std::to_string(count) + " numbers, got " +
             std::to_string(list.size()));
    }
    return list;
}

// The fallback also sets the required length: with three default values, a given list must have
// three numbers too.
std::vector<double> Args::Numbers(const std::string& key, std::vector<double> fallback) const {
    return Has(key) ? Numbers(key, fallback.size()) : fallback;
}

// Bypasses Find, so repeats are allowed, and returns an empty list when the key is missing.
std::vector<std::string> Args::All(const std::string& key) const {
    std::vector<std::string> out;
    for (const auto& [k, v] : pairs) {
        if (k == key) out.push_back(v);
    }
    used.insert(key);
    return out;
}

void Args::CheckAllUsed() const {
    for (const auto& kv : pairs) {
        if (!used.count(kv.first)) Fail("unknown key '" + kv.first + "'");
    }
}

ModelSource ParseSource(const std::string& file, std::istream& in) {
    ModelSource src;
    src.file = file;
    content_tools::LineReader lines(in);
    while (lines.Next()) {
        const int line = lines.Number();
        std::string& text = lines.Text();
        // Cuts at the first '#' anywhere in the line, even inside a value. A line left empty is
        // skipped below.
        if (size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
        std::istringstream words(text);
        std::string kind, name, word;
        if (!(words >> kind)) continue;
        // A '=' in the second word means the name was left out and a pair was read in its place.
        if (!(words >> name) || name.find('=') != std::string::npos) {
            throw SourceError(file, line, "'" + kind + "' wants a material name next");
        }
        std::vector<std::pair<std::string, std::string>> pairs;
        while (words >> word) {
            // Splits at the first '=', so a value may contain more of them but no spaces. An empty
            // key or empty value is an error.
            size_t eq = word.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == word.size()) {
                throw SourceError(file, line, "expected key=value, got '" + word + "'");
            }
            pairs.emplace_back(word.substr(0, eq), word.substr(eq + 1));
        }
        Args args(file, line, std::move(pairs));
        if (kind == "material") {
            for (const MaterialSpec& m : src.materials) {
                if (m.name == name) throw SourceError(file, line, "material '" + name + "' again");
            }
            MaterialSpec m;
            m.name = name;
            m.line = line;
            // Text marks the key as used, and ParseList is called directly because the length may
            // be 3 or 4. Three numbers give an alpha of 1. The length check must come before c is
            // indexed.
            std::vector<double> c = args.Has("colour")
                                        ? args.ParseList("colour", args.Text("colour"))
                                        : std::vector<double>{1, 1, 1, 1};
            if (c.size() != 3 && c.size() != 4) args.Fail("'colour' wants 3 or 4 numbers");
            m.colour = glm::vec4(c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0);
            m.texture = args.Text("texture", "");
            m.blend = args.Integer("blend", 0) != 0;
            m.doubleSided = args.Integer("double", 0) != 0;
            args.CheckAllUsed();
            src.materials.push_back(m);
            continue;
        }
        bool known = false;
        // Searches only the materials read so far, so a material must be declared above the shapes
        // that use it. The shape's kind is not checked here.
        for (const MaterialSpec& m : src.materials) known = known || m.name == name;
        if (!known) throw SourceError(file, line, "unknown material '" + name + "'");
        src.shapes.push_back({kind, name, std::move(args), line});
    }
    // Materials alone are not enough; the error names the line where reading stopped.
    if (src.shapes.empty()) throw SourceError(file, lines.Number(), "no shapes in the file");
    return src;
}

}  // namespace modelgen
