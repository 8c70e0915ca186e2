#!/usr/bin/python3
"""What a screen-reader user and a keyboard-only user meet, through a real AT-SPI client.

Run by e2e_access.sh with the program already up, its Help window put away and its main
window active. Exits non-zero with a message on the first failure.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 20


class Failure(Exception):
    pass


ANNOUNCED = []


def heard(event):
    ANNOUNCED.append((event.type, event.source.name, event.detail1))


def pump():
    """Delivers the events the program has announced so far."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe() until it returns something true; fails with what after timeout."""
    end = time.monotonic() + timeout
    last = None
    while time.monotonic() < end:
        pump()
        try:
            last = probe()
            if last:
                return last
        except Exception as e:  # an object that went away while looked at
            last = e
        time.sleep(0.1)
    raise Failure(f"{what} (last seen: {last!r})")


def key(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)


def states(acc):
    return {pyatspi.stateToString(s) for s in acc.getState().getStates()}


def walk(acc, depth=0):
    yield acc
    if depth > 14:
        return
    for i in range(acc.childCount):
        c = acc.getChildAtIndex(i)
        if c is not None:
            yield from walk(c, depth + 1)


def find_all(root, role, name=None):
    return [a for a in walk(root) if a.getRoleName() == role and (name is None or a.name == name)]


def find(root, role, name):
    found = find_all(root, role, name)
    return found[0] if found else None


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for a in desktop:
        if a is not None and a.name == "card-setup":
            return a
    return None


def frame(name):
    a = app()
    for i in range(a.childCount):
        f = a.getChildAtIndex(i)
        if f is not None and f.getRoleName() == "frame" and f.name == name:
            return f
    return None


def showing_frame(name):
    f = frame(name)
    return f if f is not None and "showing" in states(f) else None


def focused(root):
    for a in walk(root):
        if "focused" in states(a):
            return a
    return None


def labels_of(acc):
    names = []
    for r in acc.getRelationSet():
        if r.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [r.getTarget(i).name for i in range(r.getNTargets())]
    return names


def list_labelled(root, label):
    """A combo box labelled so: by its label relation, as lists show their text as name."""
    for box in find_all(root, "combo box"):
        if label in labels_of(box) or box.name == label:
            return box
    return None


def focus_on(root, name=None, role=None):
    """The focused object under root when it has this name and role, else None."""
    f = focused(root)
    if f is None or (name is not None and f.name != name) or (role is not None and f.getRoleName() != role):
        return None
    return f


def action(acc, name):
    act = acc.queryAction()
    for i in range(act.nActions):
        if act.getName(i) == name:
            return act.doAction(i)
    raise Failure(f"{acc.getRoleName()} '{acc.name}' has no action {name}")


def text_of(acc):
    t = acc.queryText()
    return t.getText(0, t.characterCount)


def set_text(acc, value):
    acc.queryEditableText().setTextContents(value)


def checked(acc):
    return "checked" in states(acc)


def expect(cond, message):
    if not cond:
        raise Failure(message)


CIRCLES = ["Base Address", "IRQ Level", "Com A 485", "Com A 422", "Com A / Term I",
           "Com A / Term O", "Com B / Term I", "Com B / Term O", "Com B 422", "Com B 485",
           "IRQ Level"]


def check_tree(main):
    photo = wait_for("the photograph as a named image",
                     lambda: find(main, "image", "Photograph of the KV-DUO-A card"))
    circles = [c for c in find_all(photo, "push button")]
    expect([c.name for c in circles] == CIRCLES,
           f"circles in layout order: {[c.name for c in circles]}")
    for c in circles:
        expect(c.description == "Setup circle", f"circle '{c.name}' described as '{c.description}'")
        s = states(c)
        expect({"focusable", "expandable", "collapsed"} <= s, f"circle '{c.name}' states {s}")
    names = {a.name for a in find_all(main, "check box")}
    for n in ["IRQ 3 jumper", "IRQ 15 jumper", "Com A 422", "Com B Term O", "Com A 485"]:
        expect(n in names, f"no check box '{n}' among {sorted(names)}")
    expect(find(main, "text", "Base address, hexadecimal"), "the address edit is unnamed")
    for n in ["IRQ level", "Com A RS-485 transmit", "Com B RS-485 transmit"]:
        box = list_labelled(main, n)
        expect(box is not None, f"no combo box labelled '{n}'")
        expect(box.description.startswith(("Set these jumpers", "Must Install for 485")),
               f"combo box '{n}' described as '{box.description}'")
    print("tree: photograph, 11 circles, jumpers, edit and lists named")


