"""A kindergartner learns how before a set: from the section's directions, "Learn how first"
walks through the three steps read aloud and the worked example with its explanation, then
"Now you try!" opens the first question. The light bulb there shows the section's hint in a
sheet; Escape closes it and the question is still open, unanswered."""

from journey import App, check, find_by_id, key, label_text, press, run, texts, wait_for

CHILD_ID = "7a2c9e41-5d3b-4f86-a1c0-9e8d7b6a5f43"
SECTION = "section-picture_analogies"
STEPS = [
    "First, look at the two pictures on top.",
    "Say how they go together, in a little sentence. Like: a bird lives in a nest.",
    "Now use the same sentence with the bottom picture, and find the answer that fits.",
]
HINT = ("Make a sentence about the top two pictures. Then say it again with the bottom "
        "picture.")


def shown(node):
    return " ".join(texts(node))


def journey():
    app = App()
    app.seed_safe_copy({
        "qv.settings.v1": {"introSeen": True},
        "qv.children.v1": [{
            "id": CHILD_ID, "nickname": "Ava", "avatar": "fox", "grade": "K",
            "test": "cogat", "created_at": "2026-11-02T15:04:05.000Z",
        }],
    })
    try:
        app.start()
        press(app.find("profile-" + CHILD_ID, timeout=20))
        press(app.find(SECTION, timeout=30))
        press(app.find("learn-how", timeout=20))

        lesson = app.find("lesson-screen", timeout=20)
        check("Learn: Picture Analogies" in shown(lesson), "the lesson is titled by its section")
        for n, step in enumerate(STEPS):
            wait_for(lambda: step in shown(app.find("lesson-step")), 10, f"step {n + 1}")
            check(f"Step {n + 1} of 3" in shown(app.root), f"the page says step {n + 1} of 3")
            app.find(f"step-{n}")  # the step's listen button
            if n > 0:
                app.find("lesson-back")
            press(app.find("lesson-next"))

        # The worked example: a question answered and explained, with nothing to press.
        example = app.find_prefix("example-", timeout=20)
        check("Watch me do one" in shown(app.root), "the example page says what it is")
        explanation = label_text_of(app.find("lesson-explanation"))
        check(len(explanation) > 10, f"the example is explained: {explanation!r}")
        app.find("listen-Listen to why")
        check(example is not None, "the example's question shows")
        press(app.find("lesson-try"))

        # The set starts at its first question.
        app.gone("lesson-screen", timeout=20)
        wait_for(lambda: label_text(app.find("counter")).startswith("1 of "), 20,
                 "the first question")
        press(app.find("hint", timeout=20))
        hint = app.find("hint-text", timeout=20)
        check(label_text(hint) == HINT, f"the sheet shows the section's hint: {label_text(hint)!r}")
        app.find("listen-Listen to the hint")

        app.hold_keyboard()
        key("Escape")
        app.gone("hint-text", timeout=20)
        check(label_text(app.find("counter")).startswith("1 of "), "still on the first question")
        app.find("choice-A")
        app.find("hint")  # unanswered: the light bulb is still there
        check(find_by_id(app.root, "feedback-heading") is None, "nothing was answered")
    finally:
        app.stop()
        app.cleanup()


def label_text_of(node):
    """The text of a read-along text: its one label's."""
    return " ".join(t for t in texts(node) if t).strip()


run(journey)
