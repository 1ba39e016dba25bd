"""A kindergartner plays a whole practice set with the pictures and the voice (into a fake
sink): the directions, "Let's start", every question with its feedback and explanation, the done
page with a star per question, and "Review my mistakes" when there are any; back home, today's
goal and the section's line have moved on."""

from journey import App, check, label_text, press, run, texts, wait_for

CHILD_ID = "3f1c6a2e-7b4d-4e8a-9c5f-2d1e0b7a6c94"
SECTION = "section-picture_analogies"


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
        section = app.find(SECTION, timeout=30)
        goal_before = app.find("today-ring").get_name()
        line_before = section.get_description()

        press(section)
        start = app.find("lets-start", timeout=20)
        check("Listen to the directions" in " ".join(texts(app.root)),
              "the directions can be listened to")
        press(start)

        total = 6  # a kindergartner's set
        wrong = 0
        for n in range(1, total + 1):
            wait_for(lambda: label_text(app.find("counter")) == f"{n} of {total}", 20,
                     f"question {n} of {total}")
            press(app.find("choice-A", timeout=20))
            panel = app.find_prefix("fb-", timeout=20)
            heading = label_text(app.find("feedback-heading"))
            check(heading == "That's right!" or heading.startswith("Good try! The answer is "),
                  f"the feedback says how it went: {heading!r}")
            if heading != "That's right!":
                wrong += 1
            app.find("explanation")
            key = app.find("next")
            expected = "See my score" if n == total else "Next"
            check(expected in " ".join(texts(key)), f"the key reads {expected!r}")
            check(panel is not None, "the feedback panel shows")
            press(key)

        app.find("done-page", timeout=20)
        won = app.find_all_prefix("star-won-")
        empty = app.find_all_prefix("star-empty-")
        check(len(won) + len(empty) == total, f"a star per question: {len(won)} + {len(empty)}")
        check(len(won) == total - wrong, f"a won star per right answer: {len(won)}")
        if wrong:
            press(app.find("review-mistakes"))
            wait_for(lambda: label_text(app.find("counter")) == f"1 of {wrong}", 20,
                     "the mistakes to review")
            check("My mistakes" in " ".join(texts(app.root)), "the review is titled My mistakes")
        else:
            check(not app.find_all_prefix("review-mistakes"), "no mistakes to review")

        # The review took the done page's place: one step back is home.
        press(app.find("back"))
        section = app.find(SECTION, timeout=20)
        goal_after = wait_for(lambda: app.find("today-ring").get_name() != goal_before and
                              app.find("today-ring").get_name(), 10, "today's goal to move on")
        check(goal_after in ("Today's goal done", f"Today's goal: {total} of {total}"),
              f"today's goal counts the set: {goal_after!r}")
        line_after = wait_for(lambda: app.find(SECTION).get_description() != line_before and
                              app.find(SECTION).get_description(), 10, "the section's line")
        check(str(total) in line_after, f"the section's line counts the answers: {line_after!r}")
    finally:
        app.stop()
        app.cleanup()


run(journey)