def keyboard_only(main):
    # The main window puts the keyboard on its first circle; Tab and Shift+Tab move along.
    first = wait_for("a focused circle", lambda: focused(main))
    expect(first.name == "Base Address", f"first focus on '{first.name}'")
    key("Tab")
    wait_for("Tab to the next circle", lambda: focus_on(main, "IRQ Level"))
    key("shift+Tab")
    circle = wait_for("Shift+Tab back to Base Address", lambda: focus_on(main, "Base Address"))
    # Return opens the popup, and the keyboard is on its first control.
    key("Return")
    popup = wait_for("Return on the circle opens its popup", lambda: showing_frame("Base Address"))
    wait_for("the circle says its popup is shown", lambda: "expanded" in states(circle))
    edit = wait_for("the focus on the address edit", lambda: focus_on(popup, role="text"))
    expect(edit.name == "Base address, hexadecimal", f"focus on '{edit.name}'")
    # Tab to the first jumper; Space toggles it as a click does and the address follows.
    key("Tab")
    a5 = wait_for("Tab to the A 5 jumper", lambda: focus_on(popup, "A 5 jumper"))
    expect(a5.getRoleName() == "check box", f"A 5 jumper is a {a5.getRoleName()}")
    expect(checked(a5), "A 5 is not closed at address 300")
    key("space")
    wait_for("Space opens A 5", lambda: not checked(a5))
    wait_for("the address becomes 320", lambda: text_of(edit) == "320")
    # Down moves to the jumper below.
    key("Down")
    wait_for("Down to the A 6 jumper", lambda: focus_on(popup, "A 6 jumper"))
    # Escape closes the popup as Done does; the keyboard is back on the circle.
    # The X server here may drop the first Escape that xdotool sends to a new window (the
    # desktop test retries it for menus too): press again while the popup stays.
    for attempt in range(3):
        key("Escape")
        try:
            wait_for("Escape closes the popup", lambda: showing_frame("Base Address") is None, 3)
            break
        except Failure:
            if attempt == 2:
                raise
            print("Escape lost, pressing it again")
    wait_for("the focus back on the circle", lambda: focus_on(main, "Base Address"))
    wait_for("the circle says its popup is hidden", lambda: "collapsed" in states(circle))
    print("keyboard: Tab, Return, Space, Down and Escape")


