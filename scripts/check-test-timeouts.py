#!/usr/bin/env python3
"""Checks that every test of a build has a timeout, so that a test that hangs
fails by its name instead of holding up the whole run.

The tests and their properties come from ctest itself ("ctest
--show-only=json-v1" in the build folder), which lists the tests that Google
Test's discovery found as well as those added one by one.

    scripts/check-test-timeouts.py [BUILD_FOLDER]

The default is the dev build of the repository that holds this script.
"""

import json
import os
import subprocess
import sys


def tests_without_timeout(build):
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True, capture_output=True,
                             text=True)
    tests = json.loads(listing.stdout)["tests"]
    if not tests:
        raise SystemExit("check-test-timeouts: ctest lists no test in %s" % build)
    missing = []
    for test in tests:
        timeouts = [p["value"] for p in test.get("properties", []) if p["name"] == "TIMEOUT"]
        if not timeouts or float(timeouts[0]) <= 0:
            missing.append(test["name"])
    return len(tests), missing


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
    count, missing = tests_without_timeout(build)
    for name in missing:
        print("check-test-timeouts: the test %s has no timeout" % name)
    if missing:
        return 1
    print("check-test-timeouts: each of the %d tests has a timeout" % count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
