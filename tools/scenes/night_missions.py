"""The missions of "scene_night": the director with its mission templates and the bank point's placeholder, the
mission HUD, both reward panels, the target arrow and the mission points; and the stand-in mission template
"Missions/ReachPoint" (a point to reach before the time is up) that the director offers until the real missions
come."""
import json
import os

TEMPLATE = "Missions/ReachPoint"
# Mission points on the pavement around the hero's start, and the stand-in mission's goal.
POINTS = [(12, 23), (12, 60)]
GOAL = (12, 13)


def _ui(name, *components, children=(), active=True, size=None, at=None):
    rect = {"type": "RectTransform"}
    if size or at:
        rect["fields"] = {}
        if size:
            rect["fields"]["sizeDelta"] = {"x": size[0], "y": size[1]}
        if at:
            rect["fields"]["anchoredPosition"] = {"x": at[0], "y": at[1]}
    node = {"name": name, "components": [rect, *components]}
    if children:
        node["children"] = list(children)
    if not active:
        node["active"] = False
    return node


def _text(text=""):
    return {"type": "Text", "fields": {"text": text}}


def _clips(*clips):
    return {"type": "Animation", "fields": {"clips": [{"name": n, "length": s} for n, s in clips]}}


def _button(path, name, method, at):
    return _ui(name, {"type": "Image"}, {"type": "Button", "fields": {"onClick": [
        {"target": {"ref": path}, "component": "MissionComplete", "method": method}]}},
        children=[_ui("Label", _text({"OnClaim": "Claim", "OnClaimReward": "Claim x2"}[method]))],
        size=(360, 120), at=at)


def _reward_panel(hud, name, heading):
    path = f"{hud}/{name}"
    return _ui(name, {"type": "Image"}, _clips(("MissionCompleted", 0.5)),
               {"type": "MissionComplete", "fields": {
                   "anim": {"ref": path, "component": "Animation"},
                   "immerView": {"ref": f"{path}/ImmerParent/ImmerView"},
                   "immerParent": {"ref": f"{path}/ImmerParent"}}},
               children=[_ui("Heading", _text(heading), at=(0, 300)),
                         _button(path, "btClaim", "OnClaim", (-220, -300)),
                         _button(path, "btClaimReward", "OnClaimReward", (220, -300)),
                         _ui("ImmerParent", {"type": "Image"}, active=False, size=(900, 500),
                             children=[_ui("ImmerView", {"type": "Image"}, active=False)])],
               active=False, size=(1080, 1920))


def hud_nodes(hud):
    """The HUD's mission panel, reward panels and arrow, in place of their placeholders."""
    panel = f"{hud}/MissionPanel"
    return {
        "MissionPanel": _ui("MissionPanel", {"type": "Image"}, _clips(("OpenMission", 0.5), ("DoneMission", 2)),
                            {"type": "MissionPanel", "fields": {
                                "anim": {"ref": panel, "component": "Animation"},
                                "textMission": {"ref": f"{panel}/Title", "component": "Text"},
                                "textTimeCount": {"ref": f"{panel}/Time", "component": "Text"}}},
                            children=[_ui("Title", _text(), size=(700, 60)),
                                      _ui("Time", _text("00:00"), size=(200, 60), at=(0, -60))],
                            active=False, size=(720, 160), at=(0, 800)),
        "MissionComplete": _reward_panel(hud, "MissionComplete", "Mission completed!"),
        "MissionFailed": _reward_panel(hud, "MissionFailed", "Time is up!"),
        "Arrow": _ui("Arrow", {"type": "ArrowController", "fields": {"view": {"ref": f"{hud}/Arrow/View"}}},
                     children=[_ui("View", {"type": "Image"}, active=False)], at=(0, 600)),
    }


def world_nodes():
    """The director with the bank point's placeholder, and the mission points."""
    points = [{"name": f"MissionPoint{i}", "transform": {"position": {"x": x, "y": 0, "z": z}},
               "components": [{"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 1.5,
                                                                      "center": {"x": 0, "y": 1, "z": 0}}},
                              {"type": "MissionPoint"}],
               "children": [{"name": "Particles", "components": [{"type": "ParticleSystem", "fields": {
                   "loop": True, "playOnAwake": True}}]}]} for i, (x, z) in enumerate(POINTS)]
    return [
        {"name": "GameMisison", "components": [{"type": "GameMisison", "fields": {
            "missionPrefab": [{"template": TEMPLATE}], "bankPoint": {"ref": "BankPoint"}}}]},
        # The bank mission's own objects come with that mission; until then an empty, inactive point.
        {"name": "BankPoint", "active": False, "transform": {"position": {"x": 60, "y": 0, "z": 90}}},
        *points,
    ]


def mission_template():
    x, z = GOAL
    return {"objects": [{"name": "ReachPoint", "transform": {"position": {"x": x, "y": 0, "z": z}},
                         "components": [{"type": "ReachPointMission", "fields": {
                             "missionTime": 90, "reachRadius": 2.5, "destroyDelay": 3,
                             "targetPoint": {"ref": "ReachPoint/Point"},
                             "minimapItem": {"ref": "ReachPoint/Point", "component": "MinimapItem"}}}],
                         "children": [{"name": "Point", "components": [{"type": "MinimapItem"},
                                                                        {"type": "ParticleSystem", "fields": {
                                                                            "loop": True, "playOnAwake": True}}]}]}]}


def add(scene, hud, hub_fields):
    """Puts the missions into the scene (replacing the HUD's placeholders) and writes the mission template."""
    mine = hud_nodes(hud["name"])
    hud["children"] = [mine.get(child["name"], child) for child in hud["children"]]
    scene["objects"][-1:-1] = world_nodes()
    hub_fields["gameMission"] = {"ref": "GameMisison"}
    os.makedirs("data/templates/Missions", exist_ok=True)
    with open(f"data/templates/{TEMPLATE}.json", "w") as out:
        json.dump(mission_template(), out, indent=1)
        out.write("\n")
