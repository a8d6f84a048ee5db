#!/usr/bin/env python3
"""Makes the won and lost pages: their pictures (assets/UI/Result/*.png) and their layout
templates (assets/UI/WinPage.json, assets/UI/LosePage.json). The pictures share the in-level
page's drawing kit (signed distances, anti-aliased, white where the layout tints them) and its
button and badge pictures; plain Python, no packages.

  tools/make_result_pages.py

The templates hold what the two pages look up: node names, child order and the skin area's
starting place, (0, -354) below the page's centre band, which the won page restores on exit.
Every text a player reads is written as a key of the string tables (K("win.title"), the texts
themselves in assets/Text/<language>.json); numbers the pages fill in stay plain text.
"""

import json
import math
from pathlib import Path

from make_home_page_sprites import box, circle, cover, polygon, segment, white, write_png

ROOT = Path(__file__).resolve().parent.parent / "assets"
OUT = ROOT / "UI/Result"

# Colours, shared with the in-level page: orange restart, green sign-in, blue skip, gold hint.
ORANGE = [1.0, 0.6, 0.18, 1]
GREEN = [0.3, 0.78, 0.42, 1]
BLUE = [0.3, 0.58, 1.0, 1]
GOLD = [1.0, 0.78, 0.16, 1]
INK = [0.2, 0.24, 0.36, 1]
SOFT_INK = [0.45, 0.5, 0.62, 1]
WHITE = [1, 1, 1, 1]


# The pictures.
def card(x, y):
    """A rounded card: white face over a soft grey rim at the bottom (sliced, border 44)."""
    body = box(x, y, 64, 65, 62, 61, 40)
    face = box(x, y, 64, 62, 62, 58, 40)
    shade = 255 if face < 0 else 214
    return (shade, shade, shade, 255 * cover(body))


def pill(width, height):
    def draw(x, y):
        return white(box(x, y, width / 2, height / 2, width / 2 - 1, height / 2 - 1, height / 2 - 1))

    return draw


def ribbon(x, y):
    """A banner with folded tails: white face, grey folds, tinted by the layout."""
    face = box(x, y, 380, 84, 300, 70, 18)
    left = polygon(x, y, [(8, 62), (120, 62), (120, 178), (8, 178), (48, 120)])
    right = polygon(x, y, [(752, 62), (640, 62), (640, 178), (752, 178), (712, 120)])
    fold_l = polygon(x, y, [(80, 154), (120, 154), (120, 190)])
    fold_r = polygon(x, y, [(680, 154), (640, 154), (640, 190)])
    if face < 0:
        return (255, 255, 255, 255 * cover(face))
    tails = min(left, right)
    folds = min(fold_l, fold_r)
    if folds < 0.5:
        return (150, 150, 150, 255 * cover(folds))
    if tails < 0.5:
        return (205, 205, 205, 255 * cover(tails))
    return (255, 255, 255, 255 * cover(face))


def rays(x, y):
    """A sunburst: sixteen soft rays fading out from the centre."""
    dx, dy = x - 256, y - 256
    r = math.hypot(dx, dy)
    if r > 254:
        return (0, 0, 0, 0)
    angle = math.atan2(dy, dx)
    beam = 0.5 + 0.5 * math.cos(angle * 16)
    beam = max(0.0, (beam - 0.35) / 0.65)
    fade = max(0.0, 1.0 - r / 254) ** 1.2
    glow = max(0.0, 1.0 - r / 150) ** 2
    a = min(1.0, beam * fade * 0.9 + glow * 0.8)
    return (255, 236, 150, 255 * a)


def coin(x, y):
    """A gold coin with a raised rim and a star."""
    outer = circle(x, y, 48, 48, 44)
    inner = circle(x, y, 48, 48, 33)
    points = []
    for k in range(10):
        radius = 22 if k % 2 == 0 else 10
        a = math.radians(-90 + 36 * k)
        points.append((48 + radius * math.cos(a), 49 + radius * math.sin(a)))
    star = polygon(x, y, points)
    if outer > 0.5:
        return (0, 0, 0, 0)
    edge = circle(x, y, 48, 48, 40)
    if star < 0.5:
        t = cover(star)
        return (255 * t + 240 * (1 - t), 244 * t + 170 * (1 - t), 170 * t + 30 * (1 - t), 255)
    if inner < 0:
        shine = max(0.0, 1.0 - circle(x, y, 38, 36, 0) / 40)
        return (240 + 15 * shine, 170 + 40 * shine, 30 + 40 * shine, 255)
    if edge < 0:
        return (255, 206, 64, 255)
    return (214, 140, 20, 255 * cover(outer))


