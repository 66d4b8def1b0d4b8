#!/usr/bin/env python3
"""Writes data/scenes/scene_menu.json: the title scene with its splash (title, tap-to-start, Play), one of two hero
figures chosen at random, and the play-time counter. Run from the repository root."""
import json

from night_screens import button, ui

CANVAS = "Canvas"

scene = {"objects": [
    {"name": "Menu", "components": [{"type": "Camera"}], "transform": {"position": {"x": 0, "y": 1.5, "z": -4}}},
    {"name": "Heroes", "components": [{"type": "RandomModel", "fields": {
        "models": [{"ref": "Heroes/SpiderFigure"}, {"ref": "Heroes/IronFigure"}]}}], "children": [
        {"name": "SpiderFigure", "active": False}, {"name": "IronFigure", "active": False}]},
    {"name": "StartGame", "components": [{"type": "StartGame"}]},
    ui(CANVAS, {"type": "Canvas"}, {"type": "Splash", "fields": {
        "title": {"ref": f"{CANVAS}/Title"}, "taptoStart": {"ref": f"{CANVAS}/TapToStart"}}}, children=[
        ui("Title", {"type": "Text", "fields": {"text": "ZARVOK"}}, active=False),
        ui("TapToStart", {"type": "Text", "fields": {"text": "Tap to start"}}, active=False),
        button("Play", CANVAS, "Splash", "OnPlayClick"),
    ]),
]}

with open("data/scenes/scene_menu.json", "w") as out:
    json.dump(scene, out, indent=1)
    out.write("\n")
