#!/usr/bin/env python3
"""Makes the shop page: its pictures (assets/UI/Shop/*.png) and its layout template
(assets/UI/ShopPage.json). The pictures use the in-level page's drawing kit and the template the
won page's layout helpers; plain Python, no packages.

  tools/make_shop_page.py

The template holds what the page looks up: node names, the cards' child order (0 selected mark,
1 owned mark, 2 the select button with the picture, 3 the not-owned cover, 4 on car cards the
flicker frame) and the two pages of the "Scroll View". The page sits low on the screen: the top
of the lot stays in view above it, so a chosen skin or theme shows on the lot at once.
"""

import math
from pathlib import Path

from make_home_page_sprites import box, circle, cover, polygon, segment, white, write_png
from make_result_pages import (
    K,
    BLUE,
    GOLD,
    GREEN,
    INK,
    ORANGE,
    SOFT_INK,
    WHITE,
    button,
    icon,
    label,
    node,
    rect,
    image,
    text,
    video_badge,
    write_template,
)

ROOT = Path(__file__).resolve().parent.parent / "assets"
OUT = ROOT / "UI/Shop"

PURPLE = [0.62, 0.42, 0.95, 1]
COVER = [0.13, 0.16, 0.28, 0.78]
PRICE = [1.0, 0.93, 0.6, 1]

# The advert cards: cars 9 and 11, themes 6 and 8 (numbers are child indices).
AD_CARS = (9, 11)
AD_THEMES = (6, 8)
CAR_COUNT = 12
THEME_COUNT = 9


# The pictures.
def frame(x, y):
    """A rounded ring (sliced, border 40): the selected mark, tinted by the layout."""
    outer = box(x, y, 64, 64, 62, 62, 40)
    inner = box(x, y, 64, 64, 53, 53, 32)
    return white(max(outer, -inner))


def glow(x, y):
    """A thick ring with a soft halo outside (sliced, border 56): the flicker's light."""
    outer = box(x, y, 80, 80, 66, 66, 44)
    inner = box(x, y, 80, 80, 54, 54, 34)
    ring = max(outer, -inner)
    if ring < 0.5:
        return (255, 214, 64, 255 * cover(ring))
    if inner < 0:
        return (0, 0, 0, 0)
    halo = max(0.0, 1.0 - outer / 14) ** 2
    return (255, 236, 150, 200 * halo)


def lock(x, y):
    """A padlock with a keyhole."""
    shackle = max(abs(math.hypot(x - 48, y - 40) - 18) - 6, y - 44)
    legs = min(box(x, y, 30, 48, 6, 8), box(x, y, 66, 48, 6, 8))
    body = box(x, y, 48, 64, 30, 22, 6)
    hole = min(circle(x, y, 48, 60, 6), box(x, y, 48, 70, 3, 8, 2))
    return white(min(min(shackle, legs), max(body, -hole)))


def back(x, y):
    """An arrow to the left: back to the lot."""
    head = polygon(x, y, [(12, 48), (44, 18), (44, 36), (84, 36), (84, 60), (44, 60), (44, 78)])
    return white(head)


