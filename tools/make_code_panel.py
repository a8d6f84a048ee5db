#!/usr/bin/env python3
"""Makes the redemption-code panel and the confirmation dialog: their pictures
(assets/UI/Code/*.png) and their layout templates (assets/UI/CodePanel.json,
assets/UI/AlertPanel.json). The pictures use the in-level page's drawing kit; the layouts reuse
the won page's node helpers, card, ribbon, rays and coin, so the dialogs read as one family with
the result pages. Plain Python, no packages.

  tools/make_code_panel.py

The templates hold what the two panels look up. Code panel: child 0 "convertPage" (its child 1
the input field, 2 the refusal notice, 3 "confirmBtn", and "backBtn"), child 1 "rewardPage" (its
child 1 the picture frame holding "skinImg", 2 the coin prize, and "GetBtn"). The panel's own
children 0 and 1 are the two pages, which the theme reward hides and shows by index; the shade
is the root's own picture so that nothing else takes those places. The input field's text node
is "inputFieldText". Dialog: "alertText", "confirmButton", "cancelButton".
"""

from pathlib import Path

from make_home_page_sprites import box, segment, white, write_png
from make_result_pages import (
    K,
    BLUE,
    GOLD,
    GREEN,
    INK,
    SOFT_INK,
    button,
    icon,
    image,
    label,
    node,
    rect,
    stretch,
    text,
    write_template,
)

ROOT = Path(__file__).resolve().parent.parent / "assets"
OUT = ROOT / "UI/Code"

RED = [0.88, 0.22, 0.2, 1]
SHADE = [0.04, 0.07, 0.16, 0.7]
# The longest code a player can type; the game holds typing to the same bound.
CODE_LIMIT = 16


# The pictures.
def field(x, y):
    """A text box: white face inside a grey rim (sliced, border 40)."""
    outer = box(x, y, 64, 64, 62, 62, 30)
    inner = box(x, y, 64, 64, 56, 56, 25)
    if inner < 0.5:
        t = max(0.0, min(1.0, 0.5 - inner))
        g = 255 * t + 196 * (1 - t)
        return (g, g, g, 255)
    return (196, 196, 196, 255 * max(0.0, min(1.0, 0.5 - outer)))


def close(x, y):
    """A white cross: closes a dialog (tinted by the layout)."""
    cross = min(segment(x, y, 26, 26, 70, 70, 8), segment(x, y, 70, 26, 26, 70, 8))
    return white(cross)


PICTURES = [
    ("Field", 128, 128, field),
    ("Close", 96, 96, close),
]


def ribbon_title(value):
    return node(
        "Title",
        [rect((0, 0), (640, 168), anchor=(0.5, 1)), image("UI/Result/Ribbon", GOLD)],
        [label("Text", value, 68, (0, 14), color=[0.55, 0.3, 0.02, 1])],
    )


def close_button(name):
    return node(
        name,
        [
            rect((-26, -26), (116, 116), anchor=(1, 1), pivot=(1, 1)),
            image("UI/Home/Button", [0.62, 0.66, 0.78, 1], raycast=True, sliced=40),
            {"type": "Button"},
        ],
        [icon("Icon", "UI/Code/Close", (0, 4), (64, 64))],
    )


# The code panel.
def input_field():
    return node(
        "InputField",
        [
            rect((0, 150), (720, 140)),
            image("UI/Code/Field", raycast=True, sliced=40),
            {
                "type": "InputField",
                "textComponent": "inputFieldText",
                "placeholder": "Placeholder",
                "characterLimit": CODE_LIMIT,
            },
        ],
        [
            node(
                "Placeholder",
                [rect(size=(-60, 0), anchor=(0, 0), anchor_max=(1, 1)), text(K("code.placeholder"), 50, SOFT_INK)],
            ),
            node(
                "inputFieldText",
                [rect(size=(-60, 0), anchor=(0, 0), anchor_max=(1, 1)), text("", 56, INK)],
            ),
        ],
    )


def convert_page():
    notice = label("notice", K("code.invalid"), 42, (0, 30), color=RED[:3] + [0])
    return node(
        "convertPage",
        [rect((0, 80), (880, 780)), image("UI/Result/Card", sliced=44)],
        [
            ribbon_title(K("code.title")),
            input_field(),
            # Child 2: the refusal notice, invisible until a code is refused.
            notice,
            # Child 3: confirm.
            button("confirmBtn", (0, -250), (480, 150), GREEN, [label("Label", K("code.redeem"), 60, (0, 6))]),
            # Two lines in the longer languages.
            label("Hint", K("code.help"), 36, (0, -80), (-80, 100), color=SOFT_INK, wrap=True),
            close_button("backBtn"),
        ],
    )


def reward_page():
    return node(
        "rewardPage",
        [rect((0, 80), (880, 860)), image("UI/Result/Card", sliced=44)],
        [
            ribbon_title(K("code.success")),
            # Child 1: what was won, on a burst of light.
            node(
                "Item",
                [rect((0, 90), (420, 420))],
                [
                    icon("Rays", "UI/Result/Rays", (0, 0), (520, 520)),
                    node("skinImg", [rect((0, 0), (320, 320)), image("CarImage/1", preserveAspect=True)]),
                    label("Note", K("code.inUse"), 38, (0, -262), color=SOFT_INK),
                ],
            ),
            # Child 2: the coins given when nothing is left to unlock.
            node(
                "CoinPrize",
                [rect((0, 90), (420, 420))],
                [
                    icon("Rays", "UI/Result/Rays", (0, 0), (520, 520)),
                    icon("Pile", "UI/Result/CoinPile", (0, 40), (280, 280)),
                    label("Amount", "+500", 72, (0, -150), color=[0.86, 0.52, 0.05, 1]),
                    label("Note", K("code.allOwned"), 38, (0, -262), color=SOFT_INK),
                ],
                active=False,
            ),
            button("GetBtn", (0, -300), (440, 150), BLUE, [label("Label", K("code.take"), 60, (0, 6))]),
        ],
        active=False,
    )


def code_panel():
    # The shade is the root's own picture: the panel's children 0 and 1 must be the two pages.
    return node(
        "CodePanel",
        [
            stretch(),
            image(color=SHADE, raycast=True),
            {"type": "CanvasGroup"},
            {"type": "CodePanel"},
        ],
        [convert_page(), reward_page()],
    )


# The confirmation dialog.
def alert_panel():
    return node(
        "AlertPanel",
        [stretch(), image(color=SHADE, raycast=True), {"type": "CanvasGroup"}, {"type": "AlertPanel"}],
        [
            node(
                "Card",
                [rect((0, 60), (860, 600)), image("UI/Result/Card", sliced=44)],
                [
                    node(
                        "alertText",
                        [rect((0, 90), (-120, 260), anchor=(0, 0.5), anchor_max=(1, 0.5)),
                         dict(text("", 50, INK), wrap=True)],
                    ),
                    button("cancelButton", (-190, -180), (340, 140), [0.62, 0.66, 0.78, 1],
                           [label("Label", K("common.cancel"), 56, (0, 4))]),
                    button("confirmButton", (190, -180), (340, 140), GREEN, [label("Label", K("common.ok"), 56, (0, 4))]),
                ],
            )
        ],
    )


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, width, height, pixel in PICTURES:
        write_png(OUT / f"{name}.png", width, height, pixel)
    print(f"wrote {len(PICTURES)} pictures to {OUT}")
    for name, tree in (("CodePanel", code_panel()), ("AlertPanel", alert_panel())):
        print(f"wrote {write_template(name, tree)}")


if __name__ == "__main__":
    main()
