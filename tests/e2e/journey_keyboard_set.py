"""A fifth-grader does a CogAT section's set with the keyboard alone: Tab to the section and
Enter, Tab to "Let's start" and Enter, a digit or a letter for each answer, Enter to go on, to
the done page; then Escape leaves it. Nothing is pressed through accessibility actions."""

from journey import App, check, focused, key, label_text, run, tab_to, texts, wait_for

CHILD_ID = "8a2d4f60-1c3b-4e5d-9f7a-6b8c0d2e4f13"
SECTION = "section-verbal_analogies"


def journey():
    app = App()
    app.seed_safe_copy({
        "qv.settings.v1": {"introSeen": True},
        "qv.children.v1": [{
            "id": CHILD_ID, "nickname": "Noor", "avatar": "owl", "grade": "5",
            "test": "cogat", "created_at": "2026-11-02T15:04:05.000Z",
        }],
    })
    try:
        app.start()
        card = app.find("profile-" + CHILD_ID, timeout=20)
        app.hold_keyboard()
        tab_to(app, card.get_accessible_id())
        key("Return")
        app.find(SECTION, timeout=30)
        tab_to(app, SECTION, limit=80)
        key("Return")

        app.find("lets-start", timeout=20)
        tab_to(app, "lets-start")
        key("Return")

        total = 10  # the set of a fifth-grader
        answers = ["1", "B", "3", "d", "2", "A", "5", "c", "4", "e"]
        for n in range(1, total + 1):
            wait_for(lambda: label_text(app.find("counter")) == f"{n} of {total}", 20,
                     f"question {n} of {total}")
            app.find("choice-A")
            key(answers[n - 1])
            app.find_prefix("fb-", timeout=20)
            heading = label_text(app.find("feedback-heading"))
            check(heading == "Correct!" or heading.startswith("Not quite. The answer is "),
                  f"the readers' feedback: {heading!r}")
            # The move-on key has the focus, so a screen reader says where Enter goes.
            wait_for(lambda: (focused(app.root) or app.root).get_accessible_id() == "next", 10,
                     "the focus on the move-on key")
            key("Return")

        app.find("done-page", timeout=20)
        shown = " ".join(texts(app.root))
        check(f"of {total} correct" in shown, "the readers' score")
        key("Escape")
        app.find(SECTION, timeout=20)
    finally:
        app.stop()
        app.cleanup()


run(journey)
