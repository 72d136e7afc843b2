#include "platform/render/texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/render/gl_context.h"

namespace mj {
namespace {

bool AnyTranslucent(const std::vector<uint8_t>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return true;
    return false;
}

template <class T, class... Extra>
std::shared_ptr<T> LoadFile(const char* kind, const std::filesystem::path& file, Extra... extra) {
    std::string error;
    auto image = ReadImageFile(file, &error);
    if (!image) {
        Log(std::string(kind) + ": cannot load " + file.string() + ": " + error);
        return nullptr;
    }
    return std::make_shared<T>(std::move(*image), extra...);
}

}  // namespace

Texture::Texture(ImageRgba image, Wrap wrap)
    : width_(image.width),
      height_(image.height),
      hasAlpha_(AnyTranslucent(image.pixels)),
      wrap_(wrap),
      pixels_(std::move(image.pixels)) {}

Texture::~Texture() {
    if (glName_ && glContext_ == LiveGlContext()) glDeleteTextures(1, &glName_);
}

unsigned Texture::Upload() {
    const uint64_t live = LiveGlContext();
    if (live == 0) return 0;
    if (glName_ && glContext_ == live) return glName_;
    if (pixels_.empty() || width_ <= 0 || height_ <= 0) {
        if (!warnedLost_) {
            Log("texture: " + (Path().empty() ? std::string("(made in code)") : Path()) +
                " has no pixels to upload; it draws as missing");
            warnedLost_ = true;
        }
        glName_ = 0;
        return 0;
    }
    const bool mipmapped = wrap_ == Wrap::Repeat;
    glGenTextures(1, &glName_);
    glBindTexture(GL_TEXTURE_2D, glName_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels_.data());
    const GLint wrap = wrap_ == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
    glContext_ = live;
    // GL keeps its own copy; holding ours too would double the memory.
    pixels_.clear();
    pixels_.shrink_to_fit();
    return glName_;
}

std::shared_ptr<Texture> LoadTextureFile(const std::filesystem::path& file) {
    return LoadFile<Texture>("texture", file, Texture::Wrap::Repeat);
}

std::shared_ptr<Picture> LoadPictureFile(const std::filesystem::path& file) {
    return LoadFile<Picture>("picture", file);
}

}  // namespace mj
