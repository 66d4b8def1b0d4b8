"""The rope hero's part of "scene_night": hook zones at roof edges of the blocks (each a hook point just out from
the edge, its trigger reaching down to the ground and out over the street), the lock-on, and two street thugs
listed with the hub as its enemies."""

# Roof edges: (hook point x, roof height, z, how far the zone reaches west of the point). Building_0's east edge is
# seen from its west pavement, where the hero's start is, above the roof's far side.
ROOF_EDGES = [(49.5, 34, 27.5, 42), (75.5, 23, 27.5, 12)]
# Thugs on the pavement east of Building_0.
THUGS = [(56, 33), (60, 36)]


def _roof_hook(i, x, height, z, reach):
    """A hook point; its zone spans `reach` m west of it (and 0.5 m east), 10 m along the edge, ground to roof."""
    return {"name": f"RoofHook{i}",
            "transform": {"position": {"x": x, "y": height, "z": z}},
            "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": True,
                                                   "center": {"x": 0.25 - reach / 2, "y": 1 - height / 2, "z": 0},
                                                   "size": {"x": reach + 0.5, "y": height + 2, "z": 10}}},
                {"type": "TpTriggerEvents"},
                {"type": "TriggerHook"}]}


def _thug(i, x, z):
    return {"name": f"Thug{i}", "tag": "Enemy", "transform": {"position": {"x": x, "y": 0, "z": z},
                                                             "rotation": {"x": 0, "y": -90, "z": 0}},
            "components": [
                {"type": "Rigidbody", "fields": {"mass": 70, "isKinematic": True}},
                {"type": "CapsuleCollider", "fields": {"center": {"x": 0, "y": 0.9, "z": 0}, "radius": 0.3,
                                                       "height": 1.8}},
                {"type": "TpMeleeAI", "fields": {"waitSeconds": 1000}},
                {"type": "LockTarget"},
                {"type": "TpHitEffect"}]}


def add(scene, hub_fields):
    objects = scene["objects"]
    objects += [_roof_hook(i, *edge) for i, edge in enumerate(ROOF_EDGES)]
    objects.append({"name": "LockOn", "components": [{"type": "LockOn"}]})
    objects += [_thug(i, x, z) for i, (x, z) in enumerate(THUGS)]
    hub_fields["lockOnTarget"] = {"ref": "LockOn"}
    hub_fields["listEnemies"] = [{"ref": f"Thug{i}"} for i in range(len(THUGS))]
