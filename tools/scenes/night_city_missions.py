"""The city's five random missions and the bank for "scene_night": the route graph of the crime bus (the city kit's
route graph as ConnectedPoints under CrimeBusPoint), the director's mission templates ("CrimeBus", "Missions/Bomb",
"Missions/FireRescue", "Missions/PoliceFight", "Missions/Pizza"; the last never first at level 1), the bank point
with its cut scene "Missions/BankScene", and the heroes' carried pizza box and girl. Every list of candidates has
one within 1000 m of every street (the city is 235 m across); every trigger answers the tag "Player"."""
import json
import os

STREETS = [7.5 + 55 * i for i in range(5)]  # street centre lines, x and z alike
KERBS = [edge for i in range(5) for edge in (55 * i + 1, 55 * i + 14)]  # 1 m in from each side of a street
MISSIONS = ["CrimeBus", "Missions/Bomb", "Missions/FireRescue", "Missions/PoliceFight", "Missions/Pizza"]


def _at(x, y, z):
    return {"position": {"x": x, "y": y, "z": z}}


def _ref(path, component=None):
    ref = {"ref": path}
    if component:
        ref["component"] = component
    return ref


def _node(name, position=None, components=(), children=(), active=True, rotation=None):
    node = {"name": name}
    if not active:
        node["active"] = False
    if position is not None or rotation is not None:
        node["transform"] = {}
        if position is not None:
            node["transform"]["position"] = {"x": position[0], "y": position[1], "z": position[2]}
        if rotation is not None:
            node["transform"]["rotation"] = {"x": rotation[0], "y": rotation[1], "z": rotation[2]}
    if components:
        node["components"] = list(components)
    if children:
        node["children"] = list(children)
    return node


def _trigger(radius, y=1.0):
    return {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": radius,
                                                 "center": {"x": 0, "y": y, "z": 0}}}


def _particles(play=True, loop=True):
    return {"type": "ParticleSystem", "fields": {"loop": loop, "playOnAwake": play}}


def _marker(name="Marker"):
    return _node(name, components=[{"type": "MinimapItem"}])


def _lock(name="Target"):
    return _node(name, components=[{"type": "LockTarget"}])


def _enemy(name, position, active=True):
    """A melee robber or guard on the controller template's AI."""
    return _node(name, position, active=active, components=[
        {"type": "Rigidbody", "fields": {"mass": 80, "isKinematic": True}},
        {"type": "CapsuleCollider", "fields": {"center": {"x": 0, "y": 0.9, "z": 0}, "radius": 0.3, "height": 1.8}},
        {"type": "NavMeshAgent", "fields": {"speed": 1.5, "stoppingDistance": 0.2, "radius": 0.3}},
        {"type": "TpMeleeAI", "fields": {"maxHealth": 100, "currentHealth": 100, "attackDamage": 2,
                                         "attackIntervalSeconds": 3}}]) | {"tag": "Enemy"}


def _target_zone(position):
    return _node("TargetZone", position, components=[_trigger(3), {"type": "vTargetPoint"}])


# ---- Route graph ------------------------------------------------------------------------------------------------

def route_nodes():
    """The city kit's route graph, node for node, as ConnectedPoints."""
    with open("data/templates/City.json") as f:
        city = json.load(f)["objects"][0]
    graph = next(child for child in city["children"] if child["name"] == "RouteGraph")
    nodes = []
    for point in graph["children"]:
        links = point["components"][0]["fields"]["points"]
        neighbours = [_ref("CrimeBusPoint/" + link["ref"].rsplit("/", 1)[1], "ConnectedPoint") for link in links]
        p = point["transform"]["position"]
        nodes.append(_node(point["name"], (p["x"], p["y"], p["z"]),
                           [{"type": "ConnectedPoint", "fields": {"points": neighbours}}]))
    registry = {"type": "CrimeBusPoint", "fields": {
        "listPoint": [_ref("CrimeBusPoint/" + n["name"], "ConnectedPoint") for n in nodes]}}
    return _node("CrimeBusPoint", components=[registry], children=nodes)


