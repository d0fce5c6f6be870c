#!/usr/bin/env bash
# Installs what building and testing TAVO needs, from Debian's archive, when a
# package is missing and we run as root; otherwise says what is missing.
# `tools/deps.sh run` asks only for what building and running the program
# needs (no test or benchmark libraries, no clang, no tmux).
set -euo pipefail
need=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libncurses-dev
      libgtest-dev libgmock-dev libbenchmark-dev tmux locales python3)
if [ "${1:-}" = "run" ]; then
  need=(cmake g++ pkg-config libncurses-dev)
  # Either build tool will do; ninja when neither is there.
  command -v ninja >/dev/null || command -v make >/dev/null || need+=(ninja-build)
fi
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "tavo: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "tavo: missing packages: ${missing[*]} (run as root, or: sudo apt-get install ${missing[*]})" >&2
  exit 1
fi
