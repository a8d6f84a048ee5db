#!/usr/bin/env python3
"""Makes the chest room and the skin reward page: their pictures (assets/UI/Treasure/*.png) and
their layout templates (assets/UI/TreasurePage.json, assets/UI/SkinPage.json). The pictures use
the in-level page's drawing kit; the layouts reuse the won page's node helpers, card, ribbon,
rays, coin and stamp, so the reward pages read as one family. Plain Python, no packages.

  tools/make_reward_pages.py

The templates hold what the two pages look up. Chest room: "chests" with nine chests, each a
button whose child 0 is its open view (0 coin icon, 1 amount, 2 prize picture); "open", whose
children 0..2 are the key toggles; "getKeyButton", "doubleBtn", "exitBtn" and "getCoinText".
Skin page: "Box" (with "skin", "isUnlock" and "adBtn" inside it, so the coin case hides the
advert too), "CoinBox" with the glow "LogoCoin" behind its coins, and "exitBtn".
"""

import json
import math
from pathlib import Path

from make_home_page_sprites import box, circle, cover, polygon, segment, white, write_png
from make_result_pages import (
    K,
    BLUE,
    GOLD,
    GREEN,
    INK,
    SOFT_INK,
    WHITE,
    button,
    icon,
    image,
    label,
    node,
    page_root,
    rect,
    shade,
    text,
    video_badge,
    write_template,
)

ROOT = Path(__file__).resolve().parent.parent / "assets"
OUT = ROOT / "UI/Treasure"

WOOD = (176, 98, 44)
WOOD_DARK = (122, 62, 26)
BAND = (255, 200, 60)
BAND_DARK = (214, 140, 20)


def mix(a, b, t):
    return tuple(a[i] * t + b[i] * (1 - t) for i in range(3))


def planks(x, y, base):
    """Wood with a faint horizontal grain."""
    grain = 0.92 + 0.08 * math.cos(y / 5.0 + math.sin(x / 23.0))
    return tuple(c * grain for c in base)


def chest_body(x, y):
    """The box of a chest (both pictures share it): wood, two gold bands, a dark outline."""
    body = box(x, y, 128, 178, 104, 58, 10)
    if body > 0.5:
        return None
    rim = body > -6
    colour = WOOD_DARK if rim else planks(x, y, WOOD)
    for cx in (70, 186):
        if abs(x - cx) < 12 and not rim:
            colour = BAND if abs(x - cx) < 9 else BAND_DARK
    if abs(y - 128) < 6 and abs(x - 128) < 100:
        colour = BAND_DARK
    return colour + (255 * cover(body),)


def chest(x, y):
    """A closed chest: a rounded lid over the box, gold bands and a keyhole lock."""
    lock = box(x, y, 128, 132, 22, 26, 6)
    if lock < 0.5:
        hole = min(circle(x, y, 128, 126, 6), box(x, y, 128, 138, 3, 9))
        if hole < 0:
            return (70, 40, 10, 255)
        t = cover(lock)
        return mix(BAND, WOOD_DARK, t) + (255,)
    lid = box(x, y, 128, 98, 104, 40, 36)
    lid_flat = max(lid, y - 124)
    if lid_flat < 0.5:
        rim = lid_flat > -6
        colour = WOOD_DARK if rim else planks(x, y, (196, 114, 52))
        for cx in (70, 186):
            if abs(x - cx) < 12 and not rim:
                colour = BAND if abs(x - cx) < 9 else BAND_DARK
        return colour + (255 * cover(lid_flat),)
    body = chest_body(x, y)
    return body or (0, 0, 0, 0)