def ticket(x, y):
    """A ticket with notched sides and a dashed tear line: a redemption code."""
    body = box(x, y, 48, 48, 40, 26, 6)
    notches = min(circle(x, y, 8, 48, 9), circle(x, y, 88, 48, 9))
    tear = box(x, y, 62, 48, 2.5, 18)
    if tear < 0 and int(y // 7) % 2 == 0:
        tear = 1.0
    return white(max(body, -notches, -tear))


def dice(x, y):
    """A die showing five: chance decides the car."""
    body = box(x, y, 48, 48, 38, 38, 10)
    pips = min(
        circle(x, y, 30, 30, 7),
        circle(x, y, 66, 30, 7),
        circle(x, y, 48, 48, 7),
        circle(x, y, 30, 66, 7),
        circle(x, y, 66, 66, 7),
    )
    return white(max(body, -pips))


def dot(x, y):
    return white(circle(x, y, 24, 24, 21))


def star(x, y):
    """A five-pointed star: the selected card's badge."""
    points = []
    for k in range(10):
        radius = 30 if k % 2 == 0 else 13
        a = math.radians(-90 + 36 * k)
        points.append((32 + radius * math.cos(a), 35 + radius * math.sin(a)))
    return white(polygon(x, y, points))


def check(x, y):
    """A check mark: an owned card."""
    return white(min(segment(x, y, 14, 34, 26, 46, 6), segment(x, y, 26, 46, 50, 20, 6)))


PICTURES = [
    ("Frame", 128, 128, frame),
    ("Glow", 160, 160, glow),
    ("Lock", 96, 96, lock),
    ("Back", 96, 96, back),
    ("Ticket", 96, 96, ticket),
    ("Dice", 96, 96, dice),
    ("Dot", 48, 48, dot),
    ("Star", 64, 64, star),
    ("Check", 64, 64, check),
]


# The layout, in canvas units of the 1080-wide reference canvas.
def bottom(pos, size):
    """A rect anchored to the bottom edge's middle: the page rises from the bottom."""
    return rect(pos, size, anchor=(0.5, 0))


def top(pos, size):
    return rect(pos, size, anchor=(0.5, 1))


def fill(inset=0):
    return rect(size=(-2 * inset, -2 * inset), anchor=(0, 0), anchor_max=(1, 1))


CARD_FACE = [1.0, 1.0, 1.0, 1]


def card(name, pos, size, picture, picture_size, advert, lock_text, flicker):
    """One card. Child order is what the page addresses: 0 selected, 1 owned, 2 select button,
    3 not-owned cover (the advert button on advert cards), 4 the flicker's light (car cards)."""
    w, h = size
    strip_y = -h / 2 + 30
    cover_children = [
        icon("Icon", "UI/Shop/Lock", (0, 22), (84, 84), [1, 1, 1, 0.9]),
        label("Text", lock_text, 30, (0, strip_y - 2), (-16, 44), color=[1, 1, 1, 0.92]),
    ]
    cover_components = [fill(), image("UI/Result/Card", COVER, raycast=True, sliced=44, pixelsPerUnitMultiplier=1.4)]
    if advert:
        # The whole cover is the advert button: a press anywhere on the card asks for the video.
        cover_components.append({"type": "Button"})
        cover_children = [
            icon("Icon", "UI/Home/Video", (0, 22), (96, 96)),
            label("Text", lock_text, 30, (0, strip_y - 2), (-16, 44), color=[1, 1, 1, 0.95]),
        ]
    children = [
        node(
            "Select",
            [fill()],
            [
                node("Frame", [rect(size=(12, 12), anchor=(0, 0), anchor_max=(1, 1)), image("UI/Shop/Frame", GREEN, sliced=40)]),
                node("Badge", [rect((-14, -14), (56, 56), anchor=(1, 1), pivot=(1, 1)), image("UI/Shop/Star", GOLD)]),
                label("Text", K("shop.inUse"), 30, (0, strip_y), (-16, 44), color=[0.16, 0.6, 0.28, 1]),
            ],
            active=False,
        ),
        node(
            "Own",
            [fill()],
            [
                node("Badge", [rect((-16, -16), (48, 48), anchor=(1, 1), pivot=(1, 1)), image("UI/Shop/Check", GREEN)]),
                label("Text", K("shop.owned"), 30, (0, strip_y), (-16, 44), color=SOFT_INK),
            ],
            active=False,
        ),
        node(
            "Btn",
            [fill(), image(color=[1, 1, 1, 0.001], raycast=True), {"type": "Button"}],
            [icon("Icon", picture, (0, 18), picture_size)],
        ),
        node("Lock", cover_components, cover_children),
    ]
    if flicker:
        children.append(
            node("Light", [rect(size=(36, 36), anchor=(0, 0), anchor_max=(1, 1)), image("UI/Shop/Glow", sliced=56)], (), False)
        )
    return node(
        name,
        [rect(pos, size), image("UI/Result/Card", CARD_FACE, sliced=44, pixelsPerUnitMultiplier=1.4)],
        children,
    )


def grid(count, columns, size, gap):
    """Centres of count cells, row by row from the top, around (0, 0)."""
    rows = (count + columns - 1) // columns
    w, h = size
    out = []
    for i in range(count):
        col, row = i % columns, i // columns
        x = (col - (columns - 1) / 2) * (w + gap)
        y = ((rows - 1) / 2 - row) * (h + gap)
        out.append((x, y))
    return out


CAR_CARD = (232, 232)
THEME_CARD = (300, 232)
# The scroll view reaches down behind the buy buttons: on the theme page, where they are hidden,
# a note takes their place.
VIEW = (1040, 1000)
GRID_Y = 120


def car_page():
    cards = [
        card(
            f"Car{i}",
            pos,
            CAR_CARD,
            f"CarImage/{i}",
            (176, 176),
            i in AD_CARS,
            K("shop.video") if i in AD_CARS else K("shop.random"),
            True,
        )
        for i, pos in enumerate(grid(CAR_COUNT, 4, CAR_CARD, 20))
    ]
    return node(
        "CarPage",
        [rect((0, 0), VIEW, anchor=(0, 0.5), pivot=(0, 0.5))],
        [node("carsParent", [rect((0, GRID_Y), (4 * 232 + 3 * 20, 3 * 232 + 2 * 20))], cards)],
    )


def theme_page():
    cards = [
        card(
            f"Theme{i}",
            pos,
            THEME_CARD,
            f"Theme/{i + 1}/1",
            (180, 180),
            i in AD_THEMES,
            K("shop.video") if i in AD_THEMES else K("shop.fromLevels"),
            False,
        )
        for i, pos in enumerate(grid(THEME_COUNT, 3, THEME_CARD, 24))
    ]
    return node(
        "ThemePage",
        [rect((VIEW[0], 0), VIEW, anchor=(0, 0.5), pivot=(0, 0.5))],
        [
            node("themeParent", [rect((0, GRID_Y), (3 * 300 + 2 * 24, 3 * 232 + 2 * 24))], cards),
            label("Note", K("shop.themesNote"), 38, (0, -404), (-80, 60), color=SOFT_INK),
        ],
    )


def scroll_view():
    content = node(
        "Content",
        [rect((0, 0), (2 * VIEW[0], VIEW[1]), anchor=(0, 0.5), pivot=(0, 0.5))],
        [car_page(), theme_page()],
    )
    return node(
        "Scroll View",
        [
            bottom((0, 540), VIEW),
            # Nearly clear, so a drag that starts between the cards still moves the pages.
            image(color=[1, 1, 1, 0.001], raycast=True),
            {"type": "RectMask"},
            {
                "type": "ScrollRect",
                "content": "Content",
                "horizontal": True,
                "vertical": False,
                "movementType": "Clamped",
                "inertia": False,
            },
            {"type": "ScrollViewTool"},
        ],
        [content],
    )


def dots():
    def one(name, x, on):
        return node(
            name,
            [rect((x, 0), (34, 34)), image("UI/Shop/Dot", [0.72, 0.76, 0.86, 1]), {"type": "Toggle", "graphic": "On", "isOn": on}],
            [node("On", [fill(), image("UI/Shop/Dot", ORANGE)])],
        )

    return node("dotToggles", [bottom((0, 254), (120, 40))], [one("Dot0", -28, True), one("Dot1", 28, False)])


# The in-level page's top row, which the header lies over: its restart and sign-in buttons
# (170 x 170, 40 in from the sides, 60 down) and the level title between them (440 x 140, 80 down).
HOME_ROW_Y = -145
HOME_BUTTON_X = 540 - 40 - 85


def header():
    """The page's own top row over the in-level one: an opaque bar with the back button, the coin
    box and the code button standing where the restart button, the level title and the sign-in
    button are, so nothing of the row beneath shows through or around them."""
    coin_box = node(
        "CoinBox",
        [top((0, HOME_ROW_Y), (400, 112)), image("UI/Home/Pill", [0.2, 0.3, 0.5, 1], sliced=46)],
        [
            icon("Icon", "UI/Result/Coin", (-136, 0), (84, 84)),
            node("coinText", [rect((30, 0), (260, 96)), text("0", 60, GOLD, "MiddleCenter")]),
        ],
    )
    home = node(
        "homeBtn",
        [
            top((-HOME_BUTTON_X, HOME_ROW_Y), (170, 170)),
            image("UI/Home/Button", BLUE, raycast=True, sliced=40),
            {"type": "Button"},
        ],
        [icon("Icon", "UI/Shop/Back", (0, 14), (80, 80)), label("Label", K("common.back"), 32, (0, -50), color=WHITE)],
    )
    code = node(
        "codeBtn",
        [
            top((HOME_BUTTON_X, HOME_ROW_Y), (170, 170)),
            image("UI/Home/Button", PURPLE, raycast=True, sliced=40),
            {"type": "Button"},
        ],
        [icon("Icon", "UI/Shop/Ticket", (0, 14), (84, 84)), label("Label", K("common.codes"), 32, (0, -50), color=WHITE)],
    )
    # Opaque and deeper than the row beneath (which ends 230 down): the level title and the two
    # buttons stay wholly hidden while the shop is open.
    bar = node(
        "TopBar",
        [
            rect((0, 0), (0, 262), anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1)),
            image(color=[0.12, 0.2, 0.36, 1], raycast=True),
        ],
    )
    return [bar, home, coin_box, code]


