#!/usr/bin/env python3
"""Checks the layering of a source tree against its table of allowed folder dependencies.

The table (src/include_rules.txt) has one line per layer, bottom to top:

    <folder>[, <folder>...]: <folders it may include>

Folders named on one line form one layer and may include each other; a folder always includes
itself; "platform/*" names every folder below platform/. The checker reports, as
"<file>:<line>: <text>":
  - every quoted #include of a file of the tree whose folder the including folder may not use;
  - every library a folder's CMakeLists.txt links (hotshell_* targets of the tree) that sits in
    such a folder, so the library graph has no cycle either;
  - a source file in a folder the table does not name, and a table whose layers form a cycle.
The exit code is 1 when anything is reported, 0 otherwise.

    check_includes.py --rules src/include_rules.txt --root src
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
TARGET_DECL = re.compile(r'\b(?:hotshell_library|add_library)\(\s*(hotshell_\w+)')
TARGET_USE = re.compile(r'\bhotshell_\w+\b')
SOURCE_SUFFIXES = ('.h', '.hpp', '.cc', '.cpp', '.c', '.inc')


class Rules:
    def __init__(self, text, name='rules'):
        self.layer_of = {}      # folder -> layer index
        self.allowed = []       # layer index -> list of folder patterns
        self.errors = []
        for number, raw in enumerate(text.splitlines(), 1):
            line = raw.split('#', 1)[0].strip()
            if not line:
                continue
            if ':' not in line:
                self.errors.append(f'{name}:{number}: expected "<folders>: <allowed folders>"')
                continue
            left, right = line.split(':', 1)
            index = len(self.allowed)
            for folder in (f.strip() for f in left.split(',')):
                if folder in self.layer_of:
                    self.errors.append(f'{name}:{number}: {folder} is named twice')
                self.layer_of[folder] = index
            self.allowed.append(right.split())
        self.errors += self._cycles(name)

    def folder_of(self, path):
        """The longest table folder that `path` (relative to the root) lies in, or None."""
        best = None
        for folder in self.layer_of:
            if (path == folder or path.startswith(folder + '/')) and (best is None or len(folder) > len(best)):
                best = folder
        return best

    def may_use(self, user, used):
        a, b = self.layer_of[user], self.layer_of[used]
        if a == b:
            return True
        for pattern in self.allowed[a]:
            if pattern.endswith('/*'):
                if used.startswith(pattern[:-1]):
                    return True
            elif pattern == used:
                return True
        return False

    def _cycles(self, name):
        edges = {i: set() for i in range(len(self.allowed))}
        for user, i in self.layer_of.items():
            for used, j in self.layer_of.items():
                if i != j and self.may_use(user, used):
                    edges[i].add(j)
        state = {}
        found = []

        def visit(i, trail):
            state[i] = 'open'
            for j in sorted(edges[i]):
                if state.get(j) == 'open':
                    names = [sorted(f for f, k in self.layer_of.items() if k == x)[0] for x in trail[trail.index(j):] + [j]]
                    found.append(f'{name}: the layers form a cycle: {" -> ".join(names)}')
                elif j not in state:
                    visit(j, trail + [j])
            state[i] = 'done'

        for i in edges:
            if i not in state:
                visit(i, [i])
        return found


def check(root, rules):
    """Every violation in the tree below `root`, as sorted "<file>:<line>: <text>" strings."""
    problems = list(rules.errors)
    targets = {}  # target -> folder
    cmake_files = []
    for directory, _, files in os.walk(root):
        for file in sorted(files):
            path = os.path.join(directory, file)
            rel = os.path.relpath(path, root).replace(os.sep, '/')
            if file == 'CMakeLists.txt':
                folder = rules.folder_of(os.path.dirname(rel))
                if folder is not None:
                    cmake_files.append((rel, folder))
                    with open(path, encoding='utf-8', errors='replace') as f:
                        for name in TARGET_DECL.findall(f.read()):
                            targets[name] = folder
                continue
            if not file.endswith(SOURCE_SUFFIXES):
                continue
            folder = rules.folder_of(rel)
            if folder is None:
                problems.append(f'{rel}:1: folder {os.path.dirname(rel) or "."} is not in the table')
                continue
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    used = included_folder(root, rel, m.group(1), rules)
                    if used is not None and not rules.may_use(folder, used):
                        problems.append(f'{rel}:{number}: {folder} may not include {m.group(1)} ({used})')
    for rel, folder in cmake_files:
        with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                for name in TARGET_USE.findall(line.split('#', 1)[0]):
                    used = targets.get(name)
                    if used is not None and not rules.may_use(folder, used):
                        problems.append(f'{rel}:{number}: {folder} may not link {name} ({used})')
    return sorted(set(problems))


def included_folder(root, rel, include, rules):
    """The table folder of a quoted include: from the root first, then beside the including file."""
    if os.path.isabs(include):
        return None
    candidates = [include, os.path.normpath(os.path.join(os.path.dirname(rel), include)).replace(os.sep, '/')]
    for candidate in candidates:
        folder = rules.folder_of(candidate)
        if folder is not None and (candidate == include or os.path.exists(os.path.join(root, candidate))):
            return folder
    return None


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--rules', required=True)
    parser.add_argument('--root', required=True)
    args = parser.parse_args(argv)
    with open(args.rules, encoding='utf-8') as f:
        rules = Rules(f.read(), os.path.basename(args.rules))
    problems = check(args.root, rules)
    for p in problems:
        print(p)
    if problems:
        print(f'{len(problems)} layering problem(s); the allowed folder dependencies are in {args.rules}')
        return 1
    print(f'layering ok: every include and library link below {args.root} follows {args.rules}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
