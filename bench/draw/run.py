#!/usr/bin/env python3
"""Draw-cost figures of the game against the bare GL programs, interleaved.

    bench/draw/run.py [--build DIR] [--rounds N] [--game LABEL=PATH]... [--only KEY]...

Each round runs every program once for every figure, in a rotating order, so
a machine that gets busier or quieter during the run shifts all programs
alike; each figure is then reported as median [min-max] over the rounds, as
a Markdown table. Several games can be compared at once (`--game
before=/path/to/old/mojitoss --game after=build/mojitoss`), also one game
with different options (`--game "full=build/mojitoss --scene-scale 1"`);
without --game it measures the game of the build folder. An older commit's
game for a before/after table: bench/draw/build_commit.sh COMMIT DIR, then
`--game before=DIR/build/mojitoss --game after=build/mojitoss`.

The exit figure's runs also write their start-up marks
(platform/core/startup_marks.h); a second table gives each moment's median
time since exec, for the games and the bare program side by side.

Every single run goes through startup_measure (bench/startup), which gives
wall time, CPU time (all threads) and peak RSS of the finished process. Per
frame figures are the difference of two runs that stop at different frame
counts, divided by the frames between them: start-up, loading and the
count-down cancel out, and what remains is frames of play.

Without a display it uses SDL's offscreen driver (Mesa's software
rasteriser); LP_NUM_THREADS is left alone unless a figure sets it. Each
game gets a cache folder of its own (XDG_CACHE_HOME: its start list and
linked programs), warmed by one uncounted start; the driver's shader cache
stays the shared one.
"""
import argparse
import os
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXED = ["--seed", "1", "--clock", "2026-01-01T12:00:00"]
PLAY = ["--start", "0:0:0", "--autoplay"] + FIXED
# Play starts after the count-down (frame 212 with the options above).
FIRST_FRAMES, LAST_FRAMES = 240, 420
RUN_LINE = re.compile(r"^run 1: first frame (\S+) ms, exit (\S+) ms, peak RSS (\S+) MB, cpu (\S+) ms",
                      re.M)
# platform/core/startup_marks.h: "start-up: <moment> <ms since exec> ms".
MARK_LINE = re.compile(r"^start-up: (.+) (\S+) ms$", re.M)


class Figure:
    def __init__(self, key, title, unit, kinds, measure, env=None):
        self.key, self.title, self.unit = key, title, unit
        self.kinds = kinds  # which programs: "game", "bare", "one_picture"
        self.measure = measure
        self.env = env or {}


def find_tool(build, name):
    for root, _, files in os.walk(build):
        if name in files:
            path = os.path.join(root, name)
            if os.access(path, os.X_OK):
                return path
    sys.exit(f"run.py: no {name} under {build}; build the bench targets first")


class Runner:
    def __init__(self, build, frames=(FIRST_FRAMES, LAST_FRAMES)):
        self.measure_tool = find_tool(build, "startup_measure")
        self.frames = frames  # the two runs of a per-frame figure

    def once(self, command, env, seconds, data_dir=True, marks=None):
        """Wall ms, CPU ms, peak RSS MiB of one run; seconds=None lets it stop
        by itself (--frames). `marks`, a dict, gets its start-up marks."""
        scratch = tempfile.mkdtemp(prefix="mojitoss-bench-")
        try:
            if data_dir:
                command = command + ["--data-dir", scratch]
            length = ["--as-given"] if seconds is None else ["--seconds", str(seconds)]
            full = [self.measure_tool, "--runs", "1"] + length + ["--"] + command
            if marks is not None:
                env = dict(env, MOJITOSS_STARTUP_MARKS="1")
            done = subprocess.run(full, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  text=True)
            found = RUN_LINE.search(done.stdout)
            if done.returncode != 0 or not found:
                sys.stderr.write(done.stderr[-2000:])
                sys.exit(f"run.py: {' '.join(command)} failed (status {done.returncode})")
            if marks is not None:
                for what, ms in MARK_LINE.findall(done.stderr):
                    marks.setdefault(what, float(ms))
            return float(found.group(2)), float(found.group(4)), float(found.group(3))
        finally:
            shutil.rmtree(scratch, ignore_errors=True)


