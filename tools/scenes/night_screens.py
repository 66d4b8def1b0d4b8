"""The city's screens: the home menu, the pause and settings popup with the sound button, the decorative props the
quality setting hides and the play-time counter. `hud_nodes` go under the HUD canvas, `scene_nodes` at the root,
`hub_fields` into the hub."""
from scene_ui import ui

HUD = "HUD"
POPUP = f"{HUD}/PopupSetting"
MENU = f"{HUD}/MenuView"
LINK = "https://example.com/privacy"


def call(path, component, method, arg=None):
    binding = {"target": {"ref": path}, "component": component, "method": method}
    if arg is not None:
        binding["arg"] = arg
    return [binding]


def button(name, path, component, method, arg=None, extra=(), children=(), active=True):
    return ui(name, {"type": "Image"}, *extra,
              {"type": "Button", "fields": {"onClick": call(path, component, method, arg)}},
              children=children, active=active)


def toggle(name, method, group=None, on=False):
    fields = {"isOn": on, "onValueChanged": call(POPUP, "PopupSetting", method)}
    if group:
        fields["group"] = {"ref": group, "component": "ToggleGroup"}
    return ui(name, {"type": "Image"}, {"type": "Toggle", "fields": fields})


def menu_view():
    return ui("MenuView", {"type": "MenuView", "fields": {
        "infoView": {"ref": f"{MENU}/InfoView"}, "boardView": {"ref": f"{MENU}/Board"},
        "title": {"ref": f"{MENU}/Title"}, "btStart": {"ref": f"{MENU}/btStart"},
        "tutorialCamera": {"ref": "MenuCamera", "component": "Camera"}}}, children=[
        ui("InfoView", {"type": "Text", "fields": {"text": "Stop the crime bus!"}}, active=False),
        ui("Board", {"type": "Image"}),
        ui("Title", {"type": "Text", "fields": {"text": "ZARVOK"}}, active=False),
        button("btStart", MENU, "MenuView", "OnMenuClick", active=False),
    ])


def popup():
    quality = f"{POPUP}/Quality"
    return ui("PopupSetting", {"type": "Image"}, {"type": "PopupSetting", "fields": {
        "gameItems": {"ref": "GameItems"},
        "qualityToggles": [{"ref": f"{quality}/{n}", "component": "Toggle"} for n in ("Low", "Medium", "High")],
        "vibrationToggle": {"ref": f"{POPUP}/Vibration", "component": "Toggle"}}},
        {"type": "TestJoystick"}, children=[
        ui("Quality", {"type": "ToggleGroup"}, children=[
            toggle("Low", "OnValueChangeLow", quality, on=True),
            toggle("Medium", "OnValueChangeMedium", quality),
            toggle("High", "OnValueChangeHigh", quality)]),
        toggle("Vibration", "OnVibrationChange", on=True),
        button("Sound", f"{POPUP}/Sound", "SoundCheck", "OnClick", extra=[{"type": "SoundCheck", "fields": {
            "on": {"ref": f"{POPUP}/Sound/On"}, "off": {"ref": f"{POPUP}/Sound/Off"}}}],
            children=[ui("On", {"type": "Image"}), ui("Off", {"type": "Image"}, active=False)]),
        button("Resume", POPUP, "PopupSetting", "OnResumeClick"),
        button("BackToTitle", POPUP, "PopupSetting", "OnMenuClick"),
        button("Link", f"{POPUP}/Link", "GotoUrl", "GoTuUrl", arg=LINK, extra=[{"type": "GotoUrl"}]),
    ])


LEVEL_UP = f"{HUD}/LevelUp"
NEW_HERO = f"{HUD}/NewHero"
# The ability each level from 2 brings: its video and guide text.
ABILITIES = [("LevelUp2", "Hold the rope button to swing between buildings"),
             ("LevelUp3", "Tap the skill button for a ground slam"),
             ("LevelUp4", "Tap the second skill to pull enemies in"),
             ("LevelUp5", "Hook a car and kick it to a stop")]
PREVIEWS = [("Fly", "OnFlyClick", "IronFlight"), ("Boost", "OnBoostClick", "IronBoost"),
            ("Rocket", "OnRoketClick", "IronRocket"), ("Laser", "OnLaserClick", "IronLaser")]


