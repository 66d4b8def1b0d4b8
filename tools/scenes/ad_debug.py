#!/usr/bin/env python3
"""Writes the ad debug overlay template (data/templates/AdDebugOverlay.json) and the ad test scene
(data/scenes/AdDebugTest.json). Both are debug-only: a release build leaves them out."""

import json
import os
from collections import OrderedDict

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OVERLAY = "AdDebugOverlay"

FORMAT_PAGES = ["banner", "interstitial", "reward", "appOpen", "native", "mrec"]
PAGES = FORMAT_PAGES + ["config", "adjust", "nativeReadout", "switches"]
CONFIG_TEXTS = ["adsConfigText", "adsConfigGGText", "adsConfigApplovinText", "adsConfigMtgText",
                "adsConfigUnityText", "customConfigText", "customConfigGGText", "customConfigApplovinText",
                "customConfigMtgText", "customConfigUnityText", "dataNetworkText"]
ATTRIBUTION = ["adjustTrackerToken", "adjustTrackerName", "adjustNetwork", "adjustCampaign", "adjustAdgroup",
               "adjustCreative", "adjustClickLabel", "adjustCostType", "adjustCostAmount", "adjustCostCurrency",
               "adjustFbInstallReferrer"]
SOURCES = ["organic", "google", "applovin", "mtg", "unity"]


