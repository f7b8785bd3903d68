#!/usr/bin/env bash
# Builds everything and starts the game (the demo game unless a game folder is given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" build
exec "$root/build/bin/ixa" "$@"
