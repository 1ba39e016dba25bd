#!/usr/bin/python3
"""Times program start to the first painted frame under Xvfb (median of 5, after a warm-up).

Usage: startup_first_frame.py <build dir>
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
    raise RuntimeError(f"no first frame reported: {proc.stderr[-2000:]}")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    program = os.path.join(build, "bin", "quorvik")
    xvfb = subprocess.Popen(["Xvfb", ":97", "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.5)
        with tempfile.TemporaryDirectory() as data_home:
            env = dict(os.environ, DISPLAY=":97", XDG_DATA_HOME=data_home, NO_AT_BRIDGE="1",
                       QUORVIK_REPORT_FIRST_FRAME="quit",
                       QUORVIK_AUDIO_SINK="fakesink sync=true")
            one_run(program, env)  # warm-up: fills the file and font caches
            runs = [one_run(program, env) for _ in range(5)]
        print("start to first painted frame (ms): " + ", ".join(f"{r:.1f}" for r in runs))
        print(f"median: {statistics.median(runs):.1f} ms (target: at most 350 ms)")
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
