#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian machine (as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  cmake ninja-build g++ gcc make libgtest-dev libgmock-dev libbenchmark-dev \
  clang libclang-rt-14-dev llvm python3 man-db groff-base hyperfine time >/dev/null
# The Windows leg is optional: its script says loudly when it cannot install.
status=0
bash "$(dirname "$0")/windows-deps.sh" || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 75 ]; then
  exit "$status"
fi
