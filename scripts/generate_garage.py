#!/usr/bin/env python3
"""Generates the garage: low-poly car meshes (one set per car, in the states its quests step
through), the 3D scene template "Garage1", the garage window and the quest info popup templates.

    scripts/generate_garage.py           rewrite assets/Meshes, the templates and their catalogue entries
    scripts/generate_garage.py --check   exit 1 when a committed file is out of date

Cars and quests come from assets/Configurations; everything else is drawn here from boxes,
extruded profiles and cylinders.
"""

import argparse
import json
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import prefab_kit as gp  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"

TEXTURE = "GarageCameraRenderTexture"


# --- meshes -------------------------------------------------------------------------------------

class MeshBuilder:
    """Convex pieces, each wound so that its faces turn outward (clockwise seen from outside)."""

    def __init__(self):
        self.vertices = []
        self.triangles = []

    def convex(self, points, faces):
        """`faces` are vertex index loops of one convex solid; they are fanned and wound outward."""
        base = len(self.vertices)
        self.vertices.extend(points)
        centre = [sum(p[i] for p in points) / len(points) for i in range(3)]
        for face in faces:
            for k in range(1, len(face) - 1):
                a, b, c = face[0], face[k], face[k + 1]
                pa, pb, pc = points[a], points[b], points[c]
                n = cross(sub(pb, pa), sub(pc, pa))
                mid = [(pa[i] + pb[i] + pc[i]) / 3 for i in range(3)]
                if dot(n, sub(mid, centre)) < 0:
                    b, c = c, b
                self.triangles.extend([base + a, base + b, base + c])

    def box(self, centre, size):
        cx, cy, cz = centre
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        pts = [[cx + sx * hx, cy + sy * hy, cz + sz * hz] for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
        faces = [[0, 1, 3, 2], [4, 5, 7, 6], [0, 1, 5, 4], [2, 3, 7, 6], [0, 2, 6, 4], [1, 3, 7, 5]]
        self.convex(pts, faces)

    def extrude(self, profile, x0, x1):
        """A convex profile of (z, y) points, in order, swept along x from x0 to x1."""
        n = len(profile)
        pts = [[x0, y, z] for z, y in profile] + [[x1, y, z] for z, y in profile]
        faces = [list(range(n)), list(range(n, 2 * n))]
        faces += [[i, (i + 1) % n, n + (i + 1) % n, n + i] for i in range(n)]
        self.convex(pts, faces)

    def cylinder(self, centre, radius, width, segments=12):
        """A wheel: axis along x."""
        cx, cy, cz = centre
        ring = [(cz + radius * math.cos(2 * math.pi * i / segments), cy + radius * math.sin(2 * math.pi * i / segments))
                for i in range(segments)]
        self.extrude(ring, cx - width / 2, cx + width / 2)

    def quad(self, a, b, c, d, outward):
        """A flat panel facing `outward`."""
        base = len(self.vertices)
        self.vertices.extend([a, b, c, d])
        for tri in ([0, 1, 2], [0, 2, 3]):
            pa, pb, pc = (self.vertices[base + t] for t in tri)
            if dot(cross(sub(pb, pa), sub(pc, pa)), outward) < 0:
                tri = [tri[0], tri[2], tri[1]]
            self.triangles.extend(base + t for t in tri)

    def grid(self, a, b, c, d, outward, columns, rows=None):
        """A flat panel cut into columns (along a to b) by rows (along a to d) pieces."""
        rows = rows or columns
        def at(u, v):
            return [a[i] + (b[i] - a[i]) * u + (d[i] - a[i]) * v for i in range(3)]
        for i in range(columns):
            for j in range(rows):
                u0, u1, v0, v1 = i / columns, (i + 1) / columns, j / rows, (j + 1) / rows
                self.quad(at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1), outward)

    def json(self):
        return {"Vertices": [[round(v, 4) for v in p] for p in self.vertices], "Triangles": self.triangles}


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