def level_up():
    return ui("LevelUp", {"type": "UILevelUp", "fields": {
        "videos": [clip for clip, _ in ABILITIES],
        "videoplayer": {"ref": LEVEL_UP, "component": "VideoPlayer"},
        "levelUpSound": {"ref": LEVEL_UP, "component": "AudioSource"},
        "textGuild": [{"ref": f"{LEVEL_UP}/AbilityText/Guide{i}"} for i in range(len(ABILITIES))],
        "textLevel": {"ref": f"{LEVEL_UP}/LevelView/Level", "component": "Text"},
        "background": {"ref": f"{LEVEL_UP}/Background", "component": "Image"},
        "title": {"ref": f"{LEVEL_UP}/Title"}, "levelView": {"ref": f"{LEVEL_UP}/LevelView"},
        "abilityText": {"ref": f"{LEVEL_UP}/AbilityText"}, "abilityRender": {"ref": f"{LEVEL_UP}/AbilityRender"},
        "btClose": {"ref": f"{LEVEL_UP}/btClose"}, "btClose1": {"ref": f"{LEVEL_UP}/btClose1"}}},
        {"type": "VideoPlayer", "fields": {"playOnAwake": False}},
        {"type": "AudioSource", "fields": {"clip": "coin", "playOnAwake": False}}, children=[
        ui("Background", {"type": "Image"}, active=False),
        ui("Title", {"type": "Text", "fields": {"text": "LEVEL UP!"}}, active=False),
        ui("LevelView", children=[ui("Level", {"type": "Text"})], active=False),
        ui("AbilityText", children=[ui(f"Guide{i}", {"type": "Text", "fields": {"text": text}}, active=False)
                                    for i, (_, text) in enumerate(ABILITIES)], active=False),
        ui("AbilityRender", {"type": "RawImage"}, active=False),
        button("btClose", LEVEL_UP, "UILevelUp", "OnClose", active=False),
        button("btClose1", LEVEL_UP, "UILevelUp", "OnClose", active=False),
    ], active=False)


def preview_toggle(name, method):
    return ui(name, {"type": "Image"}, {"type": "Toggle", "fields": {
        "group": {"ref": f"{NEW_HERO}/Previews", "component": "ToggleGroup"},
        "onValueChanged": call(NEW_HERO, "UINewHero", method)}})


def new_hero():
    return ui("NewHero", {"type": "UINewHero", "fields": {
        "listVideos": [clip for _, _, clip in PREVIEWS],
        "videoPlayer": {"ref": NEW_HERO, "component": "VideoPlayer"},
        "anim": {"ref": f"{NEW_HERO}/Board", "component": "Animator"},
        "heroProcess": {"ref": f"{NEW_HERO}/Board/Bar", "component": "Image"},
        "textProcess": {"ref": f"{NEW_HERO}/Board/Percent", "component": "Text"}}},
        {"type": "VideoPlayer", "fields": {"playOnAwake": False}}, children=[
        ui("Board", {"type": "Image"}, {"type": "Animator", "fields": {"controller": "new_hero"}}, children=[
            ui("Bar", {"type": "Image", "fields": {"type": 3}}),
            ui("Percent", {"type": "Text", "fields": {"text": "0%"}})]),
        ui("Previews", {"type": "ToggleGroup"}, children=[preview_toggle(n, m) for n, m, _ in PREVIEWS]),
        ui("Preview", {"type": "RawImage"}),
        button("btTry", NEW_HERO, "UINewHero", "OnTry"),
        button("btClose", NEW_HERO, "UINewHero", "OnClose"),
    ], active=False)


def hud_nodes():
    return [menu_view(), popup()]


def screen_nodes():
    """The level-up screen and the hero-unlock popup, in place of the HUD's empty ones."""
    return [level_up(), new_hero()]


def pause_button():
    """The pause button opens the settings popup."""
    return button("btPause", POPUP, "GameObject", "SetActive", arg=True)


PROPS = [(14, 0, 31), (10, 0, 24), (66, 0, 30)]


def scene_nodes():
    return [
        {"name": "MenuCamera", "active": False, "components": [{"type": "Camera"}],
         "transform": {"position": {"x": 12, "y": 3, "z": 20}}},
        {"name": "GameItems", "children": [
            {"name": f"Prop{i}", "transform": {"position": {"x": x, "y": y, "z": z}}}
            for i, (x, y, z) in enumerate(PROPS)]},
        {"name": "StartGame", "components": [{"type": "StartGame"}]},
    ]


def hub_fields():
    return {}
