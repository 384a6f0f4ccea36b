"""Keys that set a Win32 date-time picker to a given value, whatever it showed before.

The picker shows its value as fields laid out by a locale format ("dddd, MMMM d, yyyy",
"h:mm tt"). Focus arrives with no field selected; Right selects the first field and then the
next, skipping the text between them. Digits typed into a numeric field take effect once it is
full (two digits, four for a year); a month name only steps with the arrows, and Home puts it on
its last value (December), from which Up runs on through January.
"""

from __future__ import annotations

from datetime import date

# Letters the picker reads as fields, each with the longest run that stays one field.
_FIELD_LETTERS = {"d": 4, "h": 2, "H": 2, "m": 2, "M": 4, "s": 2, "t": 2, "y": 4}


def fields(layout: str) -> list[str]:
    """The fields of a picker format, in order, each as its run of letters ("dddd", "MMMM")."""
    found: list[str] = []
    quoted = False
    previous_was_field = False
    for char in layout:
        if char == "'":
            quoted = not quoted
            previous_was_field = False
            continue
        if quoted or char not in _FIELD_LETTERS:
            previous_was_field = False
            continue
        if previous_was_field and found[-1][0] == char and len(found[-1]) < _FIELD_LETTERS[char]:
            found[-1] += char
        else:
            found.append(char)
        previous_was_field = True
    return found


class PickerKeys:
    """Keys for one picker, from the moment it gets the focus with no field selected."""

    def __init__(self, layout: str):
        self.layout = layout
        self.fields = fields(layout)
        self.at = -1
        self.keys: list[str] = []

    def select(self, letter: str, longest: int = 4) -> str:
        """Moves the selection onto the first field of that letter and at most that long; returns it."""
        where = [i for i, field in enumerate(self.fields) if field[0] == letter and len(field) <= longest]
        if not where:
            raise ValueError(f"the picker format {self.layout!r} has no {letter!r} field")
        target = where[0]
        if self.at < 0:
            self.keys += ["Right"] * (target + 1)
        else:
            step = "Right" if target > self.at else "Left"
            self.keys += [step] * abs(target - self.at)
        self.at = target
        return self.fields[target]

    def type_number(self, letter: str, value: int) -> None:
        # A day of the week ("dddd") shares the day's letter but takes no digits.
        field = self.select(letter, 4 if letter == "y" else 2)
        width = 4 if letter == "y" and len(field) >= 3 else 2
        if letter == "y" and width == 2:
            raise ValueError(f"a two-digit year ({field!r}) cannot name the century")
        self.keys += list(f"{value:0{width}d}")


def date_keys(layout: str, when: date) -> list[str]:
    """Day 1 first, so no month in between is too short for the day; then month, year, day."""
    picker = PickerKeys(layout)
    picker.type_number("d", 1)
    month = picker.select("M")
    if len(month) <= 2:
        picker.keys += list(f"{when.month:02d}")
    else:
        picker.keys += ["Home"] + ["Up"] * (when.month % 12)
    picker.type_number("y", when.year)
    picker.type_number("d", when.day)
    return picker.keys


def time_keys(layout: str, hour: int, minute: int) -> list[str]:
    """An afternoon hour typed into a 12-hour field sets the hour itself, whatever half of the day
    the picker was in; so only afternoon hours are taken."""
    if not 13 <= hour <= 23:
        raise ValueError("the hour must be from 13 to 23")
    picker = PickerKeys(layout)
    hours = [f for f in picker.fields if f[0] in "hH"]
    if not hours:
        raise ValueError(f"the time format {layout!r} has no hour")
    picker.type_number(hours[0][0], hour)
    picker.type_number("m", minute)
    return picker.keys
