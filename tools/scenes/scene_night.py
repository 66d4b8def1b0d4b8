#!/usr/bin/env python3
"""Writes data/scenes/scene_night.json: the city kit's static world with the hub, the button layer, the rope hero
and the HUD canvas. Run from the repository root."""
import json

import night_city_life
import night_city_missions
import night_missions
import night_rope_hero
import night_screens
import night_tutorial
from scene_ui import ui

HUD = "HUD"


def image(fill=False):
    return {"type": "Image", "fields": {"type": 3}} if fill else {"type": "Image"}


def call(path, component, method):
    return [{"target": {"ref": path}, "component": component, "method": method}]


def trigger(path, component, down, up):
    return {"type": "EventTrigger", "fields": {"triggers": [
        {"eventID": "PointerDown", "callback": call(path, component, down)},
        {"eventID": "PointerUp", "callback": call(path, component, up)}]}}


def key_button(parent, name, key, active=True):
    path = f"{parent}/{name}"
    return ui(name, image(), {"type": "GameButton", "fields": {"key": key}},
              trigger(path, "GameButton", "OnButtonDown", "OnButtonUp"), active=active)


def hold(path, touch):
    """A hold of a controller binding's touch name while the button is pressed."""
    return [{"type": "TouchHoldButton", "fields": {"touch": touch}},
            trigger(path, "TouchHoldButton", "OnPointerDown", "OnPointerUp")]


def roll_button(parent, name, key, touch):
    """A key button that also holds the sprint roll binding's touch name."""
    path = f"{parent}/{name}"
    down_up = trigger(path, "GameButton", "OnButtonDown", "OnButtonUp")
    held = hold(path, touch)
    for mine, theirs in zip(down_up["fields"]["triggers"], held[1]["fields"]["triggers"]):
        mine["callback"] += theirs["callback"]
    return ui(name, image(), {"type": "GameButton", "fields": {"key": key}}, held[0], down_up, active=False)


def handler_button(parent, name, down, up, active=True):
    """A button bound to one of the button layer's per-key handler pairs."""
    return ui(name, image(), trigger("GameInput", "GameInput", down, up), active=active)


def click_button(name, path, component, method, active=True, extra=()):
    return ui(name, image(), *extra, {"type": "Button", "fields": {"onClick": call(path, component, method)}},
              active=active)


def stick():
    """The movement stick, 250 units wide, centred 200 units in from the bottom-left corner."""
    node = ui("Movement", image(), {"type": "Joystick", "fields": {"joystickName": "Movement"}})
    node["components"][0] = {"type": "RectTransform", "fields": {
        "anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 0, "y": 0},
        "anchoredPosition": {"x": 200, "y": 200}, "sizeDelta": {"x": 250, "y": 250}}}
    return node


spider = f"{HUD}/UISpider"
iron = f"{HUD}/UIIron"

spider_panel = ui("UISpider", {"type": "PlayerButtonController", "fields": {
    "btAttack": {"ref": f"{spider}/btAttack"}, "btFly": {"ref": f"{spider}/btFly"},
    "btSkill1": {"ref": f"{spider}/btSkill1"}, "btSkill2": {"ref": f"{spider}/btSkill2"},
    "btRope": {"ref": f"{spider}/btRope"}, "btJump": {"ref": f"{spider}/btJump"},
    "btRoll": {"ref": f"{spider}/btRoll"}, "btExitClimb": {"ref": f"{spider}/btExitClimb"}}}, children=[
    key_button(spider, "btAttack", "ATTACK"),
    key_button(spider, "btJump", "JUMP"),
    handler_button(spider, "btRoll", "OnRollPressDown", "OnRollPressUp"),
    key_button(spider, "btFly", "FLY", active=False),
    ui("btSkill1", image(), {"type": "ButtonSkill", "fields": {"key": "SKILL1",
       "countDown": {"ref": f"{spider}/btSkill1/CountDown", "component": "Image"}}},
       trigger(f"{spider}/btSkill1", "ButtonSkill", "OnSkillDown", "OnSkillUp"),
       children=[ui("CountDown", image(fill=True))]),
    ui("btSkill2", image(), {"type": "ButtonSkill2", "fields": {"key": "SKILL2",
       "countDown": {"ref": f"{spider}/btSkill2/CountDown", "component": "Image"}}},
       trigger(f"{spider}/btSkill2", "ButtonSkill2", "OnSkill2Down", "OnSkill2Up"),
       children=[ui("CountDown", image(fill=True))], active=False),
    ui("btRope", image(), {"type": "BtRope"}, {"type": "GameButton", "fields": {"key": "SWING"}},
       trigger(f"{spider}/btRope", "GameButton", "OnButtonDown", "OnButtonUp")),
    handler_button(spider, "btExitClimb", "OnExitClimbDown", "OnExitClimbUp", active=False),
])

