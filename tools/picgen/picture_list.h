// Turns source statements into the list of pictures to make.
//
// Blocks start with `picture`, `texture`, `language_picture`, `series` or
// `language_series`; the drawing statements that follow belong to the block.
// File-wide statements: `colour` (palette), `style` (shared keys for drawing
// statements), `word` (bilingual text usable as {name}), `how` (how a prize of a
// kind is won), `set scale=` (pixels per logical unit for the blocks after it).
// A language block makes "GUI/e/<name>" and "GUI/j/<name>"; a series makes one
// picture per `item` (or `prize`) line, with the item's keys as {variables}.
// Errors are SourceErrors naming file and line; nothing is drawn here.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "source_reader.h"

namespace picgen {

enum class PictureKind { Picture, Texture };

struct PictureSpec {
    std::string path;  // resource path, no extension
    PictureKind kind = PictureKind::Picture;
    char language = 0;  // 'e', 'j' or 0 for a picture of both languages
    double width = 0;   // logical size; the picture's aspect
    double height = 0;
    double scale = 1;    // pixels per logical unit
    Statement declared;  // the statement that made it, for messages
    std::vector<Statement> ops;
    std::map<std::string, std::string> vars;
};

struct Library {
    std::vector<PictureSpec> pictures;
    std::map<std::string, std::string> colours;  // palette: name -> "#rrggbb[aa]"
};

// Reads every file; fails on the first malformed statement, on two pictures with
// one path, and on a drawing statement outside a block.
Library LoadSources(const std::vector<std::string>& files);

// Replaces every {name} in `text` by vars[name], or vars[name_<language>] when the
// plain name is absent. An unknown name fails at `where`.
std::string Expand(const std::string& text, const std::map<std::string, std::string>& vars,
                   char language, const Statement& where);

}  // namespace picgen
