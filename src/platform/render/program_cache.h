#pragma once
// Keeps linked GL programs on disk between runs, as the driver's own binary
// (GL_ARB_get_program_binary, core in GL 4.1 and GLES 3.0), so a later start
// skips the GLSL compiler: on a software GL that compiler is a good part of
// the memory and time of start-up.
//
// Files are named by a hash of the driver's vendor, renderer and version
// strings and of the program's whole source, so another driver or another
// shader never reads a stale file. Everything here may fail without harm:
// an unreadable folder, a damaged file or a binary the driver refuses each
// mean the program is built from source (and the file written afresh).
// Needs the context to be current.
#include <filesystem>
#include <string>
#include <vector>

namespace mj {

class ProgramCache {
  public:
    // An empty folder keeps nothing.
    explicit ProgramCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // $XDG_CACHE_HOME/mojitoss/programs, else ~/.cache/mojitoss/programs
    // (relative values ignored); empty without either.
    static std::filesystem::path DefaultFolder();

    // The program linked from a stored binary for these sources, or 0 when
    // there is none the driver takes.
    unsigned Load(const std::string& source) const;
    // Stores a linked program's binary; false when it could not.
    bool Store(const std::string& source, unsigned program) const;

    // Whether the driver can hand out program binaries at all.
    static bool Supported();
    // Where the binary for these sources lives (in the live context's driver).
    std::filesystem::path FileFor(const std::string& source) const;

  private:
    std::filesystem::path folder_;
};

}  // namespace mj
