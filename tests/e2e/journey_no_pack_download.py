"""A child whose practice is not on the device: with the pack server out of reach the page says
to connect and offers "Try again"; once the server answers, "Download" appears; a download while
the server is gone again says it could not download; with the server back it shows its
progress, and then the child's home screen opens."""

import os
import re
import shutil

from journey import App, check, label_text, press, run
from local_servers import FileServer, pack_server_root, program_without

CHILD_ID = "3f2a9c1e-6b7d-4e21-9a0b-5c4d3e2f1a0b"
SLUG = "cogat-l8"  # CogAT for grade 2

OFFLINE = "Connect to the internet to get practice for this test and grade."
CUT = "Couldn't download. Check the internet connection and try again."


def journey():
    build = os.environ["QV_BUILD_DIR"]
    program, program_dir = program_without(build, SLUG)
    served = pack_server_root(build)
    # About 2 MB in 64 KiB pieces, 60 ms apart: two seconds to watch.
    server = FileServer(served, pause_ms=60)
    os.environ["QUORVIK_PACK_BASE"] = server.base + "/packs/"
    app = App(program=program)
    app.seed_safe_copy({
        "qv.settings.v1": {"introSeen": True},
        "qv.children.v1": [{
            "id": CHILD_ID, "nickname": "Maya", "avatar": "fox", "grade": "2",
            "test": "cogat", "created_at": "2026-11-02T15:04:05.000Z",
        }],
    })
    try:
        app.start()
        press(app.find("profile-" + CHILD_ID, timeout=20))

        # Nothing answers at the pack server's address.
        message = app.find("no-pack-message")
        check(label_text(message) == OFFLINE, f"the page says to connect: {label_text(message)!r}")
        server.start()
        press(app.find("retry-catalogue"))
        download = app.find("download-pack")
        text = label_text(app.find("no-pack-message"))
        check(re.fullmatch(r".+ needs a quick download \(\d+(\.\d)? MB\)\.", text),
              f"the page offers the download with its size: {text!r}")

        # The server goes away before the download.
        server.stop()
        press(download)
        error = app.find("no-pack-error", timeout=40)
        check(label_text(error) == CUT, f"the failure is said as it is: {label_text(error)!r}")

        # Back again: the download runs with its progress, then the home screen opens.
        server.start()
        press(app.find("download-pack"))
        app.find("pack-progress", timeout=20)
        first = label_text(app.find("pack-progress-label"))
        check(re.fullmatch(r"\d+% · \d+ of \d+ MB", first), f"the progress says how far: {first!r}")
        app.find_prefix("section-", timeout=60)
        check(app.find_all_prefix("no-pack-error") == [], "the failure has gone with the page")
    finally:
        app.stop()
        server.stop()
        app.cleanup()
        shutil.rmtree(served, ignore_errors=True)
        shutil.rmtree(program_dir, ignore_errors=True)


run(journey)
