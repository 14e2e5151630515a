#!/usr/bin/python3
"""A content set for developing PXAA, and its per-kind table.

Draws one picture per kind of content that real frames hold (user-interface
text at 9 to 16 px in several fonts and colours, icons, line art and thin
strokes, meshes and wireframes, alpha-tested foliage, flat shapes), each at
8x the pixel resolution without anti-aliasing. The input takes one of the 64
samples of every pixel; the reference box-filters all 64, in the stored
(gamma-encoded) values as jaglens-measure's scene reference does. Everything
is seeded, so the set is the same on every run with the same Cairo and fonts.

Then runs the set through `jaglens-measure --image ... --reference ...` and
prints the edge error of every kind for None, FXAA, SMAA, PXAA and TPXAA as
a Markdown table, with the row `all` that pools every kind's edge pixels.

    bench/pxaa_content.py [--out DIR] [--build BUILD_DIR] [--generate-only]
    bench/pxaa_content.py --table DIR/report/measure.csv

Needs Debian's python3-cairo, python3-numpy and python3-pil and the fonts
below; with --install-missing it installs what is missing (as root).
"""
import argparse
import csv
import math
import os
import random
import shutil
import subprocess
import sys

SCALE = 8                 # samples per pixel along each axis
SAMPLE = SCALE // 2       # the sample of each pixel that the input takes
WIDTH, HEIGHT = 320, 240  # every picture, in pixels

# Font families by the Debian package that brings them.
FONTS = {
    "DejaVu Sans": "fonts-dejavu-core",
    "DejaVu Sans Mono": "fonts-dejavu-core",
    "DejaVu Serif": "fonts-dejavu-core",
    "Liberation Sans": "fonts-liberation2",
    "Liberation Serif": "fonts-liberation2",
    "Noto Sans": "fonts-noto-core",
    "Roboto": "fonts-roboto-unhinted",
}
ICON_FONT = ("FontAwesome", "fonts-font-awesome")
MODULES = {"cairo": "python3-cairo", "numpy": "python3-numpy", "PIL": "python3-pil"}
MODES = ["none", "fxaa", "smaa", "pxaa", "tpxaa"]
MODE_NAMES = ["None", "FXAA", "SMAA", "PXAA", "TPXAA"]

WORDS = ("the quick brown fox jumps over lazy dog settings window open close save file edit view "
         "help tools render frame buffer sample texture shader resolve output scale preset mode "
         "quality cancel apply 0123456789 Menu Options Anti-aliasing Jaglens WAVE AVERAGE Typeface "
         "kerning illumination minimum wg@#%&").split()

# Foreground / background pairs of user interfaces (sRGB).
TEXT_COLOURS = [
    ((0.10, 0.10, 0.10), (1.00, 1.00, 1.00)),
    ((0.92, 0.92, 0.92), (0.13, 0.14, 0.16)),
    ((0.15, 0.35, 0.80), (0.96, 0.96, 0.94)),
    ((1.00, 0.85, 0.30), (0.20, 0.22, 0.35)),
    ((0.85, 0.15, 0.15), (0.98, 0.95, 0.88)),
    ((0.40, 0.40, 0.40), (0.85, 0.87, 0.90)),
    ((1.00, 1.00, 1.00), (0.15, 0.45, 0.30)),
]


# --- what the set needs ---------------------------------------------------

def missing_requirements():
    packages = []
    for module, package in MODULES.items():
        try:
            __import__(module)
        except ImportError:
            packages.append(package)
    families = subprocess.run(["fc-list", ":", "family"], capture_output=True, text=True).stdout \
        if shutil.which("fc-list") else ""
    known = {name.strip() for line in families.splitlines() for name in line.split(",")}
    for family, package in list(FONTS.items()) + [ICON_FONT]:
        if family not in known and package not in packages:
            packages.append(package)
    if not shutil.which("fc-list") and "fontconfig" not in packages:
        packages.append("fontconfig")
    return packages


