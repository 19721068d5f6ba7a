#!/usr/bin/env python3
"""Time from process start to the first frame of the brand splash, measured from outside the app.

The app, started with VELTRA_FIRST_FRAME_PROBE=1, prints the monotonic clock at the splash's first
paint and quits; this script reads the same clock just before starting the process. Each run gets
fresh, empty settings folders, so nothing of the user's own session is read or touched.

    scripts/measure_first_frame.py [--runs 20] [--binary build/veltra-school] [--platform offscreen]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def one_run(binary: str, platform: str) -> tuple[float, float]:
    with tempfile.TemporaryDirectory() as home:
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ,
                   HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"),
                   XDG_RUNTIME_DIR=runtime,
                   QT_QPA_PLATFORM=platform,
                   VELTRA_FIRST_FRAME_PROBE="1")
        started = time.monotonic_ns()
        out = subprocess.run([binary], env=env, capture_output=True, text=True, timeout=60)
        marks = {}
        for line in out.stdout.splitlines():
            if "_monotonic_ns=" in line:
                name, value = line.split("_monotonic_ns=", 1)
                marks[name] = (int(value) - started) / 1e6
        if "first_frame" not in marks or "app_entry" not in marks:
            sys.exit(f"no first frame reported (exit {out.returncode}):\n{out.stdout}\n{out.stderr}")
        return marks["app_entry"], marks["first_frame"]


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--binary", default=os.path.join(os.path.dirname(__file__), "..", "build", "veltra-school"))
    parser.add_argument("--platform", default="offscreen")
    args = parser.parse_args()
    one_run(args.binary, args.platform)  # warm the file cache
    runs = [one_run(args.binary, args.platform) for _ in range(args.runs)]
    for label, samples in (("app library entered", [r[0] for r in runs]), ("first frame", [r[1] for r in runs])):
        print(f"{label} after {args.runs} runs ({args.platform}): median {statistics.median(samples):.1f} ms, "
              f"min {min(samples):.1f} ms, max {max(samples):.1f} ms")


if __name__ == "__main__":
    main()