iron_panel = ui("UIIron", {"type": "IronheroButtonController", "fields": {
    "btAttack": {"ref": f"{iron}/btAttack"}, "btFly": {"ref": f"{iron}/btFly"},
    "btJump": {"ref": f"{iron}/btJump"}, "btRoll": {"ref": f"{iron}/btRoll"},
    "btLand": {"ref": f"{iron}/btLand"}, "btSpeed": {"ref": f"{iron}/btSpeed"},
    "btSlow": {"ref": f"{iron}/btSlow"}, "btEscape": {"ref": f"{iron}/btEscape"},
    "btLaser": {"ref": f"{iron}/btLaser"}, "btLeft": {"ref": f"{iron}/btLeft"},
    "btRight": {"ref": f"{iron}/btRight"}, "btUp": {"ref": f"{iron}/btUp"},
    "btRocket": {"ref": f"{iron}/btRocket"}}}, active=False, children=[
    key_button(iron, "btAttack", "ATTACK"),
    key_button(iron, "btJump", "JUMP"),
    handler_button(iron, "btRoll", "OnRollPressDown", "OnRollPressUp"),
    handler_button(iron, "btFly", "OnFlyDown", "OnFlyUp"),
    handler_button(iron, "btLand", "OnLandDown", "OnLandUp", active=False),
    ui("btSpeed", image(), {"type": "ButtonSpeedUp", "fields": {
       "process": {"ref": f"{iron}/btSpeed/Gauge", "component": "Image"}}},
       trigger(f"{iron}/btSpeed", "ButtonSpeedUp", "OnSpeedUpDown", "OnSpeedUpUp"),
       children=[ui("Gauge", image(fill=True))]),
    handler_button(iron, "btSlow", "OnSlowDown", "OnSlowUp"),
    handler_button(iron, "btEscape", "OnEscapeDown", "OnEscapeUp"),
    key_button(iron, "btLaser", "LASER"),
    key_button(iron, "btRocket", "SHOOT"),
    roll_button(iron, "btLeft", "LEFT", "A"),
    roll_button(iron, "btRight", "RIGHT", "D"),
    roll_button(iron, "btUp", "UP", "W"),
])

hud = ui(HUD, {"type": "Canvas"}, children=[
    spider_panel,
    iron_panel,
    stick(),
    ui("HP", image(fill=True)),
    ui("Exp", image(fill=True)),
    ui("Level", {"type": "Text"}),
    ui("Money", {"type": "Text"}),
    ui("BGM", image(), {"type": "BGMCheck", "fields": {"on": {"ref": f"{HUD}/BGM/On"}, "off": {"ref": f"{HUD}/BGM/Off"}}},
       {"type": "Button", "fields": {"onClick": call(f"{HUD}/BGM", "BGMCheck", "OnClick")}},
       children=[ui("On", image()), ui("Off", image(), active=False)]),
    handler_button(HUD, "btHook", "OnHookPressDown", "OnHookPressUp", active=False),
    ui("btCar", image(), *hold(f"{HUD}/btCar", "Action"), active=False),
    handler_button(HUD, "btHookCar", "OnHookPressDown", "OnHookPressUp", active=False),
    handler_button(HUD, "btKickCar", "OnKickCarDown", "OnKickCarUp", active=False),
    ui("btStopCar", image(), {"type": "StopCarButton", "fields": {
       "process": {"ref": f"{HUD}/btStopCar/Bar", "component": "Image"},
       "process1": {"ref": f"{HUD}/btStopCar/Bar1", "component": "Image"}}},
       {"type": "Button", "fields": {"onClick": call(f"{HUD}/btStopCar", "StopCarButton", "OnClick")}},
       {"type": "EventTrigger", "fields": {"triggers": [
           {"eventID": "PointerDown", "callback": call(f"{HUD}/btStopCar", "StopCarButton", "OnPointDown")},
           {"eventID": "PointerUp", "callback": call(f"{HUD}/btStopCar", "StopCarButton", "OnPointUp")}]}},
       children=[ui("Bar", image(fill=True)), ui("Bar1", image(fill=True))], active=False),
    night_screens.pause_button(),
    ui("btRopeTut", image(), active=False),
    click_button("btChangeHero", "GameManager", "GameManager", "OnChangeHero"),
    ui("btUnlockHero", image(), {"type": "ButtonUnlockHero", "fields": {
       "imageHeros": [{"ref": f"{HUD}/btUnlockHero/Spider"}, {"ref": f"{HUD}/btUnlockHero/Iron"}]}},
       {"type": "Button", "fields": {"onClick": call(f"{HUD}/btUnlockHero", "ButtonUnlockHero", "OnHeroClick")}},
       children=[ui("Spider", image(), children=[ui("Fill", image(fill=True))]),
                 ui("Iron", image(), children=[ui("Fill", image(fill=True))])]),
    ui("Wind", image(), {"type": "SpeedWind", "fields": {"wind": {"ref": f"{HUD}/Wind", "component": "Image"}}},
       active=False),
    ui("DamageImage", image(), active=False),
    # Objects the mission, tutorial and screen components take over.
    ui("MissionPanel", active=False), ui("MissionComplete", active=False), ui("MissionFailed", active=False),
    *night_screens.screen_nodes(),
    night_city_life.game_over_view(HUD, ui, image, call), ui("Arrow", active=False),
    ui("Minimap", image(), {"type": "MinimapRenderer", "fields": {
       "cameraNode": {"ref": "MinimapCamera", "component": "Transform"}, "mapScale": 1}},
       children=[ui("MinimapCover", image())]),
    *night_screens.hud_nodes(),
])


