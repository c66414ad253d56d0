#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian machine (as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  cmake ninja-build g++ gcc make libgtest-dev libgmock-dev libbenchmark-dev \
  clang libclang-rt-14-dev llvm python3 man-db groff-base >/dev/null
