#!/usr/bin/env python3
"""Writes the icons that sprites/icons.json names as SVG files under sprites/game-icons/, taken
from the game-icons set that scripts/install-deps.sh --frontend brings from the npm registry
(build/npm). An icon the table no longer names is removed. Standard library only; a run writes
the same bytes."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SET = os.path.join(ROOT, "build", "npm", "node_modules", "@iconify-json", "game-icons", "icons.json")


def svg(body, width, height):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n'
            % (width, height, width, height, body))


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else SET
    with open(source, encoding="utf-8") as f:
        icon_set = json.load(f)
    with open(os.path.join(HERE, "icons.json"), encoding="utf-8") as f:
        table = json.load(f)["icons"]
    width, height = icon_set.get("width", 512), icon_set.get("height", 512)
    wanted = sorted({entry["icon"] for entry in table.values()})
    out = os.path.join(HERE, "game-icons")
    os.makedirs(out, exist_ok=True)
    for name in wanted:
        icon = icon_set["icons"].get(name)
        if icon is None:
            sys.exit("make-icons: the set has no icon '%s'" % name)
        text = svg(icon["body"], icon.get("width", width), icon.get("height", height))
        with open(os.path.join(out, name + ".svg"), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    for stale in sorted(os.listdir(out)):
        if stale.endswith(".svg") and stale[:-4] not in wanted:
            os.remove(os.path.join(out, stale))
    print("make-icons: %d icons in %s" % (len(wanted), os.path.relpath(out, ROOT)))


if __name__ == "__main__":
    main()
