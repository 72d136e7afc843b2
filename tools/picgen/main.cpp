// picgen: makes every picture and texture of the game from content/pictures/.
//
//   picgen build <out-dir> <manifest> <source>...
//       reads every source, checks that it makes exactly the manifest's entries,
//       draws and encodes them all in memory and only then writes
//       <out-dir>/<path>.png; any error leaves the folder as it was.
//   picgen contact <content-dir> <manifest> <out-dir>
//       writes the contact sheets of what is in <content-dir>.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "manifest.h"
#include "painter.h"
#include "picture_list.h"
#include "png_file.h"

using namespace picgen;

namespace {

const char* KindName(PictureKind k) {
    return k == PictureKind::Texture ? "texture" : "picture";
}

// The sources must make what the manifest promises, nothing more or less.
void CheckAgainstManifest(const Library& library, const std::vector<ManifestEntry>& manifest,
                          const std::string& manifestFile) {
    std::set<std::string> listed, made;
    for (auto& e : manifest) listed.insert(e.kind + " " + e.path);
    std::string problems;
    for (auto& p : library.pictures) {
        std::string key = std::string(KindName(p.kind)) + " " + p.path;
        made.insert(key);
        if (!listed.count(key))
            problems += "\n  " + p.declared.file + ":" + std::to_string(p.declared.line) +
                        ": makes '" + key + "', which " + manifestFile + " does not list";
    }
    for (auto& key : listed)
        if (!made.count(key)) problems += "\n  " + manifestFile + ": no source makes '" + key + "'";
    if (!problems.empty()) throw SourceError("the sources and the manifest differ:" + problems);
}

int Build(const std::string& outDir, const std::string& manifestFile,
          const std::vector<std::string>& sources) {
    Library library = LoadSources(sources);
    CheckAgainstManifest(library, ReadManifest(manifestFile), manifestFile);
    std::vector<std::pair<std::string, std::vector<unsigned char>>> files;
    size_t total = 0;
    for (const PictureSpec& spec : library.pictures) {
        cairo_surface_t* surface = PaintPicture(spec, library);
        files.emplace_back(outDir + "/" + spec.path + ".png", EncodePng(surface));
        cairo_surface_destroy(surface);
        if (files.back().second.empty()) spec.declared.Fail("PNG encoding failed");
        total += files.back().second.size();
    }
    for (auto& [path, bytes] : files) {
        std::string error;
        if (!WriteFileAtomically(path, bytes, error)) {
            std::fprintf(stderr, "picgen: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("picgen: %zu pictures, %zu bytes\n", files.size(), total);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() >= 4 && args[0] == "build")
            return Build(args[1], args[2], {args.begin() + 3, args.end()});
        if (args.size() == 4 && args[0] == "contact") {
            int unreadable = WriteContactSheets(args[1], ReadManifest(args[2]), args[3]);
            return unreadable ? 1 : 0;
        }
    } catch (const SourceError& e) {
        std::fprintf(stderr, "picgen: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: picgen build <out-dir> <manifest> <source>...\n"
                 "       picgen contact <content-dir> <manifest> <out-dir>\n");
    return 2;
}
