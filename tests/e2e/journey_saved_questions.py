"""A question saved for later: the bookmark on a practice question, back home the "Saved" card
lists it, the saved set shows that question, the bookmark there takes it out again, and back
home the card is gone."""

from journey import App, check, label_text, press, run, texts, wait_for

CHILD_ID = "e4b7c1d9-2a6f-4c8e-b3d5-7f9a1c2e4b60"
SECTION = "section-verbal_analogies"


def journey():
    app = App()
    app.seed_safe_copy({
        "qv.settings.v1": {"introSeen": True},
        "qv.children.v1": [{
            "id": CHILD_ID, "nickname": "Sam", "avatar": "owl", "grade": "5",
            "test": "cogat", "created_at": "2026-11-02T15:04:05.000Z",
        }],
    })
    try:
        app.start()
        press(app.find("profile-" + CHILD_ID, timeout=20))
        check(not app.find_all_prefix("saved-questions"), "nothing saved yet")
        press(app.find(SECTION, timeout=30))
        press(app.find("lets-start", timeout=20))
        question = " ".join(texts(app.find("question", timeout=20)))
        save = app.find("save-question")
        check(save.get_name() == "Save for later",
              f"the bookmark offers to save: {save.get_name()!r}")
        press(save)
        wait_for(lambda: "Saved for later" in (app.find("save-question").get_name() or ""), 10,
                 "the bookmark to show it is saved")
        press(app.find("back"))

        saved = app.find("saved-questions", timeout=20)
        check("1 for later" in " ".join(texts(saved)), "the card counts the saved question")
        press(saved)
        wait_for(lambda: label_text(app.find("counter")) == "1 of 1", 20, "the saved set")
        check("Saved questions" in " ".join(texts(app.root)), "the set is titled Saved questions")
        check(" ".join(texts(app.find("question"))) == question, "the saved question is the one saved")
        press(app.find("save-question"))
        wait_for(lambda: app.find("save-question").get_name() == "Save for later", 10,
                 "the bookmark to show it is no longer saved")
        press(app.find("back"))
        app.find(SECTION, timeout=20)
        app.gone("saved-questions")
    finally:
        app.stop()
        app.cleanup()


run(journey)
