#!/usr/bin/env python3
"""Makes the house page: its pictures (assets/UI/House/*.png), the catalogue's building pictures
(assets/HouseIcon/<house>/house_<k>, two_<k>, other_<k>.png, the paths assets/Config/House.json
names) and its layout template (assets/UI/HousePage.json). Drawn with the in-level page's kit and
laid out with the won page's node helpers; plain Python, no packages.

  tools/make_house_page.py

The template holds what the page looks up: node names, the four house tips with their first four
children (cooling ring, profit label, ready marker, message bubble), the seven build slots with
their first six children in the order the page fills them, and the down panel's rest place
(anchored y -200 from the screen's bottom edge; the page slides it to 300). The panel is 600 high
with its card in the lower 500, so it hides wholly when down and sits on the bottom edge when up.
"""

import json
import math
from pathlib import Path

from make_home_page_sprites import box, circle, cover, polygon, segment, white, write_png
from make_result_pages import (
    K,
    write_template,
    BLUE,
    GOLD,
    GREEN,
    INK,
    ORANGE,
    SOFT_INK,
    WHITE,
    icon,
    image,
    label,
    node,
    page_root,
    rect,
    stretch,
    text,
)

ROOT = Path(__file__).resolve().parent.parent / "assets"
OUT = ROOT / "UI/House"
ICONS = ROOT / "HouseIcon"

COIN_INK = [0.86, 0.52, 0.05, 1]
EXP_INK = [0.36, 0.3, 0.78, 1]
DARK = [0.1, 0.14, 0.26, 0.72]
SLOT_W, SLOT_H, SLOT_STEP = 240, 372, 258
DOWN_REST_Y = -200


# The page's pictures.
def ring(x, y):
    """A thick ring: the cooling progress, cut radially by the page."""
    return white(abs(circle(x, y, 64, 64, 52)) - 9)


def tip(x, y):
    """A round bubble with a short tail: one house's tip."""
    disc = circle(x, y, 80, 76, 70)
    tail = polygon(x, y, [(62, 136), (98, 136), (80, 158)])
    body = min(disc, tail)
    rim = abs(disc) - 4 if disc > -4 else 1
    if body > 0.5:
        return (0, 0, 0, 0)
    if rim < 0.5 and disc < 0.5:
        return (70, 110, 170, 255 * cover(body))
    shade = 255 - max(0.0, (y - 60) / 90) * 30
    return (shade, shade, min(255, shade + 6), 255 * cover(body))


def alert(x, y):
    """A red dot with an exclamation mark: coins to collect."""
    disc = circle(x, y, 32, 32, 28)
    mark = min(segment(x, y, 32, 16, 32, 36, 5), circle(x, y, 32, 47, 5))
    if mark < 0.5 and disc < 0:
        t = cover(mark)
        return (255 * t + 236 * (1 - t), 255 * t + 70 * (1 - t), 255 * t + 70 * (1 - t), 255)
    return (236, 70, 70, 255 * cover(disc))


def lock(x, y):
    shackle = max(abs(circle(x, y, 48, 40, 20)) - 6, y - 44)
    body = box(x, y, 48, 62, 28, 22, 6)
    hole = circle(x, y, 48, 60, 6)
    return white(min(shackle, max(body, -hole)))


PICTURES = [
    ("Ring", 128, 128, ring),
    ("Tip", 160, 160, tip),
    ("Alert", 64, 64, alert),
    ("Lock", 96, 96, lock),
]


# The catalogue's building pictures, drawn in a 128 x 128 box.
HOUSE_TINTS = [
    ((236, 120, 90), (250, 236, 214)),  # red roofs, cream walls
    ((80, 150, 220), (236, 240, 250)),  # blue roofs, white walls
    ((96, 170, 100), (246, 232, 200)),  # green roofs, sand walls
    ((150, 110, 200), (240, 226, 240)),  # purple roofs, pink walls
]


def mix(a, b, t):
    return tuple(a[i] * (1 - t) + b[i] * t for i in range(3))


def darker(c, k=0.78):
    return tuple(v * k for v in c)


def layered(parts):
    """parts: (distance, colour) from the top down; the first part a pixel falls in wins, with
    its edge blended over what lies below."""

    def draw(x, y):
        out = None
        for d, colour in reversed(parts(x, y)):
            t = cover(d)
            if t <= 0:
                continue
            if out is None:
                out = (*colour, 255 * t)
            else:
                below = out[:3]
                out = (*mix(below, colour, t), max(out[3], 255 * t))
        return out or (0, 0, 0, 0)

    return draw


