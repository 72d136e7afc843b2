/*
 * Turns source files into the flat list of pictures to draw. Loader handles statements one at a
 * time: definitions go into tables, items and drawing statements gather for the open block, and
 * Close turns that block into one picture per item and language. A block has no end mark; the next
 * block or the end of the file closes it. Words, styles, colours and prize texts carry over from
 * file to file, so the order of files and statements matters. Placeholders in paths are expanded
 * here, those in drawing statements later by the painter.
 */
#include "picture_list.h"

#include <set>

namespace picgen {

// Replaces each {name} by its value in one pass; braces inside an inserted value are not expanded
// again. The bare name is tried first, then the name with the language suffix: in an 'e' picture
// {title} looks for title, then title_e. With language 0 only the bare name counts.
std::string Expand(const std::string& text, const std::map<std::string, std::string>& vars,
                   char language, const Statement& where) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find('{', pos);
        if (open == std::string::npos) {
            out += text.substr(pos);
            break;
        }
        size_t close = text.find('}', open);
        if (close == std::string::npos) where.Fail("'{' without '}' in \"" + text + "\"");
        out += text.substr(pos, open - pos);
        std::string name = text.substr(open + 1, close - open - 1);
        auto it = vars.find(name);
        if (it == vars.end() && language) it = vars.find(name + "_" + language);
        if (it == vars.end()) where.Fail("unknown {" + name + "}");
        out += it->second;
        pos = close + 1;
    }
    return out;
}

namespace {

// What a prize of each kind asks for, in both languages: the `how` statements.
struct HowTexts {
    std::map<int, Statement> byKind;
};

class Loader {
  public:
    Library library;

    void Read(const std::string& file) {
        statements_ = ReadSource(file);
        scale_ = 1;
        block_ = nullptr;
        // block_ points into statements_, so the vector must not change during this loop. The
        // Close after it handles the last block and clears the pointer before another file
        // replaces the statements.
        for (auto& s : statements_) Handle(s);
        Close();
    }

    // Runs once all files are read, so it also finds two files that make the same path.
    void Finish() {
        std::set<std::string> seen;
        for (auto& p : library.pictures) {
            if (!seen.insert(p.path).second) p.declared.Fail("a second picture " + p.path);
        }
    }

  private:
    std::vector<Statement> statements_;
    double scale_ = 1;
    const Statement* block_ = nullptr;  // the open block's statement
    std::vector<Statement> ops_;
    std::vector<std::map<std::string, std::string>> items_;
    std::map<std::string, std::string> words_;
    std::map<std::string, Statement> styles_;
    HowTexts how_;

    static bool IsBlock(const std::string& w) {
        return w == "picture" || w == "texture" || w == "language_picture" || w == "series" ||
               w == "language_series";
    }

    void Handle(const Statement& s) {
        if (IsBlock(s.word)) {
            Close();
            if (s.positional.size() != 1) s.Fail("'" + s.word + "' needs one name");
            // The result is dropped; the call checks size= as soon as the block opens.
            s.Numbers("size", 2);
            block_ = &s;
        } else if (s.word == "colour") {
            if (s.positional.size() != 2) s.Fail("'colour' needs a name and a value");
            library.colours[s.positional[0]] = s.positional[1];
        } else if (s.word == "set") {
            scale_ = s.Number("scale");
            if (scale_ <= 0 || scale_ > 4) s.Fail("scale must lie in (0, 4]");
        } else if (s.word == "style") {
            if (s.positional.size() != 1) s.Fail("'style' needs one name");
            styles_[s.positional[0]] = s;
        } else if (s.word == "word") {
            if (s.positional.size() != 1) s.Fail("'word' needs one name");
            const std::string& name = s.positional[0];
            // With t= the bare name is defined as well, which lets language-free pictures and
            // paths use the word. With only e= and j= just the suffixed names exist.
            if (s.Has("t")) words_[name] = s.Get("t");
            words_[name + "_e"] = s.GetOr("e", s.GetOr("t", ""));
            words_[name + "_j"] = s.GetOr("j", s.GetOr("t", ""));
            if (words_[name + "_e"].empty() || words_[name + "_j"].empty())
                s.Fail("'word' needs e= and j=, or t=");
        } else if (s.word == "how") {
            // Must come before the prizes of its kind, which look it up as they are read. The two
            // Get calls are there to check the keys.
            how_.byKind[static_cast<int>(s.Number("kind"))] = s;
            s.Get("e");
            s.Get("j");
        } else if (s.word == "item" || s.word == "prize") {
            if (!block_ || (block_->word != "series" && block_->word != "language_series"))
                s.Fail("'" + s.word + "' outside a series");
            items_.push_back(s.word == "item" ? s.keys : PrizeVars(s));
        } else if (s.word == "items") {
            if (!block_ || (block_->word != "series" && block_->word != "language_series"))
                s.Fail("'items' outside a series");
            AddCrossProduct(s);
        } else {
            if (!block_) s.Fail("'" + s.word + "' outside a picture");
            ops_.push_back(WithStyle(s));
        }
    }

