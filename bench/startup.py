#!/usr/bin/env python3
"""Start-up to the first painted window and peak memory: the real window against a bare
Qt window of the same size and font, and against that bare window showing one line of
Korean text. Runs each program RUNS times, alternating, and prints medians and ratios."""
import os
import statistics
import subprocess
import sys
import time

bin_dir = sys.argv[1] if len(sys.argv) > 1 else "build-bench/bin"
runs = int(os.environ.get("RUNS", "30"))
env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))


def once(program):
    command = [os.path.join(bin_dir, p) if i == 0 else p for i, p in enumerate(program.split())]
    start = time.monotonic_ns()
    out = subprocess.run(command, env=env, capture_output=True,
                         text=True, check=True).stdout.split()
    painted, peak = int(out[out.index("painted") + 1]), int(out[out.index("peak_kb") + 1])
    return (painted - start) / 1e6, peak


results = {"startup_window": [], "startup_baseline": [], "startup_baseline text": []}
for program in results:  # one unmeasured start each, to warm the file cache
    once(program)
for _ in range(runs):
    for program in results:
        results[program].append(once(program))

medians = {}
for program, samples in results.items():
    ms = statistics.median(s[0] for s in samples)
    kb = statistics.median(s[1] for s in samples)
    medians[program] = (ms, kb)
    print(f"{program:22} first paint {ms:7.1f} ms   peak memory {kb / 1024:6.1f} MiB   ({runs} runs)")
real = medians["startup_window"]
for base_name in ("startup_baseline", "startup_baseline text"):
    base = medians[base_name]
    print(f"window / {base_name:13} first paint {real[0] / base[0]:5.2f} x    "
          f"peak memory {real[1] / base[1]:5.2f} x")