def chest_open(x, y):
    """An open chest: the lid tipped back, a dark inside and a glow of gold coming out."""
    glow = max(0.0, 1.0 - math.hypot((x - 128) / 120, (y - 96) / 90))
    inside = polygon(x, y, [(34, 92), (222, 92), (232, 124), (24, 124)])
    lid = polygon(x, y, [(44, 34), (212, 34), (222, 90), (34, 90)])
    coins = min(circle(x, y, 92, 112, 17), circle(x, y, 128, 104, 19), circle(x, y, 164, 112, 17))
    if coins < 0.5:
        shine = 0.8 + 0.2 * math.cos((x + y) / 7)
        return (255 * shine, 214 * shine, 72 * shine, 255 * cover(coins))
    body = chest_body(x, y)
    if body and body[3] > 250:
        return body
    if inside < 0.5:
        return (64, 34, 14, 255 * cover(inside))
    if lid < 0.5:
        rim = lid > -6
        colour = WOOD_DARK if rim else planks(x, y, (150, 82, 36))
        for cx in (70, 186):
            if abs(x - cx) < 12 and not rim:
                colour = BAND_DARK
        return colour + (255 * cover(lid),)
    if body:
        return body
    return (255, 236, 150, 255 * min(1.0, glow**1.5 * 0.9))


def key(x, y):
    """A key lying diagonally: a ring bow, a shaft and two teeth (white, tinted by the layout)."""
    bow = abs(circle(x, y, 30, 30, 18)) - 7
    shaft = segment(x, y, 43, 43, 82, 82, 6)
    tooth_a = segment(x, y, 66, 66, 56, 76, 5)
    tooth_b = segment(x, y, 76, 76, 66, 86, 5)
    return white(min(bow, shaft, tooth_a, tooth_b))


def slot(x, y):
    """The round socket a key sits in."""
    return white(circle(x, y, 64, 64, 60))


PICTURES = [
    ("Chest", 256, 256, chest),
    ("ChestOpen", 256, 256, chest_open),
    ("Key", 96, 96, key),
    ("Slot", 128, 128, slot),
]

CHEST_SIZE = 290
CHEST_STEP = 320
KEY_ON = [1.0, 0.8, 0.2, 1]
KEY_OFF = [0.42, 0.47, 0.62, 1]


# The chest room.
def a_chest(index):
    row, col = divmod(index, 3)
    pos = ((col - 1) * CHEST_STEP, (1 - row) * CHEST_STEP)
    open_view = node(
        "Open",
        [rect(size=(CHEST_SIZE, CHEST_SIZE)), image("UI/Treasure/ChestOpen")],
        [
            # Child order is what the page reads: 0 coin badge (shown and hidden with the amount),
            # 1 amount, 2 prize picture.
            node(
                "Coin",
                [rect((0, 84), (220, 84)), image("UI/Home/Pill", [0.12, 0.2, 0.36, 0.88], sliced=42)],
                [icon("Icon", "UI/Result/Coin", (-66, 0), (64, 64))],
            ),
            node("Text", [rect((34, 84), (130, 80)), text("0", 54, GOLD, "MiddleLeft")]),
            node("Picture", [rect((0, 40), (200, 200)), image("CarImage/1", preserveAspect=True)], (), False),
        ],
        active=False,
    )
    return node(
        f"Chest{index + 1}",
        # An opened chest is no longer clickable; its closed picture then gives way to the open view.
        [
            rect(pos, (CHEST_SIZE, CHEST_SIZE)),
            image("UI/Treasure/Chest", raycast=True),
            {"type": "Button", "disabledColor": [1, 1, 1, 0], "fadeDuration": 0},
        ],
        [open_view],
    )


def a_key(index):
    return node(
        f"Key{index + 1}",
        [rect(((index - 1) * 130, 0), (112, 112)), image("UI/Treasure/Slot", [0.1, 0.16, 0.3, 0.9]),
         {"type": "Toggle", "graphic": "On", "isOn": True}],
        [
            icon("Off", "UI/Treasure/Key", (0, 0), (80, 80), KEY_OFF),
            icon("On", "UI/Treasure/Key", (0, 0), (80, 80), KEY_ON),
        ],
    )


