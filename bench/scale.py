#!/usr/bin/env python3
"""The command-line generator at scale, and the wizard's first frame, as whole processes.

Runs in the release tree and builds nothing: build it first with

    scripts/build.sh release

then run

    python3 bench/scale.py [--items N] [--runs R]

It writes an answers file of N menus and N buttons (Interactive, with the shared unit) and
prints, each as the median of R runs taken in turn with their yardstick:

  - the generator's time against `cp` of the bytes it writes, into a new folder (the goal), and
    beside it, for what they tell, its CPU time (it runs on one thread) and its time over the
    files of an earlier run (the new text reaches the disk before it replaces the old one, which
    `cp` does not wait for);
  - its peak memory against the bytes it writes;
  - the time for N items against N/10 items;
  - the wizard's first frame against a bare Qt dialog's, and, to show what of the difference
    is Qt's font start-up that any dialog with text pays, against a dialog with one label.

The machine may be shared, so every figure is taken from runs paired with their yardstick, and
CPU time is printed beside wall time. The generator's figures are medians. The first frames are
the best of their runs: on a shared machine a start-up of a few tens of milliseconds falls into
one of two levels some ten milliseconds apart, and the median of eleven runs took the wizard's
and the dialog's from different levels often enough to move the ratio between 1.15x and 1.5x;
noise only adds, so the best run is the start-up's own cost. Their medians are printed too.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def write_answers(path, items):
    """Writes the answers item by item: this process must stay small, since a child's peak
    memory counts the parent's pages it was forked with."""
    with open(path, "w") as out:
        out.write('{"style":"interactive","createShared":true,"supportsName":true,'
                  '"supportsVersion":true,"version":3,"className":"TScalePlugin",'
                  '"unitFile":"ScalePlugin.pas","projectFile":"ScaleProject.dpr",'
                  '"sharedUnit":"ScaleShared.pas","menus":[')
        for i in range(items):
            parent = f"mnuItem{i - 1}" if i % 2 else ""
            out.write(("," if i else "") + json.dumps(
                {"name": f"mnuItem{i}", "caption": f"Item {i}", "position": i,
                 "hint": f"Hint of menu item {i}", "parent": parent}, separators=(",", ":")))
        out.write('],"buttons":[')
        for i in range(items):
            toolbar = "Second Toolbar" if i % 2 else "Standard Toolbar"
            out.write(("," if i else "") + json.dumps(
                {"name": f"btnItem{i}", "position": i, "hint": f"Hint of button {i}",
                 "toolbar": toolbar}, separators=(",", ":")))
        out.write("]}")


def run(command, env=None):
    """Runs a command to its end: (wall seconds, CPU seconds, peak KiB)."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               env=env)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    error = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if process.returncode != 0:
        sys.exit(f"scale: {' '.join(map(str, command))} failed ({process.returncode}): {error}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def median(values):
    return statistics.median(values)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--items", type=int, default=100_000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--tree", type=Path, default=ROOT / "build" / "release")
    options = parser.parse_args()

    generator = options.tree / "bin" / "halvex-plugin-gen"
    first_frame = options.tree / "bin" / "first_frame"
    for program in (generator, first_frame):
        if not program.exists():
            sys.exit(f"scale: {program} is missing; build it with: scripts/build.sh release")

    work = Path(tempfile.mkdtemp(prefix="halvex-scale-"))
    try:
        small, large = max(options.items // 10, 1), options.items
        files = {}
        for n in (small, large):
            files[n] = work / f"answers-{n}.json"
            write_answers(files[n], n)

        def generate(n, into):
            return run([str(generator), "--answers", str(files[n]), "--output-dir", str(into)])

        # One run to learn what is written, and to have files to replace.
        kept = work / "kept"
        kept.mkdir()
        generate(large, kept)
        written = sorted(kept.iterdir())
        written_bytes = sum(f.stat().st_size for f in written)

        fresh, replacing, copies, times = [], [], [], {small: [], large: []}
        for r in range(options.runs):
            for n in (small, large):
                into = work / f"run-{n}-{r}"
                into.mkdir()
                result = generate(n, into)
                times[n].append(result[0])
                if n == large:
                    fresh.append(result)
                shutil.rmtree(into)
            replacing.append(generate(large, kept))
            target = work / f"copy-{r}"
            target.mkdir()
            copies.append(run(["cp", *map(str, written), str(target)]))
            shutil.rmtree(target)

        gen_wall, gen_cpu = median(r[0] for r in fresh), median(r[1] for r in fresh)
        gen_peak = median(r[2] for r in fresh) * 1024
        rep_wall, rep_cpu = median(r[0] for r in replacing), median(r[1] for r in replacing)
        cp_wall, cp_cpu = median(r[0] for r in copies), median(r[1] for r in copies)
        linear = median(times[large]) / median(times[small])

        env = dict(os.environ)
        if not env.get("DISPLAY") and not env.get("WAYLAND_DISPLAY"):
            env["QT_QPA_PLATFORM"] = "offscreen"
        frames = {"wizard": [], "bare": [], "label": []}
        for _ in range(max(options.runs, 15)):
            for kind in frames:
                frames[kind].append(run([str(first_frame), kind], env)[0])
        best = {kind: min(times) for kind, times in frames.items()}
        frame = best["wizard"] / best["bare"]
        frame_label = best["wizard"] / best["label"]
        frame_median = median(frames["wizard"]) / median(frames["bare"])

        mib = 1024 * 1024
        print(f"{large} menus and {large} buttons, Interactive with the shared unit: "
              f"{files[large].stat().st_size / mib:.1f} MiB of answers, "
              f"{written_bytes / mib:.1f} MiB written in {len(written)} files; "
              f"medians of {options.runs} runs")
        print(f"  generator, new folder     {gen_wall:7.3f} s wall {gen_cpu:7.3f} s CPU "
              f"{gen_peak / mib:7.1f} MiB peak")
        print(f"  generator, replacing      {rep_wall:7.3f} s wall {rep_cpu:7.3f} s CPU")
        print(f"  cp of the written files   {cp_wall:7.3f} s wall {cp_cpu:7.3f} s CPU")
        print(f"  {small} items               {median(times[small]):7.3f} s wall")
        print(f"  first frame, best of {len(frames['wizard'])}: wizard {best['wizard']:.3f} s, "
              f"bare dialog {best['bare']:.3f} s, dialog with one label {best['label']:.3f} s")
        print()
        rows = [
            ("time against cp (wall)", gen_wall / cp_wall, 4.0),
            ("peak memory against bytes written", gen_peak / written_bytes, 1.0),
            ("10x the items against the time", linear, 12.0),
            ("wizard's first frame against a bare dialog", frame, 1.3),
        ]
        for what, ratio, goal in rows:
            verdict = "met" if ratio <= goal else "NOT met"
            print(f"  {what:44s} {ratio:8.2f}x  (goal at most {goal}x: {verdict})")
        print("  and, for what they tell:")
        print(f"  {'time against cp (CPU)':44s} "
              f"{gen_cpu / cp_cpu if cp_cpu else float('inf'):8.2f}x")
        print(f"  {'replacing against cp (wall, synced to disk)':44s} {rep_wall / cp_wall:8.2f}x")
        print(f"  {'first frame against a dialog with one label':44s} {frame_label:8.2f}x")
        print(f"  {'first frame against a bare dialog, medians':44s} {frame_median:8.2f}x")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
