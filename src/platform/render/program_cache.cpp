/*
 * Turns a linked GL program into a file and back. Store writes a 12-byte header (the MAGIC bytes,
 * the driver's binary format, the payload's length) followed by the driver's bytes; Load checks
 * that header before it hands the payload to glProgramBinary. Both find the file through FileFor,
 * so they meet only under the same driver strings and with identical source text. A failure comes
 * back as 0 or false, and the caller still has to build the program itself.
 */
#include "platform/render/program_cache.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/log.h"
#include "platform/render/gl_api.h"

namespace mj {
namespace {

constexpr char MAGIC[4] = {'M', 'J', 'P', 'B'};
// Past this a file is taken as damaged rather than read.
constexpr std::uintmax_t MAX_BINARY_BYTES = 16u << 20;

// FNV-1a: a fixed, portable hash, so names stay the same from run to run.
std::uint64_t Hash(const std::string& text, std::uint64_t h = 14695981039346656037ull) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// glGetString gives null on an error, and a std::string must not be built from null.
std::string GlString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

// Lowest byte first, whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
}

std::uint32_t GetU32(const char* p) {
    std::uint32_t v = 0;
    // Without the cast to an unsigned byte, a negative char would sign-extend over the bytes
    // already gathered.
    for (int i = 3; i >= 0; --i) v = v << 8 | std::uint8_t(p[i]);
    return v;
}

}  // namespace

std::filesystem::path ProgramCache::DefaultFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "mojitoss" / "programs";
    const char* home = std::getenv("HOME");
    if (home && *home && std::filesystem::path(home).is_absolute())
        return std::filesystem::path(home) / ".cache" / "mojitoss" / "programs";
    return {};
}

bool ProgramCache::Supported() {
    return GlHasProgramBinaries();
}

std::filesystem::path ProgramCache::FileFor(const std::string& source) const {
    std::string driver =
        GlString(GL_VENDOR) + '\n' + GlString(GL_RENDERER) + '\n' + GlString(GL_VERSION) + '\n';
    char name[32];
    // The driver's hash seeds the source's, so a change in either gives another name. Sixteen
    // digits, the extension and the terminator take 21 of the 32 bytes.
    std::snprintf(name, sizeof name, "%016llx.bin",
                  static_cast<unsigned long long>(Hash(source, Hash(driver))));
    return folder_ / name;
}

unsigned ProgramCache::Load(const std::string& source) const {
    if (folder_.empty() || !Supported()) return 0;
    const auto file = FileFor(source);
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size < 12 || size > MAX_BINARY_BYTES) return 0;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that would not open leaves no bytes, and the size test stops it before memcmp reads.
    // The stated length must fill the rest exactly: a file of 1012 bytes has to say 1000.
    if (bytes.size() != size || std::memcmp(bytes.data(), MAGIC, 4) != 0 ||
        GetU32(&bytes[8]) != size - 12)
        return 0;
    // Errors left by others must not be taken for this one.
    while (glGetError() != GL_NO_ERROR) {
    }
    const GLuint program = glCreateProgram();
    glProgramBinary(program, GetU32(&bytes[4]), bytes.data() + 12, GLsizei(size - 12));
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // An unknown format raises a GL error, while a refused binary may only leave the link status
    // false, so both are asked.
    if (glGetError() != GL_NO_ERROR || !linked) {
        // Usually a driver update: build from source and store again.
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool ProgramCache::Store(const std::string& source, unsigned program) const {
    if (folder_.empty() || !Supported()) return false;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return false;
    std::vector<char> bytes(MAGIC, MAGIC + 4);
    bytes.resize(12 + size_t(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, bytes.data() + 12);
    if (written <= 0) return false;
    // Cut to what the driver really wrote, since Load insists that the file's size be the stated
    // length plus 12.
    bytes.resize(12 + size_t(written));
    std::vector<char> head;
    PutU32(head, format);
    PutU32(head, std::uint32_t(written));
    std::copy(head.begin(), head.end(), bytes.begin() + 4);

    std::error_code ec;
    // A folder that cannot be made shows up below as a stream that fails.
    std::filesystem::create_directories(folder_, ec);
    const auto file = FileFor(source);
    // Written aside and renamed, so a reader never sees half a file.
    auto part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            Log("renderer: cannot keep the built shader in " + folder_.string() +
                "; it is built again next start");
            std::filesystem::remove(part, ec);
            return false;
        }
    }
    std::filesystem::rename(part, file, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

}  // namespace mj