def tick(x, y):
    """A green disc with a white check: a finished task."""
    disc = circle(x, y, 48, 48, 44)
    mark = min(segment(x, y, 26, 50, 42, 66, 7), segment(x, y, 42, 66, 72, 34, 7))
    if mark < 0.5:
        t = cover(mark)
        return (255 * t + 76 * (1 - t), 255 * t + 199 * (1 - t), 255 * t + 107 * (1 - t), 255)
    return (76, 199, 107, 255 * cover(disc))


def stamp(x, y):
    """A hollow rounded frame with a double line, tinted red: the unlocked stamp."""
    outer = box(x, y, 120, 55, 116, 51, 22)
    inner = box(x, y, 120, 55, 104, 39, 14)
    line = box(x, y, 120, 55, 98, 33, 10)
    ring = max(outer, -inner)
    thin = max(line, -box(x, y, 120, 55, 94, 29, 8))
    return white(min(ring, thin))


def coin_pile(x, y):
    """Three stacked coins seen from the side, and one standing: everything is owned."""
    best = None
    for cx, cy in ((128, 196), (128, 170), (128, 144)):
        body = box(x, y, cx, cy, 92, 16, 16)
        top = math.hypot((x - cx) / 92, (y - (cy - 12)) / 22) - 1
        if top < 0:
            best = (255, 214, 72, 255)
        elif body < 0:
            stripe = 0.85 + 0.15 * math.cos((x - cx) / 6)
            best = (232 * stripe, 158 * stripe, 24 * stripe, 255)
    standing = coin((x - 128) * 96 / 120 + 48, (y - 76) * 96 / 120 + 48)
    if standing[3] > 0 and (best is None or standing[3] >= 255):
        return standing
    return best or (0, 0, 0, 0)


def arrow(x, y):
    """Two chevrons to the right: on to the next level."""
    a = polygon(x, y, [(14, 18), (44, 48), (14, 78), (30, 78), (60, 48), (30, 18)])
    b = polygon(x, y, [(40, 18), (70, 48), (40, 78), (56, 78), (86, 48), (56, 18)])
    return white(min(a, b))


def heart(x, y):
    """A heart: another chance."""
    lobes = min(circle(x, y, 33, 36, 20), circle(x, y, 63, 36, 20))
    point = polygon(x, y, [(14, 44), (82, 44), (48, 84)])
    return white(min(lobes, point))


def restart(x, y):
    """A circular arrow: play the level again."""
    angle = math.degrees(math.atan2(48 - y, x - 48)) % 360
    ring = abs(math.hypot(x - 48, y - 48) - 28) - 6
    if 60 < angle < 110:
        ring = max(ring, 6.0)
    head = polygon(x, y, [(54, 6), (80, 22), (52, 36)])
    return white(min(ring, head))


PICTURES = [
    ("Card", 128, 128, card),
    ("Ribbon", 760, 200, ribbon),
    # Drawn at half its 512 design size: the soft rays lose nothing when the layout scales them up.
    ("Rays", 256, 256, lambda x, y: rays(2 * x, 2 * y)),
    ("Coin", 96, 96, coin),
    ("Bar", 360, 44, pill(360, 44)),
    ("TaskBar", 210, 24, pill(210, 24)),
    ("Tick", 96, 96, tick),
    ("Stamp", 240, 110, stamp),
    ("CoinPile", 256, 256, coin_pile),
    ("Next", 96, 96, arrow),
    ("Heart", 96, 96, heart),
    ("Again", 96, 96, restart),
]


# Layout helpers: one node of a template.
def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    return {
        "type": "RectTransform",
        "anchorMin": list(anchor),
        "anchorMax": list(anchor_max or anchor),
        "pivot": list(pivot),
        "anchoredPosition": list(pos),
        "sizeDelta": list(size),
    }


def stretch():
    return rect(size=(0, 0), anchor=(0, 0), anchor_max=(1, 1))


