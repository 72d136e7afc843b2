/*
 * Keeps a framebuffer ready for drawing at a requested size. Bind reuses what it holds while
 * context, size and borrowed depth buffer all match, and otherwise releases everything and builds
 * it again. Release serves rebuilding, failure and destruction alike, and relies on context_ to
 * tell whether the names may still be deleted. CopyTo moves pixels between two finished targets,
 * by image copies or by blits as the GL allows.
 */
#include "platform/render/scene_target.h"

#include "platform/render/gl_api.h"
#include "platform/render/gl_context.h"

namespace mj {

namespace {
// Which making of a depth buffer a target holds: a GL may give a deleted
// buffer's name to the next one made, so a sharer that compared names
// alone would keep drawing against the old buffer its framebuffer still
// holds.
uint64_t depthsMade = 0;
}  // namespace

SceneTarget::~SceneTarget() {
    Release();
}

void SceneTarget::Release() {
    // Names belong to the context that made them; in a later context the same numbers may be other
    // objects, so they are then dropped undeleted. GL ignores a name of 0, which covers a target
    // without depth. sharedDepth_ is left to its owner.
    if (context_ != 0 && context_ == LiveGlContext()) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
    }
    framebuffer_ = color_ = depth_ = sharedDepth_ = 0;
    depthMade_ = sharedMade_ = 0;
    size_ = glm::ivec2(0);
    context_ = 0;
}

bool SceneTarget::Bind(glm::ivec2 size, std::string* error, const SceneTarget* depthOf) {
    // Stays 0 when there is nothing to borrow: no depthOf given, a target with a depth buffer of
    // its own, or a depthOf made in another context.
    const unsigned shared =
        depthOf && !withDepth_ && depthOf->context_ == LiveGlContext() ? depthOf->depth_ : 0;
    const uint64_t sharedMade = shared != 0 ? depthOf->depthMade_ : 0;
    // The making is compared as well as the name, so an owner that rebuilt its depth buffer under
    // the same name still forces a rebuild here.
    if (context_ == LiveGlContext() && size == size_ && framebuffer_ != 0 &&
        shared == sharedDepth_ && sharedMade == sharedMade_) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        return true;
    }
    // From here the old picture is gone, even when the call then fails.
    Release();
    if (depthOf && !withDepth_ && (shared == 0 || depthOf->size_ != size)) {
        if (error)
            *error = "the depth to share is " + std::to_string(depthOf->size_.x) + " x " +
                     std::to_string(depthOf->size_.y) + ", not " + std::to_string(size.x) + " x " +
                     std::to_string(size.y);
        return false;
    }
    // Read after Release, because deleting a bound framebuffer resets the binding to 0; this is
    // then not a name that was just deleted.
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    // Set before the first object is made, so that Release on the failure path below deletes the
    // half-built set instead of forgetting it.
    context_ = LiveGlContext();
    glGenFramebuffers(1, &framebuffer_);
    glGenTextures(1, &color_);
    // Sampled as the pictures' atlas pages are, so a software GL can draw
    // it with code it has already built for them.
    GLint texture = 0;
    // The caller's texture binding on the active unit is put back once the storage is made.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    if (withDepth_) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        // The first making is 1, which leaves 0 to mean no depth buffer.
        depthMade_ = ++depthsMade;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    if (withDepth_ || shared != 0)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  withDepth_ ? depth_ : shared);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Rebinds the earlier framebuffer before Release, since deleting the one still bound would
        // leave the window's default framebuffer bound instead.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        Release();
        if (error)
            *error = "the framebuffer of " + std::to_string(size.x) + " x " +
                     std::to_string(size.y) + " is incomplete (status " + std::to_string(status) +
                     ")";
        return false;
    }
    size_ = size;
    sharedDepth_ = shared;
    sharedMade_ = sharedMade;
    // Matches the GL_LINEAR filters the new texture was given; a SetSmooth(false) from before a
    // rebuild does not carry over and has to be asked for again.
    smooth_ = true;
    return true;
}

void SceneTarget::SetSmooth(bool smooth) {
    // smooth_ mirrors the filter stored in the texture, so repeated requests cost no GL calls.
    if (smooth == smooth_ || color_ == 0) return;
    smooth_ = smooth;
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glBindTexture(GL_TEXTURE_2D, color_);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
}

void SceneTarget::CopyTo(const SceneTarget& other, std::span<const PixelBox> boxes) const {
    const PixelBox all{0, 0, size_.x, size_.y};
    // An empty list means the whole target, so a caller with nothing to copy must not call this at
    // all.
    const std::span<const PixelBox> parts = boxes.empty() ? std::span(&all, 1) : boxes;
    if (GlHasImageCopies())
        CopyImages(other, parts);
    else
        BlitImages(other, parts);
    // Binds both the read and the draw side, which ends the split BlitImages leaves and gives the
    // image-copy path, which binds no framebuffer, the same outcome.
    glBindFramebuffer(GL_FRAMEBUFFER, other.framebuffer_);
}

void SceneTarget::CopyImages(const SceneTarget& other, std::span<const PixelBox> parts) const {
    for (const PixelBox& b : parts) {
        GlCopyImage(color_, GL_TEXTURE_2D, other.color_, GL_TEXTURE_2D, b.x, b.y, b.w, b.h);
        if (depth_ != 0 && other.depth_ != 0)
            GlCopyImage(depth_, GL_RENDERBUFFER, other.depth_, GL_RENDERBUFFER, b.x, b.y, b.w, b.h);
    }
}

void SceneTarget::BlitImages(const SceneTarget& other, std::span<const PixelBox> parts) const {
    // The scissor test stays off afterwards; a caller that draws scissored has to turn it on
    // again.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, other.framebuffer_);
    // A target that borrows its depth has depth_ at 0, so the shared buffer is never blitted onto
    // itself. Blits that include depth must use GL_NEAREST.
    const GLbitfield what =
        GL_COLOR_BUFFER_BIT | (depth_ != 0 && other.depth_ != 0 ? GL_DEPTH_BUFFER_BIT : 0);
    for (const PixelBox& b : parts)
        glBlitFramebuffer(b.x, b.y, b.x + b.w, b.y + b.h, b.x, b.y, b.x + b.w, b.y + b.h, what,
                          GL_NEAREST);
}

}  // namespace mj
