#!/usr/bin/env python3
"""Makes the sign-in calendar and its reward panel: their pictures (assets/UI/Sign/*.png) and
their layout templates (assets/UI/SignPage.json, assets/UI/SignPanel.json). Drawn with the
in-level page's kit and laid out with the won page's node helpers; plain Python, no packages.

  tools/make_sign_page.py

The templates hold what the two pages look up: node names, the seven day cells in day order with
their first three children (claimed mark, claim button, waiting mark), the switches' "on" mark as
their child 0, and the drawer's rest place (anchored y 698, behind the settings button), which the
page's slides start from.
"""

import json
import math
from pathlib import Path

from make_home_page_sprites import box, button as raised, circle, cover, polygon, ring_arc, segment, white, write_png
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
    button,
    coin,
    icon,
    image,
    label,
    node,
    page_root,
    rect,
    shade,
    stretch,
    text,
    video_badge,
)

ROOT = Path(__file__).resolve().parent.parent / "assets"
OUT = ROOT / "UI/Sign"

COIN_INK = [0.86, 0.52, 0.05, 1]
GOT_INK = [0.18, 0.55, 0.3, 1]
DRAWER_X = 470
DRAWER_REST_Y = 698


# The pictures.
def scaled(pixel, size, native=96):
    """pixel drawn for native x native, stretched to size x size."""
    return lambda x, y: pixel(x * native / size, y * native / size)


def over(top, bottom):
    """Alpha-composites two (r, g, b, a) pixels."""
    ta = top[3] / 255
    ba = bottom[3] / 255
    a = ta + ba * (1 - ta)
    if a <= 0:
        return (0, 0, 0, 0)
    return tuple((top[i] * ta + bottom[i] * ba * (1 - ta)) / a for i in range(3)) + (255 * a,)


def coins_one(x, y):
    return scaled(coin, 180)(x - 10, y - 10)


def coins_three(x, y):
    """Three coins: two behind, one in front."""
    back_l = scaled(coin, 120)(x - 18, y - 30)
    back_r = scaled(coin, 120)(x - 82, y - 30)
    front = scaled(coin, 140)(x - 40, y - 66)
    return over(front, over(back_r, back_l))


def coin_bag(x, y):
    """A sack of coins tied at the neck, with coins spilling at its foot."""
    sack = min(circle(x, y, 110, 138, 72), polygon(x, y, [(70, 70), (150, 70), (170, 120), (50, 120)]))
    neck = box(x, y, 110, 66, 34, 10, 8)
    knot = min(circle(x, y, 92, 44, 16), circle(x, y, 128, 44, 16))
    if neck < 0.5:
        return (200, 60, 50, 255 * cover(neck))
    if knot < 0.5 and sack > 0:
        return (226, 150, 70, 255 * cover(knot))
    if sack < 0.5:
        mark = abs(circle(x, y, 110, 146, 26)) - 6
        if mark < 0:
            return (255, 214, 72, 255)
        shine = max(0.0, 1.0 - circle(x, y, 84, 116, 0) / 70)
        return (196 + 40 * shine, 132 + 40 * shine, 64 + 30 * shine, 255 * cover(sack))
    left = scaled(coin, 64)(x - 8, y - 150)
    right = scaled(coin, 64)(x - 152, y - 152)
    return over(right, left)


def gift(x, y):
    """A wrapped gift box with a bow: the seventh day's car."""
    lid = box(x, y, 100, 78, 84, 20, 6)
    body = box(x, y, 100, 140, 72, 46, 6)
    ribbon_v = box(x, y, 100, 120, 14, 66)
    bow = min(circle(x, y, 76, 46, 18), circle(x, y, 124, 46, 18))
    hole = min(circle(x, y, 76, 46, 8), circle(x, y, 124, 46, 8))
    if max(bow, -hole) < 0.5:
        return (255, 206, 64, 255 * cover(max(bow, -hole)))
    if ribbon_v < 0.5 and min(lid, body) < 0:
        return (255, 206, 64, 255)
    if lid < 0.5:
        return (236, 84, 96, 255 * cover(lid))
    if body < 0.5:
        return (214, 60, 78, 255 * cover(body))
    return (0, 0, 0, 0)


def gear(x, y):
    angle = math.atan2(y - 48, x - 48)
    r = math.hypot(x - 48, y - 48)
    teeth = 30 + 8 * max(0.0, min(1.0, 2.2 * math.cos(angle * 8)))
    outer = r - teeth
    hole = circle(x, y, 48, 48, 12)
    return white(max(outer, -hole))


def back_arrow(x, y):
    head = polygon(x, y, [(14, 48), (46, 18), (46, 36), (82, 36), (82, 60), (46, 60), (46, 78)])
    return white(head)


def close(x, y):
    return white(min(segment(x, y, 20, 20, 76, 76, 8), segment(x, y, 76, 20, 20, 76, 8)))


