#!/usr/bin/env python3
"""Where a windowed run's CPU goes over time: the game's threads sampled
every STEP seconds, each line the cores used since the last, by thread
(the rasterizer's threads summed as one), then each span's core-seconds.

    bench/desktop/cpu_by_second.py [--step S] [--seconds N] BUILD/mojitoss [game options...]

Offscreen unless a display is set, a fresh data folder (a first start),
the run ends by itself after N seconds (MOJITOSS_RUN_SECONDS), as
bench/draw/run.py's idle figures do; --window 1080x1920 unless given.
The start list and linked programs come from the cache folder
(XDG_CACHE_HOME) as on any later start: run it once first.
"""
import argparse
import collections
import os
import subprocess
import sys
import tempfile
import time

HZ = os.sysconf("SC_CLK_TCK")
# A run's spans: the start and the title's first frames, the title's camera
# settling (drawn whole), the screen at rest.
SPANS = [(0.0, 0.5), (0.5, 2.0), (2.0, float("inf"))]


def thread_ticks(pid):
    """utime + stime of each thread of `pid`, by kind of thread."""
    ticks = collections.Counter()
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return ticks
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        kind = "rasterizer" if name.startswith("llvmpipe") else name
        ticks[(kind, task)] = int(fields[11]) + int(fields[12])
    return ticks


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--step", type=float, default=0.5)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("game")
    parser.add_argument("options", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    options = args.options
    if "--window" not in options:
        options = ["--window", "1080x1920"] + options
    env = dict(os.environ, MOJITOSS_RUN_SECONDS=str(args.seconds))
    if not env.get("DISPLAY") and not env.get("WAYLAND_DISPLAY"):
        env.setdefault("SDL_VIDEODRIVER", "offscreen")
    with tempfile.TemporaryDirectory(prefix="mojitoss-cpu-") as data:
        game = subprocess.Popen([args.game, "--data-dir", os.path.join(data, "d")] + options,
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        start = time.monotonic()
        last = collections.Counter()
        spans = collections.Counter()
        while game.poll() is None:
            time.sleep(args.step)
            now = thread_ticks(game.pid)
            if not now:
                break
            at = time.monotonic() - start
            used = collections.Counter()
            for key, ticks in now.items():
                used[key[0]] += ticks - last.get(key, 0)
            last = now
            print(f"{at:5.1f} s " + " ".join(f"{kind} {ticks / HZ / args.step:.2f}"
                                            for kind, ticks in used.most_common()))
            # A sample is what the STEP before it used: counted where it began.
            for first, end in SPANS:
                if first <= at - args.step < end:
                    spans[(first, end)] += sum(used.values()) / HZ
                    break
        if game.wait() != 0:
            sys.exit(f"cpu_by_second.py: the game ended with status {game.returncode}")
    # Ticks of threads that ended between two samples are lost: the spans
    # are a little under what the process used.
    print("core-seconds: " + ", ".join(
        f"{first:g}-{'end' if end == float('inf') else f'{end:g}'} s {spans[(first, end)]:.2f}"
        for first, end in SPANS))


if __name__ == "__main__":
    main()
