"""A newer version on the maker's update feed: the profile picker opens with the banner saying so,
and "Not now" puts it away."""

import os
import shutil

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from journey import App, check, label_text, press, run, wait_for  # noqa: E402
from local_servers import FileServer, update_feed_root  # noqa: E402

CHILD_ID = "8d1c2b3a-4e5f-4a6b-8c7d-9e0f1a2b3c4d"


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def journey():
    feed = FileServer(update_feed_root(999999, "http://127.0.0.1:9/download/"))
    feed.start()
    os.environ["QUORVIK_SITE_BASE"] = feed.base
    app = App()
    app.seed_safe_copy({
        "qv.settings.v1": {"introSeen": True},
        "qv.children.v1": [{
            "id": CHILD_ID, "nickname": "Maya", "avatar": "fox", "grade": "2",
            "test": "cogat", "created_at": "2026-11-02T15:04:05.000Z",
        }],
    })
    try:
        app.start()
        app.find("profile-" + CHILD_ID, timeout=20)
        message = app.find("update-message", timeout=20)
        banner = app.find("update-banner")
        text = label_text(message)
        check(text == "A new version of QuorVik is ready.", f"the banner offers it: {text!r}")
        check(showing(banner), "the banner is on the picker")
        check(app.find("update-now").get_name() == "Update", "it offers the update")
        close = app.find("update-dismiss")
        check(close.get_name() == "Not now", f"the close button is named: {close.get_name()!r}")
        press(close)
        app.gone("update-dismiss")
        app.gone("update-banner")
        check(app.find("profile-" + CHILD_ID) is not None, "the picker stays")
    finally:
        app.stop()
        feed.stop()
        app.cleanup()
        shutil.rmtree(feed.root, ignore_errors=True)


run(journey)
