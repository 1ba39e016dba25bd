"""First run on a fresh device: the splash shows while the app starts, then the introduction."""

from journey import App, check, run, texts


def journey():
    app = App()
    try:
        app.start()
        splash = app.find("splash", timeout=20)
        check("Loading" in texts(splash), "the splash announces its loading bar")
        app.find("get-started", timeout=20)
        app.gone("splash")
    finally:
        app.stop()
        app.cleanup()


run(journey)
