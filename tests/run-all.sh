#!/usr/bin/env bash
# Builds every configuration and runs the whole test suite in each.
set -euo pipefail
cd "$(dirname "$0")/.."
for preset in debug release; do
  echo "=== $preset ==="
  cmake --workflow --preset "$preset"
done
