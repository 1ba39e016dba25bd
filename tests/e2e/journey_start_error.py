"""A damaged installation (the shipped catalogue is not JSON) ends on the start-up error screen
with the error text, not a crash."""

import os
import shutil
import tempfile

from journey import App, check, run, texts


def journey():
    build = os.environ["QV_BUILD_DIR"]
    copy = tempfile.mkdtemp(prefix="qv-e2e-install-")
    try:
        shutil.copytree(os.path.join(build, "bin"), os.path.join(copy, "bin"), symlinks=True)
        shutil.copytree(os.path.join(build, "lib"), os.path.join(copy, "lib"), symlinks=True)
        with open(os.path.join(copy, "bin/data/assets/packs/index.json"), "w") as f:
            f.write("{ not json")
        app = App(program=os.path.join(copy, "bin", "quorvik"))
        try:
            app.start()
            error = app.find("error", timeout=20)
            shown = texts(error)
            check("QuorVik couldn't start" in shown, "the error screen has its title")
            check(any("json" in t.lower() or "parse" in t.lower() for t in shown),
                  f"the error text says what failed: {shown}")
        finally:
            out, err = app.stop()
            app.cleanup()
        check("QuorVik failed to start: " in err, "the console line was written")
    finally:
        shutil.rmtree(copy, ignore_errors=True)


run(journey)