# The shapes of the five cars: length along z (front at -z), width along x, heights in y.
CARS = {
    "ZavezaRodudezCoupe": dict(length=4.2, width=1.8, sill=0.35, belt=0.95, roof=1.38, cabin=(-0.55, 1.05),
                               glass=(-0.35, 0.85), paint=[0.80, 0.12, 0.14, 1], wheel=0.36),
    "ZavezaRodudezPickup": dict(length=4.8, width=1.9, sill=0.45, belt=1.1, roof=1.75, cabin=(-1.0, 0.25),
                                glass=(-0.8, 0.1), paint=[0.12, 0.38, 0.70, 1], wheel=0.42, bed=True),
    "ZavezaRodudezRoadster": dict(length=4.0, width=1.75, sill=0.32, belt=0.85, roof=1.12, cabin=(-0.2, 0.7),
                                  glass=(-0.15, 0.05), paint=[0.95, 0.70, 0.10, 1], wheel=0.34, open=True),
    "NordlineWagon": dict(length=4.7, width=1.85, sill=0.38, belt=1.0, roof=1.5, cabin=(-0.8, 1.9),
                          glass=(-0.6, 1.75), paint=[0.20, 0.55, 0.35, 1], wheel=0.37),
    "NordlineRally": dict(length=4.3, width=1.85, sill=0.36, belt=0.98, roof=1.42, cabin=(-0.6, 1.1),
                          glass=(-0.4, 0.95), paint=[0.92, 0.92, 0.95, 1], wheel=0.38, spoiler=True),
}
PRIMER = [0.55, 0.42, 0.34, 1]
GLASS = [0.35, 0.55, 0.70, 1]
TYRE = [0.10, 0.10, 0.11, 1]
RIM = [0.75, 0.76, 0.80, 1]
STAND = [0.45, 0.45, 0.48, 1]
LIGHT = [1.0, 0.95, 0.70, 1]
TRIM = [0.15, 0.15, 0.17, 1]


def body_mesh(car, dented):
    half = car["length"] / 2
    s, b = car["sill"], car["belt"]
    # Bumpers chamfered; a dented body has its front corner pushed in and its side pinched.
    profile = [(-half, s + 0.1), (-half + 0.25, s - 0.1), (half - 0.25, s - 0.1), (half, s + 0.1), (half, b - 0.12),
               (half - 0.3, b), (-half + 0.35, b), (-half, b - 0.2)]
    if dented:
        profile[7] = (-half + 0.18, b - 0.32)
        profile[6] = (-half + 0.5, b - 0.1)
    m = MeshBuilder()
    w = car["width"] / 2
    if car.get("bed"):
        # The pickup's bed: a lower load floor with side walls behind the cabin.
        m.extrude([(p[0], p[1]) for p in profile], -w, w)
    else:
        m.extrude([(p[0], p[1]) for p in profile], -w, w)
    return m


def cabin_mesh(car):
    m = MeshBuilder()
    front, back = car["cabin"]
    b, r = car["belt"], car["roof"]
    w = car["width"] / 2 - 0.12
    if car.get("open"):
        # A roadster: only the windscreen frame and a roll bar stand above the belt.
        m.box([0, b + 0.15, front + 0.05], [car["width"] - 0.3, 0.3, 0.06])
        m.box([0, b + 0.22, back], [car["width"] - 0.4, 0.44, 0.1])
        return m
    slope = 0.45
    m.extrude([(front, b), (front + slope, r), (back - slope * 0.6, r), (back, b)], -w, w)
    return m


def glass_mesh(car):
    m = MeshBuilder()
    front, back = car["glass"]
    b, r = car["belt"], car["roof"]
    w = car["width"] / 2 - 0.1
    if car.get("open"):
        # Just in front of the windscreen frame's face: on it, the two would fight for each pixel.
        z = car["cabin"][0] + 0.01
        m.quad([-w + 0.1, b + 0.02, z], [w - 0.1, b + 0.02, z], [w - 0.1, b + 0.28, z], [-w + 0.1, b + 0.28, z],
               [0, 0, -1])
        return m
    cf, cb = car["cabin"]
    lo, hi = b + 0.06, r - 0.08
    # Side windows on both flanks, then windscreen and rear window on the sloped faces.
    for x, out in ((w + 0.021, [1, 0, 0]), (-w - 0.021, [-1, 0, 0])):
        m.quad([x, lo, front + 0.3], [x, lo, back - 0.2], [x, hi, back - 0.35], [x, hi, front + 0.45], out)
    sf = 0.45
    m.quad([-w + 0.1, b + 0.08, cf + 0.07], [w - 0.1, b + 0.08, cf + 0.07], [w - 0.1, r - 0.06, cf + sf - 0.02],
           [-w + 0.1, r - 0.06, cf + sf - 0.02], [0, 0.7, -1])
    sb = 0.45 * 0.6
    m.quad([-w + 0.12, b + 0.08, cb - 0.05], [w - 0.12, b + 0.08, cb - 0.05], [w - 0.12, r - 0.06, cb - sb + 0.03],
           [-w + 0.12, r - 0.06, cb - sb + 0.03], [0, 0.7, 1])
    return m


