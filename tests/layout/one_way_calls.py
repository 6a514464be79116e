#!/usr/bin/env python3
"""Checks that the program's parts call each other one way.

- The game (shell, levels, gfx, input, common) reaches the platform layer only through
  platform/machine/platform.h and includes no host header.
- In the platform layer, machine/ includes only machine/; host/ includes machine/ and host/;
  replay/ includes machine/, host/ and replay/; controller/ includes machine/ and controller/;
  a backend includes the rest and its own folder, never another backend. The Windows host's
  own versions of the host services (host/*_windows.cpp) are where windows.h belongs in the
  platform layer.
- The SDL backend's files call each other in the order that sdl_backend.h gives: each file may
  call functions defined only in files after it.

Usage: one_way_calls.py SOURCE_DIR. Prints every call or include that goes the wrong way.
"""
import pathlib
import re
import sys

GAME = ["shell", "levels", "gfx", "input", "common"]
BACKENDS = ["sdl", "headless", "web"]
PLATFORM_MAY_INCLUDE = {
    "machine": {"machine"},
    "host": {"machine", "host"},
    "replay": {"machine", "host", "replay"},
    "controller": {"machine", "controller"},
}
HOST_HEADERS = re.compile(r'#include\s*[<"](SDL[^">]*|emscripten[^">]*|X11/[^">]*|windows\.h)[">]')
WINDOWS_HEADER = re.compile(r'#include\s*[<"](windows|shellapi)\.h[">]')
INCLUDE = re.compile(r'#include\s*"platform/([a-z_]+)/')

# The SDL backend's files from top to bottom; files on one line are beside each other.
SDL_ORDER = [
    ["sdl_main.cpp", "sdl_exit.cpp", "sdl_console_windows.cpp", "sdl_running_windows.cpp"],
    ["sdl_waits.cpp"],
    ["sdl_last_words.cpp", "sdl_events.cpp"],
    ["sdl_window_keys.cpp"],
    ["sdl_screenshot.cpp", "sdl_window.cpp"],
    ["sdl_controllers.cpp"],
    ["sdl_watch_controls.cpp"],
    ["sdl_settings.cpp", "sdl_pause.cpp"],
    ["sdl_present.cpp"],
    ["sdl_view.cpp"],
    ["sdl_surface_presenter.cpp", "sdl_renderer_presenter.cpp"],
    ["sdl_icon.cpp", "sdl_icon_windows.cpp", "sdl_x11_host.cpp", "sdl_x11_errors.cpp", "sdl_clock.cpp",
     "sdl_leak_check.cpp"],
]
DEFINITION = re.compile(r"^[A-Za-z][\w:<>*& ]*?\b(sdl[A-Z]\w*)\([^;]*$", re.M)
CALL = re.compile(r"\b(sdl[A-Z]\w*)\b")


def code_of(path):
    """The file without comments and string literals."""
    text = path.read_text()
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r'"(\\.|[^"\\])*"', '""', text)


def check_includes(src, faults):
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        part = path.relative_to(src).parts
        text = path.read_text()
        if part[0] in GAME:
            for line in text.splitlines():
                m = INCLUDE.search(line)
                if m and line.strip() != '#include "platform/machine/platform.h"':
                    faults.append(f"{path}: the game includes {line.strip()}")
                if HOST_HEADERS.search(line):
                    faults.append(f"{path}: the game includes a host header: {line.strip()}")
        elif part[0] == "platform" and len(part) > 2:
            room = part[1]
            allowed = PLATFORM_MAY_INCLUDE.get(room)
            if allowed is None:  # a backend
                allowed = set(PLATFORM_MAY_INCLUDE) | {room}
            for m in INCLUDE.finditer(text):
                if m.group(1) not in allowed:
                    faults.append(f"{path}: platform/{room} includes platform/{m.group(1)}/")
            if room in PLATFORM_MAY_INCLUDE:
                windows_host = room == "host" and path.name.endswith("_windows.cpp")
                for line in text.splitlines():
                    if windows_host and WINDOWS_HEADER.search(line):
                        continue
                    if HOST_HEADERS.search(line):
                        faults.append(f"{path}: platform/{room} includes {line.strip()}")


def check_sdl_calls(sdl, faults):
    rank = {name: i for i, row in enumerate(SDL_ORDER) for name in row}
    files = sorted(p.name for p in sdl.glob("sdl_*.cpp"))
    for name in files:
        if name not in rank:
            faults.append(f"{sdl / name}: not placed in the SDL backend's order")
    defined_in = {}
    for name in files:
        for m in DEFINITION.finditer(code_of(sdl / name)):
            defined_in.setdefault(m.group(1), name)
    for name in files:
        code = code_of(sdl / name)
        # What a file defines itself is its own, also where another host's file defines it too
        # (sdl_icon.cpp and sdl_icon_windows.cpp).
        own = {m.group(1) for m in DEFINITION.finditer(code)}
        for callee in sorted(set(CALL.findall(code)) - own):
            home = defined_in.get(callee)
            if home is None or home == name or name not in rank or home not in rank:
                continue
            if rank[home] <= rank[name]:
                faults.append(f"{sdl / name}: calls {callee} of {home}, which is not below it")


def main():
    root = pathlib.Path(sys.argv[1])
    faults = []
    check_includes(root / "src", faults)
    check_sdl_calls(root / "src" / "platform" / "sdl", faults)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} calls or includes go the wrong way")
        return 1
    print("every call and include goes one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