def treasure_page():
    keys = node(
        "open",
        [rect((0, 560), (420, 120))],
        # Children 0..2 are the keys; the page switches them off one by one.
        [a_key(i) for i in range(3)],
    )
    won = node(
        "CoinRow",
        [rect((0, -540), (420, 96)), image("UI/Home/Pill", [0.12, 0.2, 0.36, 0.85], sliced=46)],
        [
            label("Label", K("chest.got"), 40, (-130, 0), (-250, 96), color=[0.85, 0.88, 0.95, 1], align="MiddleRight"),
            icon("Icon", "UI/Result/Coin", (4, 0), (64, 64)),
            node("getCoinText", [rect((112, 0), (150, 90)), text("0", 56, GOLD, "MiddleLeft")]),
        ],
    )
    actions = node(
        "Actions",
        [rect((0, -770), (1080, 340))],
        [
            button(
                "getKeyButton",
                (0, 70),
                (600, 160),
                GREEN,
                [icon("Icon", "UI/Treasure/Key", (-190, 6), (80, 80)), label("Label", K("chest.moreKeys"), 54, (40, 6)),
                 video_badge()],
                active=False,
            ),
            button(
                "doubleBtn",
                (0, 70),
                (520, 160),
                GREEN,
                [label("Label", K("chest.double"), 56, (0, 6)), video_badge()],
                active=False,
            ),
            button(
                "exitBtn",
                (0, -100),
                (400, 130),
                BLUE,
                [label("Label", K("common.continue"), 54, (0, 4))],
                active=False,
            ),
        ],
    )
    return page_root(
        "TreasurePage",
        [
            shade(),
            node(
                "Title",
                [rect((0, 760), (760, 200)), image("UI/Result/Ribbon", GOLD)],
                [label("Text", K("chest.title"), 84, (0, 16), color=[0.55, 0.3, 0.02, 1])],
            ),
            keys,
            node("chests", [rect((0, 0), (3 * CHEST_STEP, 3 * CHEST_STEP))], [a_chest(i) for i in range(9)]),
            won,
            actions,
        ],
    )


# The skin reward page.
def skin_page():
    offer = node(
        "Box",
        [rect((0, 100), (760, 900)), image("UI/Result/Card", sliced=44)],
        [
            label("Caption", K("skin.newCar"), 60, (0, 360), color=INK),
            icon("Rays", "UI/Result/Rays", (0, 60), (640, 640)),
            node("skin", [rect((0, 60), (440, 440)), image("CarImage/1", preserveAspect=True)]),
            node(
                "isUnlock",
                [rect((180, -140), (240, 110)), image("UI/Result/Stamp", [0.9, 0.2, 0.2, 1])],
                [label("Text", K("common.unlocked"), 48, color=[0.9, 0.2, 0.2, 1])],
                active=False,
                rotation=-14,
            ),
            label("Note", K("skin.offer"), 40, (0, -225), color=SOFT_INK),
            button("adBtn", (0, -350), (560, 160), GREEN, [label("Label", K("common.getFree"), 60, (0, 6)), video_badge()]),
        ],
    )
    coins = node(
        "CoinBox",
        [rect((0, 100), (760, 900)), image("UI/Result/Card", sliced=44)],
        [
            label("Caption", K("skin.allCollected"), 60, (0, 360), color=INK),
            node("LogoCoin", [rect((0, 40), (620, 620)), image("UI/Result/Rays")], (), False),
            icon("Pile", "UI/Result/CoinPile", (0, 40), (380, 380)),
            node(
                "Amount",
                [rect((0, -250), (400, 100))],
                [
                    icon("Icon", "UI/Result/Coin", (-80, 0), (84, 84)),
                    node("Text", [rect((60, 0), (200, 100)), text("+150", 72, [0.86, 0.52, 0.05, 1], "MiddleLeft")]),
                ],
            ),
            label("Note", K("skin.coinsGift"), 40, (0, -350), color=SOFT_INK),
        ],
        active=False,
    )
    return page_root(
        "SkinPage",
        [
            shade(),
            coins,
            offer,
            node(
                "Title",
                [rect((0, 680), (760, 200)), image("UI/Result/Ribbon", GOLD)],
                [label("Text", K("skin.title"), 84, (0, 16), color=[0.55, 0.3, 0.02, 1])],
            ),
            button("exitBtn", (0, -560), (420, 140), BLUE, [label("Label", K("common.continue"), 56, (0, 4))], active=False),
        ],
    )


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, width, height, pixel in PICTURES:
        write_png(OUT / f"{name}.png", width, height, pixel)
    print(f"wrote {len(PICTURES)} pictures to {OUT}")
    for name, tree in (("TreasurePage", treasure_page()), ("SkinPage", skin_page())):
        print(f"wrote {write_template(name, tree)}")


if __name__ == "__main__":
    main()