def wheel_positions(car):
    half = car["length"] / 2
    w = car["width"] / 2
    return [(sx * (w - 0.05), car["wheel"], sz * (half - 0.85)) for sx in (-1, 1) for sz in (-1, 1)]


def tyre_mesh(car):
    m = MeshBuilder()
    for x, y, z in wheel_positions(car):
        m.cylinder([x, y, z], car["wheel"], 0.26)
    return m


def rim_mesh(car):
    m = MeshBuilder()
    for x, y, z in wheel_positions(car):
        m.cylinder([x + (0.02 if x > 0 else -0.02), y, z], car["wheel"] * 0.55, 0.28, segments=8)
    return m


def stand_mesh(car):
    m = MeshBuilder()
    for x, _, z in wheel_positions(car):
        m.box([x * 0.8, car["sill"] / 2 - 0.02, z], [0.25, car["sill"] - 0.04, 0.25])
    return m


def lights_mesh(car):
    m = MeshBuilder()
    half = car["length"] / 2
    w = car["width"] / 2
    for sx in (-1, 1):
        m.box([sx * (w - 0.3), car["sill"] + 0.32, -half - 0.01], [0.34, 0.14, 0.06])
    return m


def trim_mesh(car):
    m = MeshBuilder()
    half = car["length"] / 2
    # Bumpers front and back, a grille, and the rally car's wing.
    m.box([0, car["sill"] + 0.02, -half - 0.04], [car["width"] - 0.1, 0.16, 0.1])
    m.box([0, car["sill"] + 0.02, half + 0.04], [car["width"] - 0.1, 0.16, 0.1])
    m.box([0, car["sill"] + 0.28, -half - 0.015], [0.5, 0.14, 0.05])
    if car.get("spoiler"):
        m.box([0, car["belt"] + 0.28, half - 0.2], [car["width"] - 0.2, 0.05, 0.35])
        for sx in (-1, 1):
            m.box([sx * 0.6, car["belt"] + 0.13, half - 0.2], [0.06, 0.26, 0.12])
    return m


def garage_meshes():
    meshes = {}
    floor = MeshBuilder()
    floor.grid([-9, 0, -9], [9, 0, -9], [9, 0, 9], [-9, 0, 9], [0, 1, 0], 6)
    meshes["GarageFloor"] = floor
    walls = MeshBuilder()
    # Walls turn their faces inward: seen from outside they are left out, so the orbit sees in. Their
    # columns meet the floor's cells corner to corner: a corner on another piece's edge opens a crack.
    walls.grid([-9, 0, 9], [9, 0, 9], [9, 5, 9], [-9, 5, 9], [0, 0, -1], 6, 3)
    walls.grid([-9, 0, -9], [-9, 0, 9], [-9, 5, 9], [-9, 5, -9], [1, 0, 0], 6, 3)
    walls.grid([9, 0, -9], [9, 0, 9], [9, 5, 9], [9, 5, -9], [-1, 0, 0], 6, 3)
    meshes["GarageWalls"] = walls
    marks = MeshBuilder()
    # The bay's painted lines.
    for x in (-1.6, 1.6):
        marks.quad([x - 0.06, 0.005, -3.2], [x + 0.06, 0.005, -3.2], [x + 0.06, 0.005, 3.2], [x - 0.06, 0.005, 3.2],
                   [0, 1, 0])
    meshes["GarageBayLines"] = marks
    shelf = MeshBuilder()
    shelf.box([-7.5, 1.0, 6.5], [1.2, 2.0, 3.0])
    shelf.box([7.2, 0.6, 5.8], [1.4, 1.2, 1.4])
    shelf.box([6.8, 0.45, -6.0], [1.8, 0.9, 1.0])
    meshes["GarageFurniture"] = shelf
    for car_id, car in CARS.items():
        meshes[car_id + "Body"] = body_mesh(car, False)
        meshes[car_id + "BodyDented"] = body_mesh(car, True)
        meshes[car_id + "Cabin"] = cabin_mesh(car)
        meshes[car_id + "Glass"] = glass_mesh(car)
        meshes[car_id + "Tyres"] = tyre_mesh(car)
        meshes[car_id + "Rims"] = rim_mesh(car)
        meshes[car_id + "Stands"] = stand_mesh(car)
        meshes[car_id + "Lights"] = lights_mesh(car)
        meshes[car_id + "Trim"] = trim_mesh(car)
    return meshes


