/*
 * Numbers contexts from a counter that outlives them, so a new one repeats no number.
 */
#include "platform/render/gl_context.h"

namespace mj {
namespace {
uint64_t gLastGeneration = 0;
uint64_t gLive = 0;
}  // namespace

uint64_t LiveGlContext() {
    return gLive;
}

void NoteGlContextMade() {
    gLive = ++gLastGeneration;
}

void NoteGlContextGone() {
    gLive = 0;
}

}  // namespace mj