def house_picture(h, k):
    """House h at level k (1..5): taller and richer at every level."""
    roof_c, wall_c = HOUSE_TINTS[h]
    floors = 1 + (k - 1) // 2
    width = 34 + 4 * k
    floor_h = 26
    base = 112
    top = base - floors * floor_h

    def parts(x, y):
        out = []
        if k >= 5:
            # A flag on the roof: the finished house.
            out.append((segment(x, y, 64, top - 44, 64, top - 18, 2), (90, 70, 60)))
            out.append((polygon(x, y, [(66, top - 44), (88, top - 37), (66, top - 30)]), (236, 70, 70)))
        out.append((polygon(x, y, [(64 - width - 8, top + 2), (64, top - 30), (64 + width + 8, top + 2)]), roof_c))
        if k >= 3:
            out.append((box(x, y, 64 + width - 14, top - 12, 6, 12), darker(roof_c, 0.6)))
        for f in range(floors):
            cy = base - f * floor_h - floor_h / 2
            for wx in (-width / 2, width / 2):
                out.append((box(x, y, 64 + wx, cy, 7, 7, 2), (120, 190, 240)))
        out.append((box(x, y, 64, base - 11, 7, 11, 2), darker(roof_c, 0.7)))
        out.append((box(x, y, 64, (top + base) / 2, width, (base - top) / 2, 3), wall_c))
        out.append((box(x, y, 64, base + 4, width + 12, 5, 4), (130, 200, 110)))
        return out

    return layered(parts)


def two_picture(h, k):
    """The second building: a round tower that grows a storey with every purchase."""
    roof_c, wall_c = HOUSE_TINTS[h]
    storeys = k + 1
    base = 112
    top = base - storeys * 22

    def parts(x, y):
        out = [(polygon(x, y, [(40, top + 2), (64, top - 34), (88, top + 2)]), darker(roof_c, 0.9))]
        for s in range(storeys):
            out.append((box(x, y, 64, base - 22 * s - 11, 5, 7, 2), (120, 190, 240)))
        out.append((box(x, y, 64, (top + base) / 2, 22, (base - top) / 2, 4), mix(wall_c, (200, 200, 210), 0.4)))
        out.append((box(x, y, 64, base + 4, 34, 5, 4), (130, 200, 110)))
        return out

    return layered(parts)


def tree(x, y):
    return layered(
        lambda x, y: [
            (circle(x, y, 64, 50, 30), (80, 170, 90)),
            (circle(x, y, 48, 66, 22), (70, 150, 80)),
            (circle(x, y, 80, 66, 22), (70, 150, 80)),
            (box(x, y, 64, 96, 7, 20), (140, 96, 60)),
        ]
    )(x, y)


def fence(x, y):
    parts = []
    for px in (28, 52, 76, 100):
        parts.append((polygon(x, y, [(px - 8, 108), (px - 8, 62), (px, 52), (px + 8, 62), (px + 8, 108)]), (230, 200, 150)))
    parts.append((box(x, y, 64, 74, 46, 4), (200, 160, 110)))
    parts.append((box(x, y, 64, 96, 46, 4), (200, 160, 110)))
    return layered(lambda x, y: parts)(x, y)


def flowers(x, y):
    parts = []
    for cx, cy, c in ((40, 70, (240, 90, 120)), (64, 58, (255, 200, 60)), (88, 70, (160, 110, 230))):
        parts.append((circle(x, y, cx, cy, 6), (255, 240, 180)))
        for a in range(5):
            ang = math.radians(a * 72)
            parts.append((circle(x, y, cx + 10 * math.cos(ang), cy + 10 * math.sin(ang), 7), c))
        parts.append((segment(x, y, cx, cy, cx, 104, 3), (80, 160, 80)))
    parts.append((box(x, y, 64, 108, 44, 8, 6), (150, 110, 80)))
    return layered(lambda x, y: parts)(x, y)


def lamp(x, y):
    return layered(
        lambda x, y: [
            (circle(x, y, 64, 36, 14), (255, 236, 140)),
            (box(x, y, 64, 34, 18, 18, 4), (70, 80, 100)),
            (box(x, y, 64, 76, 4, 34), (70, 80, 100)),
            (box(x, y, 64, 110, 16, 5, 3), (70, 80, 100)),
        ]
    )(x, y)


