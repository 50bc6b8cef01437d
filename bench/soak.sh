#!/bin/sh
# A longer soak of the game's saves than the one in the test suite: the
# headless game with its built-in player on one data folder, ended at random
# moments (SIGKILL, SIGTERM, SIGHUP) round after round; the database must stay
# intact and the story height and records must never go down.
#   bench/soak.sh [ROUNDS]   (default 500; run from the repository with a built build/)
set -eu
rounds="${1:-500}"
here="$(cd "$(dirname "$0")/.." && pwd)"
SKYRUNG_SOAK_ROUNDS="$rounds" exec "$here/build/tests/test_library_data" \
    --gtest_filter='SoakProcessTest.*'
