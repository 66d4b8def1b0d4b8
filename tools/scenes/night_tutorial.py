"""The first-run tutorial in the city: its director. `scene_nodes` go at the root, `hub_fields` into the hub."""


def scene_nodes():
    return [{"name": "Tutorial", "components": [{"type": "vTutorial", "fields": {
        "mainCam": {"ref": "Hero/Camera", "component": "Camera"}}}]}]


def hub_fields():
    return {"tutorial": {"ref": "Tutorial", "component": "vTutorial"}}
