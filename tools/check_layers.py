#!/usr/bin/env python3
"""Checks that the program's layers only point down.

    tools/check_layers.py SOURCE_DIR [COMMAND_LINE_PROGRAM]

Reads every #include "folder/..." line of the sources and every
target_link_libraries() of the libraries' CMakeLists.txt and fails when a
folder reaches one that is not below it, when the pure C++ layers include Qt,
or when a layer without widgets includes or links Qt Widgets. Given a program
built from the command-line library alone, it also fails when that program
loads Qt Widgets. The window's folder is itself in rooms (ui/window/,
ui/grid/, ...): a file of one room that includes a header of another the
table below does not allow, or a file of ui/ in no room, is a fault too.
Exit 0 when all holds, 1 with one line per fault otherwise.
"""
import pathlib
import posixpath
import re
import subprocess
import sys

# Each folder and the folders of the program it may use, lowest first.
BELOW = {
    "base": set(),
    "files": {"base"},
    "editor": {"base"},
    "gridfile": {"base", "files", "editor"},
    "mosaic": {"base"},
    "emoji": {"base"},
    "chat": {"base", "editor", "emoji"},
    "assets": set(),
    "picture": {"base", "files", "editor", "gridfile", "mosaic", "emoji", "chat", "assets"},
    "session": {"base", "files", "editor", "gridfile", "mosaic", "emoji", "chat", "assets", "picture"},
    "dialogs": set(),
    "ui": {"base", "files", "editor", "gridfile", "mosaic", "emoji", "chat", "assets", "picture", "session", "dialogs"},
    "cli": {"base", "files", "editor", "gridfile", "mosaic", "emoji", "chat", "assets", "picture", "session"},
}
# The rooms of ui/ and the rooms each may use. The ground rooms hold what
# every room needs (common/: the warning box, the window's words, the picture
# box, the command boundary; state/: the settings declared and the kept
# grid) and use no other room; the feature rooms use only the ground rooms;
# the window puts the feature rooms together, handing each what it needs of
# another (a menu, a callback), and alone may use them all.
GROUND_ROOMS = {"common", "state"}
FEATURE_ROOMS = {"files", "chat", "emoji", "mosaic", "grid"}
UI_ROOMS = {
    **{room: set() for room in GROUND_ROOMS},
    **{room: set(GROUND_ROOMS) for room in FEATURE_ROOMS},
    "window": GROUND_ROOMS | FEATURE_ROOMS,
}
PURE = {"base", "files", "editor", "gridfile", "mosaic", "emoji", "chat"}  # no Qt at all
NO_WIDGETS = {"picture", "session", "cli"}  # Qt Gui, never Qt Widgets
# Qt Widgets' headers a file of a layer without widgets might reach for.
WIDGET_HEADERS = re.compile(
    r"^(QtWidgets/.*|QApplication|QWidget|QMessageBox|QMenu|QDialog|QFileDialog|QLabel|QLineEdit|"
    r"QPlainTextEdit|QTextEdit|QPushButton|QShortcut|QAbstractButton|QLayout|QBoxLayout|QGridLayout|"
    r"QScrollArea|QTabWidget|QListView|QListWidget|QToolTip|QStyle|QAccessibleWidget)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
LINK = re.compile(r"target_link_libraries\(\s*(\S+)([^)]*)\)", re.S)


def program_header(path, kind, name):
    """The program's own header an #include names, from the source root, or
    None: a relative name ("../chat/chat_copy.h", "./x.h", "x.h") is taken
    from the including file's folder, as the compiler takes it, and one in
    angle brackets is the program's too where it names one of its folders."""
    if kind == '"' and (name.startswith(".") or "/" not in name):
        name = posixpath.join(posixpath.dirname(str(path).replace("\\", "/")), name)
    name = posixpath.normpath(name)
    if "/" not in name or name.startswith(".."):
        return None
    if kind == "<" and name.split("/", 1)[0] not in BELOW:
        return None
    return name


def include_faults(folder, path, text):
    """The faults of one source file's #include lines."""
    faults = []
    for kind, name in INCLUDE.findall(text):
        header = program_header(path, kind, name)
        top = header.split("/", 1)[0] if header else None
        if top in BELOW and top != folder and top not in BELOW[folder]:
            faults.append(f"{path}: {folder}/ includes {name}, from a layer above or beside it")
        if kind == "<" and folder in PURE and (name.startswith("Q") or name.startswith("qt")):
            faults.append(f"{path}: {folder}/ is pure C++ but includes <{name}>")
        if kind == "<" and folder in NO_WIDGETS and WIDGET_HEADERS.match(name):
            faults.append(f"{path}: {folder}/ has no widgets but includes <{name}>")
    return faults


def room_faults(room, path, text):
    """The faults of one ui/ file's includes of other rooms of ui/."""
    faults = []
    if room not in UI_ROOMS:
        return [f"{path}: ui/ file in no room of ui/ (one of {', '.join(sorted(UI_ROOMS))})"]
    for kind, name in INCLUDE.findall(text):
        header = program_header(path, kind, name)
        parts = header.split("/") if header else []
        if not parts or parts[0] != "ui":
            continue
        if len(parts) != 3 or parts[1] not in UI_ROOMS:
            faults.append(f"{path}: includes {name}, in no room of ui/")
        elif parts[1] != room and parts[1] not in UI_ROOMS[room]:
            faults.append(f"{path}: ui/{room}/ includes {name}, a room of ui/ it may not use")
    return faults


def link_faults(folder, path, text):
    """The faults of one library's target_link_libraries() calls."""
    faults = []
    for _target, items in LINK.findall(text):
        for item in items.split():
            if item.startswith("tavolin_"):
                other = item[len("tavolin_"):]
                if other in BELOW and other != folder and other not in BELOW[folder]:
                    faults.append(f"{path}: {folder}/ links {item}, a layer above or beside it")
            elif item.startswith("Qt6::") and folder in PURE:
                faults.append(f"{path}: {folder}/ is pure C++ but links {item}")
            elif item == "Qt6::Widgets" and folder in NO_WIDGETS:
                faults.append(f"{path}: {folder}/ has no widgets but links {item}")
    return faults


def check_tree(root):
    faults = []
    for folder in BELOW:
        base = root / folder
        for path in sorted(base.rglob("*")):
            if path.suffix in (".h", ".cpp"):
                relative = path.relative_to(root)
                text = path.read_text(errors="replace")
                faults += include_faults(folder, relative, text)
                if folder == "ui":
                    room = relative.parts[1] if len(relative.parts) == 3 else None
                    faults += room_faults(room, relative, text)
            elif path.name == "CMakeLists.txt":
                faults += link_faults(folder, path.relative_to(root), path.read_text())
    return faults


def check_program(program):
    """A command-line program must not load Qt Widgets."""
    listing = subprocess.run(["ldd", program], capture_output=True, text=True, check=True).stdout
    return [f"{program} loads {line.split()[0]}" for line in listing.splitlines() if "libQt6Widgets" in line]


def self_check():
    """The checker itself finds what it is there to find."""
    assert include_faults("gridfile", "x.cpp", '#include "ui/window/frmmain.h"\n')
    assert include_faults("editor", "x.cpp", "#include <QString>\n")
    assert include_faults("base", "x.cpp", '#include "editor/editor.h"\n')
    assert include_faults("files", "x.cpp", '#include "gridfile/gridfile.h"\n')
    assert not include_faults("gridfile", "x.cpp", '#include "files/file_service.h"\n#include "base/failure.h"\n')
    assert include_faults("cli", "x.cpp", "#include <QWidget>\n")
    assert not include_faults("ui", "x.cpp", '#include "picture/render.h"\n#include <QWidget>\n')
    assert link_faults("picture", "CMakeLists.txt", "target_link_libraries(tavolin_picture PUBLIC tavolin_ui)")
    assert link_faults("cli", "CMakeLists.txt", "target_link_libraries(tavolin_cli PUBLIC Qt6::Widgets)")
    assert not link_faults("cli", "CMakeLists.txt", "target_link_libraries(tavolin_cli PUBLIC tavolin_picture)")
    assert include_faults("session", "x.cpp", '#include "ui/window/frmmain.h"\n')
    assert include_faults("picture", "x.cpp", '#include "session/session.h"\n')
    assert include_faults("session", "x.cpp", "#include <QWidget>\n")
    assert not include_faults("cli", "x.cpp", '#include "session/session.h"\n')
    assert room_faults("state", "x.cpp", '#include "ui/grid/grid_widget.h"\n')
    assert room_faults("chat", "x.cpp", '#include "ui/grid/grid_widget.h"\n')
    assert room_faults("grid", "x.cpp", '#include "ui/frmmain.h"\n')
    assert room_faults(None, "x.cpp", '#include "ui/state/settings.h"\n')
    assert not room_faults("window", "x.cpp", '#include "ui/grid/grid_widget.h"\n#include "ui/common/twips.h"\n')
    assert not room_faults("grid", "x.cpp", '#include "ui/state/settings.h"\n#include "session/session.h"\n')
    assert room_faults("grid", "x.cpp", '#include "ui/chat/chat_copy.h"\n')  # a crossing between feature rooms
    assert room_faults("mosaic", "x.cpp", '#include "ui/window/frmmain.h"\n')  # a feature room reaching up
    assert room_faults("common", "x.cpp", '#include "ui/state/settings.h"\n')  # a ground room using another
    assert not room_faults("emoji", "x.cpp", '#include "ui/common/picture_box.h"\n#include "ui/state/settings.h"\n')
    # Reached by a relative name or in angle brackets, a header is the same header.
    assert room_faults("grid", "ui/grid/x.cpp", '#include "../chat/chat_copy.h"\n')
    assert room_faults("grid", "ui/grid/x.cpp", "#include <ui/chat/chat_copy.h>\n")
    assert room_faults("grid", "ui/grid/x.cpp", '#include "ui/common/../chat/chat_copy.h"\n')
    assert include_faults("picture", "picture/x.cpp", '#include "../session/session.h"\n')
    assert include_faults("picture", "picture/x.cpp", "#include <session/session.h>\n")
    assert not room_faults("grid", "ui/grid/x.cpp", '#include "grid_widget.h"\n#include "../common/twips.h"\n')
    assert not include_faults("picture", "picture/x.cpp", '#include "render.h"\n#include <sys/stat.h>\n')


def main():
    self_check()
    root = pathlib.Path(sys.argv[1])
    faults = check_tree(root)
    if len(sys.argv) > 2:
        faults += check_program(sys.argv[2])
    for fault in faults:
        print(fault)
    print(f"layers: {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