def buy_buttons():
    buy = node(
        "buyBtn",
        [bottom((-262, 136), (480, 156)), image("UI/Home/Button", ORANGE, raycast=True, sliced=40), {"type": "Button"}],
        [
            icon("Icon", "UI/Shop/Dice", (-168, 4), (92, 92)),
            label("Label", K("shop.unlockRandom"), 44, (44, 30), (-120, 56)),
            node(
                "PriceRow",
                [rect((44, -30), (300, 56))],
                [
                    icon("Coin", "UI/Result/Coin", (-58, 0), (46, 46)),
                    node("Price", [rect((28, 0), (120, 56)), text("500", 42, PRICE, "MiddleLeft")]),
                ],
            ),
        ],
    )
    ad = node(
        "ADBtn",
        [bottom((262, 136), (480, 156)), image("UI/Home/Button", GREEN, raycast=True, sliced=40), {"type": "Button"}],
        [
            icon("Icon", "UI/Result/Coin", (-164, 4), (92, 92)),
            label("Label", K("shop.freeCoins"), 44, (40, 30), (-120, 56)),
            label("Amount", "+250", 42, (40, -30), (-120, 56), color=PRICE),
            video_badge(),
        ],
    )
    return [buy, ad]


def shop_page():
    sheet = node(
        "Sheet",
        [bottom((0, 610), (1060, 1180)), image("UI/Result/Card", [0.93, 0.95, 1.0, 1], sliced=44)],
    )
    ribbon = node("TitleRibbon", [bottom((0, 1196), (560, 148)), image("UI/Result/Ribbon", ORANGE)])
    # The page's direct child "Title": its own text shows the page shown, K("shop.skins") or K("shop.themes").
    title = node("Title", [bottom((0, 1208), (300, 80)), text(K("shop.skins"), 60, WHITE)])
    shade = node("Shade", [fill(), image(color=[0.04, 0.07, 0.16, 0.4], raycast=True)])
    # Covers everything while the random unlock runs: no press reaches the page.
    mask = node("mask", [fill(), image(color=[0, 0, 0, 0.001], raycast=True)], (), False)
    children = [shade, sheet, ribbon, title, scroll_view(), dots(), *buy_buttons(), *header(), mask]
    return node("ShopPage", [fill(), {"type": "CanvasGroup"}, {"type": "ShopPage"}], children)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, width, height, pixel in PICTURES:
        write_png(OUT / f"{name}.png", width, height, pixel)
    print(f"wrote {len(PICTURES)} pictures to {OUT}")
    print(f"wrote {write_template('ShopPage', shop_page())}")


if __name__ == "__main__":
    main()