def ensure_requirements(install):
    packages = missing_requirements()
    # Debian's modules belong to Debian's interpreter; another python3 on the
    # PATH (a virtualenv, pyenv) does not see them.
    debian_python = "/usr/bin/python3"
    if packages and os.path.realpath(sys.executable) != os.path.realpath(debian_python) \
            and os.path.exists(debian_python):
        os.execv(debian_python, [debian_python] + sys.argv)
    if not packages:
        return
    if install and os.geteuid() == 0:
        print("Installing " + " ".join(packages), file=sys.stderr)
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(["apt-get", "update", "-qq"], check=True, env=env)
        subprocess.run(["apt-get", "install", "-y", "-qq", "--no-install-recommends"] + packages,
                       check=True, env=env)
        if not missing_requirements():
            return
    sys.exit("The content set needs these Debian packages: " + " ".join(packages) +
             "\n  apt-get install " + " ".join(packages) + "   (or run again with --install-missing as root)")


# --- drawing ----------------------------------------------------------------

def new_canvas(background):
    import cairo
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, WIDTH * SCALE, HEIGHT * SCALE)
    ctx = cairo.Context(surface)
    ctx.set_antialias(cairo.ANTIALIAS_NONE)
    options = cairo.FontOptions()
    options.set_antialias(cairo.ANTIALIAS_NONE)
    options.set_hint_style(cairo.HINT_STYLE_NONE)
    options.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(options)
    ctx.scale(SCALE, SCALE)  # draw in pixel units
    ctx.set_source_rgb(*background)
    ctx.paint()
    return surface, ctx


def set_font(ctx, family, size, bold=False):
    import cairo
    ctx.select_font_face(family, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)


def text_block(ctx, rng, sizes, area):
    """Lines of words in bands of one font, size and colour pair each."""
    x0, y0, x1, y1 = area
    y = y0
    while True:
        size = rng.choice(sizes)
        family = rng.choice(list(FONTS))
        foreground, background = rng.choice(TEXT_COLOURS)
        lines = rng.randint(1, 3)
        height = lines * size * 1.3 + 3
        if y + height > y1:
            break
        ctx.set_source_rgb(*background)
        ctx.rectangle(x0, y, x1 - x0, height)
        ctx.fill()
        set_font(ctx, family, size, bold=rng.random() < 0.25)
        ctx.set_source_rgb(*foreground)
        for line in range(lines):
            # A fractional pen position, as text placed by a layout engine has.
            ctx.move_to(x0 + 2 + rng.random(), y + 1.5 + (line + 1) * size * 1.3 - 0.3 * size + rng.random())
            words = []
            while len(" ".join(words)) * size * 0.55 < (x1 - x0 - 4):
                words.append(rng.choice(WORDS))
            ctx.show_text(" ".join(words))
        y += height


def draw_text_small(ctx, rng):
    text_block(ctx, rng, [9, 10, 11], (0, 0, WIDTH, HEIGHT))


def draw_text(ctx, rng):
    text_block(ctx, rng, [12, 13, 14, 16], (0, 0, WIDTH, HEIGHT))


def draw_icons(ctx, rng):
    family = ICON_FONT[0]
    x, y = 2.0, 2.0
    row_height = 0
    while True:
        size = rng.choice([12, 14, 16, 16, 20, 24, 32])
        if x + size * 1.3 > WIDTH:
            x, y = 2.0, y + row_height + 2
            row_height = 0
        if y + size * 1.3 > HEIGHT:
            break
        foreground, background = rng.choice(TEXT_COLOURS)
        ctx.set_source_rgb(*background)
        ctx.rectangle(x, y, size * 1.3, size * 1.3)
        ctx.fill()
        set_font(ctx, family, size)
        ctx.set_source_rgb(*foreground)
        ctx.move_to(x + 0.15 * size + rng.random(), y + 1.05 * size + rng.random())
        ctx.show_text(chr(0xF000 + rng.randrange(0x2E0)))
        x += size * 1.3 + 1
        row_height = max(row_height, size * 1.3)