# ---- Templates --------------------------------------------------------------------------------------------------

def crime_bus():
    r = "CrimeBus"
    driver = _node("Driver", (0.6, 1.0, 3.9), [{"type": "Animator"}], children=[
        _node("mixamorig:Hips", (0, 0.9, 0), [
            {"type": "Rigidbody", "fields": {"mass": 20, "isKinematic": True}},
            {"type": "CapsuleCollider", "fields": {"radius": 0.2, "height": 0.6}}], children=[
            _node("mixamorig:Spine", (0, 0.4, 0), [
                {"type": "Rigidbody", "fields": {"mass": 15, "isKinematic": True}},
                {"type": "CapsuleCollider", "fields": {"radius": 0.2, "height": 0.6}}])])])
    return _node(r, components=[
        {"type": "Rigidbody", "fields": {"mass": 8000, "useGravity": False, "isKinematic": True}},
        {"type": "BoxCollider", "fields": {"center": {"x": 0, "y": 1.6, "z": 0}, "size": {"x": 2.6, "y": 3.2, "z": 11}}},
        {"type": "CrimeBus", "fields": {
            "speed": 8, "rotateSpeed": 1.5,
            "breakDoor": _ref(f"{r}/Door"), "backDoor": _ref(f"{r}/BackDoor"),
            "webL": _ref(f"{r}/WebAnchorL", "Transform"), "webR": _ref(f"{r}/WebAnchorR", "Transform"),
            "busCam": _ref(f"{r}/BusCam"), "hook": _ref(f"{r}/HookZone"),
            "trailView": _ref(f"{r}/Trail"), "smokeView": _ref(f"{r}/Smoke", "ParticleSystem"),
            "driver": _ref(f"{r}/Driver", "Transform"), "targetPoint": _ref(f"{r}/TargetPoint", "LockTarget"),
            "minimapItem": _ref(f"{r}/Marker", "MinimapItem")}}], children=[
        _node("Body", (0, 1.6, 0)),
        _node("Door", (1.3, 1.2, 3.8), [
            {"type": "Rigidbody", "fields": {"mass": 40, "isKinematic": True}},
            {"type": "BoxCollider", "fields": {"size": {"x": 0.1, "y": 2, "z": 1.2}}}]),
        _node("BackDoor", (1.3, 1.2, -3.2)),
        # The car hook zone: a direct child of the bus, so the stop-the-bus ability finds the bus as its parent.
        _node("HookZone", (0, 3.4, 0), [
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": {"x": 40, "y": 14, "z": 50}}},
            {"type": "TpTriggerEvents"}, {"type": "TriggerHook", "fields": {"isCar": True}}], children=[_node("Hook", (0, 0.1, 1))]),
        _node("WebAnchorL", (-1.3, 3.2, 4.5)),
        _node("WebAnchorR", (1.3, 3.2, 4.5)),
        _node("BusCam", (1.28, 3, -2.45), [{"type": "Camera", "fields": {"depth": 2}}, {"type": "LookAtPlayer"}],
              active=False, rotation=(14, -6, 0)),
        _node("Trail", (0, 1.5, -5.5), [{"type": "TrailRenderer"}], active=False),
        _node("Smoke", (0, 1, -5.5), [_particles(play=False)]),
        driver,
        _node("TargetPoint", (0, 2, 0), [{"type": "LockTarget"}]),
        _marker(),
        _node("TargetZone", (0, 3.5, 1), [_trigger(1.5, 0), {"type": "vTargetPoint"}]),
    ])