# --- the 3D scene -------------------------------------------------------------------------------

def obj(name, pos=(0, 0, 0), euler=(0, 0, 0), components=(), children=(), active=True):
    return {"Name": name, "Active": active,
            "Transform": {"LocalPosition": list(pos), "LocalEulerAngles": list(euler), "LocalScale": [1, 1, 1]},
            "Components": list(components), "Children": list(children)}


def renderer(mesh, color):
    return gp.comp("MeshRenderer", Mesh=mesh, Color=color)


def mix(a, b, t):
    return [round(a[i] + (b[i] - a[i]) * t, 4) for i in range(4)]


def car_state(car_id, step, steps):
    """What the car looks like while its quest number `step` (of `steps`) is the active one."""
    car = CARS[car_id]
    progress = step / steps
    parts = [obj("Body", components=[renderer(car_id + ("BodyDented" if progress < 0.5 else "Body"),
                                              mix(PRIMER, car["paint"], progress))]),
             obj("Cabin", components=[renderer(car_id + "Cabin", mix(PRIMER, car["paint"], max(0, progress - 0.15)))]),
             obj("Trim", components=[renderer(car_id + "Trim", TRIM if progress >= 0.3 else STAND)])]
    if progress >= 0.25:
        parts.append(obj("Tyres", components=[renderer(car_id + "Tyres", TYRE)]))
        parts.append(obj("Rims", components=[renderer(car_id + "Rims", RIM)]))
    else:
        parts.append(obj("Stands", components=[renderer(car_id + "Stands", STAND)]))
    if progress >= 0.5:
        parts.append(obj("Glass", components=[renderer(car_id + "Glass", GLASS)]))
    if progress >= 0.75:
        parts.append(obj("Lights", components=[renderer(car_id + "Lights", LIGHT)]))
    return parts


