"""Local stand-ins for the maker's servers in journeys: a pack server and an update feed, each a
small HTTP server on 127.0.0.1 started and stopped by its PID; and a copy of the program's folder
that ships fewer packs, so a child's pack has to be downloaded."""

import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class FileServer:
    """Serves a folder on 127.0.0.1; with a pause between 64 KiB pieces of every body so a
    download can be watched. Can be stopped and started again on the same port."""

    def __init__(self, root, port=None, pause_ms=0):
        self.root = root
        self.port = port or free_port()
        self.pause_ms = pause_ms
        self.proc = None

    @property
    def base(self):
        return f"http://127.0.0.1:{self.port}"

    def start(self):
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "serve_folder.py"), self.root, str(self.port),
             str(self.pause_ms)],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 10
        while time.monotonic() < end:
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=0.5):
                    return self
            except OSError:
                if self.proc.poll() is not None:
                    break
                time.sleep(0.05)
        self.stop()
        raise RuntimeError(f"the file server on port {self.port} did not start")

    def stop(self):
        if self.proc and self.proc.poll() is None:
            os.kill(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                os.kill(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        self.proc = None


def pack_server_root(build_dir):
    """A served folder whose "packs/" is the build's pack-server tree (catalogue and archives)."""
    tree = os.path.join(build_dir, "pack-server", "packs")
    if not os.path.exists(os.path.join(tree, "index.json")):
        raise RuntimeError(f"no pack-server tree in {tree}: build the 'packs' target")
    root = tempfile.mkdtemp(prefix="qv-e2e-packs-")
    os.symlink(tree, os.path.join(root, "packs"))
    return root


def update_feed_root(build, url):
    """A served folder with the update feed naming a newer build for this platform."""
    root = tempfile.mkdtemp(prefix="qv-e2e-feed-")
    os.makedirs(os.path.join(root, "downloads"))
    with open(os.path.join(root, "downloads", "desktop.json"), "w") as f:
        json.dump({"linux": {"build": build, "url": url}, "windows": {"build": 1}}, f)
    return root


def program_without(build_dir, slug):
    """A copy of the built program whose folder ships every pack but `slug`. The program finds
    its data and appcore beside itself (by /proc/self/exe), so the copy is a real file and the
    rest are links to the build. Returns (program path, folder to remove afterwards)."""
    top = tempfile.mkdtemp(prefix="qv-e2e-program-")
    bin_dir = os.path.join(top, "bin")
    data = os.path.join(bin_dir, "data")
    packs = os.path.join(data, "packs")
    os.makedirs(packs)
    build_bin = os.path.join(build_dir, "bin")
    shutil.copy2(os.path.join(build_bin, "quorvik"), os.path.join(bin_dir, "quorvik"))
    os.symlink(os.path.join(build_dir, "lib"), os.path.join(top, "lib"))
    for name in os.listdir(os.path.join(build_bin, "data")):
        if name != "packs":
            os.symlink(os.path.join(build_bin, "data", name), os.path.join(data, name))
    shipped = os.path.join(build_bin, "data", "packs")
    with open(os.path.join(shipped, "index.json")) as f:
        index = json.load(f)
    index["packs"] = [p for p in index["packs"] if p["slug"] != slug]
    with open(os.path.join(packs, "index.json"), "w") as f:
        json.dump(index, f)
    for entry in index["packs"]:
        os.symlink(os.path.join(shipped, entry["slug"]), os.path.join(packs, entry["slug"]))
    return os.path.join(bin_dir, "quorvik"), top
