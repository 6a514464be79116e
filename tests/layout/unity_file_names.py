#!/usr/bin/env python3
"""Checks that no two files compiled in one unity batch keep a file-local name alike.

A unity build compiles the files of a target as one: two files that each keep, say, their own
`say()` or `kRow` in an anonymous namespace (or as `static`) then either fail to compile or,
where the two differ in their arguments, one file quietly calls the other's. Such a file is
compiled on its own (cmake/unity_apart.cmake); this finds the ones that are not.

    unity_file_names.py SOURCE_DIR --group NAME FILE... [--group NAME FILE...]
"""
import collections
import re
import sys

# A definition at file scope: its name, then what follows a name being defined.
DEFINITION = re.compile(
    r'(?:static\s+)?(?:(?:constexpr|const|inline|thread_local)\s+)*'
    r'[\w:<>,*&\s]+?[\s*&](\w+)\s*(?:\(|=|\[|;|\{)')
NOT_NAMES = {'if', 'return', 'namespace', 'struct', 'class', 'enum', 'union', 'using',
             'operator', 'else', 'while', 'for', 'switch'}
# A type being defined: its name, before any base classes.
TYPE_HEAD = re.compile(r'(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)')
# GoogleTest's printer of a test file's own parameter type, found through that type: two in a
# batch are overloads on two different types (two types alike are already a compile error).
OVERLOADS_BY_TYPE = {'PrintTo'}


def file_local_names(path):
    """Names defined in the file's anonymous namespaces or as static at the top level."""
    names = set()
    depth = 0
    anonymous = []  # the depths at which anonymous namespaces were opened
    in_comment = False
    for line in open(path, encoding='utf-8'):
        code = line
        if in_comment:
            if '*/' not in code:
                continue
            code = code.split('*/', 1)[1]
            in_comment = False
        code = re.sub(r'/\*.*?\*/', '', code)
        if '/*' in code:
            code, in_comment = code.split('/*', 1)[0], True
        code = re.sub(r'"(?:[^"\\]|\\.)*"', '""', code.split('//')[0])
        if re.match(r'\s*namespace\s*\{', code):
            anonymous.append(depth)
        at_top = (anonymous and depth == anonymous[-1] + 1) or \
            (depth == 0 and code.startswith('static '))
        if at_top and code[:1] not in (' ', '\t', '#', '}', ''):
            match = TYPE_HEAD.match(code) or DEFINITION.match(code)
            if match and match.group(1) not in NOT_NAMES | OVERLOADS_BY_TYPE and \
                    not re.match(r'\s*namespace\s+\w+\s*=', code):
                names.add(match.group(1))
        depth += code.count('{') - code.count('}')
        while anonymous and depth <= anonymous[-1]:
            anonymous.pop()
    return names


def main(argv):
    if len(argv) < 4 or argv[2] != '--group':
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    source_dir = argv[1]
    groups = collections.OrderedDict()
    for word in argv[2:]:
        if word == '--group':
            current = None
        elif current is None:
            current = groups.setdefault(word, [])
        else:
            current.append(word)
    faults = []
    for group, files in groups.items():
        keepers = collections.defaultdict(list)
        for name in files:
            for local in file_local_names(f'{source_dir}/{name}'):
                keepers[local].append(name)
        for local, names in sorted(keepers.items()):
            if len(names) > 1:
                faults.append(f'{group}: {local} is file-local in {", ".join(names)}')
    for fault in faults:
        print(fault)
    if faults:
        print('Compile all but one of each on their own (cmake/unity_apart.cmake), or name them apart.')
        return 1
    print(f'{sum(len(f) for f in groups.values())} batched files in {len(groups)} targets: '
          'no file-local name is kept twice')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