def garage_scene(quests):
    per_car = {}
    for quest in quests:
        per_car.setdefault(quest["CarConfigurationId"], []).append(quest["Id"])
    models = []
    for quest in quests:
        ids = per_car[quest["CarConfigurationId"]]
        models.append(obj("CarModel " + quest["Id"], active=False,
                          components=[gp.comp("CarModelFrame", QuestId=quest["Id"])],
                          children=car_state(quest["CarConfigurationId"], ids.index(quest["Id"]), len(ids))))
    # Each car once all its quests are done, bound to the car's id: the garage shows it restored.
    for car_id, ids in per_car.items():
        models.append(obj("CarModel " + car_id, active=False, components=[gp.comp("CarModelFrame", QuestId=car_id)],
                          children=car_state(car_id, len(ids), len(ids))))
    positions = [("Default Front", (4.5, 3.0, -9.0)), ("High Front", (5.5, 6.5, -6.5)), ("Low Rear", (-4.0, 1.4, 8.5)),
                 ("High Rear", (5.0, 6.0, 7.0))]
    rig = obj("CameraRig", children=[
        obj("OrbitRoot"),
        obj("GarageCamera", pos=positions[0][1], components=[
            gp.comp("Camera", Orthographic=False, FieldOfView=50, NearClipPlane=0.3, FarClipPlane=60,
                    TargetTexture=TEXTURE)]),
    ] + [obj(name, pos=pos) for name, pos in positions])
    fields = {
        "CarModelFrames": [gp.ref("CarModels/" + model["Name"], "CarModelFrame") for model in models],
        "CarRepairParticleSystem": gp.ref("RepairParticles", "ParticleSystem"),
        "GarageCamera": gp.ref("CameraRig/GarageCamera", "Camera"),
        "GarageCameraOrbitRoot": gp.ref("CameraRig/OrbitRoot", "Transform"),
        "GarageCameraTargetOffsetFromOrbitRoot": [0, 0.7, 0],
        "GarageCameraPositions": [gp.ref("CameraRig/" + name, "Transform") for name, _ in positions],
        "ShouldManualOrbit": True, "OrbitDragWeight": 0.25, "OrbitDragSmoothing": 0.6,
        "OrbitCameraSideFovIncrease": 8, "ShouldAutoOrbit": True, "AutoOrbitDelay": 4, "AutoOrbitSpeed": 0.08,
        "AutoOrbitRangeMin": -20, "AutoOrbitRangeMax": 20, "QuestCameraTransitionDuration": 0.8,
        "QuestCameraReturnTransitionSmoothing": 2.5,
    }
    return obj("Garage1", components=[gp.comp("GarageWorldController", **fields)], children=[
        obj("Room", children=[
            obj("Floor", components=[renderer("GarageFloor", [0.42, 0.43, 0.46, 1])]),
            obj("Walls", components=[renderer("GarageWalls", [0.62, 0.58, 0.52, 1])]),
            obj("BayLines", components=[renderer("GarageBayLines", [0.95, 0.80, 0.20, 1])]),
            obj("Furniture", components=[renderer("GarageFurniture", [0.30, 0.36, 0.55, 1])]),
        ]),
        obj("CarModels", children=models),
        obj("RepairParticles", pos=(0, 1.0, 0), components=[gp.comp("ParticleSystem", Duration=1.2)]),
        rig,
    ])


# --- the window and the popup -------------------------------------------------------------------

def label(name, path, key, pos, size, font, color=gp.INK, **more):
    return gp.text_node(name, path, key, pos, size, font, color=color, **more)


def quest_button_template():
    root = "QuestButtonTemplate"
    return gp.node(root, size=(200, 200), active=False, components=[
        gp.image(sprite="Circle", raycast=True, Color=[0.99, 0.97, 0.93, 1]),
        gp.comp("Button", TargetGraphic=gp.ref(root, "Image")),
        gp.comp("ButtonElement", Button=gp.ref(root, "Button"), ButtonImage=gp.ref(root, "Image")),
        gp.comp("GarageMergeQuestButtonFrame", Button=gp.ref(root, "ButtonElement"),
                NotifierImage=gp.ref(root + "/Notifier", "NotifierFrame")),
    ], children=[
        gp.node("Icon", size=(120, 120), components=[gp.image(color=[0.20, 0.45, 0.80, 1], sprite="IconStar")]),
        # The badge is its image alone: the shared notifier shows and hides the image.
        gp.node("Notifier", pos=(70, 70), size=(64, 64), components=[
            gp.image(sprite="IconCheck"),
            gp.comp("NotifierFrame", NotifierImage=gp.ref(root + "/Notifier", "Image"),
                    PulseAnimation=gp.ref(root + "/Notifier", "AnimationSequence")),
            gp.comp("TransformAnimator", Component=gp.ref(root + "/Notifier", "RectTransform"), AnimationData={
                "AnimationType": 0, "Duration": 0.5, "PingPong": True, "Looping": True, "StartValue": [1, 1, 1],
                "TargetValue": [1.2, 1.2, 1], "AnimationCurve": gp.EASE_OUT}),
            gp.sequence([gp.step(root + "/Notifier", "TransformAnimator")]),
        ]),
    ])


def move(path, start, target, duration=0.3):
    return gp.comp("RectTransformAnimator", Component=gp.ref(path, "RectTransform"), AnimationData={
        "AnimationType": 0, "Duration": duration, "StartValue": list(start[:2]), "TargetValue": list(target[:2]),
        "AnimationCurve": gp.EASE_OUT})


