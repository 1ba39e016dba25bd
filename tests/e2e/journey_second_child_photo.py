"""A grown-up adds a second child from the profile picker with a photo chosen from a file (the
real file dialog), then the children take turns: each card opens that child's home screen and
the greeting's button goes back to the picker."""

import os
import time

import gi

gi.require_version("Atspi", "2.0")
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import Atspi, GdkPixbuf  # noqa: E402

from journey import (App, check, focused, key, pass_gate, press, run, set_text,  # noqa: E402
                     texts, wait_for)

MAYA = "1b4e28ba-2fa1-41d2-883f-0016d3cca427"


def write_photo(path):
    """A landscape photo, as a camera would give."""
    pixbuf = GdkPixbuf.Pixbuf.new(GdkPixbuf.Colorspace.RGB, False, 8, 1200, 900)
    pixbuf.fill(0x3C8DC8FF)
    pixbuf.savev(path, "jpeg", ["quality"], ["90"])


def choose_file(app, path):
    """Picks a file in the file dialog by typing its path, as a keyboard user would."""
    dialog = wait_for(lambda: file_dialog(app), 20, "the file dialog")
    check(dialog is not None, "the file dialog opened")
    ext = dialog.get_extents(Atspi.CoordType.SCREEN)
    Atspi.generate_mouse_event(ext.x + ext.width // 2, ext.y + 8, "abs")
    # Typing "/" opens the location field; the path goes in whole (typed letter by letter,
    # the field's completion would add to it); "Open" takes it.
    time.sleep(0.5)
    key("slash")
    entry = wait_for(lambda: focused(dialog), 10, "the dialog's location field")
    set_text(entry, path)
    time.sleep(0.5)
    press(wait_for(lambda: button_named(dialog, "Open"), 10, "the dialog's Open button"))
    wait_for(lambda: file_dialog(app) is None, 20, "the file dialog to close")


def button_named(node, name, depth=0):
    if node is None or depth > 40:
        return None
    if node.get_role() == Atspi.Role.PUSH_BUTTON and node.get_name() == name:
        return node
    for i in range(node.get_child_count()):
        found = button_named(node.get_child_at_index(i), name, depth + 1)
        if found is not None:
            return found
    return None


def file_dialog(app):
    """The file dialog while it is on screen (a closed one may linger in the tree)."""
    for i in range(app.root.get_child_count()):
        window = app.root.get_child_at_index(i)
        if window is None or not window.get_state_set().contains(Atspi.StateType.VISIBLE):
            continue
        if window is not None and window.get_role() == Atspi.Role.FILE_CHOOSER:
            return window
        if window is not None and window.get_child_count() > 0:
            inner = window.get_child_at_index(0)
            if inner is not None and inner.get_role() == Atspi.Role.FILE_CHOOSER:
                return window
    return None


def journey():
    app = App()
    app.seed_safe_copy({
        "qv.settings.v1": {"introSeen": True},
        "qv.children.v1": [{
            "id": MAYA, "nickname": "Maya", "avatar": "fox", "grade": "2",
            "test": "cogat", "created_at": "2026-11-02T15:04:05.000Z",
        }],
    })
    photo = os.path.join(app.data_home, "leo.jpg")
    write_photo(photo)
    try:
        app.start()
        press(app.find("picker-add-child", timeout=30))
        pass_gate(app)
        set_text(app.find("nickname"), "Leo")
        press(app.find("choose-photo"))
        choose_file(app, photo)
        app.find("avatar-photo", timeout=20)
        app.find("remove-photo")
        press(app.find("save-child"))
        app.gone("save-child")

        wait_for(lambda: len(app.find_all_prefix("profile-")) == 2, 20, "two child cards")
        cards = app.find_all_prefix("profile-")
        leo = [c for c in cards if "Leo" in " ".join(texts(c))]
        check(len(leo) == 1, "one card is Leo's")
        press(leo[0])
        app.find("switch-child", timeout=20)
        check("Hi, Leo!" in " ".join(texts(app.root)), "Leo's home screen")

        press(app.find("switch-child"))
        press(app.find("profile-" + MAYA, timeout=20))
        app.find("switch-child", timeout=20)
        wait_for(lambda: "Hi, Maya!" in " ".join(texts(app.root)), 10, "Maya's home screen")
    finally:
        app.stop()
        app.cleanup()


run(journey)
