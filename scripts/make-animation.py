#!/usr/bin/env python3
"""Draws the start-up animation of the main window's function bar and writes it to
bin/zelVar.avi (the program's name for it) as an animated GIF, which QMovie reads by its
content whatever the file is called.

The picture is the program's mark, a dark blue tile with a white ring and stem, beside three
inventory rows. Frame 0 is the empty panel; the ring draws itself, the stem follows, and the
rows fill one after another; frame 30, the last, shows the whole picture. The window plays it
once up to frame 30 and leaves that frame standing.

Only the standard library: shapes are sampled 4 x 4 per pixel for smooth edges, the colours
are few enough for one palette, and the frames are LZW-compressed by hand.

    python3 scripts/make-animation.py [output]     (default: bin/zelVar.avi)
"""

import math
import os
import struct
import sys

WIDTH, HEIGHT = 100, 52
LAST_FRAME = 30
DELAY = 5  # hundredths of a second per frame: the whole run takes about 1.5 s
SAMPLES = 4

BACKGROUND = (0xF3, 0xF6, 0xFA)
BORDER = (0xC5, 0xD3, 0xE4)
TILE = (0x1F, 0x4A, 0x85)
WHITE = (0xFF, 0xFF, 0xFF)
TRACK = (0xDC, 0xE4, 0xEE)
ROW_COLOURS = [(0x2F, 0x6D, 0xB5), (0x2A, 0x9D, 0x8F), (0x5B, 0x8D, 0xD6)]

# The mark in a 40-pixel tile at (6, 6); the same proportions as the mark drawn by the program.
TILE_X, TILE_Y, TILE_SIZE = 6.0, 6.0, 40.0


def unit(u, v):
    return TILE_X + u * TILE_SIZE, TILE_Y + v * TILE_SIZE


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius and x0 <= x <= x1 and y0 <= y <= y1
    return inside


def capsule(ax, ay, bx, by, half_width):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        px, py = ax + t * dx - x, ay + t * dy - y
        return px * px + py * py <= half_width * half_width
    return inside


def arc(cx, cy, radius, half_width, sweep_degrees):
    """A ring stroke from the top, clockwise, over the given sweep, with round ends."""
    sweep = math.radians(sweep_degrees)
    start = (cx, cy - radius)
    end_angle = -math.pi / 2 + sweep
    end = (cx + radius * math.cos(end_angle), cy + radius * math.sin(end_angle))

    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - radius) <= half_width:
            angle = (math.atan2(y - cy, x - cx) + math.pi / 2) % (2 * math.pi)
            if angle <= sweep:
                return True
        for px, py in (start, end):
            if (x - px) ** 2 + (y - py) ** 2 <= half_width * half_width:
                return True
        return False
    return inside


def ease(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def shapes(frame):
    """The shapes of a frame, bottom first, each (inside, colour)."""
    layers = [(lambda x, y: x < 1 or y < 1 or x > WIDTH - 1 or y > HEIGHT - 1, BORDER)]
    x0, y0 = unit(0, 0)
    x1, y1 = unit(1, 1)
    layers.append((rounded_rect(x0, y0, x1, y1, 0.22 * TILE_SIZE), TILE))
    cx, cy = unit(0.46, 0.46)
    ring = ease(frame / 16.0) * 360.0
    if ring > 0:
        layers.append((arc(cx, cy, 0.24 * TILE_SIZE, 0.045 * TILE_SIZE, ring), WHITE))
    stem = ease((frame - 16) / 5.0)
    if stem > 0:
        ax, ay = unit(0.62, 0.62)
        bx, by = unit(0.62 + 0.16 * stem, 0.62 + 0.16 * stem)
        layers.append((capsule(ax, ay, bx, by, 0.055 * TILE_SIZE), WHITE))
    for row, (length, colour) in enumerate(zip((40.0, 30.0, 36.0), ROW_COLOURS)):
        y = 15.0 + 11.0 * row
        layers.append((capsule(54.0, y, 54.0 + 40.0, y, 2.5), TRACK))
        fill = ease((frame - 8 - 5 * row) / 10.0)
        if fill > 0:
            layers.append((capsule(54.0, y, 54.0 + length * fill, y, 2.5), colour))
    return layers


def render(frame):
    layers = shapes(frame)
    pixels = []
    step = 1.0 / SAMPLES
    for py in range(HEIGHT):
        for px in range(WIDTH):
            r = g = b = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x, y = px + (sx + 0.5) * step, py + (sy + 0.5) * step
                    colour = BACKGROUND
                    for inside, layer_colour in layers:
                        if inside(x, y):
                            colour = layer_colour
                    r, g, b = r + colour[0], g + colour[1], b + colour[2]
            n = SAMPLES * SAMPLES
            pixels.append((round(r / n), round(g / n), round(b / n)))
    return pixels


def palette_of(frames):
    """At most 256 colours: the most frequent ones, every other colour mapped to its nearest."""
    counts = {}
    for pixels in frames:
        for colour in pixels:
            counts[colour] = counts.get(colour, 0) + 1
    palette = sorted(counts, key=lambda c: -counts[c])[:256]
    index = {colour: i for i, colour in enumerate(palette)}
    for colour in counts:
        if colour not in index:
            index[colour] = min(range(len(palette)),
                                key=lambda i: sum((a - b) ** 2 for a, b in zip(colour, palette[i])))
    while len(palette) < 256:
        palette.append((0, 0, 0))
    return palette, index


def lzw(indices, minimum_size=8):
    """GIF's variable-width LZW over 8-bit indices; the table is cleared when it is full."""
    clear, end = 1 << minimum_size, (1 << minimum_size) + 1
    out = bytearray()
    bits = 0
    pending = 0
    size = minimum_size + 1
    table = {}
    next_code = end + 1

    def emit(code):
        nonlocal bits, pending
        pending |= code << bits
        bits += size
        while bits >= 8:
            out.append(pending & 0xFF)
            pending >>= 8
            bits -= 8

    emit(clear)
    prefix = indices[0]
    for symbol in indices[1:]:
        key = (prefix, symbol)
        if key in table:
            prefix = table[key]
            continue
        emit(prefix)
        if next_code < 4096:
            table[key] = next_code
            next_code += 1
            # The reader widens its codes once its table reaches the next power of two.
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {}
            next_code = end + 1
            size = minimum_size + 1
        prefix = symbol
    emit(prefix)
    emit(end)
    if bits:
        out.append(pending & 0xFF)
    return bytes(out)


def sub_blocks(data):
    blocks = bytearray()
    for at in range(0, len(data), 255):
        chunk = data[at:at + 255]
        blocks.append(len(chunk))
        blocks += chunk
    blocks.append(0)
    return bytes(blocks)


def gif(frames):
    palette, index = palette_of(frames)
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", WIDTH, HEIGHT, 0xF7, 0, 0)  # global table of 256 colours
    for colour in palette:
        data += bytes(colour)
    for pixels in frames:
        # Graphic control: no transparency, the frame stays until the next, and its delay.
        data += b"\x21\xF9\x04" + struct.pack("<BHB", 0x04, DELAY, 0) + b"\x00"
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, WIDTH, HEIGHT, 0)
        data.append(8)
        data += sub_blocks(lzw([index[c] for c in pixels]))
    data += b"\x3B"
    return bytes(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "bin", "zelVar.avi")
    frames = [render(frame) for frame in range(LAST_FRAME + 1)]
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "wb") as file:
        file.write(gif(frames))
    print(f"{output}: {len(frames)} frames of {WIDTH} x {HEIGHT}")


if __name__ == "__main__":
    main()