def image(sprite=None, color=None, raycast=False, sliced=None, **extra):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    c["raycastTarget"] = raycast
    if sliced:
        c["imageType"] = "Sliced"
        c["border"] = [sliced] * 4
    c.update(extra)
    return c


class K(str):
    """A key of the string tables (assets/Text/<language>.json) in place of a text: the layout
    names what it says and the game shows it in the player's language. Placeholder values
    ("{0}") follow the key: K("sign.day", 3)."""

    def __new__(cls, key, *args):
        made = super().__new__(cls, key)
        made.args = [str(a) for a in args]
        return made


def text(value, size, color=WHITE, align="MiddleCenter", wrap=False):
    shown = {"key": str(value)} if isinstance(value, K) else {"text": value}
    if isinstance(value, K) and value.args:
        shown["args"] = value.args
    return {
        "type": "Text",
        **shown,
        "fontSize": size,
        "color": color,
        "alignment": align,
        "raycastTarget": False,
        "wrap": wrap,
    }


def node(name, components, children=(), active=True, rotation=None):
    n = {"name": name, "components": components}
    if not active:
        n["active"] = False
    if rotation is not None:
        n["transform"] = {"rotation": [0, 0, rotation]}
    if children:
        n["children"] = list(children)
    return n


def button(name, pos, size, color, children, active=True):
    return node(
        name,
        [rect(pos, size), image("UI/Home/Button", color, raycast=True, sliced=40), {"type": "Button"}],
        children,
        active,
    )


def label(name, value, size, pos=(0, 0), box_size=(0, 0), color=WHITE, align="MiddleCenter", stretch_x=True, wrap=False):
    if stretch_x:
        r = rect(pos, (box_size[0], box_size[1] or size + 20), anchor=(0, 0.5), anchor_max=(1, 0.5))
    else:
        r = rect(pos, box_size)
    return node(name, [r, text(value, size, color, align, wrap)])


def icon(name, sprite, pos, size, color=None):
    return node(name, [rect(pos, size), image(sprite, color)])


def pulse(button_node, value=0.06, seconds=0.6):
    """Makes an advert button breathe (the UIZoom effect) so the better choice catches the eye."""
    button_node["components"].append({"type": "UIZoom", "value": value, "time": seconds})
    return button_node


def video_badge():
    """The red play badge at a button's top-right corner: the button shows an advert."""
    return node("Video", [rect((-8, -8), (64, 64), anchor=(1, 1), pivot=(1, 1)), image("UI/Home/Video")])


def shade():
    """Dims the lot behind a page and keeps presses off it."""
    return node("Shade", [stretch(), image(color=[0.04, 0.07, 0.16, 0.7], raycast=True)])


def page_root(name, children):
    return node(name, [stretch(), {"type": "CanvasGroup"}, {"type": name}], children)


# The won page.
def task_row(index, y):
    return node(
        f"Row{index + 1}",
        [
            rect((0, y), (420, 140)),
            image("UI/Result/Card", [0.93, 0.95, 1.0, 1], sliced=44, pixelsPerUnitMultiplier=1.4),
        ],
        [
            # The reward, or the tick once the task is done; both sit at the row's right end.
            node(
                "Coin",
                [rect((-24, -30), (150, 56), anchor=(1, 0.5), pivot=(1, 0.5))],
                [
                    icon("Icon", "UI/Result/Coin", (-51, 0), (48, 48)),
                    label("Text", "+0", 34, (25, 0), (-54, 56), color=[0.86, 0.52, 0.05, 1], align="MiddleLeft"),
                ],
            ),
            node("Gou", [rect((-40, -28), (64, 64), anchor=(1, 0.5), pivot=(1, 0.5)), image("UI/Result/Tick")], (), False),
            label("TaskText", K("task.0", 0, 0), 32, (0, 32), (-24, 50), color=INK, align="MiddleLeft"),
            node(
                "PogressBack",
                [
                    rect((20, -30), (210, 24), anchor=(0, 0.5), pivot=(0, 0.5)),
                    image("UI/Result/TaskBar", [0.82, 0.85, 0.92, 1]),
                ],
            ),
            node(
                "Pogress",
                [
                    rect((20, -30), (210, 24), anchor=(0, 0.5), pivot=(0, 0.5)),
                    image("UI/Result/TaskBar", [0.3, 0.78, 0.42, 1], imageType="Filled", fillMethod="Horizontal",
                          fillAmount=0.0),
                ],
            ),
        ],
    )