def draw_line_art(ctx, rng):
    import cairo
    ctx.set_source_rgb(0.97, 0.97, 0.95)
    ctx.paint()
    ctx.set_source_rgb(0.12, 0.12, 0.16)
    ctx.rectangle(WIDTH / 2, 0, WIDTH / 2, HEIGHT)
    ctx.fill()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for _ in range(70):
        dark_half = rng.random() < 0.5
        left = WIDTH / 2 if dark_half else 0
        ctx.set_source_rgb(*(rng.choice([(0.9, 0.9, 0.9), (1.0, 0.8, 0.3), (0.4, 0.8, 1.0)]) if dark_half
                             else rng.choice([(0.1, 0.1, 0.1), (0.8, 0.1, 0.1), (0.1, 0.3, 0.7)])))
        ctx.set_line_width(rng.choice([0.5, 0.75, 1.0, 1.0, 1.25, 1.5, 2.0, 2.5]))
        ctx.save()
        ctx.rectangle(left, 0, WIDTH / 2, HEIGHT)
        ctx.clip()
        kind = rng.randrange(4)
        point = lambda: (left + rng.uniform(-10, WIDTH / 2 + 10), rng.uniform(-10, HEIGHT + 10))
        if kind == 0:      # a curve
            ctx.move_to(*point())
            ctx.curve_to(*point(), *point(), *point())
        elif kind == 1:    # a circle
            ctx.arc(*point(), rng.uniform(3, 60), 0, 2 * math.pi)
        elif kind == 2:    # a polyline
            ctx.move_to(*point())
            for _ in range(rng.randint(2, 5)):
                ctx.line_to(*point())
        else:              # a straight line
            ctx.move_to(*point())
            ctx.line_to(*point())
        ctx.stroke()
        ctx.restore()


def project(point, angle_x, angle_y, distance, centre, focal):
    x, y, z = point
    c, s = math.cos(angle_y), math.sin(angle_y)
    x, z = c * x + s * z, -s * x + c * z
    c, s = math.cos(angle_x), math.sin(angle_x)
    y, z = c * y - s * z, s * y + c * z
    z += distance
    return centre[0] + focal * x / z, centre[1] - focal * y / z


def draw_mesh(ctx, rng, vertex, rows, columns, centre, focal, width, colour):
    angles = (rng.uniform(-0.8, 0.8), rng.uniform(0, math.pi), rng.uniform(2.6, 3.4))
    points = [[project(vertex(i / rows, j / columns), *angles, centre, focal) for j in range(columns + 1)]
              for i in range(rows + 1)]
    ctx.set_source_rgb(*colour)
    ctx.set_line_width(width)
    for i in range(rows + 1):
        ctx.move_to(*points[i][0])
        for j in range(1, columns + 1):
            ctx.line_to(*points[i][j])
    for j in range(columns + 1):
        ctx.move_to(*points[0][j])
        for i in range(1, rows + 1):
            ctx.line_to(*points[i][j])
    ctx.stroke()


def sphere(u, v):
    theta, phi = math.pi * u, 2 * math.pi * v
    return math.sin(theta) * math.cos(phi), math.cos(theta), math.sin(theta) * math.sin(phi)


def torus(u, v):
    a, b = 2 * math.pi * u, 2 * math.pi * v
    return (1 + 0.4 * math.cos(a)) * math.cos(b), 0.4 * math.sin(a), (1 + 0.4 * math.cos(a)) * math.sin(b)


def terrain(u, v):
    return 2.4 * (u - 0.5), 0.25 * math.sin(7 * u) * math.cos(5 * v) - 0.5, 2.4 * (v - 0.5)


def draw_wireframe(ctx, rng):
    ctx.set_source_rgb(0.08, 0.09, 0.12)
    ctx.paint()
    draw_mesh(ctx, rng, terrain, 24, 24, (WIDTH * 0.5, HEIGHT * 0.62), 260, 0.8, (0.3, 0.8, 0.4))
    draw_mesh(ctx, rng, sphere, 16, 28, (WIDTH * 0.25, HEIGHT * 0.35), 200, 1.0, (0.9, 0.9, 0.9))
    draw_mesh(ctx, rng, torus, 14, 36, (WIDTH * 0.72, HEIGHT * 0.35), 150, 0.6, (1.0, 0.7, 0.2))
    # A light panel with a dark mesh on it.
    ctx.set_source_rgb(0.92, 0.92, 0.9)
    ctx.rectangle(WIDTH * 0.02, HEIGHT * 0.66, WIDTH * 0.3, HEIGHT * 0.32)
    ctx.fill()
    ctx.save()
    ctx.rectangle(WIDTH * 0.02, HEIGHT * 0.66, WIDTH * 0.3, HEIGHT * 0.32)
    ctx.clip()
    draw_mesh(ctx, rng, sphere, 12, 20, (WIDTH * 0.17, HEIGHT * 0.82), 110, 1.2, (0.1, 0.1, 0.3))
    ctx.restore()


