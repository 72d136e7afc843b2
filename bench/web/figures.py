#!/usr/bin/env python3
"""The browser build's figures beside the native ones, in one Markdown table.

    bench/web/figures.py [--rounds N] [--build DIR]

Builds the browser version (scripts/build-web), then reports the size of
build-web/ and its gzip size, and, round by round with browser and native
runs alternating (so a machine whose load changes shifts both alike), the
median [min-max] of:
- browser, headless Chromium on SwiftShader, 640 x 960 CSS px at ratio 1
  (page_timing.mjs): page load to the title's first frame; a frame of play
  from frame to frame (paced by the browser's animation frames) and the work
  inside it;
- native, SDL's offscreen driver on Mesa's software rasteriser, a 640 x 960
  window, through bench/draw's runner: exec -> title shown -> exit
  (--frames 2); a frame of play as the difference of a run of 420 frames and
  one of 240 (unpaced: a counted run draws every frame at once).
Both play the trace test's scripted throws with a fixed frame time.
"""
import argparse
import gzip
import importlib.util
import json
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
THROWS = os.path.join(ROOT, "tests", "web", "throws.txt")
PLAY = ["--seed", "1", "--start", "0:0:0", "--script", THROWS, "--dt", "0.016666666666666666"]
FIRST, LAST = 240, 420


def draw_runner():
    """bench/draw/run.py's runner (startup_measure around one run)."""
    spec = importlib.util.spec_from_file_location("draw_run", os.path.join(ROOT, "bench", "draw",
                                                                           "run.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.Runner


def folder_sizes(folder):
    raw = packed = 0
    for base, _, files in os.walk(folder):
        for name in files:
            with open(os.path.join(base, name), "rb") as f:
                data = f.read()
            raw += len(data)
            packed += len(gzip.compress(data, 9))
    return raw, packed


def web_round():
    done = subprocess.run([os.path.join(HERE, "run.sh"), "--json"], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True, check=True)
    return json.loads(done.stdout.strip().splitlines()[-1])


def native_round(runner, game, env):
    window = ["--window", "640x960"]
    title = runner.once([game] + window + ["--frames", "2"], env, 600)[0]
    short = runner.once([game] + window + PLAY + ["--frames", str(FIRST)], env, 600)[0]
    long_ = runner.once([game] + window + PLAY + ["--frames", str(LAST)], env, 600)[0]
    return {"titleMs": title, "frameMs": (long_ - short) / (LAST - FIRST)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"),
                        help="the native build folder (its mojitoss and startup_measure)")
    opts = parser.parse_args()
    subprocess.run(["cmake", "--build", opts.build, "--target", "mojitoss", "startup_measure"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run([os.path.join(ROOT, "scripts", "build-web")], check=True,
                   stdout=subprocess.DEVNULL)
    raw, packed = folder_sizes(os.path.join(ROOT, "build-web"))

    runner = draw_runner()(opts.build)
    env = dict(os.environ)
    if not env.get("DISPLAY") and not env.get("WAYLAND_DISPLAY"):
        env["SDL_VIDEODRIVER"] = "offscreen"
    game = os.path.join(opts.build, "mojitoss")
    web, native = [], []
    for r in range(opts.rounds):
        order = [web_round, lambda: native_round(runner, game, env)]
        if r % 2:
            order.reverse()
        for run in order:
            result = run()
            (web if "frameWorkMs" in result else native).append(result)
        print(f"round {r + 1} of {opts.rounds} done", file=sys.stderr)

    def show(rows, key):
        xs = [row[key] for row in rows]
        return f"{statistics.median(xs):.2f} [{min(xs):.2f}–{max(xs):.2f}]"

    print(f"`build-web/`: {raw / 2**20:.2f} MiB ({raw} bytes), gzip -9 {packed / 2**20:.2f} MiB")
    print()
    print(f"median [min–max] over {opts.rounds} interleaved rounds")
    print()
    print("| figure | browser (Chromium, SwiftShader) | native (offscreen, llvmpipe) |")
    print("|---|---|---|")
    print(f"| start to the title (ms): page load to its first frame; exec → title → exit "
          f"| {show(web, 'titleMs')} | {show(native, 'titleMs')} |")
    print(f"| ms per frame of play, 640 × 960, frames {FIRST}–{LAST} "
          f"| {show(web, 'frameMs')} | {show(native, 'frameMs')} |")
    print(f"| ms of work inside a browser frame (the rest is the browser's) "
          f"| {show(web, 'frameWorkMs')} | — |")


if __name__ == "__main__":
    main()