def progress_bar():
    root = "CarProgressBar"
    return gp.node(root, pos=(0, 330), size=(900, 150), anchor=(0.5, 0), components=[
        gp.comp("CanvasGroup"),
        gp.fade(root, 0.25, start=1.0, target=0.0),
        gp.comp("CarProgressBarFrame", ProgressBar=gp.ref(root + "/Bar", "ProgressBarElement"),
                Text=gp.ref(root + "/Percent", "RichTextElement"), CanvasGroup=gp.ref(root, "CanvasGroup"),
                CanvasGroupAnimator=gp.ref(root, "CanvasGroupAnimator"),
                CurrentQuestButton=gp.ref(root + "/CurrentQuestButton", "ButtonElement")),
    ], children=[
        gp.node("Back", size=(0, 0), anchor=(0, 0), anchor_max=(1, 1), components=[
            gp.image(color=[0.13, 0.10, 0.26, 0.85], sprite="Panel", sliced=True)]),
        gp.node("Bar", pos=(-90, 0), size=(600, 56), components=[
            gp.image(sprite="ProgressBarFrame", sliced=True),
            gp.comp("ProgressBarElement", ProgressBar=gp.ref(root + "/Bar/Fill", "RectTransform"),
                    ProgressAnimationData={"AnimationType": 0, "Duration": 0.6, "UseCurrentValueAsStartValue": True,
                                           "StartValue": [0, 1], "TargetValue": [1, 1],
                                           "AnimationCurve": gp.EASE_OUT}),
        ], children=[
            gp.node("Fill", anchor=(0, 0), anchor_max=(0, 1), pivot=(0, 0.5), components=[
                gp.image(color=[0.35, 0.80, 0.35, 1], sprite="ProgressBarFill", sliced=True)]),
        ]),
        label("Percent", root + "/Percent", None, (-90, 0), (300, 56), 40, color=gp.WHITE, placement="Header"),
        gp.button("CurrentQuestButton", root + "/CurrentQuestButton", "Garage.Progress.CurrentQuest", (330, 0),
                  (200, 100), sprite="ButtonBlue", font=40),
    ])


def restored_overlay():
    root = "CarRestoredOverlay"
    header = root + "/Header"
    body = root + "/Body"
    return gp.stretch(root, components=[
        gp.comp("CarCompletedOverlayFrame", CarModelNameField=gp.ref(header + "/CarName", "RichTextElement"),
                CarBrandSpriteField=gp.ref(header + "/Brand", "Image"),
                HeaderMoveAnimationField=gp.ref(header, "RectTransformAnimator"),
                OverlayAnimationField=gp.ref(body, "RectTransformAnimator"),
                ConfirmButtonsField=gp.ref(body + "/ConfirmButton", "ButtonElement"),
                HeaderObject=gp.ref(header), OverlayObject=gp.ref(body)),
    ], children=[
        gp.node("Header", pos=(0, 1500), size=(980, 300), anchor=(0.5, 0), components=[
            gp.image(color=[0.13, 0.10, 0.26, 0.92], sprite="Panel", sliced=True),
            move(header, (0, 2300, 0), (0, 1500, 0), 0.4),
        ], children=[
            label("Title", header + "/Title", "Garage.CarRestored.Header", (0, 80), (900, 90), 64, color=gp.WHITE,
                  placement="Header"),
            gp.node("Brand", pos=(-330, -50), size=(120, 120), components=[gp.image(sprite="IconStar",
                                                                                     Color=[1, 0.85, 0.2, 1])]),
            label("CarName", header + "/CarName", None, (60, -50), (640, 90), 56, color=gp.WHITE),
        ]),
        gp.node("Body", pos=(0, 420), size=(700, 220), anchor=(0.5, 0), components=[
            move(body, (0, -400, 0), (0, 420, 0), 0.4),
        ], children=[
            gp.button("ConfirmButton", body + "/ConfirmButton", "Garage.CarRestored.Confirm", (0, 0), (620, 170)),
        ]),
    ])


