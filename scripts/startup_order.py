#!/usr/bin/env python3
"""Writes src/app/startup_order.txt: the functions of data/app.so that run from start to the
sign-in page, which the app library's link places side by side (src/CMakeLists.txt).

The system maps a library's code in 64 KiB runs around each page it reads, so a few hundred small
functions scattered over 22 MB of code kept some 5 MiB of it resident from the first screen on;
placed together they take a few hundred KiB. The list is taken from a run under callgrind on a
private Xvfb, with fresh settings as scripts/measure_first_frame.py uses them, dumped once the
sign-in page has been shown and the services started after the first frame have settled. A name
that no longer exists is skipped by the linker, so a stale list costs memory, never a build:
run this again after large changes of the start-up path.

    scripts/startup_order.py [--binary build/veltra-school]   (needs valgrind: scripts/deps.sh profile)
"""
import argparse
import importlib.util
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def first_frame_module():
    spec = importlib.util.spec_from_file_location("measure_first_frame",
                                                  os.path.join(ROOT, "scripts", "measure_first_frame.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def run_to_sign_in(binary: str, out: str, settle_s: float) -> None:
    measure = first_frame_module()
    server, display = measure.start_xvfb()
    try:
        with tempfile.TemporaryDirectory() as home:
            env = measure.fresh_env(home, "xvfb", display)
            env["VELTRA_REPORT_SCREENS"] = "1"
            process = subprocess.Popen(
                ["valgrind", "--tool=callgrind", "--demangle=no", "--dump-instr=no", f"--callgrind-out-file={out}",
                 binary], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            try:
                started = time.monotonic()
                for line in process.stdout:
                    if line.startswith("screen=signInPage "):
                        break
                    if time.monotonic() - started > 300:
                        sys.exit("la page de connexion n'est jamais apparue")
                time.sleep(settle_s)
                subprocess.run(["callgrind_control", "--dump", str(process.pid)], check=True, capture_output=True)
                time.sleep(2)
            finally:
                process.terminate()
                process.wait()
    finally:
        server.kill()
        server.wait()


def functions_run(dump: str, library: str) -> set[str]:
    """The functions of `library` that the callgrind dump saw run."""
    objects, functions, names = {}, {}, set()
    current = None
    pattern = re.compile(r"^(c?ob|c?fn)=\((\d+)\)(?: (.*))?$")
    with open(dump, errors="replace") as f:
        for line in f:
            match = pattern.match(line.rstrip("\n"))
            if not match:
                continue
            kind, index, name = match.groups()
            table = objects if kind.endswith("ob") else functions
            if name is not None:
                table[index] = name
            if kind == "ob":
                current = objects[index]
            elif kind == "fn" and current and os.path.basename(current) == library:
                names.add(functions[index])
    return names


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "veltra-school"))
    parser.add_argument("--settle", type=float, default=8.0, help="seconds on the sign-in page before the dump")
    parser.add_argument("--out", default=os.path.join(ROOT, "src", "app", "startup_order.txt"))
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        dump = os.path.join(work, "callgrind.out")
        run_to_sign_in(args.binary, dump, args.settle)
        dumps = sorted(f for f in os.listdir(work) if f.startswith("callgrind.out."))
        if not dumps:
            sys.exit("callgrind n'a rien écrit")
        names = functions_run(os.path.join(work, dumps[0]), "app.so")
    # Addresses and callgrind's own markers are not symbols.
    symbols = sorted(n for n in names if not n.startswith("0x") and "'" not in n)
    with open(args.out, "w") as f:
        f.write("\n".join(symbols) + "\n")
    print(f"{len(symbols)} fonctions écrites dans {os.path.relpath(args.out, ROOT)}")


if __name__ == "__main__":
    main()