def draw_leaf(ctx, rng, x, y, length, angle, colour):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    ctx.move_to(0, 0)
    width = length * rng.uniform(0.25, 0.45)
    ctx.curve_to(length * 0.3, -width, length * 0.7, -width, length, 0)
    ctx.curve_to(length * 0.7, width, length * 0.3, width, 0, 0)
    ctx.set_source_rgb(*colour)
    ctx.fill()
    ctx.restore()


def draw_foliage(ctx, rng):
    # Sky above, ground below, as behind alpha-tested leaves and grass cards.
    ctx.set_source_rgb(0.62, 0.78, 0.95)
    ctx.paint()
    ctx.set_source_rgb(0.36, 0.28, 0.18)
    ctx.rectangle(0, HEIGHT * 0.7, WIDTH, HEIGHT * 0.3)
    ctx.fill()
    greens = [(0.13, 0.35, 0.10), (0.20, 0.50, 0.15), (0.35, 0.60, 0.20), (0.08, 0.25, 0.08)]
    # Branches: thin strokes with leaves along them.
    for _ in range(18):
        x, y = rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT * 0.75)
        angle = rng.uniform(0, 2 * math.pi)
        ctx.set_source_rgb(0.25, 0.18, 0.1)
        ctx.set_line_width(rng.uniform(0.6, 1.6))
        ctx.move_to(x, y)
        steps = rng.randint(4, 9)
        points = []
        for _ in range(steps):
            angle += rng.uniform(-0.4, 0.4)
            x, y = x + 9 * math.cos(angle), y + 9 * math.sin(angle)
            ctx.line_to(x, y)
            points.append((x, y, angle))
        ctx.stroke()
        for px, py, pa in points:
            for side in (-1, 1):
                draw_leaf(ctx, rng, px, py, rng.uniform(4, 11), pa + side * rng.uniform(0.5, 1.2),
                          rng.choice(greens))
    # Grass blades in front of the ground.
    for _ in range(260):
        x = rng.uniform(0, WIDTH)
        base = HEIGHT * rng.uniform(0.78, 1.02)
        height = rng.uniform(8, 30)
        lean = rng.uniform(-6, 6)
        width = rng.uniform(0.8, 2.2)
        ctx.move_to(x - width / 2, base)
        ctx.curve_to(x, base - height * 0.5, x + lean * 0.5, base - height * 0.8, x + lean, base - height)
        ctx.curve_to(x + lean * 0.5, base - height * 0.8, x + width / 2, base - height * 0.5, x + width / 2, base)
        ctx.close_path()
        ctx.set_source_rgb(*rng.choice(greens))
        ctx.fill()


def draw_shapes(ctx, rng):
    ctx.set_source_rgb(0.94, 0.94, 0.96)
    ctx.paint()
    for _ in range(40):
        colour = (rng.random(), rng.random(), rng.random())
        ctx.set_source_rgb(*colour)
        x, y = rng.uniform(0, WIDTH), rng.uniform(0, HEIGHT)
        size = rng.uniform(6, 50)
        kind = rng.randrange(4)
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(rng.uniform(0, math.pi) if kind != 1 else 0)
        if kind == 0:      # a turned rectangle
            ctx.rectangle(-size / 2, -size / 3, size, size * 2 / 3)
        elif kind == 1:    # a rounded button, axis-aligned at a fractional position
            r = size / 6
            w, h = size * 1.6, size * 0.6
            ctx.new_sub_path()
            ctx.arc(w - r, r, r, -math.pi / 2, 0)
            ctx.arc(w - r, h - r, r, 0, math.pi / 2)
            ctx.arc(r, h - r, r, math.pi / 2, math.pi)
            ctx.arc(r, r, r, math.pi, 1.5 * math.pi)
            ctx.close_path()
        elif kind == 2:    # a disc
            ctx.arc(0, 0, size / 2, 0, 2 * math.pi)
        else:              # a triangle
            ctx.move_to(0, -size / 2)
            ctx.line_to(size / 2, size / 2)
            ctx.line_to(-size / 2, size / 3)
            ctx.close_path()
        ctx.fill()
        ctx.restore()


KINDS = [
    ("text-small", "user-interface text 9 to 11 px, seven fonts, seven colour pairs", draw_text_small),
    ("text", "user-interface text 12 to 16 px", draw_text),
    ("icons", "Font Awesome glyphs 12 to 32 px", draw_icons),
    ("line-art", "curves, circles, polylines 0.5 to 2.5 px wide on light and dark", draw_line_art),
    ("wireframe", "projected meshes, wires 0.6 to 1.2 px wide", draw_wireframe),
    ("foliage", "alpha-tested leaves, twigs and grass blades", draw_foliage),
    ("shapes", "filled rectangles, buttons, discs and triangles", draw_shapes),
]


