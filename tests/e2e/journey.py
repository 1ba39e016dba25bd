"""Drives the real QuorVik program through the accessibility tree, as a person would."""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

APP_ID = "com.quorvik.GiftedTestPrep"


class JourneyFailed(Exception):
    pass


class NotOnBus(JourneyFailed):
    """The accessibility bus never listed the program: a set-up race, not the app's doing."""


class App:
    """The program started with a private data folder; stopped by PID."""

    def __init__(self, build_dir=None, data_home=None, program=None, args=()):
        self.build = build_dir or os.environ["QV_BUILD_DIR"]
        self.data_home = data_home or tempfile.mkdtemp(prefix="qv-e2e-")
        self.program = program or os.path.join(self.build, "bin", "quorvik")
        self.args = list(args)
        self.proc = None

    @property
    def support_dir(self):
        return os.path.join(self.data_home, APP_ID)

    def seed_safe_copy(self, keys):
        """Writes a household safe copy; the store restores it at start."""
        os.makedirs(self.support_dir, exist_ok=True)
        with open(os.path.join(self.support_dir, "household-safe-copy.json"), "w") as f:
            json.dump({k: json.dumps(v) for k, v in keys.items()}, f)

    def start(self):
        env = dict(os.environ, XDG_DATA_HOME=self.data_home)
        env.pop("NO_AT_BRIDGE", None)
        self.proc = subprocess.Popen([self.program] + self.args, env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            self.root = wait_for(lambda: find_app(APP_ID), 20, "the application on the bus")
        except JourneyFailed:
            out, err = self.stop()
            raise NotOnBus(f"the application never appeared on the accessibility bus "
                                f"(exit {self.proc.returncode}): {err[-3000:]}")
        return self

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        out, err = self.proc.communicate() if self.proc else ("", "")
        return out, err

    def cleanup(self):
        shutil.rmtree(self.data_home, ignore_errors=True)

    def find(self, key, timeout=10):
        """The control with this key (its accessible id): on screen, or else scrolled out of
        sight on the page (screen readers reach those too)."""
        return wait_for(lambda: find_by_id(self.root, key) or find_by_id(self.root, key,
                                                                         scrolled=True),
                        timeout, f"control '{key}'")

    def hold_keyboard(self):
        """Rests the pointer on the program's window: without a window manager, keys go to the
        window under the pointer. The pointer only rests there; nothing is clicked."""
        frame = wait_for(lambda: self.root.get_child_at_index(0), 10, "the program's window")
        ext = frame.get_extents(Atspi.CoordType.SCREEN)
        Atspi.generate_mouse_event(ext.x + ext.width // 2, ext.y + 8, "abs")
        time.sleep(0.2)

    def find_prefix(self, prefix, timeout=10):
        """The first control whose key begins with prefix."""
        return wait_for(lambda: find_by_id(self.root, prefix, prefix=True), timeout,
                        f"a control '{prefix}...'")

    def find_all_prefix(self, prefix):
        out = []
        collect_by_prefix(self.root, prefix, out)
        return out

    def gone(self, key, timeout=10):
        wait_for(lambda: find_by_id(self.root, key) is None, timeout, f"control '{key}' to go")


def find_app(name):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == name:
            return app
    return None


def find_by_id(node, key, depth=0, prefix=False, scrolled=False):
    """Searches what is showing; with scrolled, also what is visible but scrolled away."""
    if node is None or depth > 60:
        return None
    try:
        states = node.get_state_set()
        shown = states.contains(Atspi.StateType.SHOWING) or (
            scrolled and states.contains(Atspi.StateType.VISIBLE))
        ident = node.get_accessible_id() or ""
        if (ident == key or (prefix and ident.startswith(key))) and (shown or depth <= 2):
            return node
        if not shown and depth > 2:
            return None
        for i in range(node.get_child_count()):
            found = find_by_id(node.get_child_at_index(i), key, depth + 1, prefix, scrolled)
            if found is not None:
                return found
    except gi.repository.GLib.Error:
        return None
    return None


def collect_by_prefix(node, prefix, out, depth=0):
    if node is None or depth > 60:
        return
    try:
        if (node.get_accessible_id() or "").startswith(prefix):
            out.append(node)
        states = node.get_state_set()
        if not states.contains(Atspi.StateType.SHOWING) and depth > 2:
            return
        for i in range(node.get_child_count()):
            collect_by_prefix(node.get_child_at_index(i), prefix, out, depth + 1)
    except gi.repository.GLib.Error:
        return


def texts(node, depth=0, out=None):
    """Every name and text below node, for assertions about what is shown."""
    out = [] if out is None else out
    if node is None or depth > 60:
        return out
    try:
        if node.get_name():
            out.append(node.get_name())
        if node.get_description():
            out.append(node.get_description())
        iface = node.get_text_iface()
        if iface is not None:
            out.append(Atspi.Text.get_text(iface, 0, Atspi.Text.get_character_count(iface)))
        for i in range(node.get_child_count()):
            texts(node.get_child_at_index(i), depth + 1, out)
    except gi.repository.GLib.Error:
        pass
    return out


def press(node):
    """Activates a control the way assistive technology does."""
    action = node.get_action_iface()
    if action is None:
        raise JourneyFailed(f"'{node.get_accessible_id()}' cannot be pressed")
    Atspi.Action.do_action(action, 0)


def wait_for(fn, timeout, what):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = fn()
        if value:
            return value
        time.sleep(0.1)
    raise JourneyFailed(f"timed out waiting for {what}")


def check(condition, message):
    if not condition:
        raise JourneyFailed(message)


def run(journey):
    """Runs journey(), printing a closing line CTest can read."""
    try:
        journey()
    except NotOnBus as e:
        print(f"FAILED: {e}", file=sys.stderr)
        sys.exit(3)
    except JourneyFailed as e:
        print(f"FAILED: {e}", file=sys.stderr)
        sys.exit(1)
    print("journey passed")


def gate_answer(app):
    """Reads the grown-ups' question from its label and works out the answer."""
    import re
    question = label_text(app.find("gate-question"))
    m = re.search(r"(\d+)\s*\u00d7\s*(\d+)", question)
    check(m is not None, f"the gate asks a multiplication: {question!r}")
    return str(int(m.group(1)) * int(m.group(2)))


def pass_gate(app):
    """Answers the gate as a grown-up would, by the actions screen readers offer."""
    set_text(app.find("gate-answer"), gate_answer(app))
    press(app.find("gate-ok"))
    app.gone("gate-answer")


def set_text(node, text):
    """Replaces an entry's text the way assistive technology does."""
    editable = node.get_editable_text_iface()
    if editable is None:
        raise JourneyFailed(f"'{node.get_accessible_id()}' is not editable")
    Atspi.EditableText.set_text_contents(editable, text)


def label_text(node):
    """The text a label shows."""
    iface = node.get_text_iface()
    if iface is None:
        return node.get_name() or ""
    return Atspi.Text.get_text(iface, 0, Atspi.Text.get_character_count(iface))


def focused(node, depth=0):
    """The focused control below node, or None."""
    if node is None or depth > 60:
        return None
    try:
        states = node.get_state_set()
        if states.contains(Atspi.StateType.FOCUSED):
            return node
        if not states.contains(Atspi.StateType.SHOWING) and depth > 2:
            return None
        for i in range(node.get_child_count()):
            found = focused(node.get_child_at_index(i), depth + 1)
            if found is not None:
                return found
    except gi.repository.GLib.Error:
        return None
    return None


def key(name):
    """Presses and releases one key (an X keysym name: "Tab", "Return", "Escape", "7")."""
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk  # noqa: E402  (keysyms only)
    keyval = Gdk.keyval_from_name(name)
    if keyval == 0:
        raise JourneyFailed(f"no such key: {name}")
    Atspi.generate_keyboard_event(keyval, None, Atspi.KeySynthType.SYM)
    time.sleep(0.05)


def type_text(text):
    names = {" ": "space", "/": "slash", ".": "period", "-": "minus", "_": "underscore"}
    for ch in text:
        key(names.get(ch, ch))


def tab_to(app, wanted, limit=40):
    """Moves the focus with Tab until the control with key `wanted` has it, as a
    keyboard user listening to a screen reader would; returns that control."""
    for _ in range(limit):
        node = focused(app.root)
        if node is not None and node.get_accessible_id() == wanted:
            return node
        key("Tab")
        time.sleep(0.1)
    node = focused(app.root)
    raise JourneyFailed(f"Tab never reached '{wanted}' (focus on "
                        f"'{node.get_accessible_id() if node else None}')")
