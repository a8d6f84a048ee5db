#!/usr/bin/env python3
"""Writes the game's models (.glb under assets/Models), the templates that use them (assets/Car,
assets/Scene) and their animation clips (assets/Models/Clips).

    tools/content/make_models.py          write everything
    tools/content/make_models.py --stats  also print each model's size and triangle count
    tools/content/make_models.py --only cars   just the car skins and the car templates

Template shapes the game relies on:
- Car/<L>x2: root tagged "Car" (Car, trigger BoxCollider, Rigidbody); child 0 "Body" holds the
  skin model, its own BoxCollider (off in the lot) and the animation player with "YSelf";
  children 1 and 2 dust bursts at the rear (+x) and front (-x) ends; child 3 "CarTrigger", the
  exit trigger's node (trigger BoxCollider, CarTrigger off until the car is released onto the
  road), on the ignore-ray-casts layer so the distance rays never see it.
- Car/<n>/<L>x2: the skin, a node "Skin" with its MeshRenderer (and InitCarColor when the game
  paints its body).
- Scene/Road, Scene/RoadCorner: tagged "Road", Road component, trigger BoxCollider; the straight
  one carries a confetti burst (played when it is the exit).
- Scene/Railing and Scene/Scene/0..6: tagged "Prop" (what stops a sliding car), trigger BoxCollider,
  the Prop component; child 0 the model (it wobbles when hit).
- Scene/<t>/map_<t>/<p>: theme pieces, no colliders (the distance rays must only see the road
  past the lot).
- Scene/Woman: Woman, trigger BoxCollider, animation player with "WomanHit"; child 0 "Body".
- Scene/Barrier: the post, with child 0 "Arm" hinged at the post's top, carrying the Barrier
  component (roll -90 closed across the exit lane, pointing +x; 0 open, upright). The level builder
  stands it at the exit's outer edge, on the left of the lane.
- Scene/WalkPath: one cell of the pedestrian's path drawn on the ground, no collider.
"""

import argparse
import json
import os
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import cars  # noqa: E402
import meshkit  # noqa: E402
import scenery  # noqa: E402
import themes  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(ROOT, "assets")
LENGTHS = (2, 3, 4)
IGNORE_RAYCAST_LAYER = 2


def write(path, data):
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(full, mode) as f:
        f.write(data)
    return full


def write_json(path, doc):
    write(path + ".json", json.dumps(doc, indent=1, ensure_ascii=False) + "\n")


def r3(v):
    return [round(float(c), 4) for c in v]


def renderer(mesh, color=None, cast=True, **extra):
    c = {"type": "MeshRenderer", "mesh": mesh}
    if color is not None and tuple(color) != (1.0, 1.0, 1.0, 1.0):
        c["color"] = r3(color)
    if not cast:
        c["castShadows"] = False
    c.update(extra)
    return c


def collider(center, size, trigger=True, enabled=True):
    c = {"type": "BoxCollider", "center": r3(center), "size": r3(size), "isTrigger": trigger}
    if not enabled:
        c["enabled"] = False
    return c


def node(name, components=None, children=None, tag=None, layer=None, position=None, rotation=None):
    n = {"name": name}
    if tag:
        n["tag"] = tag
    if layer is not None:
        n["layer"] = layer
    if position is not None or rotation is not None:
        n["transform"] = {}
        if position is not None:
            n["transform"]["position"] = r3(position)
        if rotation is not None:
            n["transform"]["rotation"] = r3(rotation)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


# ---- clips ----

def clip(name, tracks, loop=False):
    return {"name": name, "loop": loop,
            "tracks": [{"path": path, "property": prop, "keys": [{"time": t, "value": r3(v)} for t, v in keys]}
                       for path, prop, keys in tracks]}