    // `items a=1,2 b=x,y` stands for the four items of every a with every b, in
    // alphabetical order of the keys (the last key varies fastest).
    void AddCrossProduct(const Statement& s) {
        if (s.keys.empty()) s.Fail("'items' needs key=list");
        // Starting from one empty combination lets the first key work like the rest. For a=1,2
        // b=x,y the list grows to {1, 2}, then to {1x, 1y, 2x, 2y}.
        std::vector<std::map<std::string, std::string>> combos(1);
        for (auto& [key, list] : s.keys) {
            std::vector<std::string> values;
            size_t start = 0;
            while (true) {
                size_t comma = list.find(',', start);
                values.push_back(list.substr(start, comma - start));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            std::vector<std::map<std::string, std::string>> next;
            for (auto& c : combos)
                for (auto& v : values) {
                    auto n = c;
                    n[key] = v;
                    next.push_back(n);
                }
            combos = std::move(next);
        }
        for (auto& c : combos) items_.push_back(c);
    }

    Statement WithStyle(const Statement& s) {
        if (!s.Has("style")) return s;
        auto it = styles_.find(s.Get("style"));
        if (it == styles_.end()) s.Fail("unknown style " + s.Get("style"));
        Statement merged = s;
        // emplace leaves existing keys alone, so the statement's own values win over the style's.
        for (auto& [k, v] : it->second.keys) merged.keys.emplace(k, v);
        return merged;
    }

    // A prize line names the prize and its condition; the condition's text comes
    // from the `how` of its kind with the game type, mode and level spelled out.
    std::map<std::string, std::string> PrizeVars(const Statement& s) {
        int index = static_cast<int>(s.Number("index"));
        int kind = static_cast<int>(s.Number("kind"));
        auto how = how_.byKind.find(kind);
        if (how == how_.byKind.end()) s.Fail("no 'how' for prize kind " + std::to_string(kind));
        // Later layers replace earlier ones: words, then the line's own keys, then the values
        // computed below.
        std::map<std::string, std::string> vars = words_;
        // Expand prefers bare names, so a copied type=1 would hide type_e and type_j; that is why
        // the raw numbers are erased next.
        for (auto& [k, v] : s.keys) vars[k] = v;
        // The numbers of the condition are spelled out per language below.
        for (const char* raw : {"type", "mode", "level"}) vars.erase(raw);
        char id[8];
        std::snprintf(id, sizeof id, "%02d", index);
        vars["id"] = id;
        vars["value"] = s.Get("value");
        vars["name_e"] = s.Get("e");
        vars["name_j"] = s.Get("j");
        if (kind == 0) {
            int type = static_cast<int>(s.Number("type"));
            int mode = static_cast<int>(s.Number("mode"));
            int level = static_cast<int>(s.Number("level"));
            for (char lang : {'e', 'j'}) {
                std::string suffix = std::string("_") + lang;
                // Words for kind 0 are found by number, and a level's word depends on its mode:
                // mode 2, level 3 in English is level_2_3_e.
                auto word = [&](const std::string& name) {
                    auto it = words_.find(name + suffix);
                    if (it == words_.end()) s.Fail("no word " + name);
                    return it->second;
                };
                vars["type" + suffix] = word("type_" + std::to_string(type));
                vars["mode" + suffix] = word("mode_" + std::to_string(mode));
                vars["level" + suffix] =
                    word("level_" + std::to_string(mode) + "_" + std::to_string(level));
            }
        }
        // Expanded now because Expand makes a single pass: a {how} in a drawing statement would
        // otherwise insert text with its placeholders still in it. Errors point to the 'how'
        // statement.
        for (char lang : {'e', 'j'}) {
            std::string key(1, lang);
            vars[std::string("how_") + lang] =
                Expand(how->second.Get(key), vars, lang, how->second);
        }
        return vars;
    }

    PictureSpec Start(const Statement& b, const std::string& path, char language) {
        PictureSpec p;
        p.path = path;
        p.kind = b.word == "texture" ? PictureKind::Texture : PictureKind::Picture;
        p.language = language;
        auto size = b.Numbers("size", 2);
        p.width = size[0];
        p.height = size[1];
        if (p.width <= 0 || p.height <= 0) b.Fail("size must be positive");
        // The block's own scale= comes first; without it textures get 1 and pictures the file's
        // current scale.
        p.scale = b.NumberOr("scale", p.kind == PictureKind::Texture ? 1 : scale_);
        p.declared = b;
        p.ops = ops_;
        p.vars = words_;
        // A plain picture whose path lies in a language folder gets that language too, so it can
        // use e= and j= texts.
        if (path.rfind("GUI/e/", 0) == 0) p.language = 'e';
        if (path.rfind("GUI/j/", 0) == 0) p.language = 'j';
        return p;
    }

    void Close() {
        if (!block_) return;
        const Statement& b = *block_;
        const std::string& name = b.positional[0];
        bool series = b.word == "series" || b.word == "language_series";
        bool bilingual = b.word == "language_picture" || b.word == "language_series";
        if (series && items_.empty()) b.Fail("a series without items");
        // A single picture becomes a series of one empty item, so both take the same loop.
        if (!series) items_.push_back({});
        for (auto& item : items_) {
            std::map<std::string, std::string> vars = words_;
            for (auto& [k, v] : item) vars[k] = v;
            // Language 0 gives both languages the same file name, so a path cannot use words that
            // exist only with a suffix.
            std::string path = Expand(name, vars, 0, b);
            std::vector<std::pair<std::string, char>> outs;
            if (bilingual) {
                outs = {{"GUI/e/" + path, 'e'}, {"GUI/j/" + path, 'j'}};
            } else {
                outs = {{path, 0}};
            }
            for (auto& [p, lang] : outs) {
                PictureSpec spec = Start(b, p, lang);
                // Item values replace words of the same name, as they did for the path.
                for (auto& [k, v] : item) spec.vars[k] = v;
                library.pictures.push_back(std::move(spec));
            }
        }
        // Everything gathered for the block is reset, or the next one would inherit its drawing
        // and items.
        block_ = nullptr;
        ops_.clear();
        items_.clear();
    }
};

}  // namespace

Library LoadSources(const std::vector<std::string>& files) {
    Loader loader;
    for (auto& f : files) loader.Read(f);
    loader.Finish();
    // A member is not moved on return by itself; the explicit move avoids copying all the
    // pictures.
    return std::move(loader.library);
}

}  // namespace picgen
