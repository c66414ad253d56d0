"""What the Python scripts share: the project's version."""
import os
import re

# The project's version: an installation writes it in; from the source tree it is the one that the
# top CMakeLists.txt gives the project.
INSTALLED_VERSION = "@PROJECT_VERSION@"


def version():
    """The project's version; LookupError, with its reason, where it cannot be told."""
    if not INSTALLED_VERSION.startswith("@"):
        return INSTALLED_VERSION
    top = os.path.join(os.path.dirname(os.path.realpath(__file__)), os.pardir, "CMakeLists.txt")
    try:
        with open(top, encoding="utf-8") as lists:
            found = re.search(r"^project\(DRAV VERSION ([0-9.]+)", lists.read(), re.M)
    except OSError as error:
        raise LookupError("cannot tell the version: %s: %s" % (top, error.strerror))
    if found is None:
        raise LookupError("cannot tell the version: %s sets no project version" % top)
    return found.group(1)
