"""The first-run tutorial in "scene_night": the director with its two rope lines, rope sound and dust; the drop point
with the tutorial bus, its follow point and its fall clip; the tutorial camera with its look-at; the tutorial rope
button. And the rope lesson's target template "Tutorial1" with its trail of circles. `add` puts them in."""
import json

from scene_ui import ui

# The tutorial bus ends its 7 s approach here (the director's fixed point); it is placed there, heading +z.
BUS_END = (64.25, 14.9, -73.4)
DROP = (64.25, 24, -73.4)
CIRCLES = 5


def _at(x, y, z):
    return {"position": {"x": x, "y": y, "z": z}}


def rope(name, sound=False):
    components = [{"type": "LineRenderer"},
                  {"type": "kxSpringRope", "fields": {"lineRenderer": {"ref": f"Tutorial/{name}",
                                                                       "component": "LineRenderer"}}}]
    if sound:
        components.insert(1, {"type": "AudioSource", "fields": {"playOnAwake": False}})
    return {"name": name, "components": components}


def director():
    return {"name": "Tutorial", "components": [{"type": "vTutorial", "fields": {
        "tutRopePoint": {"ref": "Tutorial/RopePoint", "component": "Transform"},
        "tutorialPoint": {"ref": "TutorialPoint", "component": "Transform"},
        "acThrowRope": "Grappling",
        "springRopeL": {"ref": "Tutorial/RopeL", "component": "kxSpringRope"},
        "springRopeR": {"ref": "Tutorial/RopeR", "component": "kxSpringRope"},
        "dustFx": {"ref": "Tutorial/Dust"},
        "mainCam": {"ref": "Hero/Camera", "component": "Camera"}}}],
        "children": [rope("RopeL", sound=True), rope("RopeR"), {"name": "RopePoint"},
                     {"name": "Dust", "active": False, "components": [{"type": "ParticleSystem"}]}]}


def drop_point():
    return {"name": "TutorialPoint", "transform": _at(*DROP), "components": [
        {"type": "Animator", "fields": {"controller": "tutorial_fall"}},
        {"type": "FirstTutorial", "fields": {
            "lookAtCam": {"ref": "TutorialCamera", "component": "LookAtPlayer"},
            "followPoint": {"ref": "TutorialPoint/FollowPoint", "component": "Transform"},
            "lookatPoint": {"ref": "TutorialPoint/LookPoint", "component": "Transform"},
            "busTut": {"ref": "BusTut"}}}],
        "children": [{"name": "FollowPoint", "transform": _at(4, -4, -10)}, {"name": "LookPoint"}]}


def world_nodes():
    return [
        director(),
        drop_point(),
        {"name": "TutorialCamera", "active": False, "transform": _at(DROP[0] + 6, DROP[1] + 2, DROP[2] - 12),
         "components": [{"type": "Camera"}, {"type": "LookAtPlayer", "fields": {
             "tmpPoint": {"ref": "TutorialLook", "component": "Transform"}, "isActive": False}}]},
        {"name": "TutorialLook"},
        # The director marks it as the tutorial's (isTutorial, its component off until it arrives).
        {"instance": "CrimeBus", "name": "BusTut", "active": False, "transform": _at(*BUS_END)},
    ]


def rope_button(hud):
    """The tutorial's rope button: the hub's OnEndStartTut."""
    return ui("btRopeTut", {"type": "Image"}, {"type": "Button", "fields": {"onClick": [
        {"target": {"ref": "GameManager"}, "component": "GameManager", "method": "OnEndStartTut"}]}}, active=False)


def fall_animator():
    """The drop point's clip: the camera starts following, then the hero lands; the rope lesson's stage states."""
    return {"parameters": [], "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
        {"name": "Idle", "length": 1.0, "loop": True},
        {"name": "TutorialFall", "length": 8.0, "events": [{"time": 1.0, "function": "OnStartFollow"},
                                                           {"time": 7.0, "function": "OnStartLanding"}]},
        *[{"name": f"_CutScene{i or ''}", "length": 2.0} for i in range(5)]]}]}


def target_template():
    """The rope lesson's target: its trigger, and the circles it lights one by one."""
    circles = [{"name": f"Circle{i}", "active": False, "transform": _at(0, 0, -4 * i)} for i in range(CIRCLES)]
    return {"objects": [{"name": "Tutorial1", "components": [
        {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 2}},
        {"type": "Tutorial1", "fields": {"listCircles": [{"ref": f"Tutorial1/Circle{i}"} for i in range(CIRCLES)]}}],
        "children": circles}]}


def write(path, value):
    with open(path, "w") as out:
        json.dump(value, out, indent=1)
        out.write("\n")


def add(scene, hud, hub_fields):
    """Puts the tutorial into the scene (the HUD's rope button replaced) and writes its clip and template."""
    hud["children"] = [rope_button(hud) if child["name"] == "btRopeTut" else child for child in hud["children"]]
    scene["objects"][-1:-1] = world_nodes()
    hub_fields["tutorial"] = {"ref": "Tutorial", "component": "vTutorial"}
    hub_fields["tutCamera"] = {"ref": "TutorialCamera"}
    write("data/animators/tutorial_fall.json", fall_animator())
    write("data/templates/Tutorial1.json", target_template())
