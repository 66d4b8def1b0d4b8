"""The rope hero's part of "scene_night": hook zones on roof edges of the blocks around the hero's start (each a
hook point on the edge with a trigger reaching down to the pavement in front), the lock-on, and two street thugs
listed with the hub as its enemies."""

# Roof edges: (building, x of its west face, roof height, z of its middle).
ROOF_EDGES = [("Building_0", 21, 34, 27.5), ("Building_1", 21, 31, 42.5)]
# Thugs on the pavement west of the blocks.
THUGS = [(4, 33), (4, 38)]


def _roof_hook(i, x, height, z):
    """A hook point on the roof's west edge; its zone reaches 12 m out over the pavement and down to the ground."""
    return {"name": f"RoofHook{i}", "tag": "Untagged",
            "transform": {"position": {"x": x, "y": height, "z": z}},
            "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": True, "center": {"x": -6, "y": -height / 2, "z": 0},
                                                   "size": {"x": 12, "y": height + 2, "z": 10}}},
                {"type": "TpTriggerEvents"},
                {"type": "TriggerHook"}]}


def _thug(i, x, z):
    return {"name": f"Thug{i}", "tag": "Enemy", "transform": {"position": {"x": x, "y": 0, "z": z},
                                                             "rotation": {"x": 0, "y": 90, "z": 0}},
            "components": [
                {"type": "Rigidbody", "fields": {"mass": 70, "isKinematic": True}},
                {"type": "CapsuleCollider", "fields": {"center": {"x": 0, "y": 0.9, "z": 0}, "radius": 0.3,
                                                       "height": 1.8}},
                {"type": "TpMeleeAI", "fields": {"waitSeconds": 1000}},
                {"type": "LockTarget"},
                {"type": "TpHitEffect"}]}


def add(scene, hub_fields):
    objects = scene["objects"]
    objects += [_roof_hook(i, x, h, z) for i, (_, x, h, z) in enumerate(ROOF_EDGES)]
    objects.append({"name": "LockOn", "components": [{"type": "LockOn"}]})
    objects += [_thug(i, x, z) for i, (x, z) in enumerate(THUGS)]
    hub_fields["lockOnTarget"] = {"ref": "LockOn"}
    hub_fields["listEnemies"] = [{"ref": f"Thug{i}"} for i in range(len(THUGS))]
