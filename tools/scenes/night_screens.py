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


def hud_nodes():
    return [menu_view(), popup()]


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
