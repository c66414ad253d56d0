# What the tests of scripts/ share, sourced by each: counting failed checks, skipping where a
# program is missing, and the status at the end.
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
ok() { echo "ok: $*"; }
needs() {
  command -v "$1" >/dev/null || {
    echo "skipped: $1 is not installed (Debian package $2)"
    exit 77
  }
}

# finish: ends the test, with status 1 when a check failed.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
}
