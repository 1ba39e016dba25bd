#!/usr/bin/env python3
"""How far the read-along highlight trails (or leads) the words as they are heard.

    bench/read_along_lag.py BUILD_DIR [SENTENCE]

Starts a PulseAudio daemon of its own with one null sink, records the sink's monitor with
parec, and runs BUILD_DIR/bench/read_along_lag under xvfb-run with the audio player sent to that
sink. Word onsets are found in the recording's energy envelope (a rise after a pause); each is
paired, in order, with the moment the highlight moved to that word (when it was painted), both
on the monotonic clock. Prints every pair and the worst lag; the target is 60 ms.

The recording's clock: each chunk parec delivers is stamped when it arrives; the earliest
arrival relative to its samples gives the time of the first sample (within a few milliseconds:
chunks can only arrive late, never early).
"""

import array
import math
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

RATE = 16000
TARGET_MS = 60


def start_pulse(work):
    runtime = os.path.join(work, "runtime")
    os.makedirs(runtime, mode=0o700)
    socket = os.path.join(work, "native")
    with open(os.path.join(work, "pulse.pa"), "w") as f:
        f.write(f"load-module module-null-sink sink_name=qvnull rate={RATE} channels=1\n")
        f.write(f"load-module module-native-protocol-unix auth-anonymous=1 socket={socket}\n")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, PULSE_RUNTIME_PATH=runtime, HOME=work)
    daemon = subprocess.Popen(
        ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "-F",
         os.path.join(work, "pulse.pa"), "--system=no", "--disallow-exit", "--use-pid-file=no",
         "--log-target=file:" + os.path.join(work, "pulse.log")], env=env)
    for _ in range(200):
        if os.path.exists(socket):
            return daemon, env, "unix:" + socket
        time.sleep(0.05)
    daemon.send_signal(signal.SIGTERM)
    daemon.wait()
    sys.exit("read_along_lag: the PulseAudio daemon did not start (see %s/pulse.log)" % work)


class Recorder:
    """parec from the sink's monitor, each chunk stamped with its arrival time."""

    def __init__(self, env, server):
        self.proc = subprocess.Popen(
            ["parec", "--server=" + server, "--device=qvnull.monitor", "--format=s16le",
             f"--rate={RATE}", "--channels=1", "--raw", "--latency-msec=5"],
            env=env, stdout=subprocess.PIPE, bufsize=0)
        self.data = bytearray()
        self.stamps = []  # (arrival time in s, bytes received so far)
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while True:
            chunk = self.proc.stdout.read(320)
            if not chunk:
                return
            now = time.monotonic()
            self.data += chunk
            self.stamps.append((now, len(self.data)))

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        self.proc.wait()
        self.thread.join(2)

    def samples(self):
        a = array.array("h")
        a.frombytes(bytes(self.data[: len(self.data) // 2 * 2]))
        return a

    def first_sample_time(self):
        return min(t - (n / 2) / RATE for t, n in self.stamps)


def onsets(samples, first_time):
    """Times (monotonic s) where sound starts after at least 60 ms of near silence."""
    hop = RATE // 200  # 5 ms
    win = RATE // 100  # 10 ms
    env = []
    for start in range(0, len(samples) - win, hop):
        part = samples[start:start + win]
        env.append(math.sqrt(sum(x * x for x in part) / win) / 32768.0)
    if not env:
        return []
    peak = max(env)
    loud, quiet = 0.08 * peak, 0.02 * peak
    found, silent_for, armed = [], 0, True
    for i, level in enumerate(env):
        if level < quiet:
            silent_for += 1
            if silent_for * 5 >= 60:
                armed = True
            continue
        silent_for = 0
        if armed and level >= loud:
            # Back up to where the rise began (the first frame above the quiet level).
            j = i
            while j > 0 and env[j - 1] >= quiet:
                j -= 1
            found.append(first_time + (j * hop + win / 2) / RATE)
            armed = False
    return found


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    program = os.path.join(build, "bench", "read_along_lag")
    sentence = sys.argv[2] if len(sys.argv) > 2 else None
    for tool in ("pulseaudio", "parec", "xvfb-run"):
        if subprocess.run(["which", tool], capture_output=True).returncode != 0:
            sys.exit(f"read_along_lag: {tool} is not installed (scripts/packages.txt)")
    with tempfile.TemporaryDirectory() as work:
        daemon, env, server = start_pulse(work)
        try:
            recorder = Recorder(env, server)
            time.sleep(0.3)
            run_env = dict(env, QUORVIK_AUDIO_SINK=f"pulsesink server={server} device=qvnull",
                           NO_AT_BRIDGE="1", GSETTINGS_BACKEND="memory",
                           QV_SOURCE_DIR=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
            args = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", program]
            if sentence:
                args.append(sentence)
            out = subprocess.run(args, env=run_env, capture_output=True, text=True, timeout=120)
            time.sleep(0.2)
            recorder.stop()
        finally:
            daemon.send_signal(signal.SIGTERM)
            daemon.wait()
    if out.returncode != 0:
        sys.exit("read_along_lag failed:\n" + out.stdout + out.stderr)

    lit = []
    said = None
    for line in out.stdout.splitlines():
        parts = line.split()
        if parts[:1] == ["lit"]:
            lit.append((int(parts[1]), parts[2], int(parts[3]) / 1e6, int(parts[4]) / 1e6))
        elif parts[:1] == ["said"]:
            said = (int(parts[1]) / 1e6, int(parts[2]) / 1e6)
    samples = recorder.samples()
    peak = max((abs(x) for x in samples), default=0)
    print(f"recording peak {peak / 32768:.3f} of full scale")
    all_onsets = onsets(samples, recorder.first_sample_time())
    if os.environ.get("QV_LAG_DEBUG"):
        print("first sample", recorder.first_sample_time(), "said", said, "onsets", all_onsets)
    heard = [t for t in all_onsets
             if said is None or said[0] - 0.05 <= t <= said[1] + 0.5]
    words = [c for c in lit if c[0] >= 0]
    print(f"recorded {len(samples) / RATE:.2f} s; {len(heard)} onsets heard, "
          f"{len(words)} highlight changes")
    if not words or not heard:
        sys.exit("read_along_lag: nothing to compare")
    if len(heard) != len(words):
        print("warning: onsets and words differ in number; pairing in order")
    worst = 0.0
    print(" word             heard at   lit at  painted   lag (painted - heard)")
    base = heard[0]
    for (index, word, at, painted), onset in zip(words, heard):
        lag = (painted - onset) * 1000
        print(f" {index:2d} {word:14s} {1000 * (onset - base):8.0f} {1000 * (at - base):8.0f} "
              f"{1000 * (painted - base):8.0f} {lag:+8.0f} ms")
        if index > 0:
            worst = max(worst, abs(lag))
    first = (words[0][3] - heard[0]) * 1000
    print(f"first word lit {first:+.0f} ms from its sound (lit as reading starts)")
    print(f"worst lag over the later words: {worst:.0f} ms (target {TARGET_MS} ms)")


if __name__ == "__main__":
    main()