def fountain(x, y):
    return layered(
        lambda x, y: [
            (segment(x, y, 64, 36, 64, 70, 4), (150, 210, 250)),
            (circle(x, y, 52, 40, 6), (150, 210, 250)),
            (circle(x, y, 76, 40, 6), (150, 210, 250)),
            (box(x, y, 64, 80, 30, 8, 6), (120, 190, 240)),
            (box(x, y, 64, 96, 42, 14, 8), (190, 196, 210)),
        ]
    )(x, y)


def boat(x, y):
    return layered(
        lambda x, y: [
            (polygon(x, y, [(66, 30), (66, 82), (98, 82)]), (255, 255, 255)),
            (segment(x, y, 64, 28, 64, 86, 2.5), (120, 90, 60)),
            (polygon(x, y, [(24, 86), (104, 86), (90, 104), (38, 104)]), (220, 90, 70)),
            (box(x, y, 64, 110, 50, 4, 3), (120, 190, 240)),
        ]
    )(x, y)


EXTRAS = [tree, fence, flowers, lamp, fountain, boat]


def icon_pictures():
    """(path, pixel) for every sprite the catalogue names, so the two can never drift apart."""
    catalogue = json.loads((ROOT / "Config/House.json").read_text(encoding="utf-8"))
    out = []
    for h, entry in enumerate(catalogue["dataArray"]):
        for b in entry["bulidsList"]:
            sprite = b.get("sprite", "")
            if not sprite.startswith("HouseIcon/"):
                continue
            name = sprite.split("/")[-1]
            kind, _, number = name.rpartition("_")
            k = int(number)
            if kind == "house":
                pixel = house_picture(h, k)
            elif kind == "two":
                pixel = two_picture(h, k)
            else:
                pixel = EXTRAS[(k - 1 + h) % len(EXTRAS)]
            out.append((ROOT / (sprite + ".png"), pixel))
    return out


# The layout.
def top(pos, size, anchor=(0.5, 1)):
    return rect(pos, size, anchor=anchor)


def bar(name, pos, size, fill_color, children=(), background=(0.86, 0.88, 0.94, 1)):
    """A rounded bar: its own picture is the track, child 0 the fill the page cuts."""
    fill = node(
        "Fill",
        [stretch(), image("UI/Result/Bar", fill_color, imageType="Filled", fillMethod="Horizontal", fillAmount=0.5)],
    )
    return node(name, [rect(pos, size), image("UI/Result/Bar", background)], [fill] + list(children))


def tag(name, sprite, value, pos, color, icon_color=None, active=True):
    """An icon with a number beside it."""
    return node(
        name,
        [rect(pos, (110, 44))],
        [
            icon("Icon", sprite, (-34, 0), (40, 40), icon_color),
            node("Text", [rect((20, 0), (80, 44)), text(value, 30, color, "MiddleLeft")]),
        ],
        active,
    )


def done_mark(caption):
    return node(
        "Done",
        [stretch(), image("UI/Result/Card", [0.84, 0.95, 0.87, 0.92], sliced=44)],
        [
            icon("Tick", "UI/Result/Tick", (0, -40), (90, 90)),
            label("Label", caption, 32, (0, -110), color=[0.18, 0.55, 0.3, 1]),
        ],
        active=False,
    )


def picture():
    return node("Picture", [rect((0, 70), (144, 144)), image(preserveAspect=True)])


def buy_button():
    return node(
        "BuyBtn",
        [rect((0, -140), (204, 76)), image("UI/Home/Button", GREEN, raycast=True, sliced=40), {"type": "Button"}],
        [
            icon("Coin", "UI/Result/Coin", (-60, 2), (44, 44)),
            node("Text", [rect((22, 2), (120, 60)), text("0", 34, WHITE, "MiddleLeft")]),
        ],
    )


def slot_card(name, children, x):
    return node(
        name,
        [rect((x, 0), (SLOT_W, SLOT_H), anchor=(0, 0.5)), image("UI/Result/Card", sliced=44)],
        children,
    )


