#!/usr/bin/env python3
"""Checks which folder of src/ may include which: the floors of the code.

  include_floors_test.py SRC_DIR

The core's folders include their own headers and those of the floors below
them only: logmodel at the bottom, reports and archive on it, export and
webarchive above archive, cli at the top, aircraft and the input edge
(logsource) beside them on logmodel.
No core folder includes a Qt header. Product code (every file but the tests,
fuzz targets and perf tests, and src/testing/ itself) includes no test
double: nothing from src/testing/ and nothing of the fuzz folder.

Prints one line per include that breaks a rule and fails when there is one.
Each rule is first tried on a small tree that breaks it, so that a check that
no longer finds anything fails too.
"""
import os
import re
import sys
import tempfile

# The folders each core folder may include from, its own among them.
FLOORS = {
    "logmodel": {"logmodel"},
    "logsource": {"logmodel", "logsource"},
    "reports": {"logmodel", "reports"},
    "archive": {"logmodel", "archive"},
    "export": {"logmodel", "archive", "export"},
    "webarchive": {"logmodel", "archive", "reports", "webarchive"},
    "aircraft": {"logmodel", "aircraft"},
    "cli": {"logmodel", "logsource", "reports", "archive", "export", "webarchive", "cli"},
}
TEST_SUPPORT = "testing"
SOURCE = re.compile(r"\.(cpp|h)$")
NOT_PRODUCT = re.compile(r"_(test|fuzz|perftest)\.cpp$")
QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ANGLED = re.compile(r"^\s*#\s*include\s+<(Q[A-Za-z]*)[>/]", re.M)


def violations(src):
    """The includes under `src` that break a rule, as "file: reason" lines."""
    found = []
    for folder in sorted(os.listdir(src)):
        path = os.path.join(src, folder)
        if not os.path.isdir(path) or folder == TEST_SUPPORT:
            continue
        for name in sorted(os.listdir(path)):
            if not SOURCE.search(name):
                continue
            where = folder + "/" + name
            with open(os.path.join(path, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            product = not NOT_PRODUCT.search(name)
            for header in QUOTED.findall(text):
                top = header.split("/")[0] if "/" in header else None
                if product and (top == TEST_SUPPORT or top == "fuzz" or header.startswith("fuzz_")):
                    found.append("%s: product code includes the test double %s" % (where, header))
                elif folder in FLOORS and top is not None and top != TEST_SUPPORT \
                        and top not in FLOORS[folder]:
                    found.append("%s: %s includes %s from a floor above it" % (where, folder, header))
            if folder in FLOORS:
                for header in ANGLED.findall(text):
                    found.append("%s: the core includes the Qt header <%s>" % (where, header))
    return found


def self_check():
    """Each rule finds its fault in a tree made for it; a clean tree passes."""
    cases = [
        ("archive/a.cpp", '#include "reports/run_context.h"\n', True),
        ("logmodel/b.h", '#include "archive/archive.h"\n', True),
        ("logmodel/c.cpp", '#include "reports/report_sink.h"\n', True),
        ("logsource/c.cpp", '#include "archive/archive.h"\n', True),
        ("reports/d.cpp", '#include "testing/recording_sink.h"\n', True),
        ("shell/e.cpp", '#include "testing/faulty_file_system.h"\n', True),
        ("reports/f.cpp", '#include "fuzz_support.h"\n', True),
        ("reports/g.cpp", "#include <QString>\n", True),
        ("reports/h_test.cpp", '#include "testing/recording_sink.h"\n', False),
        ("webarchive/i.cpp", '#include "reports/rank.h"\n#include "archive/archive.h"\n', False),
        ("cli/j.cpp", '#include "webarchive/site_writer.h"\n', False),
        ("shell/k.cpp", "#include <QWidget>\n", False),
    ]
    ok = True
    for path, text, faulty in cases:
        with tempfile.TemporaryDirectory() as src:
            os.makedirs(os.path.join(src, os.path.dirname(path)))
            with open(os.path.join(src, path), "w") as f:
                f.write(text)
            if bool(violations(src)) != faulty:
                print("include_floors_test: the check %s %s" % ("misses" if faulty else "wrongly flags", path))
                ok = False
    return ok


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    if not self_check():
        return 1
    found = violations(sys.argv[1])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