def rect(w, h, x=0, y=0):
    return {"type": "RectTransform", "fields": {"sizeDelta": {"x": w, "y": h}, "anchoredPosition": {"x": x, "y": y}}}


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def obj(name, components=(), children=(), active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def label(name, text="", w=900, h=60, x=0, y=0):
    return obj(name, [rect(w, h, x, y), {"type": "Text", "fields": {"text": text}}])


def call(target, component, method, arg=None):
    c = {"target": ref(target), "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, calls, text, w=300, h=90, x=0, y=0):
    return obj(name, [rect(w, h, x, y), {"type": "Image"}, {"type": "Button", "fields": {"onClick": calls}}],
               [label("Text", text, w, h)])


def input_field(name, text="", w=400, h=80, x=0, y=0):
    return obj(name, [rect(w, h, x, y), {"type": "Image"}, {"type": "InputField", "fields": {"text": text}}])


def unit_view(path, name, x):
    p = f"{path}/{name}"
    fields = {f: ref(f"{p}/{f}", "Text") for f in
              ["impressionText", "revenueText", "statusText", "eventNameText", "eventInfoText"]}
    return obj(name, [rect(480, 900, x, -100), {"type": "AdUnitView", "fields": fields}],
               [label(f, "", 460, 60, 0, 400 - 80 * i) for i, f in enumerate(fields)])


def format_page(panel, index, name):
    path = f"{panel}/Pages/{name}"
    children = [label("debugText", "", 960, 80, 0, 650), unit_view(path, "Max", -245), unit_view(path, "Admob", 245),
                input_field("inputPos", "mission", 400, 80, -250, -650), label("showAdText", "", 400, 80, 250, -650)]
    if name == "interstitial":
        children.append(button("ShowButton", [call(path, "AdFormatViewManager", "ShowFAAd")], "SHOW FA", y=-760))
    if name == "reward":
        children.append(button("ShowButton", [call(path, "AdFormatViewManager", "ShowRwAd")], "SHOW RW", y=-760))
    fields = {"debugText": ref(f"{path}/debugText", "Text"),
              "unit": [ref(f"{path}/Max", "AdUnitView"), ref(f"{path}/Admob", "AdUnitView")],
              "inputPos": ref(f"{path}/inputPos", "InputField"),
              "showAdText": ref(f"{path}/showAdText", "Text")}
    return obj(name, [rect(1000, 1600, 0, -80), {"type": "AdFormatViewManager", "fields": fields}], children,
               active=index == 0)


def overlay():
    root = OVERLAY
    panel = f"{root}/debugPanel"
    pages = f"{panel}/Pages"
    manager = {
        "versionText": ref(f"{pages}/config/versionText", "Text"),
        "debugCanvas": ref(root),
        "openDebugBtn": ref(f"{root}/DragArea/openDebugBtn"),
        "debugPanel": ref(panel),
        "firebaseText": ref(f"{pages}/config/firebaseText", "Text"),
        "localNetText": ref(f"{pages}/config/localNetText", "Text"),
    }
    for t in CONFIG_TEXTS:
        manager[t] = ref(f"{pages}/config/{t}", "Text")
    for p in FORMAT_PAGES:
        manager[p] = ref(f"{pages}/{p}", "AdFormatViewManager")
    for t in ["adjustStatusText", "adjustIDText", "adjustStartType", "adjustNote"] + ATTRIBUTION + [
            "adjustSourceNormalNetwork", "adjustAdsConfig", "adjustCustomConfig"]:
        manager[t] = ref(f"{pages}/adjust/{t}", "Text")
    manager["adjustSourceImages"] = [ref(f"{pages}/adjust/Sources/{s}", "Image") for s in SOURCES]
    manager["adjustSourceTexts"] = [ref(f"{pages}/adjust/Sources/{s}/Text", "Text") for s in SOURCES]

    config = obj("config", [rect(1000, 1600, 0, -80)],
                 [label(t, "", 960, 100, 0, 700 - 110 * i) for i, t in enumerate(CONFIG_TEXTS)] +
                 [label("localNetText", "", 960, 200, 0, -560), label("firebaseText", "", 960, 60, 0, -690),
                  label("versionText", "", 960, 60, 0, -760)], active=False)
    adjust_labels = ["adjustStatusText", "adjustIDText", "adjustStartType", "adjustNote"] + ATTRIBUTION
    adjust = obj("adjust", [rect(1000, 1600, 0, -80)],
                 [label(t, "", 960, 50, 0, 760 - 55 * i) for i, t in enumerate(adjust_labels)] +
                 [obj("Sources", [rect(1000, 100, 0, -80)],
                      [button(s, [call(root, "DebugManager", "Adjust_OnClickUserSource", i)], s, 190, 90,
                              -400 + 200 * i) for i, s in enumerate(SOURCES)]),
                  label("adjustSourceNormalNetwork", "", 960, 60, 0, -160),
                  label("adjustAdsConfig", "", 960, 260, 0, -330), label("adjustCustomConfig", "", 960, 260, 0, -620)],
                 active=False)
    readout_path = f"{pages}/nativeReadout"
    readout = obj("nativeReadout", [rect(1000, 1600, 0, -80), {"type": "NADebugRealtime", "fields": {
        "nativePos": ref(f"{readout_path}/nativePos", "InputField"),
        "debugText": ref(f"{readout_path}/debugText", "Text")}}],
        [input_field("nativePos", "test", 400, 80, 0, 700),
         button("Enable", [call(readout_path, "NADebugRealtime", "Callback_OnClickEnableDebugBtn")], "Enable", x=-200,
                y=580),
         button("Disable", [call(readout_path, "NADebugRealtime", "Callback_OnClickDisableDebugBtn")], "Disable",
                x=200, y=580),
         label("debugText", "", 960, 900, 0, 0)], active=False)
    switches_path = f"{pages}/switches"
    switches = obj("switches", [rect(1000, 1600, 0, -80)], [
        obj("ToggleFA", [rect(400, 90, 0, 600), {"type": "Image"}, {"type": "Toggle", "fields": {"isOn": True}},
                         {"type": "ToggleFA", "fields": {"t": ref(f"{switches_path}/ToggleFA", "Toggle")}}],
            [label("Text", "SHOW FA", 400, 90)]),
        obj("ToggleRW", [rect(400, 90, 0, 480), {"type": "Image"}, {"type": "Toggle", "fields": {"isOn": True}},
                         {"type": "ToggleRW", "fields": {"t": ref(f"{switches_path}/ToggleRW", "Toggle")}}],
            [label("Text", "SHOW RW", 400, 90)]),
        button("MediationDebugger", [call(root, "DebugManager", "ShowMediationDebugger")], "MEDIATION DEBUGGER",
               500, 90, 0, 300)], active=False)

    tabs = [button(f"Tab{i}", [call(panel, "SelectPanels", "Select", i)], p, 96, 80, -450 + 100 * i, 790)
            for i, p in enumerate(PAGES)]
    page_objects = [format_page(panel, i, p) for i, p in enumerate(FORMAT_PAGES)] + [config, adjust, readout,
                                                                                     switches]
    stretched = {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1},
                                                     "sizeDelta": {"x": 0, "y": 0}}}
    drag_area = obj("DragArea", [stretched], [
        obj("openDebugBtn", [rect(140, 140, 300, 400), {"type": "Image"}, {"type": "DragNetBtn", "fields": {
            "rectTransform": ref(f"{root}/DragArea/openDebugBtn", "RectTransform"),
            "dragArea": ref(f"{root}/DragArea", "RectTransform"),
            "debugPanel": ref(panel)}}], [label("Text", "ADS", 140, 140)])])
    return {"objects": [obj(root, [
        rect(1080, 1920),
        {"type": "Canvas", "fields": {"renderMode": 0, "sortingOrder": 100}},
        {"type": "DebugManager", "fields": manager},
        {"type": "TripleTapDetector", "fields": {"onTripleTap": [
            {"target": ref(f"{root}/DragArea/openDebugBtn"), "method": "SetActive", "arg": True}]}},
    ], [drag_area, obj("debugPanel", [rect(1040, 1800), {"type": "Image"}, {"type": "SelectPanels", "fields": {
        "BtnsParent": ref(f"{panel}/Tabs", "Transform"), "PanelsParent": ref(pages, "Transform")}}],
        [obj("Tabs", [rect(1000, 80, 0, 0)], tabs), obj("Pages", [rect(1000, 1600)], page_objects)])])]}