Y_SELF = clip("YSelf", [
    ("Skin", "scale", [(0.0, (1, 1, 1)), (0.08, (1.1, 0.86, 1.1)), (0.18, (0.95, 1.07, 0.95)), (0.3, (1, 1, 1))]),
    ("Skin", "rotation", [(0.0, (0, 0, 0)), (0.06, (0, 8, 0)), (0.14, (0, -8, 0)), (0.22, (0, 5, 0)),
                          (0.3, (0, -3, 0)), (0.38, (0, 0, 0))]),
])

WOMAN_HIT = clip("WomanHit", [
    ("Body/Figure", "position", [(0.0, (0, 0, 0)), (0.22, (0, 0.5, 0)), (0.45, (0, 0, 0)), (0.58, (0, 0.14, 0)),
                                 (0.7, (0, 0, 0))]),
    ("Body/Figure", "rotation", [(0.0, (0, 0, 0)), (0.22, (-20, 200, 0)), (0.45, (0, 400, 0)), (0.7, (0, 720, 0))]),
    ("Body/Figure", "scale", [(0.0, (1, 1, 1)), (0.45, (1, 1, 1)), (0.52, (1.15, 0.8, 1.15)), (0.7, (1, 1, 1))]),
])


# ---- templates ----

def car_template(length):
    size = (length - 0.3, 1.0, 1.6)
    # A grey puff that reads on the pale lot and on every body colour; it starts at roof height so
    # the two bumpers that met do not hide it from the camera above.
    dust = {"type": "ParticleBurst", "preset": "dust", "count": 16, "size": 1.3, "speed": 0.8,
            "color": [0.64, 0.62, 0.61, 0.95]}
    return node("Car", tag="Car", components=[
        {"type": "Car"},
        collider((0, 0, 0), size),
        {"type": "Rigidbody", "isKinematic": False},
    ], children=[
        node("Body", components=[
            collider((0, 0, 0), size, trigger=False, enabled=False),
            {"type": "AnimationClipPlayer", "clips": ["Models/Clips/YSelf"], "defaultClip": "YSelf"},
        ]),
        node("HitBack", components=[dust], position=(length / 2.0, 0.5, 0)),
        node("HitFront", components=[dust], position=(-length / 2.0, 0.5, 0)),
        node("CarTrigger", layer=IGNORE_RAYCAST_LAYER, components=[
            collider((0, 0, 0), (length - 0.3, 0.6, 1.6)),
            {"type": "CarTrigger", "enabled": False},
        ]),
    ])


def skin_template(skin, length):
    comps = [renderer(f"Models/Cars/{skin + 1}/{length}x2", cars.SIGNATURE[skin])]
    if cars.RECOLOURABLE[skin]:
        comps.append({"type": "InitCarColor"})
    return node("Skin", components=comps)


def road_template(straight):
    if straight:
        return node("Road", tag="Road", components=[
            {"type": "Road"}, collider((0, 0.5, 0), (1, 1, 1)), renderer("Models/Scene/Road", cast=False),
        ], children=[node("Confetti", position=(0, 0.6, 0),
                          components=[{"type": "ParticleBurst", "preset": "confetti", "count": 70}])])
    return node("RoadCorner", tag="Road", components=[
        {"type": "Road"}, collider((0, 0.5, 0), (3, 1, 3)), renderer("Models/Scene/RoadCorner", cast=False),
    ])


def prop_template(name, mesh, size, wobbles=True):
    return node(name, tag="Prop", components=[collider((0, 0.5, 0), size), {"type": "Prop", "canAnimation": wobbles}],
                children=[node("Model", components=[renderer(mesh)])])


def theme_template(t, p):
    children = []
    if p == 1:
        children.append(node("Ground", components=[renderer(f"Models/Themes/{t}/Ground", cast=False)]))
    children.append(node("Props", components=[renderer(f"Models/Themes/{t}/{p}")]))
    return node(f"map_{t}_{p}", children=children)


def woman_template():
    return node("Woman", components=[
        {"type": "Woman"},
        collider((0, 0.45, 0), (0.6, 0.9, 0.6)),
        {"type": "AnimationClipPlayer", "clips": ["Models/Clips/WomanHit"], "defaultClip": "WomanHit"},
    ], children=[node("Body", children=[node("Figure", components=[renderer("Models/Scene/Woman")])])])