def skin_area():
    return node(
        "skin",
        [rect((0, -354), (440, 620))],
        [
            node(
                "BG",
                [stretch(), image("UI/Result/Card", sliced=44)],
                [
                    label("Caption", K("win.themeProgress"), 44, (0, 262), color=INK),
                    node("BarBack", [rect((0, -186), (360, 44)), image("UI/Result/Bar", [0.85, 0.87, 0.93, 1])]),
                    node(
                        "skinProgress",
                        [
                            rect((0, -186), (360, 44)),
                            image("UI/Result/Bar", ORANGE, imageType="Filled", fillMethod="Horizontal", fillAmount=0.0),
                        ],
                        [label("skinProgressText", "0%", 44, (0, -62), color=INK)],
                    ),
                ],
            ),
            node("skin", [rect((0, 46), (300, 300)), image("Theme/2/2", preserveAspect=True)]),
            node(
                "BlackMask",
                [rect((0, 46), (330, 330)), image("UI/Result/Card", [0.16, 0.2, 0.34, 1], sliced=44)],
                [
                    node(
                        "Mask",
                        [rect((0, 0), (300, 300)), {"type": "RectMask"}],
                        [node("fullSkin", [rect((0, 0), (300, 300)), image("Theme/2/1", preserveAspect=True)])],
                    ),
                    node(
                        "IsLock",
                        [rect((66, -104), (220, 100)), image("UI/Result/Stamp", [0.9, 0.2, 0.2, 1])],
                        [label("Text", K("common.unlocked"), 44, color=[0.9, 0.2, 0.2, 1])],
                        active=False,
                        rotation=-14,
                    ),
                ],
                active=False,
            ),
            node(
                "coinBox",
                [stretch(), image("UI/Result/Card", sliced=44)],
                [
                    icon("Pile", "UI/Result/CoinPile", (0, 70), (300, 300)),
                    label("Caption", K("win.allThemes"), 44, (0, 262), color=INK),
                    label("Note", K("win.coinsAsUsual"), 38, (0, -170), color=SOFT_INK),
                ],
                active=False,
            ),
        ],
    )


def task_area():
    return node(
        "Task",
        [rect((228, -354), (440, 620)), image("UI/Result/Card", sliced=44)],
        [
            task_row(0, 150),
            task_row(1, 0),
            task_row(2, -150),
            # The level's own coins, under the rows.
            node(
                "Coin",
                [rect((0, -264), (400, 60))],
                [
                    label("Label", K("win.levelReward"), 36, (-110, 0), (-160, 60), color=SOFT_INK, align="MiddleRight"),
                    icon("Icon", "UI/Result/Coin", (40, 0), (50, 50)),
                    label("Text", "+0", 40, (132, 0), (-280, 60), color=[0.86, 0.52, 0.05, 1], align="MiddleLeft"),
                ],
            ),
            label("Title", K("win.dailyTasks"), 44, (0, 262), color=INK),
        ],
        active=False,
    )


def moves_row():
    """The moves of the win against the level's fewest ("7 / 5"), and the player's best for the
    level, or the badge of a new best in its place."""
    pale = [0.72, 0.78, 0.92, 1]
    return node(
        "Moves",
        [rect((0, 62), (560, 92)), image("UI/Home/Pill", [0.12, 0.2, 0.36, 0.85], sliced=46)],
        [
            node("Label", [rect((-196, 0), (120, 80)), text(K("win.moves"), 40, pale)]),
            node("movesText", [rect((-34, 0), (210, 84)), text("0 / 0", 54, WHITE)]),
            node("bestText", [rect((170, 0), (180, 80)), text(K("win.best", 0), 38, GOLD)], (), False),
            node(
                "newBest",
                [rect((170, 0), (172, 62)), image("UI/Home/Pill", ORANGE, sliced=46, pixelsPerUnitMultiplier=1.5)],
                [label("Text", K("win.newBest"), 36, (0, 2))],
                active=False,
            ),
        ],
    )


