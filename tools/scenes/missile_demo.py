#!/usr/bin/env python3
"""Writes data/scenes/MissileDemo.json and its templates (data/templates/MissileDemo/): a turret with launch points
and one button per missile form, tanks patrolling "PathPoint" nodes on a nav mesh, a tank spawner, a plain launcher,
hit-point targets and the welcome panel. The scene is not in the build list. Run from the repository root."""
import json
import os

T = "MissileDemo"


def write(path, objects):
    with open(path, "w") as out:
        json.dump({"objects": objects}, out, indent=1)
        out.write("\n")


def tpl(name):
    return {"template": f"{T}/{name}"}


def pos(x, y, z):
    return {"position": {"x": x, "y": y, "z": z}}


def missile(name, form, fields=None, extra=()):
    """A missile form on the pooled missile's body: gravity-free, tag "Missile", a forward trigger capsule."""
    return {"name": name, "tag": "Missile", "components": [
        {"type": "Rigidbody", "fields": {"mass": 1, "useGravity": False}},
        {"type": "CapsuleCollider", "fields": {"isTrigger": True, "direction": 2, "radius": 0.15, "height": 1.4,
                                               "center": {"x": 0, "y": 0, "z": 0.55}}},
        {"type": form, "fields": fields or {}}, *extra]}


def effect(name, seconds):
    return {"name": name, "components": [
        {"type": "ParticleSystem", "fields": {"duration": seconds, "loop": False, "playOnAwake": True}},
        {"type": "DestroyByTime", "fields": {"time": seconds}}]}


FORMS = [
    ("Bullet", "MissileScript", {"lifeTime": 4}),
    ("AirToAir", "AirToAir", {"activateMissile": 0.5, "typeOfTarget": "targetRandomEnemy"}),
    ("Carrier", "Carrier", {"carrierSpawn": tpl("Bullet"), "spawAngle": {"x": 0, "y": 40, "z": 0}, "mirror": True,
                            "startSpeed": 20, "MaxSpeed": 20}),
    ("Javelin", "JavelinMissile", {"startSpeed": 30, "timeInactive": 1, "typeOfTarget": "targetNearestEnemy"}),
    ("LowFly", "LowFlyMissile", {"whatIsGround": ["Default"], "distanceToGround": 1.5}),
    ("Raceme", "RacemeMissile", {"missile": tpl("Bullet"), "numberToSpaw": 6, "typeOfTarget": "targetRandomEnemy"}),
    ("Ricochet", "Ricochet", {"numberOfJump": 3, "missileSpawner": tpl("RicochetSpawner")}),
    ("Cluster", "SpawnMissile", {"spawn": [tpl("Blast")], "rotation": {"x": 0, "y": 0, "z": 0},
                                 "explosionPrefab": tpl("Blast")}),
]