def bomb():
    r = "Bomb"
    spots = [(STREETS[1], 35), (STREETS[2], 145), (STREETS[0], 200)]
    sites = []
    for i, (x, z) in enumerate(spots):
        site = f"{r}/Site{i}"
        sites.append(_node(f"Site{i}", (x, 0, z), active=False, children=[
            _node("Bomb", (0, 0, 0), [
                {"type": "BoxCollider", "fields": {"center": {"x": 0, "y": 0.5, "z": 0},
                                                   "size": {"x": 1, "y": 1, "z": 1}}},
                {"type": "TpHealth", "fields": {"maxHealth": 100, "currentHealth": 100}},
                {"type": "vBoomController", "fields": {
                    "smoke": _ref(f"{site}/Bomb/Smoke", "ParticleSystem"), "indicator": _ref(f"{site}/Bomb/Indicator"),
                    "body": _ref(f"{site}/Bomb/Body"), "healthController": _ref(f"{site}/Bomb", "TpHealth"),
                    "simpleMeleeController": [_ref(f"{site}/GuardA", "TpMeleeAI"),
                                              _ref(f"{site}/GuardB", "TpMeleeAI")]}}],
                  children=[_node("Smoke", (0, 1, 0), [_particles(play=False)]),
                            _node("Indicator", (0, 3, 0)), _node("Body", (0, 0.5, 0))]) | {"tag": "Enemy"},
            _enemy("GuardA", (6, 0, 6)),
            _enemy("GuardB", (-6, 0, -6)),
            _target_zone((0, 0, 0)),
        ]))
    return _node(r, components=[{"type": "MissionBomb", "fields": {
        "missionCam": _ref(f"{r}/MissionCam", "Camera"),
        "healthController": [_ref(f"{r}/Site{i}/Bomb", "TpHealth") for i in range(len(spots))],
        "targetable": _ref(f"{r}/Target", "LockTarget"), "minimapItem": _ref(f"{r}/Marker", "MinimapItem")}}],
        children=[_node("MissionCam", components=[{"type": "Camera", "fields": {"depth": 2}}], active=False),
                  *sites, _lock(), _marker()])


def fire_quest(name, title, spots, point):
    """A FireQuest root: its points (inactive until chosen) made by `point(path, index)`."""
    r = name
    points = [point(f"{r}/Point{i}", i, x, z) for i, (x, z) in enumerate(spots)]
    return _node(r, components=[{"type": "FireQuest", "fields": {
        "questName": title, "firePoints": [_ref(f"{r}/Point{i}") for i in range(len(spots))],
        "target": _ref(f"{r}/Target", "LockTarget"), "minimapItem": _ref(f"{r}/Marker", "MinimapItem")}}],
        children=[*points, _lock(), _marker()])


def fire_rescue():
    def point(path, i, x, z):
        fires = [(-3, 0), (3, 0), (0, 3), (-2.5, -2.5), (2.5, -2.5)]
        return _node(f"Point{i}", (x, 0, z), [_trigger(4), {"type": "FirePoint", "fields": {
            "controller": _ref("FireRescue", "FireQuest"),
            "redFires": [_ref(f"{path}/Fire{k}", "Transform") for k in range(len(fires))],
            "girl": _ref(f"{path}/Girl")}}], active=False, children=[
            *[_node(f"Fire{k}", (fx, 0, fz), [_particles()]) for k, (fx, fz) in enumerate(fires)],
            _node("Girl", (0, 0, 0), [_trigger(0.8), {"type": "FireGirl"}]),
            _target_zone((0, 0, 0))])
    return fire_quest("FireRescue", "Rescue the girl from the fire",
                      [(KERBS[2], 90), (KERBS[7], 30), (KERBS[4], 200)], point)