def win_page():
    content = node(
        "Content",
        [rect((0, 330), (1080, 1000))],
        [
            node("LogoGet", [rect((0, 330), (820, 820)), image("UI/Result/Rays")], (), False),
            node(
                "Title",
                [rect((0, 440), (760, 200)), image("UI/Result/Ribbon", GOLD)],
                [label("Text", K("win.title"), 84, (0, 16), color=[0.55, 0.3, 0.02, 1])],
            ),
            node(
                "CoinRow",
                [rect((0, 220), (380, 120)), image("UI/Home/Pill", [0.12, 0.2, 0.36, 0.85], sliced=46)],
                [
                    icon("Icon", "UI/Result/Coin", (-110, 0), (92, 92)),
                    node("Plus", [rect((-26, 0), (50, 100)), text("+", 72, GOLD)]),
                    node("coinText", [rect((80, 0), (160, 110)), text("0", 80, GOLD, "MiddleLeft")]),
                ],
            ),
            moves_row(),
            skin_area(),
            task_area(),
        ],
    )
    actions = node(
        "Actions",
        [rect((0, -580), (1080, 400))],
        [
            button(
                "getSkinBtn",
                (0, 90),
                (560, 170),
                GREEN,
                [label("Label", K("win.getTheme"), 60, (0, 6)), video_badge()],
                active=False,
            ),
            node(
                "giveUpBtn",
                [rect((0, -90), (320, 100)), image(color=[1, 1, 1, 0.001], raycast=True), {"type": "Button"}],
                [label("Label", K("win.giveUp"), 48, color=[0.85, 0.88, 0.95, 1])],
                active=False,
            ),
            pulse(button(
                "adButton",
                (0, 90),
                (600, 170),
                GREEN,
                [
                    # Child 0: ten times the level's coins.
                    node("Text", [rect((172, 6), (160, 120)), text("0", 64, WHITE, "MiddleLeft")]),
                    label("Label", K("common.claim10x"), 56, (-130, 6), (-360, 120), align="MiddleRight"),
                    icon("Icon", "UI/Result/Coin", (40, 6), (76, 76)),
                    video_badge(),
                ],
                active=False,
            )),
            button(
                "closeBtn",
                (0, -96),
                (440, 140),
                BLUE,
                [label("Label", K("win.next"), 56, (-30, 4)), icon("Icon", "UI/Result/Next", (130, 4), (72, 72))],
                active=False,
            ),
        ],
    )
    # The cover over everything while the skin area slides: presses wait for the tasks.
    mask = node("mask", [stretch(), image(color=[0, 0, 0, 0.001], raycast=True)], (), False)
    return page_root("WinPage", [shade(), content, actions, mask])


# The lost page.
def lose_page():
    card_children = [
        label("Title", K("lose.reason"), 64, (0, 250), color=INK),
        icon("Face", "Img/Bad/2", (0, 60), (200, 200)),
        label("Hint", K("lose.offer"), 40, (0, -130), color=SOFT_INK),
        label("Note", K("lose.note"), 34, (0, -190), color=SOFT_INK),
    ]
    return page_root(
        "LosePage",
        [
            shade(),
            node(
                "Title",
                [rect((0, 640), (760, 200)), image("UI/Result/Ribbon", [0.62, 0.66, 0.78, 1])],
                [label("Text", K("lose.title"), 84, (0, 16), color=[0.2, 0.24, 0.36, 1])],
            ),
            node("Card", [rect((0, 150), (720, 640)), image("UI/Result/Card", sliced=44)], card_children),
            pulse(button(
                "resurrectionBtn",
                (0, -330),
                (600, 170),
                GREEN,
                [
                    icon("Icon", "UI/Result/Heart", (-170, 6), (84, 84)),
                    label("Label", K("lose.revive"), 60, (40, 6)),
                    video_badge(),
                ],
            )),
            button(
                "againBtn",
                (0, -530),
                (480, 140),
                ORANGE,
                [icon("Icon", "UI/Result/Again", (-130, 4), (76, 76)), label("Label", K("lose.restart"), 54, (40, 4))],
            ),
        ],
    )


def write_template(name, tree):
    path = ROOT / "UI" / f"{name}.json"
    path.write_text(json.dumps(tree, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")
    return path


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, width, height, pixel in PICTURES:
        write_png(OUT / f"{name}.png", width, height, pixel)
    print(f"wrote {len(PICTURES)} pictures to {OUT}")
    for name, tree in (("WinPage", win_page()), ("LosePage", lose_page())):
        print(f"wrote {write_template(name, tree)}")


if __name__ == "__main__":
    main()