def render(draw, seed):
    import numpy
    surface, ctx = new_canvas((1.0, 1.0, 1.0))
    draw(ctx, random.Random(seed))
    surface.flush()
    stride = surface.get_stride()
    pixels = numpy.ndarray((HEIGHT * SCALE, stride // 4, 4), numpy.uint8, surface.get_data())
    # Cairo's RGB24 is B, G, R, unused in memory on little-endian machines.
    rgb = pixels[:, :WIDTH * SCALE, 2::-1].astype(numpy.float64)
    point = rgb[SAMPLE::SCALE, SAMPLE::SCALE]
    box = rgb.reshape(HEIGHT, SCALE, WIDTH, SCALE, 3).mean(axis=(1, 3))
    return (numpy.rint(point).astype(numpy.uint8), numpy.clip(numpy.rint(box), 0, 255).astype(numpy.uint8))


def generate(out):
    from PIL import Image
    os.makedirs(os.path.join(out, "reference"), exist_ok=True)
    pictures = []
    for index, (name, _, draw) in enumerate(KINDS):
        picture, reference = render(draw, seed=1000 + index)
        image_path = os.path.join(out, name + ".png")
        reference_path = os.path.join(out, "reference", name + ".png")
        Image.fromarray(picture, "RGB").save(image_path)
        Image.fromarray(reference, "RGB").save(reference_path)
        pictures.append((image_path, reference_path))
    return pictures


# --- measuring ----------------------------------------------------------------

def measure(build, pictures, report):
    tool = os.path.join(build, "tools", "jaglens-measure")
    if not os.access(tool, os.X_OK):
        sys.exit("%s not found: build Jaglens first (make build), or name the build directory with --build" % tool)
    # Under Xvfb unless there is a display already.
    display = [] if os.environ.get("DISPLAY") else ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24"]
    command = display + [tool, "--run-dir", os.path.join(build, "run"), "--configs", ",".join(MODES),
                         "--out", report]
    for image, reference in pictures:
        command += ["--image", image, "--reference", reference]
    print("$ " + " ".join(command), file=sys.stderr)
    if subprocess.run(command, stdout=subprocess.DEVNULL).returncode != 0:
        sys.exit("jaglens-measure failed (its reason is above)")
    return os.path.join(report, "measure.csv")


def table(csv_path):
    """Edge error per kind and mode, Markdown; bold marks the lowest of the
    single-frame modes None, FXAA, SMAA and PXAA."""
    rows = {}
    with open(csv_path, newline="") as f:
        for row in csv.DictReader(f):
            rows[(row["scene"], row["configuration"])] = float(row["edge_mae"])
    kinds = [name for name, _, _ in KINDS if (name, "none") in rows] + ["all"]
    lines = ["| kind | " + " | ".join(MODE_NAMES) + " |", "|---|" + "---:|" * len(MODES)]
    for kind in kinds:
        values = [rows.get((kind, mode)) for mode in MODES]
        best = min(v for v in values[:4] if v is not None)
        cells = ["–" if v is None else ("**%.2f**" % v if v == best else "%.2f" % v) for v in values]
        lines.append("| %s | %s |" % ("all kinds pooled" if kind == "all" else kind, " | ".join(cells)))
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default="build/pxaa-content", help="directory of the set and its report")
    parser.add_argument("--build", default="build", help="the build directory with tools/jaglens-measure")
    parser.add_argument("--generate-only", action="store_true", help="draw the set, measure nothing")
    parser.add_argument("--table", metavar="CSV", help="print the table of an existing report's measure.csv")
    parser.add_argument("--install-missing", action="store_true", help="apt-get install what is missing")
    args = parser.parse_args()
    if args.table:
        print(table(args.table))
        return
    ensure_requirements(args.install_missing)
    pictures = generate(args.out)
    for name, description, _ in KINDS:
        print("%-11s %s" % (name, description), file=sys.stderr)
    if args.generate_only:
        return
    print(table(measure(args.build, pictures, os.path.join(args.out, "report"))))


if __name__ == "__main__":
    main()