def garage_window():
    return gp.stretch("GarageWindow", components=[
        gp.comp("GarageWindow", QuestButtonParent=gp.ref("QuestList", "RectTransform"),
                QuestButtonTemplate=gp.ref("QuestButtonTemplate", "GarageMergeQuestButtonFrame"),
                GarageCameraRectMask=gp.ref("CameraMask", "RectTransform"),
                GarageCameraRenderTexture=gp.ref("CameraMask/GarageView", "RawImage"),
                CarRestoredOverlay=gp.ref("CarRestoredOverlay", "CarCompletedOverlayFrame"),
                HideQuestListAnimation=gp.ref("QuestList", "RectTransformAnimator"),
                ScreenFlashAnimation=gp.ref("Flash", "AnimationSequence"),
                CarProgressBarFrame=gp.ref("CarProgressBar", "CarProgressBarFrame")),
    ], children=[
        gp.stretch("CameraMask", children=[
            gp.stretch("GarageView", components=[gp.comp("RawImage", Texture=TEXTURE, Color=[0.16, 0.17, 0.22, 1],
                                                          RaycastTarget=False)]),
        ]),
        gp.node("QuestList", pos=(140, 1380), size=(220, 900), anchor=(0, 0), pivot=(0.5, 1), components=[
            gp.comp("GridLayoutGroup", CellSize=[200, 200], Spacing=[0, 24], Constraint="FixedColumnCount",
                    ConstraintCount=1),
            move("QuestList", (140, 1380, 0), (-260, 1380, 0), 0.3),
        ]),
        quest_button_template(),
        progress_bar(),
        gp.stretch("Flash", components=[
            gp.comp("CanvasGroup", Alpha=0, Interactable=False, BlocksRaycasts=False),
            gp.image(color=[1, 1, 1, 0.8]),
            gp.fade("Flash", 0.25),
            gp.sequence([gp.step("Flash", "CanvasGroupAnimator"),
                         gp.step("Flash", "CanvasGroupAnimator", invert=True, from_start=False)]),
        ]),
        restored_overlay(),
    ])


