#!/usr/bin/env python3
"""Start-up time and memory of the app against a bare Qt Widgets window, measured from outside.

Two figures, each beside the same figure of the anchor (build/benchmarks/bare_window, a bare
1280x720 window), runs interleaved app / anchor, medians, ratio printed:
  - process start to the first frame: the program, started with VELTRA_FIRST_FRAME_PROBE=1,
    prints the monotonic clock at its first paint (the app: the brand splash) and quits; this
    script reads the same clock just before starting the process;
  - resident memory (VmRSS) at the sign-in page: the app, started with VELTRA_REPORT_SCREENS=1,
    reports its first paint of the sign-in page; the memory is read then (and no sooner than 3 s
    after start), the anchor's 3 s after its start.
Each run gets fresh, empty settings folders, so nothing of the user's own session is read or
touched. The default platform is a private Xvfb server (scripts/deps.sh installs it).
The programs' own files (the binaries and data/*.so) are dropped from the page cache once before
the warm-up runs: a library the linker has just written sits in the cache in large blocks, and
the kernel then maps whole blocks of it at the first touch, so the resident memory of a fresh
build reads several MiB above that of the same files read back from disk, as after an install.

    scripts/measure_first_frame.py [--runs 11] [--platform xvfb|offscreen|xcb]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def fresh_env(home: str, platform: str, display: str | None) -> dict:
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    config = os.path.join(home, "config")
    # The onboarding was seen, stored as the app stores a flag (a "b:" tag), so the app comes to
    # the sign-in page.
    prefs = os.path.join(config, "Veltra", "Veltra SCHOOL")
    os.makedirs(prefs)
    with open(os.path.join(prefs, "preferences.ini"), "w") as f:
        f.write("[General]\nonboarding_seen=b:1\n")
    env = dict(os.environ,
               HOME=home,
               XDG_CONFIG_HOME=config,
               XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CACHE_HOME=os.path.join(home, "cache"),
               XDG_RUNTIME_DIR=runtime,
               QT_QPA_PLATFORM="xcb" if platform == "xvfb" else platform)
    if display:
        env["DISPLAY"] = display
    return env


def first_frame_ms(binary: str, platform: str, display: str | None) -> float:
    with tempfile.TemporaryDirectory() as home:
        env = fresh_env(home, platform, display)
        env["VELTRA_FIRST_FRAME_PROBE"] = "1"
        started = time.monotonic_ns()
        out = subprocess.run([binary], env=env, capture_output=True, text=True, timeout=60)
        for line in out.stdout.splitlines():
            if line.startswith("first_frame_monotonic_ns="):
                return (int(line.split("=", 1)[1]) - started) / 1e6
        sys.exit(f"{binary}: no first frame reported (exit {out.returncode}):\n{out.stdout}\n{out.stderr}")


def resident_mib(binary: str, platform: str, display: str | None, after_s: float, screen: str | None) -> float:
    """VmRSS of the program: once it reports `screen` (and no sooner than `after_s`), else at `after_s`."""
    with tempfile.TemporaryDirectory() as home:
        env = fresh_env(home, platform, display)
        if screen:
            env["VELTRA_REPORT_SCREENS"] = "1"
        started = time.monotonic()
        process = subprocess.Popen([binary], env=env, stdout=subprocess.PIPE if screen else subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, text=True)
        try:
            if screen:
                seen = False
                for line in process.stdout:
                    if line.startswith(f"screen={screen} "):
                        seen = True
                        break
                    if time.monotonic() - started > 30:
                        break
                if not seen:
                    sys.exit(f"{binary}: {screen} never reported (exit {process.poll()})")
            remaining = after_s - (time.monotonic() - started)
            if remaining > 0:
                time.sleep(remaining)
            if process.poll() is not None:
                sys.exit(f"{binary} ended before the memory was read (exit {process.returncode})")
            with open(f"/proc/{process.pid}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        return int(line.split()[1]) / 1024
            sys.exit(f"{binary}: no VmRSS")
        finally:
            process.kill()
            process.wait()


def drop_from_page_cache(program: str) -> None:
    """Evicts the program's binary and the libraries beside it (data/*.so) from the page cache."""
    folder = os.path.join(os.path.dirname(os.path.abspath(program)), "data")
    files = [program] + ([os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".so")]
                         if os.path.isdir(folder) else [])
    for path in files:
        fd = os.open(path, os.O_RDONLY)
        try:
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)


def start_xvfb() -> tuple[subprocess.Popen, str]:
    if not shutil.which("Xvfb"):
        sys.exit("Xvfb introuvable : lancez scripts/deps.sh")
    read_end, write_end = os.pipe()
    # -displayfd: the server picks a free display and writes its number once it is ready.
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        server.kill()
        sys.exit("Xvfb n'a pas démarré")
    return server, f":{number}"


def report(label: str, unit: str, app: list[float], anchor: list[float], target: float) -> None:
    a, b = statistics.median(app), statistics.median(anchor)
    ratio = a / b
    verdict = "ok" if ratio <= target else "AU-DESSUS"
    print(f"{label}: app {a:.1f} {unit} (min {min(app):.1f}, max {max(app):.1f}), "
          f"bare window {b:.1f} {unit} (min {min(anchor):.1f}, max {max(anchor):.1f}), "
          f"ratio {ratio:.2f}x, target <= {target}x: {verdict}")


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "veltra-school"))
    parser.add_argument("--anchor", default=os.path.join(ROOT, "build", "benchmarks", "bare_window"))
    parser.add_argument("--platform", default="xvfb", help="xvfb (a private server), offscreen or xcb")
    parser.add_argument("--memory-after", type=float, default=3.0, help="seconds after start")
    args = parser.parse_args()
    for program in (args.binary, args.anchor):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} introuvable : construisez-le d'abord")

    server, display = start_xvfb() if args.platform == "xvfb" else (None, os.environ.get("DISPLAY"))
    try:
        # Read both programs back from disk once, then warm the file cache with them.
        for program in (args.binary, args.anchor):
            drop_from_page_cache(program)
        first_frame_ms(args.binary, args.platform, display)
        first_frame_ms(args.anchor, args.platform, display)
        frames = {"app": [], "anchor": []}
        memory = {"app": [], "anchor": []}
        for _ in range(args.runs):
            frames["app"].append(first_frame_ms(args.binary, args.platform, display))
            frames["anchor"].append(first_frame_ms(args.anchor, args.platform, display))
        memory_runs = max(3, args.runs // 2)
        for _ in range(memory_runs):
            memory["app"].append(resident_mib(args.binary, args.platform, display, args.memory_after, "signInPage"))
            memory["anchor"].append(resident_mib(args.anchor, args.platform, display, args.memory_after, None))
    finally:
        if server:
            server.kill()
            server.wait()
    print(f"platform {args.platform}, {args.runs} first-frame runs and {memory_runs} memory runs each, interleaved")
    report("process start -> first frame", "ms", frames["app"], frames["anchor"], 1.2)
    report(f"resident memory at the sign-in page (>= {args.memory_after:g} s after start)", "MiB", memory["app"], memory["anchor"], 1.5)


if __name__ == "__main__":
    main()
