"""A kindergartner opens the paper-folding section, answers a question and presses "Watch it
unfold": the dialog replays every fold, its caption naming each opening in turn (read as it
changes, the way a screen reader hears it), ends on the opened sheet and its answer, and closes
with "Close"."""

import re
import time

from journey import App, JourneyFailed, check, label_text, press, run, texts, wait_for

CHILD_ID = "5d2e8b1a-6c3f-4a7e-8b9d-0e1f2a3b4c5d"
SECTION = "section-paper_folding"
UNFOLD = re.compile(r"^Unfold (\d+) of (\d+): fold .+ back\. Each opening is copied like a "
                    r"mirror image across the fold\.$")


def watch_captions(app, limit=60):
    """Reads the caption until the replay reaches its end; every distinct text, in order."""
    caption = app.find("fold-caption", timeout=20)
    seen = []
    end = time.monotonic() + limit
    while time.monotonic() < end:
        text = label_text(caption)
        if text and (not seen or seen[-1] != text):
            seen.append(text)
        if text.startswith("Opened up: "):
            return seen
        time.sleep(0.05)
    raise JourneyFailed(f"the replay never reached the opened sheet; captions seen: {seen!r}")


def journey():
    app = App()
    app.seed_safe_copy({
        "qv.settings.v1": {"introSeen": True},
        "qv.children.v1": [{
            "id": CHILD_ID, "nickname": "Noor", "avatar": "owl", "grade": "K",
            "test": "cogat", "created_at": "2026-11-02T15:04:05.000Z",
        }],
    })
    try:
        app.start()
        press(app.find("profile-" + CHILD_ID, timeout=20))
        press(app.find(SECTION, timeout=30))
        press(app.find("lets-start", timeout=20))
        wait_for(lambda: label_text(app.find("counter")).startswith("1 of "), 20,
                 "the first question")
        press(app.find("choice-A", timeout=20))
        app.find_prefix("fb-", timeout=20)
        heading = label_text(app.find("feedback-heading"))
        answer = "A" if heading == "That's right!" else heading.rsplit(" ", 1)[-1].rstrip(".")

        press(app.find("watch-unfold", timeout=20))
        app.find("fold-replay-dialog", timeout=20)
        check("Watch it unfold" in " ".join(texts(app.find("fold-replay-dialog"))),
              "the dialog is titled Watch it unfold")
        seen = watch_captions(app)

        check(seen[0].startswith("The folded paper, with "),
              f"the replay starts on the folded paper: {seen[0]!r}")
        steps = [UNFOLD.match(text) for text in seen[1:-1]]
        check(all(steps), f"every caption between names an opening: {seen[1:-1]!r}")
        folds = int(steps[0].group(2)) if steps else 0
        check(folds >= 1, f"the question has folds to open: {seen!r}")
        numbers = [int(m.group(1)) for m in steps]
        check(numbers == list(range(1, folds + 1)),
              f"every fold opens once, in order: {numbers} of {folds}")
        check(all(int(m.group(2)) == folds for m in steps), "every caption counts the same folds")
        check(seen[-1] == f"Opened up: this is answer {answer}.",
              f"the replay ends on the answer {answer}: {seen[-1]!r}")

        press(app.find("fold-replay-close"))
        app.gone("fold-replay-dialog")
        app.find("next")
    finally:
        app.stop()
        app.cleanup()


run(journey)
