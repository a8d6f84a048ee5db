#!/usr/bin/env python3
"""Makes the quit confirmation and the back key's "press again" hint: the page's picture
(assets/UI/Quit/Door.png) and the two layout templates (assets/UI/QuitPage.json,
assets/UI/QuitHint.json). They reuse the won page's node helpers, card and ribbon, so the quit
page reads as one of the game's dialogs. Plain Python, no packages.

  tools/make_quit_page.py

What the game looks up: the page's buttons "btnBack" and "btnQuit"; the hint is a template of
its own, saved inactive, which the back-key listener clones under the canvas and shows over
every panel.
"""

from pathlib import Path

from make_home_page_sprites import box, circle, cover, polygon, segment, write_png
from make_result_pages import K, GOLD, GREEN, INK, SOFT_INK, button, image, label, node, rect, stretch, write_template

ROOT = Path(__file__).resolve().parent.parent / "assets"
OUT = ROOT / "UI/Quit"

SHADE = [0.04, 0.07, 0.16, 0.7]
GREY = [0.62, 0.66, 0.78, 1]


def door(x, y):
    """An open door with a car leaving through it: the game is about to end."""
    frame = box(x, y, 92, 120, 54, 84, 10)
    opening = box(x, y, 92, 124, 42, 74, 6)
    leaf = polygon(x, y, [(50, 46), (86, 62), (86, 206), (50, 196)])
    knob = circle(x, y, 78, 132, 5)
    body = box(x, y, 168, 168, 48, 20, 12)
    cabin = box(x, y, 160, 142, 28, 14, 8)
    wheels = min(circle(x, y, 138, 190, 11), circle(x, y, 198, 190, 11))
    trail = min(segment(x, y, 222, 152, 244, 152, 4), segment(x, y, 226, 172, 250, 172, 4))
    if min(wheels, trail) < 0.5:
        d = min(wheels, trail)
        return (60, 66, 90, 255 * cover(d))
    if min(body, cabin) < 0.5:
        window = box(x, y, 160, 142, 20, 8, 4)
        if window < 0:
            return (210, 236, 255, 255)
        return (255, 150, 46, 255 * cover(min(body, cabin)))
    if knob < 0.5:
        return (255, 214, 72, 255 * cover(knob))
    if leaf < 0.5:
        return (214, 140, 82, 255 * cover(leaf))
    if opening < 0:
        return (250, 232, 190, 255)
    return (150, 96, 60, 255 * cover(frame))


PICTURES = [("Door", 256, 224, door)]


def quit_page():
    card = node(
        "Card",
        [rect((0, 40), (860, 820)), image("UI/Result/Card", sliced=44)],
        [
            node(
                "Title",
                [rect((0, 0), (640, 168), anchor=(0.5, 1)), image("UI/Result/Ribbon", GOLD)],
                [label("Text", K("quit.title"), 68, (0, 14), color=[0.55, 0.3, 0.02, 1])],
            ),
            node("Door", [rect((0, 150), (320, 280)), image("UI/Quit/Door", preserveAspect=True)]),
            label("Message", K("quit.message"), 46, (0, -60), color=INK),
            label("Note", K("quit.saved"), 36, (0, -130), color=SOFT_INK),
            button("btnQuit", (-200, -270), (340, 140), GREY, [label("Label", K("quit.quit"), 56, (0, 4))]),
            button("btnBack", (200, -270), (340, 140), GREEN, [label("Label", K("quit.stay"), 56, (0, 4))]),
        ],
    )
    return node(
        "QuitPage",
        [stretch(), image(color=SHADE, raycast=True), {"type": "CanvasGroup"}, {"type": "QuitPage"}],
        [card],
    )


def quit_hint():
    # Low on the screen, clear of the home page's buttons; it takes no presses.
    return node(
        "QuitHint",
        [rect((0, 420), (760, 120), anchor=(0.5, 0)), image("UI/Home/Pill", [0.1, 0.12, 0.2, 0.85], sliced=44)],
        [label("Text", K("quit.hint"), 44, (0, 0))],
        active=False,
    )


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, width, height, pixel in PICTURES:
        write_png(OUT / f"{name}.png", width, height, pixel)
    print(f"wrote {len(PICTURES)} pictures to {OUT}")
    for name, tree in (("QuitPage", quit_page()), ("QuitHint", quit_hint())):
        print(f"wrote {write_template(name, tree)}")


if __name__ == "__main__":
    main()
