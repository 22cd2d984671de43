#!/usr/bin/python3
"""Prints what a screen reader sees of one program: the accessibility tree
of the application whose process id is PID, read from the AT-SPI bus with
pyatspi (Debian's python3-pyatspi, hence /usr/bin/python3), as JSON.

    atspi_tree.py PID

Output: a list of the program's top-level objects, each a node
{"role", "name", "states", "text", "labelled_by", "children"}; "role" is the
name of pyatspi's constant for the object's role (getRole() is
pyatspi.ROLE_PUSH_BUTTON: "push button"), which stays as the role's number
does; the names of getRoleName() and of AT-SPI's own enumeration change
("push button" in at-spi2-core 2.46, "button" in 2.56); "text" is the object's text where it has a text interface,
"labelled_by" the names of the objects that label it. Exit code 1 with nothing printed while the program
is not (yet) on the bus. Run in a separate process so that the test itself
never keeps a connection to the bus or a cache of the tree.
"""

import json
import sys

import pyatspi


def role(accessible):
    constant = str(pyatspi.Role(int(accessible.getRole())))  # ROLE_PUSH_BUTTON
    return constant.removeprefix("ROLE_").lower().replace("_", " ")


def node(accessible):
    states = sorted(pyatspi.stateToString(s).replace(" ", "-")
                    for s in accessible.getState().getStates())
    try:
        text_interface = accessible.queryText()
        text = text_interface.getText(0, -1)
    except NotImplementedError:
        text = None
    labels = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labels += [relation.getTarget(i).name
                       for i in range(relation.getNTargets())]
    return {
        "role": role(accessible),
        "name": accessible.name,
        "states": states,
        "text": text,
        "labelled_by": labels,
        "children": [node(accessible.getChildAtIndex(i))
                     for i in range(accessible.childCount)],
    }


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    pid = int(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            print(json.dumps([node(app.getChildAtIndex(j))
                              for j in range(app.childCount)]))
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
