"""The first child set up with the keyboard alone: Tab to a control and Enter or Space to
press it, digits into the gate, letters into the nickname, Escape to leave a page; nothing is
pressed through accessibility actions. The screen reader's view (what has the focus) is only
read, as a blind grown-up would hear it."""

from journey import App, check, focused, gate_answer, key, run, tab_to, texts, type_text, wait_for


def journey():
    app = App()
    try:
        app.start()
        app.find("get-started", timeout=30)
        app.hold_keyboard()
        tab_to(app, "get-started")
        key("Return")

        # The answer field has the focus when the gate opens.
        app.find("gate-answer")
        wait_for(lambda: (focused(app.root) or app.root).get_accessible_id() == "gate-answer",
                 10, "the focus in the gate's answer field")
        type_text(gate_answer(app))
        key("Return")
        app.gone("gate-answer")

        app.find("nickname")
        tab_to(app, "nickname")
        type_text("Sam")
        tab_to(app, "save-child")
        key("Return")
        app.gone("save-child")

        card = app.find_prefix("profile-", timeout=20)
        tab_to(app, card.get_accessible_id())
        key("space")
        app.find("switch-child", timeout=20)
        check("Hi, Sam!" in " ".join(texts(app.root)), "Sam's home screen")

        # The switch-child button goes back to the picker.
        tab_to(app, "switch-child")
        key("Return")
        app.find_prefix("profile-", timeout=20)
    finally:
        app.stop()
        app.cleanup()


run(journey)
