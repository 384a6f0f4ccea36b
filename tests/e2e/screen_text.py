"""Text read back from the screen without a character recogniser.

The caption's segment face is read by its segments. System text (a tooltip) is compared with the
same text drawn by Wine in another control of the same face: glyph for glyph, as the columns of ink
left once the blank columns are dropped, since controls space their glyphs by a pixel either way.
"""

from __future__ import annotations

from harness import Picture

# The seven classic segments a digit lights: top, upper left, upper right, middle, lower left,
# lower right, bottom. The face draws 7 with the upper left lit, 0 with a slash the probes miss.
_DIGITS = {
    frozenset("abcdef"): 0, frozenset("bc"): 1, frozenset("abdeg"): 2, frozenset("abcdg"): 3,
    frozenset("bcfg"): 4, frozenset("acdfg"): 5, frozenset("acdefg"): 6, frozenset("abc"): 7,
    frozenset("abcf"): 7, frozenset("abcdefg"): 8, frozenset("abcdfg"): 9,
}
# Where each segment lies in a digit's box, as fractions of its width and height.
_PROBES = {
    "a": (0.3, 0.7, 0.0, 0.12), "f": (0.0, 0.2, 0.2, 0.4), "b": (0.8, 1.0, 0.2, 0.4),
    "g": (0.3, 0.7, 0.43, 0.57), "e": (0.0, 0.2, 0.6, 0.8), "c": (0.8, 1.0, 0.6, 0.8),
    "d": (0.3, 0.7, 0.88, 1.0),
}


def _runs(flags: list[bool]) -> list[tuple[int, int]]:
    runs, start = [], None
    for i, on in enumerate(flags + [False]):
        if on and start is None:
            start = i
        elif not on and start is not None:
            runs.append((start, i - 1))
            start = None
    return runs


def caption_days(strip: Picture, lit=lambda p: max(p) >= 160) -> int:
    """The day count a caption "N days, HH:MM:SS" in the segment face shows.

    Every digit ends in its right-hand segments, so the digits' right edges lie one advance apart,
    and the space before "days" breaks that step. The advance is the step between the last two
    digits (the seconds)."""
    ink = [[lit(strip.pixel(x, y)) for x in range(strip.width)] for y in range(strip.height)]
    rows = [y for y in range(strip.height) if any(ink[y])]
    # A glyph's segments stand a column or two apart (the middle bar is two); glyphs four or more.
    glyphs: list[tuple[int, int]] = []
    for left, right in _runs([any(ink[y][x] for y in rows) for x in range(strip.width)]):
        if glyphs and left - glyphs[-1][1] <= 3:
            glyphs[-1] = (glyphs[-1][0], right)
        else:
            glyphs.append((left, right))
    if len(glyphs) < 4:
        raise ValueError(f"no caption to read: {len(glyphs)} marks of ink")
    top, height = rows[0], rows[-1] - rows[0] + 1
    advance = glyphs[-1][1] - glyphs[-2][1]
    width = max(right - left + 1 for left, right in glyphs if right - left < advance)
    rights = [glyphs[0][1]]
    for _, right in glyphs[1:]:
        if abs(right - rights[-1] - advance) > 1:
            break
        rights.append(right)
    value = 0
    for right in rights:
        left = right - width + 1
        lit_segments = set()
        for segment, (x0, x1, y0, y1) in _PROBES.items():
            xs = range(left + round(x0 * (width - 1)), left + round(x1 * (width - 1)) + 1)
            ys = range(top + round(y0 * (height - 1)), top + round(y1 * (height - 1)) + 1)
            on = sum(1 for y in ys for x in xs if 0 <= x < strip.width and ink[y][x])
            if on * 4 >= len(xs) * len(ys):
                lit_segments.add(segment)
        digit = _DIGITS.get(frozenset(lit_segments))
        if digit is None:
            raise ValueError(f"a digit with segments {''.join(sorted(lit_segments))} is no digit")
        value = 10 * value + digit
    return value


def ink_columns(picture: Picture, dark=lambda p: max(p) < 140) -> list[tuple[bool, ...]]:
    """The columns holding dark ink, blank ones dropped, each cut to the rows that hold any ink."""
    ink = [[dark(picture.pixel(x, y)) for x in range(picture.width)] for y in range(picture.height)]
    rows = [y for y in range(picture.height) if any(ink[y])]
    if not rows:
        return []
    columns = (tuple(ink[y][x] for y in range(rows[0], rows[-1] + 1)) for x in range(picture.width))
    return [column for column in columns if any(column)]


def same_glyphs(first: list[tuple[bool, ...]], second: list[tuple[bool, ...]]) -> bool:
    """Whether two runs of ink columns show the same glyphs: column for column, but where one drawing
    sets two glyphs a pixel closer, so that they share a column the other draws as two."""
    if not first or not second or len(first[0]) != len(second[0]):
        return False

    def merged(a: tuple[bool, ...], b: tuple[bool, ...]) -> tuple[bool, ...]:
        return tuple(x or y for x, y in zip(a, b))

    reached = {(0, 0)}
    todo = [(0, 0)]
    while todo:
        i, j = todo.pop()
        if (i, j) == (len(first), len(second)):
            return True
        steps = []
        if i < len(first) and j < len(second) and first[i] == second[j]:
            steps.append((i + 1, j + 1))
        if i + 1 < len(first) and j < len(second) and merged(first[i], first[i + 1]) == second[j]:
            steps.append((i + 2, j + 1))
        if i < len(first) and j + 1 < len(second) and first[i] == merged(second[j], second[j + 1]):
            steps.append((i + 1, j + 2))
        for step in steps:
            if step not in reached:
                reached.add(step)
                todo.append(step)
    return False