def house_slot(x):
    progress = bar(
        "Progress",
        (0, -44),
        (200, 30),
        ORANGE,
        [
            node("Count", [rect((0, 0), (200, 30)), text("0/5", 24, INK)]),
            node("Level", [rect((0, -36), (200, 36)), text(K("house.levelN", 1), 26, SOFT_INK)]),
        ],
    )
    return slot_card(
        "House",
        [
            done_mark(K("house.maxLevel")),
            picture(),
            tag("Exp", "UI/Shop/Star", "0", (-54, 164), EXP_INK, GOLD),
            tag("Profit", "UI/Result/Coin", "0", (62, 164), COIN_INK),
            progress,
            buy_button(),
        ],
        x,
    )


def two_slot(x):
    # The game level against the building's condition: a thin track (its own picture) under the
    # main bar, with its count and caption above it.
    need = node(
        "Need",
        [rect((0, -56), (180, 12)), image("UI/Result/Bar", [0.86, 0.88, 0.94, 1])],
        [
            node("Fill", [stretch(), image("UI/Result/Bar", BLUE, imageType="Filled", fillAmount=0.5)]),
            node("Text", [rect((40, 20), (100, 28)), text("0/0", 22, SOFT_INK)]),
            node("Caption", [rect((-50, 20), (80, 28)), text(K("house.level"), 22, SOFT_INK)]),
        ],
    )
    progress = bar(
        "Progress",
        (0, -44),
        (200, 30),
        ORANGE,
        [node("Count", [rect((0, 0), (200, 30)), text("0/2", 24, INK)]), need],
    )
    return slot_card(
        "Two",
        [
            done_mark(K("house.built")),
            picture(),
            tag("Exp", "UI/Shop/Star", "0", (-54, 164), EXP_INK, GOLD),
            node("Unused", [rect((0, 0), (0, 0))]),
            progress,
            buy_button(),
        ],
        x,
    )


def other_slot(n, x):
    progress = bar(
        "Progress",
        (0, -44),
        (200, 30),
        BLUE,
        [node("Text", [rect((0, 0), (200, 30)), text("0/1", 24, INK)])],
    )
    advert = node(
        "AdBtn",
        [rect((0, -140), (204, 76)), image("UI/Home/Button", ORANGE, raycast=True, sliced=40), {"type": "Button"}],
        [
            icon("Video", "UI/Home/Video", (-62, 2), (48, 48)),
            node("Text", [rect((22, 2), (120, 60)), text(K("house.unlock"), 34, WHITE)]),
        ],
    )
    locked = node(
        "Lock",
        [rect((0, 30), (SLOT_W - 20, SLOT_H - 80)), image("UI/Result/Card", [0.86, 0.88, 0.94, 1], sliced=44)],
        [
            icon("Icon", "UI/House/Lock", (0, 40), (96, 96), SOFT_INK),
            node("Text", [rect((0, -50), (200, 50)), text(K("house.lv", 1), 38, SOFT_INK)]),
            node("Note", [rect((0, -96), (200, 36)), text(K("house.unlockHint"), 24, SOFT_INK)]),
        ],
        active=False,
    )
    return slot_card(
        f"Other{n}",
        [
            done_mark(K("common.unlocked")),
            picture(),
            tag("Exp", "UI/Shop/Star", K("house.exp"), (-54, 164), EXP_INK, GOLD),
            progress,
            advert,
            locked,
        ],
        x,
    )


def slots():
    cards = [house_slot(20 + SLOT_W / 2), two_slot(20 + SLOT_W / 2 + SLOT_STEP)]
    cards += [other_slot(n, 20 + SLOT_W / 2 + SLOT_STEP * n) for n in range(2, 7)]
    width = 40 + SLOT_W + SLOT_STEP * 6
    return node("prefabsTrans", [rect((0, 0), (width, SLOT_H + 20), anchor=(0, 0.5), pivot=(0, 0.5))], cards)


def down_panel():
    card = node(
        "Card",
        [rect((0, 0), (0, 500), anchor=(0, 0), anchor_max=(1, 0), pivot=(0.5, 0)), image("UI/Result/Card", [0.93, 0.95, 1.0, 1], sliced=44, raycast=True)],
        [
            label("Title", K("house.build"), 38, (0, 212), color=INK),
            node(
                "Scroll View",
                [
                    rect((0, -30), (-24, 400), anchor=(0, 0.5), anchor_max=(1, 0.5)),
                    image(color=[1, 1, 1, 0.001], raycast=True),
                    {"type": "RectMask"},
                    {
                        "type": "ScrollRect",
                        "content": "prefabsTrans",
                        "horizontal": True,
                        "vertical": False,
                        "movementType": "Clamped",
                        "inertia": True,
                    },
                ],
                [slots()],
            ),
        ],
    )
    return node("downTrans", [rect((0, DOWN_REST_Y), (1080, 600), anchor=(0.5, 0))], [card])