def test_scene():
    canvas = "Canvas"
    ops = ["ShowAOMax", "ShowAOAdmob", "RequestBanner", "ShowBanner", "HideBanner", "DestroyBanner", "ShowMrec",
           "HideMrec", "DestroyMrec", "RequestNA", "ShowNA", "RefreshNA", "FinishNA"]
    buttons = [button(op, [call(canvas, "TestAdCommon", op)], op, 250, 80, -400 + 270 * (i % 4), -300 - 100 * (i // 4))
               for i, op in enumerate(ops)]
    return {"objects": [
        obj("Setup", [{"type": "Tarn_SETUP", "fields": {"isDebug": True, "isHack": False, "useAdmobTestID": False}}]),
        obj("AdsManager", [{"type": "AdsManager", "fields": {"mediationCoreObj": ref("AdsManager/Cores")}},
                           {"type": "RemoteConfig"}],
            [obj("Cores", [{"type": "MaxCoreMediation"}, {"type": "AdmobCoreMediation"}]), {"instance": OVERLAY}]),
        obj("Adjust", [{"type": "AdjustComponent"}, {"type": "AdjustManager"}]),
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": {"x": 0, "y": 1, "z": -10}},
         "components": [{"type": "Camera"}, {"type": "NativeCamera"}]},
        obj(canvas, [rect(1080, 1920), {"type": "Canvas", "fields": {"renderMode": 0, "sortingOrder": 0}},
                     {"type": "TestAdCommon", "fields": {
                         "mrecPos": ref(f"{canvas}/mrecPos"),
                         "nativeAdvance": ref(f"{canvas}/SecondSlot", "NativeUIManager"),
                         "nativePosInput": ref(f"{canvas}/nativePosInput", "InputField")}}],
            [obj("mrecPos", [rect(300, 250, 0, 300)]),
             {"instance": "NativeSlot", "name": "TestSlot"},
             obj("TestNA", [{"type": "TestNA", "fields": {"naUI": ref(f"{canvas}/TestSlot", "NativeUIManager")}}]),
             {"instance": "NativeSlot", "name": "SecondSlot"},
             input_field("nativePosInput", "loading", 400, 80, 0, -200),
             obj("MrecSpot", [rect(300, 250, 0, 600), {"type": "TestAdsMREC", "fields": {
                 "mrecPos": ref(f"{canvas}/MrecSpot", "RectTransform")}}]),
             ] + buttons),
    ]}


def remote_files():
    """The overlay run's two sandbox files and their remote values (typeMediation 0 and 1): "custom_config" equals
    the built-in text with its keys reordered, "ads_config_google" differs, "custom_config_mtg" is not JSON."""
    base = json.load(open(os.path.join(ROOT, "data", "ads_remote_config.json")), object_pairs_hook=OrderedDict)
    built_in = json.load(open(os.path.join(ROOT, "data", "assets", "Configs SO.json")))["fields"]
    custom = json.loads(built_in["customConfigsAndroid"], object_pairs_hook=OrderedDict)
    reordered = OrderedDict(reversed(list(custom.items())))
    for key, value in reordered.items():
        if isinstance(value, dict):
            reordered[key] = OrderedDict(reversed(list(value.items())))
    for mediation, name in ((0, "max"), (1, "admob")):
        entries = OrderedDict(base["entries"])
        entries["dataNetwork"] = OrderedDict(entries["dataNetwork"], typeMediation=mediation)
        for key in list(entries):
            if key.startswith("ads_config_") or key.startswith("custom_config"):
                del entries[key]
        entries["custom_config"] = json.dumps(reordered, separators=(",", ":"))
        google = json.loads(json.dumps(entries["ads_config"]))
        google["interstitial"]["minTimeInterstitialShow"] = 10
        entries["ads_config_google"] = google
        entries["custom_config_mtg"] = '{"Splash": not json'
        with open(os.path.join(ROOT, "data", f"ad_debug_remote_{name}.json"), "w") as f:
            json.dump({"entries": entries}, f, indent=2)
            f.write("\n")
        sandbox = json.load(open(os.path.join(ROOT, "data", "sandbox.json")), object_pairs_hook=OrderedDict)
        sandbox["firebase"]["remoteConfig"]["source"] = f"ad_debug_remote_{name}.json"
        with open(os.path.join(ROOT, "data", f"sandbox_ad_debug_{name}.json"), "w") as f:
            f.write(json.dumps(sandbox, indent=2) + "\n")


def write(relative, data):
    path = os.path.join(ROOT, "data", relative)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    write(f"templates/{OVERLAY}.json", overlay())
    write("scenes/AdDebugTest.json", test_scene())
    remote_files()
