#!/usr/bin/env bash
# The server's load and fault runs, by hand (not part of the tests): one process on SQLite,
# then two and three processes on one PostgreSQL database, the clients spread over them; then
# a process killed with SIGKILL in the middle (its clients move to another process through
# the address endpoints), and PostgreSQL stopped in the middle and started again. Each run
# makes a PostgreSQL cluster of its own (initdb and pg_ctl in a temporary folder, as the user
# nobody when run as root) and removes it at the end. Prints each run's report, then a summary.
#
#   bench/server_faults.sh [--build DIR] [--clients N] [--seconds S] [--threads T]
#
# DIR is a build folder with bench/server_load and server/reefshot-server (default build);
# N clients (default 4000) fire 6 shots a second each for S seconds (default 30), driven by T
# threads (default 2, as server_load alone).
set -uo pipefail
cd "$(dirname "$0")/.."

build=build
clients=4000
seconds=30
threads=2
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --clients) clients=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    *) echo "usage: bench/server_faults.sh [--build DIR] [--clients N] [--seconds S] [--threads T]" >&2; exit 2 ;;
  esac
done
load=$build/bench/server_load
if [ ! -x "$load" ]; then
  echo "no $load: build first (cmake --build $build --target server_load reefshot-server)" >&2
  exit 2
fi

half=$((seconds / 2))
third=$((seconds / 3))
runs=(
  "SQLite, 1 process|"
  "PostgreSQL, 2 processes|--postgres --processes 2"
  "PostgreSQL, 3 processes|--postgres --processes 3"
  "PostgreSQL, 2 processes, one killed at ${half} s|--postgres --processes 2 --kill-at $half"
  "PostgreSQL, 3 processes, one killed at ${half} s|--postgres --processes 3 --kill-at $half"
  "PostgreSQL, 3 processes, store down at ${third} s for 3 s|--postgres --processes 3 --store-restart-at $third --store-down 3"
)

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
for i in "${!runs[@]}"; do
  name=${runs[$i]%%|*}
  args=${runs[$i]#*|}
  echo "== $name: server_load --clients $clients --seconds $seconds --threads $threads $args"
  # shellcheck disable=SC2086
  "$load" --clients "$clients" --seconds "$seconds" --threads "$threads" $args 2>&1 | tee "$out/$i.txt"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  echo
done

echo "== summary: $clients clients, 6 shots/s each, $seconds s"
for i in "${!runs[@]}"; do
  f=$out/$i.txt
  echo "-- ${runs[$i]%%|*}: $(tail -n 1 "$f")"
  grep -E "^(report -> credit|lost credits|books|stored books|connections lost|process killed|store restarted|server CPU)" "$f" |
    sed 's/(ok accounts=.*)$//; s/^/   /'
  grep -q "clients failed to log in\|did not start" "$f" && sed 's/^/   /' "$f" | head -3
done
exit $status