def per_frame(pick, size, game_args=PLAY, frames=None):
    """A frame of play (or of what `game_args` shows) at `size`: the difference
    of two runs of different length, `frames` (FIRST, LAST) for a figure
    of those frames only, or the runner's (--frames)."""

    def measure(runner, program, env):
        args = ["--window", size]
        if program.kind == "game":
            args += game_args
        first, last = frames or runner.frames
        short = runner.once(program.path + args + ["--frames", str(first)], env, None,
                            program.kind == "game")
        long_ = runner.once(program.path + args + ["--frames", str(last)], env, None,
                            program.kind == "game")
        return (long_[pick] - short[pick]) / (last - first)

    return measure


def idle(taps=""):
    """Cores used over 10 s of a screen left alone, reached by `taps` (a touch script)."""

    def measure(runner, program, env):
        args = ["--window", "1080x1920"]
        with tempfile.NamedTemporaryFile("w", suffix=".txt", prefix="mojitoss-taps-") as script:
            if taps:
                script.write(taps)
                script.flush()
                args += ["--script", script.name]
            wall, cpu, _ = runner.once(program.path + args, env, 10)
        return cpu / wall

    return measure


def play_memory(runner, program, env):
    args = ["--window", "1080x1920"] + (PLAY if program.kind == "game" else [])
    return runner.once(program.path + args, env, 10, program.kind == "game")[2]


def title_memory(runner, program, env):
    """Peak memory over 10 s of the title left alone, start-up included."""
    return runner.once(program.path + ["--window", "1080x1920"], env, 10)[2]


def exit_after_two(runner, program, env):
    """Exec to exit of a run told --frames 2: the game shows the load scene's
    frame, the title's first and one more; its moments on the way are kept."""
    marks = {}
    wall = runner.once(program.path + ["--window", "1080x1920", "--frames", "2"], env, None,
                       program.kind == "game", marks)[0]
    program.marks.append(marks)
    return wall


FIGURES = [
    Figure("frame4", "ms per frame in play, 1080 × 1920, 4 rasterizer threads", "ms",
           ("game", "bare"), per_frame(0, "1080x1920"), {"LP_NUM_THREADS": "4"}),
    Figure("frame_big", "ms per frame in play, 1440 × 3200, all threads", "ms", ("game", "bare"),
           per_frame(0, "1440x3200")),
    Figure("cpu", "CPU per frame in play, 1080 × 1920, all threads", "ms", ("game", "bare"),
           per_frame(1, "1080x1920")),
    Figure("frame", "ms per frame in play, 1080 × 1920, all threads", "ms", ("game", "bare"),
           per_frame(0, "1080x1920")),
    Figure("cpu4", "CPU per frame in play, 1080 × 1920, 4 rasterizer threads", "ms",
           ("game", "bare"), per_frame(1, "1080x1920"), {"LP_NUM_THREADS": "4"}),
    Figure("cpu_big", "CPU per frame in play, 1440 × 3200, all threads", "ms", ("game", "bare"),
           per_frame(1, "1440x3200")),
    # The title draws every frame (the goals bob behind its menu); its
    # pictures are most of what it fills beside the scene.
    Figure("cpu_title", "CPU per frame on the title, 1080 × 1920, all threads", "ms",
           ("game", "bare"), per_frame(1, "1080x1920", FIXED)),
    # The title's first seconds: its camera settles and every frame is drawn
    # whole, the scene, the stretch and the panels over it.
    Figure("cpu_settle", "CPU per frame as the title's camera settles, 1080 × 1920", "ms",
           ("game",), per_frame(1, "1080x1920", FIXED, (10, 60))),
    Figure("idle", "CPU on the idle title, 10 s", "cores", ("game",), idle()),
    # The title's Ranking, Menu and Collection buttons, in logical units.
    Figure("idle_popup", "CPU with the ranking popup open, 10 s", "cores", ("game",),
           idle("30 tap 200 472\n")),
    Figure("idle_menu", "CPU with the menu open, 10 s", "cores", ("game",),
           idle("30 tap 320 584\n")),
    Figure("idle_collection", "CPU on the collection, 10 s", "cores", ("game",),
           idle("30 tap 440 472\n")),
    Figure("memory", "peak memory over 10 s of play", "MiB", ("game", "bare", "one_picture"),
           play_memory),
    # OpenAL's null driver mixes in real time to nowhere: the memory of play
    # with a sound device, which the offscreen runs above lack.
    Figure("memory_sound", "peak memory over 10 s of play, with a sound device", "MiB",
           ("game",), play_memory, {"ALSOFT_DRIVERS": "null"}),
    Figure("memory_title", "peak memory over 10 s of the idle title", "MiB", ("game",),
           title_memory),
    Figure("exit", "exec → title shown → exit (`--frames 2`)", "ms", ("game", "bare"),
           exit_after_two),
]


