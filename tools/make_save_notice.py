#!/usr/bin/env python3
"""Makes the notice a failed save shows (assets/UI/SaveNotice.json): the back key's hint pill,
high on the screen, with one line of text. Plain Python, no packages.

  tools/make_save_notice.py

The game manager clones the template (saved inactive) under the canvas the first time a save
fails, shows it over every panel for a few seconds, and again only after a save has worked.
"""

from make_result_pages import K, image, label, node, rect, write_template


def save_notice():
    # Under the top bar of the pages, clear of the back key's hint low on the screen; it takes no
    # presses, so the game goes on under it.
    return node(
        "SaveNotice",
        [rect((0, -300), (760, 120), anchor=(0.5, 1)), image("UI/Home/Pill", [0.1, 0.12, 0.2, 0.85], sliced=44)],
        [label("Text", K("save.failed"), 44, (0, 0))],
        active=False,
    )


def main():
    print(f"wrote {write_template('SaveNotice', save_notice())}")


if __name__ == "__main__":
    main()