def clock(x, y):
    ring = abs(circle(x, y, 48, 48, 32)) - 6
    hands = min(segment(x, y, 48, 48, 48, 28, 5), segment(x, y, 48, 48, 64, 56, 5))
    return white(min(ring, hands))


def speaker(x, y, on):
    body = polygon(x, y, [(30, 52), (46, 52), (66, 34), (66, 94), (46, 76), (30, 76)])
    if on:
        waves = min(ring_arc(x, y, 66, 64, 16, 7, -45, 45), ring_arc(x, y, 66, 64, 30, 7, -45, 45))
        return min(body, waves)
    slash = segment(x, y, 28, 32, 100, 98, 5)
    return min(body, slash)


def phone(x, y, on):
    case = max(box(x, y, 64, 64, 20, 34, 7), -box(x, y, 64, 60, 13, 24, 2))
    if on:
        buzz = min(segment(x, y, 30, 46, 30, 82, 4), segment(x, y, 98, 46, 98, 82, 4),
                   segment(x, y, 18, 54, 18, 74, 4), segment(x, y, 110, 54, 110, 74, 4))
        return min(case, buzz)
    return min(case, segment(x, y, 28, 28, 100, 100, 5))


def switch_face(symbol, on):
    """A raised round switch with its symbol: green and sounding when on, grey and struck through
    when off. The whole picture is one face, so the "on" face covers the "off" one exactly."""
    tint = (76, 199, 107) if on else (150, 156, 172)

    def draw(x, y):
        shade_v, _, _, a = raised(x, y)
        if a <= 0:
            return (0, 0, 0, 0)
        k = shade_v / 255
        base = (tint[0] * k, tint[1] * k, tint[2] * k, a)
        mark = symbol(x, y, on)
        t = cover(mark)
        return tuple(base[i] * (1 - t) + 255 * t for i in range(3)) + (a,)

    return draw


PICTURES = [
    ("Coins1", 200, 200, coins_one),
    ("Coins2", 200, 200, coins_three),
    ("Coins3", 220, 220, coin_bag),
    ("Gift", 200, 200, gift),
    ("Gear", 96, 96, gear),
    ("Back", 96, 96, back_arrow),
    ("Close", 96, 96, close),
    ("Clock", 96, 96, clock),
    ("SoundOn", 128, 128, switch_face(speaker, True)),
    ("SoundOff", 128, 128, switch_face(speaker, False)),
    ("ShockOn", 128, 128, switch_face(phone, True)),
    ("ShockOff", 128, 128, switch_face(phone, False)),
]


# The calendar.
def state_children(foot):
    """Children 0..2 of a day cell: claimed, claim button, waiting; their marks sit at foot."""
    fx, fy = foot
    got = node(
        "Got",
        [stretch(), image("UI/Result/Card", [0.84, 0.95, 0.87, 1], sliced=44)],
        [
            icon("Tick", "UI/Result/Tick", (fx - 62, fy), (56, 56)),
            label("Label", K("sign.claimed"), 34, (fx + 30, fy), (120, 56), color=GOT_INK, stretch_x=False),
        ],
        active=False,
    )
    claim = node(
        "GetBtn",
        [stretch(), image("UI/Result/Card", [1.0, 0.88, 0.5, 1], raycast=True, sliced=44), {"type": "Button"}],
        [
            node(
                "Pill",
                [rect((fx, fy), (190, 64)), image("UI/Home/Pill", GREEN, sliced=46, pixelsPerUnitMultiplier=1.5)],
                [label("Label", K("sign.claim"), 36, (0, 2))],
            )
        ],
        active=False,
    )
    wait = node(
        "Wait",
        [rect((fx, fy), (200, 60))],
        [
            icon("Icon", "UI/Sign/Clock", (-58, 0), (44, 44), color=SOFT_INK),
            label("Label", K("sign.waiting"), 32, (26, 0), (110, 56), color=SOFT_INK, stretch_x=False),
        ],
    )
    return [got, claim, wait]


def day_cell(day, pos):
    return node(
        f"Day{day}",
        [rect(pos, (264, 330)), image("UI/Result/Card", sliced=44)],
        state_children((0, -124))
        + [
            label("Day", K("sign.day", day), 38, (0, 124), color=INK),
            # Filled from the scene's sign-in rewards by the page.
            node("Reward", [rect((0, 22), (130, 130)), image("UI/Sign/Coins1", preserveAspect=True)]),
            label("Amount", "×0", 38, (0, -60), color=COIN_INK),
        ],
    )


def seventh_cell(pos):
    return node(
        "Day7",
        [rect(pos, (840, 300)), image("UI/Result/Card", sliced=44)],
        state_children((60, -96))
        + [
            label("Day", K("sign.day", 7), 44, (60, 100), (360, 60), color=INK, stretch_x=False),
            icon("Gift", "UI/Sign/Gift", (-260, 0), (210, 210)),
            label("Prize", K("sign.randomCar"), 56, (60, 30), (420, 76), color=COIN_INK, stretch_x=False),
            label("Note", K("sign.newRound"), 30, (60, -32), (420, 50), color=SOFT_INK, stretch_x=False),
        ],
    )


