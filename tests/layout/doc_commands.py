#!/usr/bin/env python3
"""Checks that what README and docs/ tell a reader to type still works as written.

- `make TARGET`: the Makefile has the target.
- a line that runs one of our programs: each `--option` on it is one the program's `--help` lists.
- `ctest -R PATTERN`: the pattern picks at least one test of the build.
- a relative link: the file it points to is in the tree.

Usage: doc_commands.py SOURCE_DIR BUILD_DIR. Prints every command or link that no longer works.
"""
import pathlib
import re
import shlex
import subprocess
import sys

PROGRAMS = ["hoofstorm", "hoofstorm-headless", "hoofstorm-pics", "hoofstorm-build-images",
            "hoofstorm-replay-check"]


def documents(root):
    yield root / "README.md"
    yield from sorted((root / "docs").glob("*.md"))


def code_lines(text):
    fenced = False
    for line in text.splitlines():
        if line.startswith("```"):
            fenced = not fenced
        elif fenced:
            yield line.split("  #")[0].strip()


def make_targets(root):
    targets = set()
    for line in (root / "Makefile").read_text().splitlines():
        m = re.match(r"^([A-Za-z][\w.-]*(?: [A-Za-z][\w.-]*)*)\s*:(?!=)", line)
        if m:
            targets.update(m.group(1).split())
    return targets


def help_of(build, program, cache):
    if program not in cache:
        exe = build / program
        try:
            run = subprocess.run([str(exe), "--help"], capture_output=True, text=True, timeout=20)
            cache[program] = run.stdout + run.stderr if run.returncode == 0 else None
        except OSError:
            cache[program] = None
    return cache[program]


def test_names(build):
    run = subprocess.run(["ctest", "-N"], cwd=build, capture_output=True, text=True, timeout=60)
    return re.findall(r"Test\s+#\d+: (\S+)", run.stdout)


def main():
    root, build = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    faults, helps, tests = [], {}, None
    targets = make_targets(root)
    for doc in documents(root):
        text = doc.read_text()
        name = doc.relative_to(root)
        for link in re.findall(r"\]\(([^)#:]+)(?:#[^)]*)?\)", text):
            if not (doc.parent / link).exists():
                faults.append(f"{name}: the link {link} leads nowhere")
        for line in code_lines(text):
            for command in re.split(r"\s*(?:&&|\|\||;|\|)\s*", line):
                try:
                    words = shlex.split(command)
                except ValueError:
                    continue
                if not words:
                    continue
                program = pathlib.PurePath(words[0]).name
                if program == "make" and len(words) > 1 and "=" not in words[1]:
                    if words[1] not in targets:
                        faults.append(f"{name}: `{line}`: the Makefile has no target {words[1]}")
                elif program in PROGRAMS:
                    listed = help_of(build, program, helps)
                    if listed is None:
                        faults.append(f"{name}: `{line}`: {program} --help does not answer")
                        continue
                    for option in re.findall(r"(?<![\w-])--[a-z][a-z-]*", command):
                        if option not in listed:
                            faults.append(f"{name}: `{line}`: {program} has no {option}")
                elif program == "ctest" and "-R" in words:
                    pattern = words[words.index("-R") + 1]
                    if tests is None:
                        tests = test_names(build)
                    if not any(re.search(pattern, test) for test in tests):
                        faults.append(f"{name}: `{line}`: no test matches {pattern}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} commands or links in the docs no longer work as written")
        return 1
    print("every command and link in the docs works as written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