def house_tip(i):
    bubble = node(
        "Bubble",
        [rect((0, 112), (200, 72)), image("UI/Home/Pill", ORANGE, sliced=46, pixelsPerUnitMultiplier=1.5), {"type": "CanvasGroup"}],
        [node("Text", [rect((0, 2), (190, 64)), text(K("house.build"), 36, WHITE)])],
    )
    return node(
        f"Tip{i + 1}",
        [rect((-300 + 200 * i, 0), (160, 160)), image("UI/House/Tip", raycast=True), {"type": "Button"}],
        [
            node(
                "Ring",
                [rect((0, 4), (124, 124)), image("UI/House/Ring", GOLD, imageType="Filled", fillMethod="Radial360", fillOrigin=2, fillAmount=0.3)],
                [icon("Coin", "UI/Result/Coin", (0, 14), (56, 56))],
            ),
            node("Profit", [rect((0, -26), (120, 40)), text("0", 30, COIN_INK)]),
            icon("Ready", "UI/House/Alert", (58, 60), (48, 48)),
            bubble,
            # The time left while the house cools, in the ring in place of the coins.
            node("Countdown", [rect((0, 4), (120, 48)), text("04:00", 32, INK)], active=False),
        ],
    )


def top_bar():
    back = node(
        "backBtn",
        [top((96, -110), (132, 132), anchor=(0, 1)), image("UI/Home/Button", BLUE, raycast=True), {"type": "Button"}],
        [icon("Icon", "UI/Sign/Back", (0, 4), (80, 80))],
    )
    experience = node(
        "Experience",
        [top((-70, -110), (440, 96)), image("UI/Home/Pill", DARK, sliced=46, pixelsPerUnitMultiplier=1.5)],
        [
            node(
                "Badge",
                [rect((-168, 0), (104, 104)), image("UI/Shop/Star", GOLD)],
                [node("levelText", [rect((0, -4), (80, 50)), text("0", 38, [0.5, 0.28, 0.02, 1])])],
            ),
            node(
                "Bar",
                [rect((44, 0), (300, 40)), image("UI/Result/Bar", [0.25, 0.3, 0.45, 1])],
                [
                    node(
                        "experienceImg",
                        [stretch(), image("UI/Result/Bar", [0.56, 0.46, 1.0, 1], imageType="Filled", fillMethod="Horizontal", fillAmount=0.3)],
                    ),
                    node("experienceText", [stretch(), text("0/50", 28, WHITE)]),
                ],
            ),
        ],
    )
    coins = node(
        "CoinBox",
        [top((-196, -110), (320, 96), anchor=(1, 1)), image("UI/Home/Pill", DARK, sliced=46, pixelsPerUnitMultiplier=1.5)],
        [
            icon("Coin", "UI/Result/Coin", (-118, 0), (80, 80)),
            node("coinText", [rect((26, 0), (200, 80)), text("0", 44, WHITE)]),
        ],
    )
    return [back, experience, coins]


def hint():
    """A line under the top bar telling what to do."""
    return node("Hint", [top((0, -214), (900, 56))], [label("Text", K("house.hint"), 34, color=[1, 1, 1, 0.9])])


def house_page():
    templates = [
        node("star", [rect((0, 0), (64, 64)), image("UI/Shop/Star", GOLD)], active=False),
        node("coin", [rect((0, 0), (64, 64)), image("UI/Result/Coin")], active=False),
    ]
    tips = node("tipTrans", [stretch()], [house_tip(i) for i in range(4)])
    return page_root("HousePage", [tips, down_panel()] + top_bar() + [hint()] + templates)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, width, height, pixel in PICTURES:
        write_png(OUT / f"{name}.png", width, height, pixel)
    print(f"wrote {len(PICTURES)} pictures to {OUT}")
    icons = icon_pictures()
    for path, pixel in icons:
        path.parent.mkdir(parents=True, exist_ok=True)
        write_png(path, 128, 128, pixel)
    print(f"wrote {len(icons)} building pictures to {ICONS}")
    print(f"wrote {write_template('HousePage', house_page())}")


if __name__ == "__main__":
    main()