def sign_cells():
    cells = [day_cell(d + 1, (-288 + 288 * (d % 3), 335 if d < 3 else -20)) for d in range(6)]
    cells.append(seventh_cell((0, -360)))
    return node("signBtns", [rect((0, 0), (840, 1020))], cells)


def round_button(name, pos, size, sprite, icon_sprite=None, color=None, children=()):
    kids = list(children)
    if icon_sprite:
        kids.append(icon("Icon", icon_sprite, (0, 4), (size[0] * 0.62, size[1] * 0.62)))
    return node(name, [rect(pos, size), image(sprite, color, raycast=True), {"type": "Button"}], kids)


def switch(name, sprite_off, sprite_on):
    # Child 0 is the "on" face, covering the button's own "off" face.
    return round_button(
        name,
        (DRAWER_X, DRAWER_REST_Y),
        (96, 96),
        sprite_off,
        children=[node("On", [stretch(), image(sprite_on)])],
    )


def language_switch():
    # It names the language it switches to, in that language, so a player who cannot read the
    # page still finds it.
    return round_button(
        "langBtn",
        (DRAWER_X, DRAWER_REST_Y),
        (96, 96),
        "UI/Home/Button",
        color=[0.3, 0.52, 0.92, 1],
        children=[label("Label", K("settings.language"), 30, (0, 2))],
    )


def sign_page():
    board = node("Board", [rect((0, -20), (940, 1180)), image("UI/Result/Card", [0.95, 0.96, 1.0, 1], sliced=44)])
    title = node(
        "Title",
        [rect((0, 622), (700, 184)), image("UI/Result/Ribbon", GOLD)],
        [label("Text", K("sign.title"), 80, (0, 14), color=[0.55, 0.3, 0.02, 1])],
    )
    actions = [
        button(
            "houseBtn",
            (-225, -720),
            (420, 140),
            ORANGE,
            [icon("Icon", "UI/Home/House", (-110, 4), (76, 76)), label("Label", K("common.house"), 54, (40, 4))],
        ),
        button(
            "homePageBtn",
            (225, -720),
            (420, 140),
            BLUE,
            [icon("Icon", "UI/Sign/Back", (-110, 4), (72, 72)), label("Label", K("common.back"), 54, (40, 4))],
        ),
    ]
    # The switches rest behind the settings button, which is drawn after them.
    drawer = [
        switch("soundBtn", "UI/Sign/SoundOff", "UI/Sign/SoundOn"),
        switch("shockBtn", "UI/Sign/ShockOff", "UI/Sign/ShockOn"),
        language_switch(),
        round_button(
            "settingBtn", (DRAWER_X, DRAWER_REST_Y), (112, 112), "UI/Home/Button", "UI/Sign/Gear", [0.36, 0.44, 0.64, 1]
        ),
    ]
    return page_root("SignPage", [shade(), board, title, sign_cells()] + actions + drawer)


# The reward panel.
def sign_panel():
    card = node(
        "Card",
        [rect((0, 60), (720, 760)), image("UI/Result/Card", sliced=44)],
        [
            node("Rays", [rect((0, 40), (460, 460)), image("UI/Result/Rays")]),
            # Sized to its picture by the panel.
            node("coinImg", [rect((0, 40), (200, 200)), image("UI/Sign/Coins1")]),
            node("coinNum", [rect((0, -220), (400, 100)), text("0", 84, COIN_INK)]),
            label("Caption", K("common.coins"), 36, (0, -290), color=SOFT_INK),
            round_button("signPageBtn", (300, 300), (96, 96), "UI/Home/Button", "UI/Sign/Close", [0.62, 0.66, 0.78, 1]),
        ],
    )
    title = node(
        "Title",
        [rect((0, 506), (600, 158)), image("UI/Result/Ribbon", GOLD)],
        [node("dayText", [rect((0, 12), (400, 100)), text(K("sign.day", 1), 72, [0.55, 0.3, 0.02, 1])])],
    )
    actions = [
        button(
            "adGetBtn",
            (0, -430),
            (560, 170),
            GREEN,
            [label("Label", K("common.claim10x"), 60, (0, 6)), video_badge()],
        ),
        node(
            "getBtn",
            [rect((0, -590), (360, 100)), image(color=[1, 1, 1, 0.001], raycast=True), {"type": "Button"}],
            [label("Label", K("sign.claimOnly"), 46, color=[0.85, 0.88, 0.95, 1])],
        ),
    ]
    return page_root("SignPanle", [shade(), card, title] + actions)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, width, height, pixel in PICTURES:
        write_png(OUT / f"{name}.png", width, height, pixel)
    print(f"wrote {len(PICTURES)} pictures to {OUT}")
    for name, tree in (("SignPage", sign_page()), ("SignPanel", sign_panel())):
        print(f"wrote {write_template(name, tree)}")


if __name__ == "__main__":
    main()
