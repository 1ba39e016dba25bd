"""A family's household survives a lost preferences store and drives the first screen: the
profile picker lists the stored child, choosing the child opens the home screen, and going back
returns to the picker."""

import os

from journey import App, check, press, run, texts

CHILD_ID = "1b4e28ba-2fa1-41d2-883f-0016d3cca427"


def journey():
    app = App()
    # Only the safe copy is there, as after a lost preferences file: the store restores it.
    app.seed_safe_copy({
        "qv.settings.v1": {"introSeen": True},
        "qv.children.v1": [{
            "id": CHILD_ID, "nickname": "Maya", "avatar": "fox", "grade": "2",
            "test": "cogat", "created_at": "2026-11-02T15:04:05.000Z",
        }],
    })
    try:
        app.start()
        child = app.find("profile-" + CHILD_ID, timeout=20)
        press(child)
        switch = app.find("switch-child", timeout=20)
        check("Hi, Maya!" in " ".join(texts(switch)), "the home screen greets the child")
        press(switch)
        app.find("profile-" + CHILD_ID, timeout=20)
        check(os.path.exists(os.path.join(app.support_dir, "preferences.sqlite3")),
              "the preferences store was written")
    finally:
        app.stop()
        app.cleanup()


run(journey)
