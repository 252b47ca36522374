#!/usr/bin/env python3
"""Paired rounds with nothing but python3: A and B are run in turn (A B A B
...) after a warm-up run of each, every run timed from outside as a whole
process (wall clock around it, user and system seconds and peak memory from
the kernel's accounting of the reaped child), and the ratio A/B is taken pair
by pair, so that a machine whose speed drifts during the call still gives a
meaningful ratio. Prints min, median and max of each figure.

    python3 paired.py -n 11 --vs "B COMMAND" -- A COMMAND ARGS...

The commands get an empty standard input, and their output is thrown away:
write one that needs a redirection as sh -c '...'.
"""

import argparse
import os
import shlex
import statistics
import subprocess
import sys
import time


def run_once(argv):
    started = time.monotonic()
    proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - started
    proc.returncode = os.waitstatus_to_exitcode(status)
    return {"user s": usage.ru_utime, "sys s": usage.ru_stime,
            "cpu s": usage.ru_utime + usage.ru_stime, "wall s": wall,
            "peak MiB": usage.ru_maxrss / 1024.0, "exit": proc.returncode}


def row(label, values, digits):
    fmt = "%%-16s %%11.%df %%11.%df %%11.%df" % (digits, digits, digits)
    print(fmt % (label, min(values), statistics.median(values), max(values)))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("-n", type=int, default=5, dest="runs")
    ap.add_argument("--warmup", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=3600.0,
                    help="no new pair is started after this many seconds")
    ap.add_argument("--vs", required=True, metavar="COMMAND_B")
    ap.add_argument("command", nargs=argparse.REMAINDER)
    args = ap.parse_args()
    a = args.command[1:] if args.command[:1] == ["--"] else args.command
    b = shlex.split(args.vs)
    if not a:
        sys.exit("no command A")

    print("A = %s" % " ".join(shlex.quote(x) for x in a))
    print("B = %s" % args.vs)
    for _ in range(args.warmup):
        run_once(a)
        run_once(b)
    deadline = time.monotonic() + args.timeout
    runs = {"A": [], "B": []}
    while len(runs["A"]) < args.runs and time.monotonic() < deadline:
        runs["A"].append(run_once(a))
        runs["B"].append(run_once(b))
    for name in ("A", "B"):
        codes = sorted({r["exit"] for r in runs[name]})
        print("%s exit %s (%d runs)" % (name, ",".join(map(str, codes)), len(runs[name])))
    print("%-16s %11s %11s %11s" % ("", "min", "median", "max"))
    for name in ("A", "B"):
        for key in ("user s", "sys s", "cpu s", "wall s"):
            row("%s %s" % (name, key), [r[key] for r in runs[name]], 3)
        row("%s peak MiB" % name, [r["peak MiB"] for r in runs[name]], 1)
    for key in ("cpu", "wall"):
        ratios = [x[key + " s"] / y[key + " s"] for x, y in zip(runs["A"], runs["B"])
                  if y[key + " s"] > 0]
        if ratios:
            row("A/B %s" % key, ratios, 4)


if __name__ == "__main__":
    main()
