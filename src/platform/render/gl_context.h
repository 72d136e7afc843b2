#pragma once
// GL names belong to the context they were made in. The window bumps a
// generation when it makes its context and again just before it destroys it;
// an asset that uploaded under an older generation forgets its names instead
// of deleting them in a context that is gone. Main thread only.
#include <cstdint>

namespace mj {

// 0 while no context is live; otherwise the generation of the live context.
uint64_t LiveGlContext();

// Called by Window only.
void NoteGlContextMade();
void NoteGlContextGone();

}  // namespace mj
