"""What a screen reader reads beyond name, role and text: the value interface and the full state
set of an element found through a11y.py.

Contract:
- The value interface is called through Atspi.Value's own functions, as a11y.py does.
- `value(element)` is (current, minimum, maximum, minimum increment) of the element's value
  interface; raises a11y.A11yError when the element has none.
- `set_value(element, number)` asks the program to set the value, as assistive technology does
  (Value.set_current_value); returns what the call answered.
- `states(element)` is the set of state names ("enabled", "focusable", "editable", "modal",
  "is-default", ...) the element reports now, read afresh.
- `has_interface(element, name)` tells whether the element offers an interface ("Value",
  "EditableText", ...).
"""

from testlib import a11y
from gi.repository import Atspi, GLib


def _accessible(element):
    return element._acc  # the libatspi object behind the element


def _value_accessible(element):
    acc = _accessible(element)
    if acc.get_value_iface() is None:
        raise a11y.A11yError(f"{element!r} has no value interface")
    return acc


def value(element):
    acc = _value_accessible(element)
    try:
        return (Atspi.Value.get_current_value(acc), Atspi.Value.get_minimum_value(acc),
                Atspi.Value.get_maximum_value(acc), Atspi.Value.get_minimum_increment(acc))
    except GLib.Error as error:
        raise a11y.A11yError(f"reading the value of {element!r} failed: {error.message}") \
            from None


def set_value(element, number):
    acc = _value_accessible(element)
    try:
        return Atspi.Value.set_current_value(acc, float(number))
    except GLib.Error as error:
        raise a11y.A11yError(f"setting the value of {element!r} failed: {error.message}") \
            from None


def states(element):
    acc = _accessible(element)
    try:
        acc.clear_cache()
        state_set = acc.get_state_set()
    except GLib.Error as error:
        raise a11y.A11yError(f"reading the states of {element!r} failed: {error.message}") \
            from None
    return {Atspi.StateType(state).value_nick for state in state_set.get_states()}


def has_interface(element, name):
    try:
        return name in _accessible(element).get_interfaces()
    except GLib.Error as error:
        raise a11y.A11yError(f"reading the interfaces of {element!r} failed: {error.message}") \
            from None
