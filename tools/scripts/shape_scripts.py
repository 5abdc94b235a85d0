#!/usr/bin/env python3
"""Writes tests/scripts/shape_WxH.script: game_walk.script's walk at other screen shapes.

The scripting language has no variables, so each shape gets its own file: the walk's
screen points moved onto that shape's centred play field (the canvases fit the whole
1280x720 layout: width/1280 or height/720, whichever is smaller), and pixel checks of
every corner button, which hangs from its corner of the screen. Run it again after a
change to game_walk.script or to a corner button's place.
"""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]
SHAPES = {'1024x768': '4:3, a tablet', '1280x800': '16:10, a laptop', '1280x720': '16:9',
          '2340x1080': '19.5:9, a phone on its side', '2560x1080': '21:9, a wide monitor'}
UPDOWN = [((0, 40), 'its upper part'), ((0, -32), 'its lower part')]


def fit(w, h):
    return min(w / 1280, h / 720)


def corner(w, h, anchor, offset, d):
    """A point of a button hung from `anchor` (0..1 of the screen) at `offset` reference
    units, `d` units from its centre; in screenshot pixels (top-left origin)."""
    f = fit(w, h)
    x = (anchor[0] * w / f + offset[0] + d[0]) * f
    y = (anchor[1] * h / f + offset[1] + d[1]) * f
    return round(x), round(h - y)


def field(w, h, x, y):
    """A screenshot point of the 1280x720 walk on this shape's centred play field."""
    f = fit(w, h)
    return round((x - 640) * f + w / 2), round((y - 360) * f + h / 2)


def moved(w, h, line):
    m = re.match(r'^(move|press|tap|release|expect pixel) (\d+) (\d+)(.*)$', line)
    if not m:
        return line
    x, y = field(w, h, int(m.group(2)), int(m.group(3)))
    return '%s %d %d%s' % (m.group(1), x, y, m.group(4))


def checks(w, h, anchor, offset, colour, what, points):
    return ['expect pixel %d %d %s 40   # %s, %s' % (*corner(w, h, anchor, offset, d), colour, what, side)
            for d, side in points]


def main():
    walk = (ROOT / 'tests/scripts/game_walk.script').read_text().split('\n')
    for size, desc in SHAPES.items():
        w, h = map(int, size.split('x'))
        out = ['# The game at %dx%d (%s): the main menu, the strip, the taxi in and back out,' % (w, h, desc),
               '# then through its three stages to its finish, with each corner button checked',
               '# inside the screen, in its corner. The play field keeps its centre (all of the',
               '# 1280x720 layout shows), so the cars and tools are where they are at 16:9, scaled',
               '# alike; the walk is the one of game_walk.script, the same draws included.',
               '# Made by tools/scripts/shape_scripts.py.', '']
        back = checks(w, h, (0, 1), (75, -68), '#ff9f43', 'the back button', UPDOWN)
        for i, line in enumerate(walk[:278]):
            if i < 5:
                continue  # game_walk's own heading
            if 'the green arrow that sends it off' in line:
                continue  # anchored now: checked below
            line = moved(w, h, line)
            out.append(line)
            if line == 'screenshot main_menu':
                out += checks(w, h, (1, 1), (-75, -75), '#ff6f6f', 'the exit button', UPDOWN)
                out += checks(w, h, (0, 0), (85, 78), '#6cc3ff', 'the home button',
                              [((-32, 0), 'its left part'), ((0, -32), 'its lower part')])
                out += checks(w, h, (1, 0), (-85, 78), '#ffd23f', 'the rate button',
                              [((32, 0), 'its right part'), ((0, -32), 'its lower part')])
            if line == 'screenshot strip':
                out += checks(w, h, (0, 1), (70, -70), '#6cc3ff', 'the menu button', UPDOWN)
            if line == 'screenshot stage_one':
                out += back
            if line.startswith('# The wrench, round'):
                out[-1:-1] = ['screenshot stage_two'] + back
            if line == 'expect active @Canvas/GamePage/Scen_3/Background_button_tool_1/Tool_Button_1_3':
                out += ['screenshot stage_three'] + back + checks(w, h, (1, 0.5), (-92, -30), '#52d66b',
                                                                  'the next button', UPDOWN)
            if line == 'screenshot finish_popup':
                out[-1] = 'screenshot finish'
        out += checks(w, h, (1, 0), (-110, 110), '#52d66b', 'the arrow that sends the car off',
                      [((20, -30), 'its lower part'), ((0, 35), 'its upper part')])
        out += ['', '# The arrow sends the car off, and the cars return.',
                'tap @CanvasPopup/FinishPopup/Button_Back/Button_Back', 'wait 3.3',
                'expect active @Canvas/ChooseCarPage', 'expect inactive @CanvasPopup/FinishPopup', 'quit', '']
        (ROOT / ('tests/scripts/shape_%s.script' % size)).write_text('\n'.join(out))


if __name__ == '__main__':
    main()