class Program:
    def __init__(self, label, kind, path):
        self.label, self.kind, self.path = label, kind, path
        self.marks = []  # one dict of start-up marks per run of the exit figure
        # A game keeps what its start reads ahead (the start list, its linked
        # programs) in its cache folder: each game gets one of its own, or the
        # games of a before/after run would start from each other's lists.
        self.cache = tempfile.mkdtemp(prefix="mojitoss-bench-cache-") if kind == "game" else None

    def env(self, env):
        return env if self.cache is None else dict(env, XDG_CACHE_HOME=self.cache)

    def warm(self, runner, env):
        """One uncounted start, so the rounds find the game's cache as a player's second start does."""
        if self.cache is not None:
            runner.once(self.path + ["--window", "1080x1920", "--frames", "2"], self.env(env), None)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "..", "build"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--game", action="append", default=[], metavar="LABEL=PATH")
    parser.add_argument("--only", action="append", default=[], metavar="KEY",
                        help="only these figures: " + ", ".join(f.key for f in FIGURES))
    parser.add_argument("--frames", default=f"{FIRST_FRAMES}:{LAST_FRAMES}", metavar="FIRST:LAST",
                        help="the two runs of the per-frame figures: longer ones spread less "
                        "(play starts at frame 212); default %(default)s")
    opts = parser.parse_args()
    if opts.rounds < 1:
        sys.exit("run.py: --rounds wants at least 1")
    first, _, last = opts.frames.partition(":")
    if not (first.isdigit() and last.isdigit() and int(first) < int(last)):
        sys.exit(f"run.py: --frames wants FIRST:LAST, FIRST below LAST, got: {opts.frames}")
    runner = Runner(opts.build, (int(first), int(last)))
    tools = os.path.dirname(runner.measure_tool)
    programs = []
    for given in opts.game or ["game=" + os.path.join(opts.build, "mojitoss")]:
        label, sep, command = given.partition("=")
        words = shlex.split(command)
        if not sep or not words or not os.access(words[0], os.X_OK):
            sys.exit(f"run.py: --game wants LABEL=PATH [options] to an executable, got: {given}")
        # A game built without its content starts faster and smaller than any player's.
        content = os.path.join(os.path.dirname(os.path.abspath(words[0])), "content", "manifest")
        if not os.path.exists(content):
            sys.exit(f"run.py: {words[0]} has no content beside it ({content}); build the "
                     "whole tree, not only the executable")
        programs.append(Program(label, "game", [os.path.abspath(words[0])] + words[1:]))
    programs.append(Program("bare", "bare", [os.path.join(tools, "startup_bare_gl")]))
    programs.append(Program("one picture", "one_picture",
                            [os.path.join(tools, "startup_one_picture")]))
    figures = [f for f in FIGURES if not opts.only or f.key in opts.only]
    if not figures:
        sys.exit("run.py: --only names no figure; figures: " + ", ".join(f.key for f in FIGURES))

    base_env = dict(os.environ)
    if not base_env.get("DISPLAY") and not base_env.get("WAYLAND_DISPLAY"):
        base_env.setdefault("SDL_VIDEODRIVER", "offscreen")
    # The driver's own cache stays where it was, shared and warm.
    base_env.setdefault("MESA_SHADER_CACHE_DIR", os.path.join(
        base_env.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "mesa_shader_cache"))
    for p in programs:
        p.warm(runner, base_env)
    results = {(f.key, p.label): [] for f in figures for p in programs}
    load_before = os.getloadavg()
    for r in range(opts.rounds):
        for f in figures:
            chosen = [p for p in programs if p.kind in f.kinds]
            turn = r % len(chosen)
            for p in chosen[turn:] + chosen[:turn]:
                env = p.env(dict(base_env, **f.env))
                value = f.measure(runner, p, env)
                results[(f.key, p.label)].append(value)
                print(f"round {r + 1} {f.key} {p.label}: {value:.2f} {f.unit}", file=sys.stderr,
                      flush=True)

    load_after = os.getloadavg()
    print(f"{opts.rounds} interleaved rounds, median [min–max]; load average (1, 5, 15 min) "
          f"{' '.join(f'{x:.1f}' for x in load_before)} before, "
          f"{' '.join(f'{x:.1f}' for x in load_after)} after, {os.cpu_count()} cores\n")
    print("| figure | " + " | ".join(p.label for p in programs) + " |")
    print("|---|" + "---|" * len(programs))
    for f in figures:
        cells = []
        for p in programs:
            v = results[(f.key, p.label)]
            cells.append(f"{statistics.median(v):.2f} [{min(v):.2f}–{max(v):.2f}] {f.unit}"
                         if v else "—")
        print(f"| {f.title} | " + " | ".join(cells) + " |")
    print_moments(programs, results)
    for p in programs:
        if p.cache is not None:
            shutil.rmtree(p.cache, ignore_errors=True)


