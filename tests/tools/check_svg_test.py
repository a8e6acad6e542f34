#!/usr/bin/env python3
"""tools/check-svg: each thing the rasteriser draws wrongly, or cuts off at the frame, is one
problem; the same picture drawn the way it draws right is none."""
import importlib.machinery
import importlib.util
import os
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
_loader = importlib.machinery.SourceFileLoader("check_svg", os.path.join(ROOT, "tools", "check-svg"))
_spec = importlib.util.spec_from_loader("check_svg", _loader)
check_svg = importlib.util.module_from_spec(_spec)
_loader.exec_module(check_svg)

LINEAR = ('<linearGradient id="g" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0%" stop-color="#ffe680"/>'
          '<stop offset="100%" stop-color="#ffcc2e"/></linearGradient>')
SLANTED = LINEAR.replace('x2="0%"', 'x2="100%"')
RADIAL = ('<radialGradient id="g" cx="50%" cy="50%" r="50%"><stop offset="0%" stop-color="#ffe680"/>'
          '<stop offset="100%" stop-color="#ffcc2e"/></radialGradient>')
USER = ('<linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="60">'
        '<stop offset="0%" stop-color="#ffe680"/><stop offset="100%" stop-color="#ffcc2e"/></linearGradient>')


def svg(body, w=100, h=100, root=""):
    return f'<svg width="{w}" height="{h}" viewBox="0 0 {w} {h}"{root}>{body}</svg>'


