#!/bin/sh
# Durable saves per second and their p99 latency: wrk posts "saveGameData" forms to rovix-server on loopback,
# spread over 64 signed-in players, every answer checked. The database runs as in production: WAL with full
# syncs, each save answered only after its commit.
#
# usage: save_throughput.sh SERVER CATALOG [SECONDS] [CONNECTIONS]
# Goal: at least 5000 saves/s with a p99 under 20 ms at 64 connections for 10 s. Exits 1 when it is missed.
set -eu

SERVER=$1
CATALOG=$2
DURATION=${3:-10}
CONNECTIONS=${4:-64}
PLAYERS=64
GOAL_RATE=5000
GOAL_P99_MS=20
HERE=$(cd "$(dirname "$0")" && pwd)

for tool in wrk curl jq; do
    command -v $tool >/dev/null || { echo "save_throughput: $tool is missing (scripts/setup installs it)"; exit 2; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/rovix-bench-XXXXXX")
SERVER_PID=""
cleanup() {
    [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

"$SERVER" --port 0 --db "$WORK/server.db" --catalog "$CATALOG" --threads $((CONNECTIONS + 16)) --quiet \
    >"$WORK/out" 2>"$WORK/err" &
SERVER_PID=$!
i=0
until grep -q "listening on" "$WORK/out" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 100 ] && { echo "save_throughput: the server did not start"; cat "$WORK/err"; exit 2; }
    sleep 0.1
done
URL=$(sed -n 's/^listening on //p' "$WORK/out")

# Every connection of wrk saves for players in turn; each player needs its own token.
echo "players = {" >"$WORK/players.lua"
p=0
while [ $p -lt $PLAYERS ]; do
    curl -sf -X POST "$URL/auth/device" -H 'Content-Type: application/json' \
        -d "{\"deviceId\":\"bench-device-$(printf %08d $p)\",\"name\":\"Bench $p\"}" |
        jq -r '"  {id = \"" + .playerId + "\", token = \"" + .token + "\"},"' >>"$WORK/players.lua"
    p=$((p + 1))
done
echo "}" >>"$WORK/players.lua"

cd "$WORK"
wrk -t4 -c"$CONNECTIONS" -d"${DURATION}s" --latency -s "$HERE/save.lua" "$URL/request.php" >"$WORK/wrk.txt"
cat "$WORK/wrk.txt"

RATE=$(awk '/^Requests\/sec:/ {print $2}' "$WORK/wrk.txt")
P99=$(awk '$1 == "99%" {print $2}' "$WORK/wrk.txt")
FAILED=$(awk '/^failed saves:/ {print $3}' "$WORK/wrk.txt")
# Connections that broke or timed out never reach the script's answer check: they count as failed saves too.
SOCKET_ERRORS=$(awk '/^  Socket errors:/ {gsub(",", ""); print $4 + $6 + $8 + $10}' "$WORK/wrk.txt")
FAILED=$((${FAILED:-1} + ${SOCKET_ERRORS:-0}))
# wrk prints latencies as 850.00us, 12.34ms or 1.02s.
P99_MS=$(echo "$P99" | awk '/us$/ {sub("us", ""); print $1 / 1000; next}
                            /ms$/ {sub("ms", ""); print $1; next}
                            /s$/  {sub("s", "");  print $1 * 1000}')

echo
echo "durable saves/s: $RATE   p99: ${P99_MS} ms   failed saves: $FAILED   (goal: >= $GOAL_RATE/s, p99 < $GOAL_P99_MS ms)"
# Figures from a busy machine are not the server's: say how busy it was.
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
if awk -v r="$RATE" -v p="$P99_MS" -v f="$FAILED" -v gr=$GOAL_RATE -v gp=$GOAL_P99_MS \
    'BEGIN {exit !(r >= gr && p < gp && f == 0)}'; then
    echo "goal met"
else
    echo "goal missed"
    exit 1
fi
