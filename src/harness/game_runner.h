#pragma once
// Runs the game: builds the engine and its services from the run options,
// boots into the load scene and drives frames, windowed or headless.
// Returns the process exit code.
#include "harness/run_options.h"

int RunGame(const RunOptions& options, const char* argv0);