def through_actions(main):
    circle = find(main, "push button", "Base Address")
    action(circle, "Press")
    popup = wait_for("Press opens the Base Address popup", lambda: showing_frame("Base Address"))
    edit = find(popup, "text", "Base address, hexadecimal")
    jumpers = [find(popup, "check box", f"A {n} jumper") for n in range(5, 10)]
    expect(all(jumpers), "address jumpers missing")
    # A typed address changes the jumpers, and the client hears of each change.
    set_text(edit, "300")
    wait_for("300 closes A 5 to A 7",
             lambda: [checked(j) for j in jumpers] == [True, True, True, False, False])
    pyatspi.Registry.registerEventListener(heard, "object:state-changed:checked")
    pump()
    del ANNOUNCED[:]
    set_text(edit, "3E0")
    wait_for("3E0 opens all five", lambda: not any(checked(j) for j in jumpers))
    wait_for(f"the three jumpers that opened are announced (heard {ANNOUNCED})",
             lambda: sorted(n for _, n, _ in ANNOUNCED) == ["A 5 jumper", "A 6 jumper", "A 7 jumper"])
    pyatspi.Registry.deregisterEventListener(heard, "object:state-changed:checked")
    set_text(edit, "100")
    wait_for("100 opens A 8 alone",
             lambda: [checked(j) for j in jumpers] == [True, True, True, False, True])
    set_text(edit, "x300")
    wait_for("an invalid address is described", lambda: edit.description.startswith("Invalid"))
    set_text(edit, "300")
    wait_for("a valid address takes the explanation back",
             lambda: edit.description.startswith("Enter the base address"))
    # Toggling a jumper is a click: the address follows.
    action(jumpers[0], "Toggle")
    wait_for("toggling A 5 writes 320", lambda: text_of(edit) == "320")
    action(find(popup, "push button", "Done"), "Press")
    wait_for("Done closes the popup", lambda: showing_frame("Base Address") is None)

    action(find(main, "push button", "IRQ Level"), "Press")
    popup = wait_for("Press opens the IRQ popup", lambda: showing_frame("IRQ Level"))
    irq7 = find(popup, "check box", "IRQ 7 jumper")
    irq5 = find(popup, "check box", "IRQ 5 jumper")
    box = list_labelled(popup, "IRQ level")
    box_text = [c for c in find_all(box, "text")][0]
    action(irq7, "Toggle")
    wait_for("toggling IRQ 7 closes it", lambda: checked(irq7))
    wait_for("the list shows IRQ7", lambda: text_of(box_text) == "IRQ7")
    # Setting the list's text from the client moves the jumpers too.
    set_text(box_text, "IRQ5")
    wait_for("IRQ5 set as text closes IRQ 5", lambda: checked(irq5) and not checked(irq7))
    action(find(popup, "push button", "Done"), "Press")
    wait_for("Done closes the IRQ popup", lambda: showing_frame("IRQ Level") is None)

    action(find(main, "push button", "Com A 485"), "Press")
    popup = wait_for("Press opens the Com A 485 popup", lambda: showing_frame("Com A 485"))
    jumper = find(popup, "check box", "Com A 485")
    box = list_labelled(popup, "Com A RS-485 transmit")
    wait_for("entering selects Enable and closes the jumper", lambda: checked(jumper))

    def shown():
        # Lists here tell their shown text as their name (their label comes by relation).
        return box.name
    wait_for("the list shows 485 Transmit Enable", lambda: shown() == "485 Transmit Enable")
    action(jumper, "Toggle")
    wait_for("toggling opens the jumper", lambda: not checked(jumper))
    wait_for("the list shows 485 Transmit Disable",
             lambda: shown() == "485 Transmit Disable")

    # The Settings menu's items tell their check mark: the open popup's item is checked.
    settings = find(main, "menu item", "Settings")
    items = wait_for("the Settings menu's items",
                     lambda: [i for i in find_all(settings, "check menu item")] or
                     [i for i in find_all(settings, "menu item")])
    marks = {i.name: checked(i) for i in items}
    expect(set(marks) >= {"Base Address", "IRQ Level", "Com A 485"}, f"Settings items {marks}")
    expect(marks["Com A 485"] and not marks["Base Address"], f"Settings check marks {marks}")
    action(find(popup, "push button", "Done"), "Press")
    wait_for("Done closes the Com A 485 popup", lambda: showing_frame("Com A 485") is None)
    print("actions: circles pressed, jumpers toggled, texts set, menu marks read")


def main():
    wait_for("the program on the accessibility bus", app)
    main_frame = wait_for("the main window", lambda: showing_frame("Setup"))
    wait_for("the main window active", lambda: "active" in states(main_frame))
    part = sys.argv[1] if len(sys.argv) > 1 else "all"
    if part in ("all", "tree"):
        check_tree(main_frame)
    if part in ("all", "keyboard"):
        keyboard_only(main_frame)
    if part in ("all", "actions"):
        through_actions(main_frame)


if __name__ == "__main__":
    try:
        main()
    except Failure as f:
        print(f"FAIL: {f}", file=sys.stderr)
        sys.exit(1)
