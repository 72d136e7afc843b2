/*
 * Parses the command line, then either prints the parser's text and exits with its code or runs
 * the game.
 */
#include <cstdio>

#include "harness/game_runner.h"
#include "harness/run_options.h"

int main(int argc, char** argv) {
    ParseResult parsed = ParseRunOptions(argc, argv);
    if (parsed.exitNow) {
        std::fputs(parsed.error.c_str(), parsed.exitCode ? stderr : stdout);
        std::fputc('\n', parsed.exitCode ? stderr : stdout);
        return parsed.exitCode;
    }
    return RunGame(parsed.options, argv[0]);
}
