"""City life in scene_night: the citizen ring on the city kit's walk areas, the enemy and citizen templates with
the enemy's animator, the game-over view and the detail setting. scene_night.py places the nodes; write_assets()
writes the templates and the animator."""
import json

WALK_AREAS = 64  # the city kit's sidewalk sides (tools/citygen)


def _body(mass=70):
    return [{"type": "Rigidbody", "fields": {"mass": mass, "isKinematic": True}},
            {"type": "CapsuleCollider", "fields": {"center": {"x": 0, "y": 0.9, "z": 0}, "radius": 0.3, "height": 1.8}},
            {"type": "NavMeshAgent", "fields": {"speed": 1.5, "stoppingDistance": 0.2, "radius": 0.3}}]


CITIZEN = {"objects": [{"name": "Citizen", "components": [
    *_body(),
    {"type": "TpMeleeAI", "fields": {"maxHealth": 50, "currentHealth": 50, "walkSpeed": 1.2, "waitSeconds": 3}}]}]}

ENEMY = {"objects": [{"name": "Enemy", "tag": "Enemy", "components": [
    *_body(80),
    {"type": "Animator", "fields": {"controller": "enemy"}},
    {"type": "TpMeleeAI", "fields": {"maxHealth": 100, "currentHealth": 100, "attackDamage": 20,
                                     "attackIntervalSeconds": 1.5}},
    {"type": "EnemyController", "fields": {"trailRenderer": {"ref": "Enemy/Trail", "component": "TrailRenderer"}}}],
    "children": [{"name": "Trail", "active": False, "transform": {"position": {"x": 0.3, "y": 1.2, "z": 0.4}},
                  "components": [{"type": "TrailRenderer"}]}]}]}

# Locomotion, a ground smash whose clip shows the trail, hits the ground and hides the trail, and death.
ENEMY_ANIMATOR = {
    "parameters": [{"name": "InputVertical", "type": "Float"}, {"name": "isDead", "type": "Bool"},
                   {"name": "Attack", "type": "Trigger"}],
    "layers": [{"name": "Base Layer", "defaultState": "Locomotion", "states": [
        {"name": "Locomotion", "length": 1.0, "loop": True, "transitions": [
            {"to": "Smash", "conditions": [{"parameter": "Attack", "mode": "If"}], "duration": 0.1},
            {"to": "Dead", "conditions": [{"parameter": "isDead", "mode": "If"}], "duration": 0.1}]},
        {"name": "Smash", "tag": "Attack", "length": 1.0,
         "events": [{"time": 0.2, "function": "ActiveTrail"}, {"time": 0.5, "function": "OnHitGround"},
                    {"time": 0.8, "function": "DeactiveTrail"}],
         "transitions": [{"to": "Locomotion", "hasExitTime": True, "exitTime": 1.0, "duration": 0.1},
                         {"to": "Dead", "conditions": [{"parameter": "isDead", "mode": "If"}], "duration": 0.1}]},
        {"name": "Dead", "length": 1.0}]}]}


def citizen_manager():
    return {"name": "CitizenManager", "components": [{"type": "CitizenManager", "fields": {
        "waypoints": [{"ref": f"City/WalkAreas/WalkArea_{i}", "component": "TpWalkArea"} for i in range(WALK_AREAS)],
        "citizenPrefab": {"template": "Citizen"}}}]}


def game_over_view(hud, ui, image, call):
    """The HUD's game-over view: hidden until a death; its panel holds the revive and replay buttons."""
    path = f"{hud}/GameOver"

    def button(name, method):
        return ui(name, image(), {"type": "Button", "fields": {"onClick": call(path, "GameOver", method)}},
                  children=[ui("Label", {"type": "Text", "fields": {"text": name[2:]}})])

    return ui("GameOver", image(), {"type": "GameOver", "fields": {"view": {"ref": f"{path}/View"}}}, active=False,
              children=[ui("View", image(), active=False, children=[
                  ui("Title", {"type": "Text", "fields": {"text": "Game Over"}}),
                  button("btRevive", "OnReviveClick"),
                  button("btReplay", "OnReplayClick")])])


# An enemy on the pavement east of the missions' goal and the zone that sets it on the hero: a stand-in for the
# missions to come.
AMBUSH_ENEMY = (31, 17.5)
AMBUSH_ZONE = (25, 17.5)


def ambush():
    ex, ez = AMBUSH_ENEMY
    zx, zz = AMBUSH_ZONE
    return [{"instance": "Enemy", "name": "Enemy", "transform": {"position": {"x": ex, "y": 0, "z": ez}}},
            {"name": "AmbushZone", "transform": {"position": {"x": zx, "y": 0, "z": zz}}, "components": [
                {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 1.5, "center": {"x": 0, "y": 1, "z": 0}}},
                {"type": "EnemyTrigger", "fields": {"enemies": [{"ref": "Enemy", "component": "TpMeleeAI"}]}}]}]


def nodes():
    return [citizen_manager(), {"name": "Demonstration", "components": [{"type": "Demonstration"}]}, *ambush()]


def _write(path, data):
    with open(path, "w") as out:
        json.dump(data, out, indent=1)
        out.write("\n")


def write_assets():
    _write("data/templates/Citizen.json", CITIZEN)
    _write("data/templates/Enemy.json", ENEMY)
    _write("data/animators/enemy.json", ENEMY_ANIMATOR)
