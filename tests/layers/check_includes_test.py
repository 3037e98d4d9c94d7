#!/usr/bin/env python3
"""The layering checker (tools/include-rules) on small trees: what it must find and what it must let pass."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'include-rules'))
import check_includes  # noqa: E402

RULES = """
base:
mid, side: base      # one layer of two folders
top: mid side base
"""

# A tree that follows RULES; each case below changes or adds files.
CLEAN = {
    'base/a.h': '#pragma once\n#include <vector>\n#include "build_config.h"\n',
    'base/CMakeLists.txt': 'hotshell_library(hotshell_base DIRS x)\n',
    'mid/m.cpp': '#include "base/a.h"\n#include "side/s.h"\n#include "m_local.h"\n',
    'mid/m_local.h': '#pragma once\n',
    'mid/CMakeLists.txt': 'hotshell_library(hotshell_mid DIRS x DEPS hotshell_base hotshell_side)\n',
    'side/s.h': '#include "mid/m_local.h"\n',
    'side/CMakeLists.txt': 'hotshell_library(hotshell_side DIRS x DEPS hotshell_base)\n',
    'top/t.cpp': '#include "mid/m_local.h"\n#include "../base/a.h"\n',
    'top/CMakeLists.txt': 'hotshell_library(hotshell_top DIRS x DEPS hotshell_mid Threads::Threads)\n',
}

CASES = [
    # (name, changed files, rules or None for RULES, expected problems)
    ('clean tree', {}, None, []),
    ('planted upward include', {'base/a.cpp': '#include "base/a.h"\n\n#include "top/t.h"\n'}, None,
     ['base/a.cpp:3: base may not include top/t.h (top)']),
    ('upward include written relative to the file', {'mid/up.cpp': '#include "../top/t.cpp"\n'}, None,
     ['mid/up.cpp:1: mid may not include ../top/t.cpp (top)']),
    ('upward library link', {'base/CMakeLists.txt': 'hotshell_library(hotshell_base DIRS x DEPS hotshell_top)\n'}, None,
     ['base/CMakeLists.txt:1: base may not link hotshell_top (top)']),
    ('a link named only in a comment is no link',
     {'base/CMakeLists.txt': '# not hotshell_top\nhotshell_library(hotshell_base DIRS x)\n'}, None, []),
    ('folder missing from the table', {'extra/e.cpp': '#include "base/a.h"\n'}, None,
     ['extra/e.cpp:1: folder extra is not in the table']),
    ('table with a cycle', {}, 'base: top\nmid, side: base\ntop: mid side base\n',
     ['rules: the layers form a cycle: base -> top -> base',
      'rules: the layers form a cycle: base -> top -> mid -> base']),
]


class CheckIncludesTest(unittest.TestCase):
    def test_cases(self):
        for name, changes, rules, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for rel, text in {**CLEAN, **changes}.items():
                    os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
                    with open(os.path.join(root, rel), 'w') as f:
                        f.write(text)
                problems = check_includes.check(root, check_includes.Rules(rules or RULES))
                self.assertEqual(problems, expected)

    def test_exit_code_follows_the_findings(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, 'base'))
            with open(os.path.join(root, 'base', 'a.cpp'), 'w') as f:
                f.write('#include "top/t.h"\n')
            rules = os.path.join(root, 'rules.txt')
            with open(rules, 'w') as f:
                f.write(RULES)
            self.assertEqual(check_includes.main(['--rules', rules, '--root', root]), 1)
            os.remove(os.path.join(root, 'base', 'a.cpp'))
            self.assertEqual(check_includes.main(['--rules', rules, '--root', root]), 0)


if __name__ == '__main__':
    unittest.main()