def police_fight():
    def point(path, i, x, z):
        enemies = [(0, 0), (0.7, 0.5), (-0.7, 0.5)]  # one knot, so a blow reaches each
        return _node(f"Point{i}", (x, 0, z), [{"type": "PolicePoint", "fields": {
            "controller": _ref("PoliceFight", "FireQuest"),
            "listEnemies": [_ref(f"{path}/Enemy{k}", "TpMeleeAI") for k in range(len(enemies))]}}],
            active=False, children=[*[_enemy(f"Enemy{k}", (ex, 0, ez)) for k, (ex, ez) in enumerate(enemies)],
                                    _target_zone((0, 0, 0))])
    return fire_quest("PoliceFight", "Stop the gang in the street",
                      [(KERBS[1], 60), (KERBS[5], 90), (KERBS[8], 170)], point)


def pizza():
    r = "Pizza"
    # At the kerbs, out of the traffic lanes.
    pick_ups = [(KERBS[0], 45), (KERBS[5], 35), (KERBS[9], 200)]
    deliveries = [(KERBS[3], 22), (KERBS[0], 100), (KERBS[5], 70), (KERBS[6], 120), (KERBS[2], 180),
                  (KERBS[9], 60)]
    customers = []
    for i in range(3):
        path = f"{r}/Customers/Customer{i}"
        customers.append(_node(f"Customer{i}", components=[
            _trigger(1.2), {"type": "Animator", "fields": {"controller": "citizen_pizza"}},
            {"type": "CitizenPizza", "fields": {"animator": _ref(path, "Animator"),
                                                "indicator": _ref(f"{path}/Indicator")}}],
            children=[_node("Indicator", (0, 2.5, 0))]))
    return _node(r, components=[{"type": "PizzaQuest", "fields": {
        "listCustomerPoints": [_ref(f"{r}/DeliverySpots/Spot{i}", "Transform") for i in range(len(deliveries))],
        "listCustomer": [_ref(f"{r}/Customers/Customer{i}", "Transform") for i in range(3)],
        "pizzaPointLocations": [_ref(f"{r}/PickUpSpots/Spot{i}", "Transform") for i in range(len(pick_ups))],
        "pizzaPoint": _ref(f"{r}/PizzaPoint"), "pizzaCamera": _ref(f"{r}/PizzaCamera"),
        "targetable": _ref(f"{r}/Target", "LockTarget"), "minimapItem": _ref(f"{r}/Marker", "MinimapItem")}}],
        children=[
            _node("PickUpSpots", children=[_node(f"Spot{i}", (x, 0, z)) for i, (x, z) in enumerate(pick_ups)]),
            _node("PizzaPoint", components=[_trigger(2), {"type": "PizzaPoint", "fields": {
                "controller": _ref(r, "PizzaQuest")}}], children=[_node("Particles", components=[_particles()])]),
            _node("DeliverySpots", children=[_node(f"Spot{i}", (x, 0, z)) for i, (x, z) in enumerate(deliveries)]),
            _node("Customers", children=customers),
            _node("PizzaCamera", components=[{"type": "Camera", "fields": {"depth": 2}}], active=False),
            _lock(), _marker()])


def bank_scene():
    r = "BankScene"
    samples = [_node(f"Sample{i}", (x, 0, 7)) for i, x in enumerate((-1.5, 2.5))]
    robbers = [_enemy(f"Robber{i}", (x, 0, 6), active=False) for i, x in enumerate((-2, 0, 2.5))]
    return _node(r, components=[{"type": "BankScene", "fields": {
        "player": _ref(f"{r}/Figure", "Animator"), "cameraAnim": _ref(f"{r}/Camera", "Animator"),
        "leftHand": _ref(f"{r}/Figure/HandL", "Transform"), "rightHand": _ref(f"{r}/Figure/HandR", "Transform"),
        "ropeTarget": _ref(f"{r}/Car/RopeTarget", "Transform"), "car": _ref(f"{r}/Car", "Transform"),
        "ropeL": _ref(f"{r}/RopeL", "kxSpringRope"), "ropeR": _ref(f"{r}/RopeR", "kxSpringRope"),
        "enemySamples": [_ref(f"{r}/Sample{i}") for i in range(len(samples))],
        "enemyReals": [_ref(f"{r}/Robber{i}", "TpMeleeAI") for i in range(len(robbers))],
        "_camera": _ref(f"{r}/Camera")}}], children=[
        _node("Figure", (0, 0, -3), [{"type": "Animator", "fields": {"controller": "bank_figure"}}],
              children=[_node("HandL", (-0.4, 1.4, 0)), _node("HandR", (0.4, 1.4, 0))]),
        _node("Camera", (3, 2.5, -6), [{"type": "Camera", "fields": {"depth": 2}},
                                       {"type": "Animator", "fields": {"controller": "bank_camera"}}]),
        _node("Car", (1, 0, 30), [{"type": "Animator", "fields": {"controller": "bank_car"}}],
              children=[_node("RopeTarget", (0, 1.6, 0))]),
        *[_node(name, components=[{"type": "LineRenderer"}, {"type": "kxSpringRope", "fields": {
            "lineRenderer": _ref(f"{r}/{name}", "LineRenderer")}}]) for name in ("RopeL", "RopeR")],
        *samples, *robbers])