def templates():
    os.makedirs(f"data/templates/{T}", exist_ok=True)
    for name, form, fields in FORMS:
        write(f"data/templates/{T}/{name}.json", [missile(name, form, fields)])
    write(f"data/templates/{T}/RicochetSpawner.json", [{"name": "RicochetSpawner", "components": [
        {"type": "MissileSpawner", "fields": {"missile": tpl("Bullet"), "number": 2, "spawnTicTime": 0.2,
                                              "way": "AroundY", "rotationSpeed": 90}}]}])
    write(f"data/templates/{T}/Blast.json", [effect("Blast", 1)])
    write(f"data/templates/{T}/LaunchFlash.json", [effect("LaunchFlash", 0.5)])
    write(f"data/templates/{T}/PopUp.json", [{"name": "PopUp", "components": [{"type": "FaceCamera"}],
                                             "children": [{"name": "Text", "components": [{"type": "TextMesh"}]}]}])
    write(f"data/templates/{T}/Tank.json", [{"name": "Tank", "tag": "Enemy", "layer": 10, "components": [
        {"type": "BoxCollider", "fields": {"size": {"x": 2, "y": 1.5, "z": 3}, "center": {"x": 0, "y": 0.75, "z": 0}}},
        {"type": "NavMeshAgent", "fields": {"speed": 10, "radius": 1}},
        {"type": "HitPoint", "fields": {"MaxHitPoint": 30, "PopUpPrefab": tpl("PopUp"),
                                        "PointBars": {"ref": "Tank/Bars"},
                                        "CurrentHitPoint": {"ref": "Tank/Bars/Fill", "component": "Image"}}},
        {"type": "TankEnemy", "fields": {"explosion": tpl("Blast")}}],
        "children": [{"name": "Bars", "transform": pos(0, 2.5, 0), "components": [{"type": "FaceCamera"}],
                      "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}])


def button(name, target, component, method, arg=None):
    call = {"target": {"ref": target}, "component": component, "method": method}
    if arg is not None:
        call["arg"] = arg
    return {"name": name, "components": [{"type": "RectTransform"}, {"type": "Image"},
                                         {"type": "Button", "fields": {"onClick": [call]}}]}


def scene():
    path_points = [(-20, -20), (20, -20), (20, 20), (-20, 20)]
    spawn_points = [(-25, 0), (25, 0), (0, 25)]
    launch = [{"name": f"{kind}{i}", "transform": {**pos(x, y, 1.5), "rotation": {"x": pitch, "y": 0, "z": 0}}}
              for kind, y, pitch in (("Front", 1.2, 0), ("Side", 1.0, 0), ("Up", 2, -60))
              for i, x in enumerate((-0.6, 0.6))]
    shots = [("ShootTorret", "Front"), ("ShootSideTorret", "Side"), ("ShootSideTorretNormalBullet", "Side"),
             ("ShootUpTorret", "Up")]
    missile_buttons = [button(f"bt{name}", "Turret", "Torret", "ShootTorret", slot)
                       for slot, (name, _, _) in enumerate(FORMS)]
    missile_buttons += [button(f"bt{op}", "Turret", "Torret", op, 0) for op, _ in shots[1:]]
    turret_fields = {"missileType": [tpl(name) for name, _, _ in FORMS],
                     "explotionLaunchPrefab": tpl("LaunchFlash")}
    for field, kind in (("launchPoints", "Front"), ("sidePoints", "Side"), ("sideNormalPoints", "Side"),
                        ("upPoints", "Up")):
        turret_fields[field] = [{"ref": f"Turret/{kind}{i}", "component": "Transform"} for i in range(2)]
    objects = [
        {"name": "Ground", "transform": pos(0, -0.5, 0),
         "components": [{"type": "BoxCollider", "fields": {"size": {"x": 80, "y": 1, "z": 80}}}]},
        {"name": "NavMesh", "components": [{"type": "NavMeshSurface", "fields": {"buildFromColliders": True}}]},
        {"name": "Main Camera", "tag": "MainCamera", "transform": {**pos(0, 18, -32), "rotation": {"x": 25, "y": 0, "z": 0}},
         "components": [{"type": "Camera"}, {"type": "AudioListener"}]},
        {"name": "Pools", "children": [{"name": "Citizen", "components": [{"type": "SpawnPool", "fields": {
            "poolName": "Citizen", "items": [{"prefab": {"template": "Effects/IronMissile"}, "preloadAmount": 5},
                                             {"prefab": {"template": "Effects/YellowRocketImpact"},
                                              "preloadAmount": 10}]}}]}]},
        {"name": "Turret", "transform": pos(0, 0, -15), "components": [{"type": "Torret", "fields": turret_fields}],
         "children": launch},
        {"name": "Launcher", "transform": pos(8, 1, -15), "components": [
            {"type": "SimpleLauncher", "fields": {"proyectile": tpl("Bullet")}}]},
        *[{"name": f"PathPoint{i}", "tag": "PathPoint", "transform": pos(x, 0, z)}
          for i, (x, z) in enumerate(path_points)],
        *[{"name": f"SpawnPoint{i}", "transform": pos(x, 0, z)} for i, (x, z) in enumerate(spawn_points)],
        {"name": "GameController", "components": [{"type": "GameController", "fields": {
            "tank": tpl("Tank"),
            "spawnPoints": [{"ref": f"SpawnPoint{i}", "component": "Transform"} for i in range(len(spawn_points))]}}]},
        *[{"instance": f"{T}/Tank", "name": f"Tank{i}", "transform": pos(x, 0, z)}
          for i, (x, z) in enumerate(path_points[:2])],
        *[{"name": f"Target{i}", "tag": "Enemy", "layer": 10, "transform": pos(x, 3, 10),
           "components": [{"type": "BoxCollider", "fields": {"size": {"x": 1.5, "y": 1.5, "z": 1.5}}},
                          {"type": "HitPoint", "fields": {"PopUpPrefab": tpl("PopUp")}},
                          {"type": "MoveObject", "fields": {"MovementDirection": [
                              {"x": 0.5, "y": 0, "z": 0}, {"x": -0.5, "y": 0, "z": 0}, {"x": 0, "y": 0, "z": 0.5}]}}]}
          for i, x in enumerate((-10, 0, 10))],
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
                                          {"type": "Wellcome", "fields": {
                                              "panel": {"ref": "Canvas/Panel"},
                                              "SpawnButtons": {"ref": "Canvas/SpawnButtons"},
                                              "MissileButtons": {"ref": "Canvas/MissileButtons"}}}],
         "children": [
             {"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "Image"}],
              "children": [button("btStart", "Canvas", "Wellcome", "StartButton")]},
             {"name": "SpawnButtons", "components": [{"type": "RectTransform"}],
              "children": [button("btSpawnTanks", "GameController", "GameController", "SpawnEnemyTank")]},
             {"name": "MissileButtons", "components": [{"type": "RectTransform"}], "children": missile_buttons}]},
    ]
    write(f"data/scenes/{T}.json", objects)


templates()
scene()
