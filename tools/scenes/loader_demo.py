#!/usr/bin/env python3
"""Writes the loader demo scenes: "LoaderSplash" (the simple splash's creeping bar) loads "LoaderMenu"; the menu and
"LoaderGame" each hold the scene loader and a fade panel, with buttons bound to them. Run from the repository
root."""
import json

LOADER = "_0.WexloLib.Scripts.Loading.LoadingScene"
FADE = "_0.WexloLib.Scripts.Loading.FadeUI"
SPLASH = "_0.WexloLib.Scripts.Loading.BasicSplash"


def rect(w, h, y=0):
    return {"type": "RectTransform", "fields": {"sizeDelta": {"x": w, "y": h}, "anchoredPosition": {"x": 0, "y": y}}}


def text(name, value, y):
    return {"name": name, "components": [rect(900, 80, y), {"type": "Text", "fields": {"text": value}}]}


def canvas(*children):
    return {"name": "Canvas", "components": [rect(1080, 1920), {"type": "Canvas", "fields": {"renderMode": 0}}],
            "children": list(children)}


def button(name, label, y, target, component, method):
    return {"name": name, "components": [
        rect(400, 100, y), {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [{"target": {"ref": target}, "component": component,
                                                   "method": method}]}},
        {"type": "Text", "fields": {"text": label}}]}


def splash():
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        canvas({"name": "Bar", "components": [rect(800, 40, -600), {"type": "Image", "fields": {"type": 3}}]},
               text("Status", "", -500), text("Percent", "0%", -680)),
        {"name": "Splash", "components": [{"type": SPLASH, "fields": {
            "sceneName": "LoaderMenu",
            "loadingBar": {"ref": "Canvas/Bar", "component": "Image"},
            "loadingText": {"ref": "Canvas/Status", "component": "Text"},
            "currentProgressTxt": {"ref": "Canvas/Percent", "component": "Text"}}}]}]}


def loader_scene(title, other, method):
    """A scene with its title, the loader (cover and fade), a button loading the other scene and a fade button."""
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "Loader", "components": [{"type": LOADER, "fields": {
            "menu": "LoaderMenu", "gameplay": "LoaderGame",
            "content": {"ref": "Canvas/Cover"},
            "fade": {"ref": "Canvas/Cover/Fade", "component": "Image"}}}]},
        canvas(text("Title", title, 600),
               button("LoadButton", other, -300, "Loader", LOADER, method),
               button("FadeButton", "FADE", -450, "Canvas/FadePanel", FADE, "Fade"),
               {"name": "FadePanel", "active": False, "components": [
                   rect(1080, 1920), {"type": "Image", "fields": {"color": {"r": 0, "g": 0, "b": 0, "a": 1}}},
                   {"type": "CanvasGroup", "fields": {"alpha": 0}},
                   {"type": FADE, "fields": {"cvg": {"ref": "Canvas/FadePanel", "component": "CanvasGroup"}}}]},
               {"name": "Cover", "active": False, "components": [rect(1080, 1920), {"type": "Image"}],
                "children": [{"name": "Fade", "components": [
                    rect(1080, 1920), {"type": "Image", "fields": {"color": {"r": 0, "g": 0, "b": 0, "a": 1}}}]}]})]}


def main():
    scenes = {"LoaderSplash": splash(),
              "LoaderMenu": loader_scene("MENU", "GAME", "LoadGame"),
              "LoaderGame": loader_scene("GAME", "MENU", "LoadMenu")}
    for name, scene in scenes.items():
        with open(f"data/scenes/{name}.json", "w") as out:
            json.dump(scene, out, indent=1)
            out.write("\n")


if __name__ == "__main__":
    main()
