"""A family's first run: the introduction, the grown-ups' gate (a wrong answer first), the
first child's profile, then the profile picker with that child, and the child's home screen."""

from journey import (App, check, gate_answer, label_text, pass_gate, press, run, set_text,
                     texts)


def journey():
    app = App()
    try:
        app.start()
        press(app.find("get-started", timeout=30))
        # A wrong answer costs a try and asks again.
        wrong = str(int(gate_answer(app)) + 1)
        set_text(app.find("gate-answer"), wrong)
        press(app.find("gate-ok"))
        app.find("gate-answer")
        check("2 tries left" in " ".join(texts(app.root)), "the gate says how many tries are left")
        pass_gate(app)

        set_text(app.find("nickname"), "  Maya  ")
        press(app.find("avatar-fox"))
        press(app.find("save-child"))
        app.gone("save-child")

        # The picker now shows the one child, large.
        card = app.find_prefix("profile-", timeout=20)
        shown = " ".join(texts(card))
        check("Maya" in shown, f"the picker shows Maya's card: {shown!r}")
        check("Grade 2" in shown and "CogAT" in shown, "the card shows the default grade and test")
        press(card)
        app.find("switch-child", timeout=20)
        check("Hi, Maya!" in " ".join(texts(app.root)), "the home screen greets the child")
        app.find_prefix("section-", timeout=20)
    finally:
        app.stop()
        app.cleanup()


run(journey)
