#!/usr/bin/python3
"""Times start to the first painted frame under Xvfb, the program and a bare gtkmm window that
paints one label side by side in one run (each started alternately; median of 7 each after a
warm-up of each).

Usage: startup_first_frame.py <build dir> [runs]
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time


def one_run(program, env):
    start = time.monotonic_ns()
    proc = subprocess.run([program], env=env, capture_output=True, text=True, timeout=60)
    for line in proc.stdout.splitlines():
        if line.startswith("first-frame-monotonic-ns "):
            return (int(line.split()[1]) - start) / 1e6
    raise RuntimeError(f"{program}: no first frame reported: {proc.stderr[-2000:]}")


def start_xvfb():
    """Starts Xvfb on a free display it picks itself; returns the process and ":N"."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24",
                             "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        display = f.readline().strip()
    if not display:
        xvfb.terminate()
        raise RuntimeError("Xvfb did not start")
    return xvfb, ":" + display


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    programs = {"quorvik": os.path.join(build, "bin", "quorvik"),
                "bare window": os.path.join(build, "bench", "bare_window")}
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory() as data_home:
            env = dict(os.environ, DISPLAY=display, XDG_DATA_HOME=data_home, NO_AT_BRIDGE="1",
                       QUORVIK_REPORT_FIRST_FRAME="quit",
                       QUORVIK_AUDIO_SINK="fakesink sync=true")
            for program in programs.values():
                one_run(program, env)  # warm-up: fills the file and font caches
            runs = {name: [] for name in programs}
            for _ in range(count):
                for name, program in programs.items():
                    runs[name].append(one_run(program, env))
        for name, times in runs.items():
            print(f"{name}: start to first painted frame (ms): "
                  + ", ".join(f"{t:.1f}" for t in times))
        app, bare = (statistics.median(runs[n]) for n in programs)
        print(f"median: quorvik {app:.1f} ms, bare window {bare:.1f} ms, "
              f"ratio {app / bare:.2f} (target: at most 1.25)")
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