# (what, picture, a text the problem must contain; None: no problem at all)
CASES = [
    # the frame
    ("a stroke inside the frame", svg('<circle cx="50" cy="50" r="45" fill="#ffcc2e" stroke="#2b2541" stroke-width="8"/>'), None),
    ("a stroke past the frame", svg('<circle cx="50" cy="50" r="47" fill="#ffcc2e" stroke="#2b2541" stroke-width="8"/>'),
     "draws outside its frame (left 1.0 px, top 1.0 px, right 1.0 px, bottom 1.0 px)"),
    ("a round cap past the frame", svg('<path d="M10,4 L90,4" fill="none" stroke="#2b2541" stroke-width="10" stroke-linecap="round"/>'),
     "top 1.0 px"),
    ("a butt end reaches only across its line", svg('<path d="M0,50 L100,50" fill="none" stroke="#2b2541" stroke-width="10"/>'), None),
    ("a square end reaches past it", svg('<path d="M2,50 L98,50" fill="none" stroke="#2b2541" stroke-width="10" stroke-linecap="square"/>'),
     "left 3.0 px"),
    ("a sharp miter tip", svg('<polygon points="10,94 50,6 90,94" fill="#ffcc2e" stroke="#2b2541" stroke-width="8"/>'),
     "(top 3.7 px)"),
    ("the same corner rounded", svg('<polygon points="10,94 50,6 90,94" fill="#ffcc2e" stroke="#2b2541" stroke-width="8" stroke-linejoin="round"/>'), None),
    ("a turned shape past the frame", svg('<rect y="40" width="100" height="20" fill="#ffcc2e" transform="rotate(20 50 50)"/>'),
     "(left 0.4 px, right 0.4 px)"),
    ("a group's move takes it past", svg('<g transform="translate(30 0)"><rect x="10" y="10" width="70" height="20" fill="#ffcc2e"/></g>'),
     "right 10.0 px"),
    ("an arc past the frame", svg('<path d="M2,50 A48,48 0 0 1 98,50 A48,48 0 0 1 2,50 Z" fill="#ffcc2e" stroke="#2b2541" stroke-width="6"/>'),
     "(left 1.0 px, top 1.0 px, right 1.0 px, bottom 1.0 px)"),
    ("a curve past the frame, not its control point", svg('<path d="M10,90 Q50,-88 90,90" fill="none" stroke="#2b2541" stroke-width="4" stroke-linecap="round"/>'),
     "(top 1.0 px)"),
    ("a background that bleeds on purpose", svg('<rect x="-10" y="-10" width="120" height="120" fill="#7fd0ff"/>', root=' overflow="hidden"'), None),
    ("a hidden shape puts no ink down", svg('<rect x="-10" width="120" height="100" fill="#7fd0ff" opacity="0"/>'), None),
    # colours and opacity
    ("percentage opacity", svg('<rect width="50" height="50" fill="#ffcc2e" opacity="50%"/>'), 'opacity="50%": write it as a number'),
    ("percentage fill opacity", svg('<rect width="50" height="50" fill="#ffcc2e" fill-opacity="50%"/>'), "fill-opacity"),
    ("a named colour", svg('<rect width="50" height="50" fill="orange"/>'), 'fill="orange": write colours as #rrggbb'),
    ("an rgba() colour", svg('<rect width="50" height="50" fill="rgba(255,0,0,0.5)"/>'), "rgba()"),
    ("a named stop colour", svg('<defs>' + LINEAR.replace("#ffe680", "gold") + '</defs><rect width="50" height="50" fill="url(#g)"/>'), 'stop-color="gold"'),
    ("a gradient reused through href", svg('<defs>' + LINEAR + '<linearGradient id="h" href="#g"/></defs><rect width="50" height="50" fill="url(#h)"/>'),
     "nanosvg does not follow it"),
    ("group opacity over overlapping shapes", svg('<g opacity="0.5"><rect width="60" height="60" fill="#ffcc2e"/><rect x="40" y="40" width="50" height="50" fill="#f2493c"/></g>'),
     "its shapes overlap"),
    ("group opacity over shapes apart", svg('<g opacity="0.5"><rect width="40" height="40" fill="#ffcc2e"/><rect x="50" y="50" width="40" height="40" fill="#f2493c"/></g>'), None),
    ("opacity inside opacity", svg('<g opacity="0.5"><rect width="40" height="40" fill="#ffcc2e" opacity="0.5"/></g>'), "only the innermost"),
    ("opacity on a fill with a stroke", svg('<rect x="10" y="10" width="40" height="40" fill="#ffcc2e" stroke="#2b2541" stroke-width="4" opacity="0.5"/>'),
     "through the stroke's inner half"),
    ("a faded straight line: its fill has no area", svg('<path d="M10 50 L90 50" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.6"/>'), None),
    ("a shape with no fill given is pure black", svg('<polyline points="10,10 90,10 50,90" stroke="#2b2541" stroke-width="4" stroke-linejoin="round"/>'),
     "gives no fill, so it is filled pure black"),
    ("a gleam: opacity on a fill alone", svg('<ellipse cx="30" cy="30" rx="10" ry="6" fill="#ffffff" opacity="0.45"/>'), None),
    # gradients
    ("a gradient on a turned shape", svg('<defs>' + LINEAR + '</defs><rect x="20" y="30" width="60" height="40" fill="url(#g)" transform="rotate(30 50 50)"/>'),
     "on a turned or skewed shape"),
    ("a gradient under a turned group", svg('<defs>' + LINEAR + '</defs><g transform="rotate(10 50 50)"><rect x="20" y="30" width="60" height="40" fill="url(#g)"/></g>'),
     "on a turned or skewed shape"),
    ("a gradient on a moved and scaled shape", svg('<defs>' + LINEAR + '</defs><g transform="translate(10 10) scale(0.8)"><rect width="60" height="40" fill="url(#g)"/></g>'), None),
    ("a user-space gradient on a turned shape", svg('<defs>' + USER + '</defs><rect x="20" y="30" width="60" height="40" fill="url(#g)" transform="rotate(30 50 50)"/>'), None),
    ("a radial gradient's focal point", svg('<defs>' + RADIAL.replace('r="50%"', 'r="50%" fx="30%"') + '</defs><circle cx="50" cy="50" r="40" fill="url(#g)"/>'),
     "focal point"),
    ("a radial gradient on a long shape", svg('<defs>' + RADIAL + '</defs><ellipse cx="50" cy="50" rx="45" ry="15" fill="url(#g)"/>'),
     "radial gradient \"g\" on a shape far from square"),
    ("a radial gradient on a round shape", svg('<defs>' + RADIAL + '</defs><circle cx="50" cy="50" r="45" fill="url(#g)"/>'), None),
    ("a slanted gradient on a long shape", svg('<defs>' + SLANTED + '</defs><rect x="5" y="30" width="90" height="40" fill="url(#g)"/>'),
     "slanted gradient"),
    ("a straight gradient on a long shape", svg('<defs>' + LINEAR + '</defs><rect x="5" y="30" width="90" height="40" fill="url(#g)"/>'), None),
]


class CheckSvg(unittest.TestCase):
    def problems(self, text):
        with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
            f.write(text)
        try:
            return check_svg.check(f.name)
        finally:
            os.unlink(f.name)

    def test_each_fault_is_one_problem_and_its_mend_is_none(self):
        for what, text, wanted in CASES:
            with self.subTest(what):
                found = self.problems(text)
                if wanted is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(wanted, found[0])

    def test_every_svg_of_the_repository_is_checked_and_the_build_is_not(self):
        files = list(check_svg.svg_files([ROOT]))
        self.assertIn(os.path.join(ROOT, "menus", "select", "logo.svg"), files)
        self.assertIn(os.path.join(ROOT, "bench", "fixtures", "busy", "sky.svg"), files)
        self.assertFalse([f for f in files if os.sep + "build" + os.sep in f[len(ROOT):]])


if __name__ == "__main__":
    unittest.main()