def hud_ref(name, component=None):
    ref = {"ref": f"{HUD}/{name}"}
    if component:
        ref["component"] = component
    return ref


hub_fields = {
    "player": {"ref": "Hero", "component": "vPlayerController"},
    "mainCamera": {"ref": "Hero/Camera", "component": "Camera"},
    "uiSpider": hud_ref("UISpider"), "uiIron": hud_ref("UIIron"), "characterUI": hud_ref("UISpider"),
    "joyStick": hud_ref("Movement"),
    "imgHP": hud_ref("HP", "Image"), "imgExp": hud_ref("Exp", "Image"),
    "textLevel": hud_ref("Level", "Text"), "textMoney": hud_ref("Money", "Text"),
    "btHook": hud_ref("btHook"), "btCar": hud_ref("btCar"), "btHookCar": hud_ref("btHookCar"),
    "btKickCar": hud_ref("btKickCar"), "btStopCar": hud_ref("btStopCar"), "btPause": hud_ref("btPause"),
    "btRopeTut": hud_ref("btRopeTut"),
    "btSkill1": hud_ref("UISpider/btSkill1"), "btSkill2": hud_ref("UISpider/btSkill2", "ButtonSkill2"),
    "btUnlockHero": hud_ref("btUnlockHero", "ButtonUnlockHero"), "wind": hud_ref("Wind"),
    "missionPanel1": hud_ref("MissionPanel"), "missionComplete": hud_ref("MissionComplete"),
    "missionFailed": hud_ref("MissionFailed"), "arrowController": hud_ref("Arrow"),
    "levelUpView": hud_ref("LevelUp", "UILevelUp"), "uiNewHero": hud_ref("NewHero", "UINewHero"),
    "gameoverView": hud_ref("GameOver"),
    "minimapRenderer": hud_ref("Minimap"), "minimapCover": hud_ref("Minimap/MinimapCover"),
    "minimapCamera": {"ref": "MinimapCamera", "component": "Transform"},
    "trafficTarget": {"ref": "City/Traffic/TrafficTarget", "component": "Transform"},
    "breakAds": {"ref": "GameManager", "component": "BreakTime"},
    **night_screens.hub_fields(),
}

# Parked cars at the kerbs of the north-south roads, heading along z, their handles on the pavement's nav mesh.
PARKED = [(68.5, 28.5), (1.5, 36), (1.5, 44), (13.5, 46), (1.5, 84)]
parked = [{"instance": "Traffic/ParkedCar", "name": f"ParkedCar{i}",
           "transform": {"position": {"x": x, "y": 0, "z": z}}} for i, (x, z) in enumerate(PARKED)]

scene = {"objects": [
    {"instance": "City"},
    {"name": "GameManager", "components": [{"type": "GameManager", "fields": hub_fields}, {"type": "BreakTime"}]},
    {"name": "GameInput", "components": [{"type": "GameInput"}]},
    {"name": "MinimapCamera"},
    {"instance": "Heroes/spiderHero", "name": "Hero",
     "transform": {"position": {"x": 12, "y": 0.05, "z": 27.5}, "rotation": {"x": 0, "y": 90, "z": 0}}},
    *parked,
    *night_city_life.nodes(),
    *night_screens.scene_nodes(),
    hud,
]}
night_city_life.write_assets()

night_missions.add(scene, hud, hub_fields)
night_city_missions.add(scene, hub_fields)
night_rope_hero.add(scene, hub_fields)
night_tutorial.add(scene, hud, hub_fields)

with open("data/scenes/scene_night.json", "w") as out:
    json.dump(scene, out, indent=1)
    out.write("\n")