def print_moments(programs, results):
    """The exit figure's runs by moment: where the time to the title goes."""
    shown = [p for p in programs if p.marks]
    if not shown:
        return
    medians = {}
    for p in shown:
        for what in {w for m in p.marks for w in m}:
            medians[(what, p.label)] = statistics.median(m[what] for m in p.marks if what in m)
    # In the order they come in a start: as the program with the most moments
    # writes them (steps a few hundredths of a millisecond apart have the same
    # median), any other by the time of the first program that has it.
    def first_time(w):
        return next(medians[(w, p.label)] for p in shown if (w, p.label) in medians)
    most = max(shown, key=lambda p: len({w for m in p.marks for w in m}))
    written = []
    for m in most.marks:
        written += [w for w in m if w not in written]

    def order(w):
        if w in written:
            return (written.index(w), 0)
        before = [i for i, b in enumerate(written) if medians[(b, most.label)] <= first_time(w)]
        return (max(before, default=-1), 1)
    moments = sorted({what for what, _ in medians}, key=order)
    print("\nThe runs of the last figure by moment: ms since exec, median over the rounds\n")
    print("| moment | " + " | ".join(p.label for p in shown) + " |")
    print("|---|" + "---|" * len(shown))
    for what in moments:
        cells = [f"{medians[(what, p.label)]:.1f}" if (what, p.label) in medians else "—"
                 for p in shown]
        print(f"| {what} | " + " | ".join(cells) + " |")
    exits = [statistics.median(results[("exit", p.label)]) for p in shown]
    print("| exit | " + " | ".join(f"{e:.1f}" for e in exits) + " |")


if __name__ == "__main__":
    main()
