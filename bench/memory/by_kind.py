#!/usr/bin/env python3
"""Where a running program's resident memory lies, by kind of mapping.

    bench/memory/by_kind.py [--seconds S] [--every MS] [--rounds N] [--label L] -- COMMAND...

Starts COMMAND (with MOJITOSS_RUN_SECONDS=S, so the game and the bench
programs end by themselves; SDL's offscreen driver without a display), reads
/proc/PID/smaps every MS milliseconds and keeps the reading with the largest
resident set. That reading is printed split by kind: the heap, anonymous
maps (malloc arenas, thread stacks, the driver's own allocations), the main
thread's stack, the executable, Mesa's driver and LLVM, and every other
library by name, in MiB. With --rounds N the figures are medians over N
runs. The game gets a fresh data folder per run (any --data-dir given wins).

Resident is what the pages cost now; the peak resident set of the whole run
(`ru_maxrss`, bench/draw/run.py's figure) is at least the largest reading.
"""
import argparse
import collections
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HEADER = re.compile(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$")


def kind_of(path, exe):
    if path == "[heap]":
        return "heap"
    if path == "":
        return "anonymous"
    if path == "[stack]":
        return "main stack"
    if path.startswith("["):
        return "kernel " + path
    if os.path.realpath(path) == exe:
        return "executable"
    name = os.path.basename(path)
    if "LLVM" in name or name.startswith("libLLVM"):
        return "LLVM (driver)"
    if "dri" in path or name.startswith(("libgallium", "libglapi", "libEGL", "libGL")):
        return "Mesa driver"
    if path.startswith("/dev/") or path.startswith("/memfd:") or "(deleted)" in path:
        return "shared maps"
    if ".so" in name:
        return re.sub(r"\.so.*$", "", name)
    return "other files"


def read_smaps(pid, exe):
    kinds = collections.Counter()
    current = None
    try:
        with open(f"/proc/{pid}/smaps") as smaps:
            for line in smaps:
                header = HEADER.match(line)
                if header:
                    current = kind_of(header.group(1).strip(), exe)
                elif line.startswith("Rss:") and current is not None:
                    kinds[current] += int(line.split()[1])
    except (FileNotFoundError, ProcessLookupError):
        return None
    return kinds


def one_run(command, seconds, every):
    scratch = tempfile.mkdtemp(prefix="mojitoss-mem-")
    try:
        if "--data-dir" not in command and os.path.basename(command[0]) == "mojitoss":
            command = command + ["--data-dir", scratch]
        env = dict(os.environ, MOJITOSS_RUN_SECONDS=str(seconds))
        if not env.get("DISPLAY") and not env.get("WAYLAND_DISPLAY"):
            env.setdefault("SDL_VIDEODRIVER", "offscreen")
        child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        exe = os.path.realpath(command[0])
        best = collections.Counter()
        while child.poll() is None:
            kinds = read_smaps(child.pid, exe)
            if kinds and sum(kinds.values()) > sum(best.values()):
                best = kinds
            time.sleep(every / 1000)
        if child.returncode != 0:
            sys.exit(f"by_kind.py: {' '.join(command)} ended with status {child.returncode}")
        return best
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--every", type=float, default=50, help="ms between readings")
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--label", default="")
    parser.add_argument("--top", type=int, default=12, help="libraries shown by name")
    parser.add_argument("command", nargs="+")
    opts = parser.parse_args()
    runs = [one_run(opts.command, opts.seconds, opts.every) for _ in range(opts.rounds)]
    names = set().union(*runs)
    median = {n: statistics.median(r.get(n, 0) for r in runs) / 1024 for n in names}
    fixed = ["heap", "anonymous", "main stack", "executable", "Mesa driver", "LLVM (driver)"]
    libraries = sorted((n for n in names if n not in fixed), key=lambda n: -median[n])
    shown, rest = libraries[:opts.top], libraries[opts.top:]
    total = statistics.median(sum(r.values()) for r in runs) / 1024
    print(f"# {opts.label or ' '.join(opts.command)}: largest reading, median of "
          f"{opts.rounds} run(s), MiB")
    print(f"total {total:.1f}")
    for name in fixed + shown:
        if name in median:
            print(f"{name} {median[name]:.1f}")
    if rest:
        print(f"other libraries ({len(rest)}) {sum(median[n] for n in rest):.1f}")


if __name__ == "__main__":
    main()