def bank_point():
    r = "BankPoint"
    return _node(r, (KERBS[3], 0, 90), active=False, components=[_trigger(3), {"type": "BankPoint", "fields": {
        "bankPrefab": {"template": "Missions/BankScene"}, "indicator": _ref(f"{r}/Indicator"),
        "eff": _ref(f"{r}/Eff"), "targetable": _ref(f"{r}/Target", "LockTarget"),
        "minimapItem": _ref(f"{r}/Marker", "MinimapItem")}}], children=[
        _node("Indicator", (0, 3, 0)), _node("Eff", components=[_particles()]), _lock(), _marker()])


CUSTOMER_ANIMATOR = {"layers": [{"name": "Base Layer", "defaultState": "Wait", "states": [
    {"name": "Wait", "length": 1.0, "loop": True}, {"name": "carry", "length": 1.0, "loop": True}]}]}


def _write(path, data, indent=1):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        json.dump(data, out, indent=indent)
        out.write("\n")


def _carried(hero_file, root):
    """The hero's pizza box and carried girl (hidden), linked on its vPlayerController."""
    with open(hero_file) as f:
        hero = json.load(f)
    node = hero["objects"][0]
    names = {child["name"] for child in node.get("children", [])}
    for name in ("PizzaBox", "CarriedGirl"):
        if name not in names:
            node.setdefault("children", []).append(_node(name, (0, 1.1, 0.35), active=False))
    glue = next(c for c in node["components"] if c["type"] == "vPlayerController")
    glue.setdefault("fields", {}).update({"pizzaBox": _ref(f"{root}/PizzaBox"), "girl": _ref(f"{root}/CarriedGirl")})
    _write(hero_file, hero, indent=2)


def add(scene, hub_fields):
    """Puts the route graph, the director's templates and the bank point into the scene; writes the templates."""
    objects = scene["objects"]
    director = next(o for o in objects if o.get("name") == "GameMisison")
    director["components"][0]["fields"]["missionPrefab"] = [{"template": name} for name in MISSIONS]
    index = next(i for i, o in enumerate(objects) if o.get("name") == "BankPoint")
    objects[index] = bank_point()
    objects.insert(index + 1, route_nodes())
    hub_fields["crimeBusPoint"] = {"ref": "CrimeBusPoint"}

    _write("data/templates/CrimeBus.json", {"objects": [crime_bus()]})
    for name, make in (("Bomb", bomb), ("FireRescue", fire_rescue), ("PoliceFight", police_fight),
                       ("Pizza", pizza), ("BankScene", bank_scene)):
        _write(f"data/templates/Missions/{name}.json", {"objects": [make()]})
    _write("data/animators/citizen_pizza.json", CUSTOMER_ANIMATOR, indent=2)
    _carried("data/templates/Heroes/spiderHero.json", "spiderHero")
    _carried("data/templates/Heroes/ironHero.json", "ironHero")
