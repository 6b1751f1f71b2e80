#!/usr/bin/env python3
"""Checks that the form designer's vocabulary stays out of the code.

  source_names_test.py SRC_DIR

A window's control keeps its system name ("BitBtn1", "MaskEdit2") only as
its objectName, which the code gives as a string; classes, members, slots,
handlers and comments are named for what they do. So outside string
literals, no C++ source or header of src/ (tests and src/testing/ aside)
holds:

  - a form class name: TForm1, TForm2, ...
  - a numbered control name: CheckBox1, MaskEdit3, BitBtn7, ComboBox1,
    ListView2, Button4, Edit1, Label3, Panel1, ...
  - a designer's handler name: BitBtn3Click, MaskEdit1Exit,
    DateTimePicker1Change, Editor1KeyDown, ...
  - a numbered control inside a longer name: kMaskEdit1Fallback,
    RadioGroup2Items, ...

Prints one line per name found and fails when there is one. The check is
first tried on small texts that break each rule, so that a check that no
longer finds anything fails too.
"""
import os
import re
import sys

FORBIDDEN = [
    ("a form class", re.compile(r"TForm[0-9]")),
    ("a numbered control", re.compile(r"\b(CheckBox|MaskEdit|BitBtn|ComboBox|ListView|Button|Edit|Label|Panel)[0-9]+\b")),
    ("a designer's handler", re.compile(r"[A-Za-z]+[0-9]+(Click|Exit|Change|KeyDown)\b")),
    # The same inside a longer name (kMaskEdit1Fallback, RadioGroup2Items).
    ("a numbered control in a name",
     re.compile(r"(CheckBox|MaskEdit|BitBtn|ComboBox|ListView|DateTimePicker|StaticText|RadioGroup|RadioButton)[0-9]+")),
]
SOURCE = re.compile(r"\.(cpp|h)$")
TEST = re.compile(r"_test\.cpp$")
TEST_SUPPORT = "testing"
# A string or character literal, with its escapes: the objectNames live there.
LITERAL = re.compile(r'"(?:\\.|[^"\\\n])*"|' + r"'(?:\\.|[^'\\\n])*'")


def findings(name, text):
    """The forbidden names in `text` outside its literals, as "name:line: ..." lines."""
    found = []
    for number, line in enumerate(text.split("\n"), 1):
        code = LITERAL.sub('""', line)
        for what, pattern in FORBIDDEN:
            for match in pattern.finditer(code):
                found.append("%s:%d: %s, %s" % (name, number, what, match.group(0)))
    return found


def scan(src):
    """The forbidden names in the product sources under `src`."""
    found = []
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        relative = os.path.relpath(folder, src)
        if relative.split(os.sep)[0] == TEST_SUPPORT:
            continue
        for name in sorted(files):
            if not SOURCE.search(name) or TEST.search(name):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                found += findings(os.path.relpath(path, src), f.read())
    return found


def self_check():
    """What the check gets wrong on texts made for it: each rule must find its
    name, and names in strings must pass."""
    cases = [
        ("class TForm5 : public QDialog {", True),
        ("QCheckBox* CheckBox7;", True),
        ("  settings.TrimLineEnds = CheckBox7->isChecked();", True),
        ("constexpr const char* kMaskEdit1Fallback = \"65000\";", True),
        ("QButtonGroup* RadioGroup2Items;", True),
        ("QDateEdit* DateTimePicker2;", True),
        ("void BitBtn3Click();", True),
        ("void MaskEdit1Exit();", True),
        ("void DateTimePicker1Change();", True),
        ("bool Editor1KeyDown(QKeyEvent* event);", True),
        ("  void Exit();  // BitBtn3, Exit1", True),
        ("auto* ok = Named(new QPushButton(QStringLiteral(\"OK\"), this), \"BitBtn1\");", False),
        ("button->setObjectName(QStringLiteral(\"Button1\"));", False),
        ("QString text = \"a \\\" Label2 \\\" b\";", False),
        ("void MoveForward();  // \"&Foward\"", False),
    ]
    return ["source_names_test: the check %s: %s" % ("misses" if faulty else "wrongly flags", text)
            for text, faulty in cases if bool(findings("case", text)) != faulty]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    # A check that no longer finds what it should is a failure too.
    problems = self_check() or scan(sys.argv[1])
    print("\n".join(problems), end="\n" if problems else "")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