def info_popup():
    panel = "Panel"
    fields = {
        "ConfirmButtons": [gp.ref(panel + "/CompleteButton", "ButtonElement")],
        "DeclineButtons": [gp.ref(panel + "/CloseButton", "ButtonElement")],
        "CompleteButtonField": gp.ref(panel + "/CompleteButton", "ButtonElement"),
        "PopupContentField": gp.ref(panel),
        "TitleText": gp.ref(panel + "/Title", "RichTextElement"),
        "ItemParentField": gp.ref(panel + "/Items", "RectTransform"),
        "RewardsParentField": gp.ref(panel + "/Rewards", "RectTransform"),
        "QuestItemTemplateField": gp.ref(panel + "/QuestItemTemplate", "GarageQuestItemFrame"),
        "QuestRewardTemplateField": gp.ref(panel + "/QuestRewardTemplate", "QuestRewardFrame"),
        "ReasonTextField": gp.ref(panel + "/Reason", "RichTextElement"),
    }
    item = panel + "/QuestItemTemplate"
    reward = panel + "/QuestRewardTemplate"
    children = [
        label("Title", panel + "/Title", None, (0, 470), (820, 100), 60, placement="Header"),
        label("NeededLabel", panel + "/NeededLabel", "Garage.QuestPopup.Needed", (0, 360), (820, 70), 42,
              color=gp.SOFT_INK),
        gp.node("Items", pos=(0, 190), size=(860, 240), components=[
            gp.comp("GridLayoutGroup", CellSize=[220, 220], Spacing=[20, 0], Constraint="FixedRowCount",
                    ConstraintCount=1, ChildAlignment="MiddleCenter")]),
        label("RewardsLabel", panel + "/RewardsLabel", "Garage.QuestPopup.Rewards", (0, 20), (820, 70), 42,
              color=gp.SOFT_INK),
        gp.node("Rewards", pos=(0, -150), size=(860, 220), components=[
            gp.comp("GridLayoutGroup", CellSize=[200, 200], Spacing=[30, 0], Constraint="FixedRowCount",
                    ConstraintCount=1, ChildAlignment="MiddleCenter")]),
        gp.node("QuestItemTemplate", size=(220, 220), active=False, components=[
            gp.image(color=[0.93, 0.90, 0.84, 1], sprite="Panel", sliced=True),
            gp.comp("GarageQuestItemFrame", ItemImage=gp.ref(item + "/Item", "Image"),
                    CheckmarkImage=gp.ref(item + "/Check", "Image")),
        ], children=[
            gp.node("Item", size=(170, 170), components=[gp.image(PreserveAspect=True)]),
            gp.node("Check", pos=(70, 70), size=(72, 72), components=[
                gp.image(color=[0.25, 0.72, 0.30, 1], sprite="IconCheck")]),
        ]),
        gp.node("QuestRewardTemplate", size=(200, 200), active=False, components=[
            gp.image(color=[0.93, 0.90, 0.84, 1], sprite="Panel", sliced=True),
            gp.comp("QuestRewardFrame", ItemImageField=gp.ref(reward + "/Item", "Image"),
                    AmountTextField=gp.ref(reward + "/Amount", "RichTextElement")),
        ], children=[
            gp.node("Item", size=(120, 120), pos=(0, 22), components=[gp.image(sprite="IconExperience",
                                                                               PreserveAspect=True)]),
            label("Amount", reward + "/Amount", None, (0, -68), (190, 56), 42, placement="Header"),
        ]),
        # Says what the board still lacks while the repair cannot start; hidden otherwise.
        label("Reason", panel + "/Reason", None, (0, -302), (860, 60), 36, color=[0.78, 0.16, 0.20, 1]),
        gp.button("CompleteButton", panel + "/CompleteButton", "Garage.QuestPopup.Complete", (0, -420), (520, 150)),
        gp.node("CloseButton", pos=(400, 500), size=(110, 110), components=[
            gp.image(sprite="ButtonClose", raycast=True),
            gp.comp("Button", TargetGraphic=gp.ref(panel + "/CloseButton", "Image")),
            gp.comp("ButtonElement", Button=gp.ref(panel + "/CloseButton", "Button"),
                    ButtonImage=gp.ref(panel + "/CloseButton", "Image")),
        ]),
    ]
    return gp.popup_shell("MergeQuestInfoPopup", "", "MergeQuestInfoPopup", fields, (940, 1150), children)


# --- output -------------------------------------------------------------------------------------

def dump(value, compact=False):
    if compact:
        return json.dumps(value, separators=(",", ":")) + "\n"
    return json.dumps(value, indent=2, ensure_ascii=False) + "\n"


def files():
    quests = json.loads((ASSETS / "Configurations/MergeQuestConfigurations.json").read_text())["AllMergeQuests"]
    out = {}
    for name, mesh in garage_meshes().items():
        out["Meshes/" + name + ".json"] = dump(mesh.json(), compact=True)
    out["Prefabs/Garage1.json"] = dump(garage_scene(quests))
    out["Prefabs/IGarageWindow.json"] = dump(garage_window())
    out["Prefabs/IMergeQuestInfoPopup.json"] = dump(info_popup())
    return out


CATALOG = {"Garage1": "Prefabs/Garage1.json", "IGarageWindow": "Prefabs/IGarageWindow.json",
           "IMergeQuestInfoPopup": "Prefabs/IMergeQuestInfoPopup.json"}


def catalog_text(text):
    """The catalogue with the garage's entries added after the last one; others untouched."""
    lines = text.rstrip("\n").split("\n")
    missing = [key for key in CATALOG if '"' + key + '":' not in text]
    if not missing:
        return text
    # The entries close with "  }" then "}"; append before them.
    close = len(lines) - 2
    if not lines[close - 1].endswith(","):
        lines[close - 1] += ","
    added = [f'    "{key}": {{"Path": "{CATALOG[key]}", "Type": "Prefab"}}' for key in missing]
    added = [line + "," for line in added[:-1]] + added[-1:]
    return "\n".join(lines[:close] + added + lines[close:]) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    out = files()
    out["catalog.json"] = catalog_text((ASSETS / "catalog.json").read_text(encoding="utf-8"))
    stale = []
    for name, text in out.items():
        path = ASSETS / name
        if args.check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(name)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
