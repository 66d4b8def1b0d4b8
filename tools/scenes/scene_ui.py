"""Node helpers shared by the scene generators."""


def ui(name, *components, children=(), active=True):
    """A UI node: a rect transform, the given components, its children; inactive when asked."""
    node = {"name": name, "components": [{"type": "RectTransform"}, *components]}
    if children:
        node["children"] = list(children)
    if not active:
        node["active"] = False
    return node
