#!/usr/bin/env python3
"""Writes data/animators/spider_hero.json and iron_hero.json from the template's tp_hero controller: the template's
locomotion becomes "Free Movement", its airborne state carries the tag "fall", and every state, event and
parameter the heroes' components use is added. Run from the repository root."""
import copy
import json

with open("data/animators/tp_hero.json") as f:
    BASE = json.load(f)


def state(name, length=1.0, events=(), tag=None, loop=False, back=True):
    s = {"name": name, "length": length}
    if tag:
        s["tag"] = tag
    if loop:
        s["loop"] = True
    if events:
        step = length / (len(events) + 1)
        s["events"] = [{"time": round(step * (i + 1), 3), "function": e} for i, e in enumerate(events)]
    if back:
        s["transitions"] = [{"to": "Free Movement", "hasExitTime": True, "exitTime": 1.0, "duration": 0.1}]
    return s


def param(name, kind):
    return {"name": name, "type": kind}


COMMON_STATES = [
    state("StartSit", loop=True, back=False),
    state("SitJump", 0.5),
    state("LandingRoll", 0.7, ["FinishAction"], tag="CustomAction"),
    state("PhoneCall", 3.0, ["OnShowMessage", "OnEndCall"], tag="CustomAction"),
    state("CarWalk", loop=True, back=False),
    state("OpenCarDoor", 2.0, ["OnStartOpenDoor", "OnStartGetInCar", "OnStartCloseDoor"], back=False),
    state("SitCar", loop=True, back=False),
    state("Attack1", 0.6, ["OnStartAttack", "OnAttackHit", "OnEndAttack"], tag="Attack"),
]
COMMON_PARAMS = [param("isDead", "Bool"), param("OpenCarDoor", "Trigger")]

SPIDER_STATES = [
    state("WebLand", 0.6, ["OnRopeThrow"]), state("WebAir", 0.6, ["OnRopeThrow"]),
    state("Skill05", 0.8, ["OnSpawnWebL", "OnSpawnWebR"]), state("Macine_Start", 0.8),
    # The swing throws: the throw before the end, left or right hand.
    state("_rope", 0.6, ["ThrowRopeRight", "ThrowRopeEnd"]),
    *[state(f"_swin{i}", 1.0, ["ThrowRopeLeft" if i % 2 == 0 else "ThrowRopeRight", "ThrowRopeEnd"]) for i in range(4)],
    state("air_web", 0.6), state("skill1", 1.2, ["OnSkill1ThrowRope", "Onskill1ReleaseRope", "OnEndSkill1"]),
    state("skill2", 1.2, ["OnSkill2Charge", "OnSkill2Explosion"]),
    # The combat layer's attacks by attack ID: near combos 0, 7, 8 end the combo; 6 is the far one; 9 throws the
    # trash can, its events in order.
    *[state(f"Attack{i}", 0.6, ["OnStartAttack", "OnAttackHit", "OnEndAttack", "EndCombo"], tag="Attack")
      for i in (0, 7, 8)],
    state("Attack6", 0.8, ["OnStartAttack", "OnAttackHit", "OnEndAttack"], tag="Attack"),
    state("Attack9", 1.8, ["OnStartAttack", "Attack9ThrowRope", "Attack9ThrowPull", "OnStartRollTrash", "OnEndPull",
                            "OnThrowTrash", "OnEndAttack"], tag="Attack"),
    state("SitJumpTutorial", 0.8),
]
SPIDER_PARAMS = [param("HookState", "Int"), param("GrapplingRopeState", "Int"), param("HookCar", "Bool"),
                 param("IsFly", "Bool"), param("CarStopEnd", "Trigger"), param("air_hit", "Trigger")]

# The animator's humanoid bones on the heroes' skeleton.
BONES = {"Hips": "pevis", "LeftHand": "pevis/hand_L", "RightHand": "pevis/hand_R", "LeftFoot": "pevis/foot_L",
         "RightFoot": "pevis/foot_R"}

IRON_STATES = [
    state("Free Flying", loop=True, back=False),
    *[state(f"FlyingIdle_{i}", loop=True, back=False) for i in range(3)],
    state("FlyingToSprint", 0.5, back=False),
    *[state(f"FlyingEscape_{d}", 0.6, tag="IsFlyingEscape", back=False) for d in "FBRL"],
    *[state(f"FlyingSprintRoll_{d}", 0.6, tag="IsFlyingSprintRoll", back=False) for d in "LRU"],
    state("iron_shoot", 0.5, ["OnIronShoot"]),
]
IRON_PARAMS = [param("FlyingState", "Int"), param("IdleRandom", "Int"), param("HorizontalInput", "Float"),
               param("VerticalInput", "Float")]


# The weak attack goes to the attack of the chosen ID.
SPIDER_ATTACKS = [{"to": f"Attack{i}", "duration": 0.05, "conditions": [
    {"parameter": "WeakAttack", "mode": "If"}, {"parameter": "AttackID", "mode": "Equals", "threshold": i}]}
    for i in (0, 6, 7, 8, 9)]


def build(states, params, bones=None, attacks=()):
    ctrl = copy.deepcopy(BASE)
    if bones:
        ctrl["bones"] = bones
    ctrl["layers"][0]["anyStateTransitions"][:0] = copy.deepcopy(list(attacks))
    layer = ctrl["layers"][0]
    for s in layer["states"]:
        if s["name"] == "Locomotion":
            s["name"] = "Free Movement"
        if s["name"] == "Airborne":
            s["tag"] = "fall"
        for t in s.get("transitions", []):
            if t["to"] == "Locomotion":
                t["to"] = "Free Movement"
    layer["defaultState"] = "StartSit"
    layer["states"] += copy.deepcopy(COMMON_STATES + states)
    # The door clip follows the trigger from the walk.
    for s in layer["states"]:
        if s["name"] == "CarWalk":
            s["transitions"] = [{"to": "OpenCarDoor", "conditions": [{"parameter": "OpenCarDoor", "mode": "If"}],
                                 "duration": 0.1}]
        if s["name"] == "OpenCarDoor":
            s["transitions"] = [{"to": "SitCar", "hasExitTime": True, "exitTime": 1.0, "duration": 0.1}]
    ctrl["parameters"] += COMMON_PARAMS + params
    return ctrl


for name, states, params, bones, attacks in (("spider_hero", SPIDER_STATES, SPIDER_PARAMS, BONES, SPIDER_ATTACKS),
                                             ("iron_hero", IRON_STATES, IRON_PARAMS, None, ())):
    with open(f"data/animators/{name}.json", "w") as out:
        json.dump(build(states, params, bones, attacks), out, indent=1)
        out.write("\n")