def barrier_template():
    return node("Barrier", components=[renderer("Models/Scene/BarrierPost")], children=[
        node("Arm", position=(0, 0.62, 0), rotation=(0, 0, -90),
             components=[renderer("Models/Scene/BarrierArm"), {"type": "Barrier"}]),
    ])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--stats", action="store_true")
    ap.add_argument("--only", choices=["cars", "scenery"], help="write only this part (scenery: all but the cars)")
    args = ap.parse_args()
    sizes = []

    def model(path, m, names=None):
        data = meshkit.glb_bytes(m, names)
        write(path + ".glb", data)
        sizes.append((path, len(data), len(zlib.compress(data, 9)), m.triangle_count()))

    paint = {0: "Paint"}
    if args.only != "scenery":
        for skin in range(12):
            for length in LENGTHS:
                model(f"Models/Cars/{skin + 1}/{length}x2", cars.build(skin, length))
                write_json(f"Car/{skin + 1}/{length}x2", skin_template(skin, length))
        for length in LENGTHS:
            write_json(f"Car/{length}x2", car_template(length))
    if args.only == "cars":
        report(sizes, args.stats)
        return

    model("Models/Scene/Road", scenery.road(), paint)
    model("Models/Scene/RoadCorner", scenery.road_corner(), paint)
    model("Models/Scene/Floor", scenery.floor(), paint)
    model("Models/Scene/Line", scenery.marking_strip(), paint)
    model("Models/Scene/Railing", scenery.railing(), paint)
    model("Models/Scene/Woman", scenery.pedestrian(), paint)
    model("Models/Scene/BarrierPost", scenery.barrier_post(), paint)
    model("Models/Scene/BarrierArm", scenery.barrier_arm(), paint)
    write_json("Scene/Road", road_template(True))
    write_json("Scene/RoadCorner", road_template(False))
    write_json("Scene/line", node("line", components=[
        renderer("Models/Scene/Line", cast=False, texture="Textures/ParkingBay", transparent=True)]))
    write_json("Scene/line1", node("line1", components=[renderer("Models/Scene/Floor", cast=False)]))
    write_json("Scene/Railing", prop_template("Railing", "Models/Scene/Railing", (1.0, 1.0, 0.9)))
    for k, (build, name) in enumerate(zip(scenery.PROPS, scenery.PROP_NAMES)):
        model(f"Models/Scene/{name}", build(), paint)
        write_json(f"Scene/Scene/{k}", prop_template(name, f"Models/Scene/{name}", (0.9, 1.0, 0.9)))
    write_json("Scene/Woman", woman_template())
    write_json("Scene/Barrier", barrier_template())
    model("Models/Scene/WalkPath", scenery.walk_path_tile(), paint)
    write_json("Scene/WalkPath", node("WalkPath", components=[renderer("Models/Scene/WalkPath", cast=False)]))

    for t in range(9):
        model(f"Models/Themes/{t + 1}/Ground", themes.ground_of(t), paint)
        for p in (1, 2, 3):
            model(f"Models/Themes/{t + 1}/{p}", themes.piece(t, p), paint)
            write_json(f"Scene/{t + 1}/map_{t + 1}/{p}", theme_template(t + 1, p))

    write_json("Models/Clips/YSelf", Y_SELF)
    write_json("Models/Clips/WomanHit", WOMAN_HIT)

    report(sizes, args.stats)


def report(sizes, stats):
    total, packed = sum(s[1] for s in sizes), sum(s[2] for s in sizes)
    if stats:
        for path, raw, z, tris in sizes:
            print(f"{path:36s} {raw / 1024:7.1f} KB  {z / 1024:6.1f} KB packed  {tris:5d} triangles")
    print(f"models: {len(sizes)} files, {total / 1024:.0f} KB ({packed / 1024:.0f} KB compressed)")


if __name__ == "__main__":
    main()
