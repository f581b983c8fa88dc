#!/bin/sh
# Durable saves per second and their p99 latency: wrk posts "saveGameData" forms to rovix-server on loopback,
# spread over 64 signed-in players, every answer checked, each save answered only after its commit. One run
# measures three set-ups side by side:
#   sqlite, 1 server       one SQLite file in WAL mode with full syncs
#   postgresql, 1 server   a private PostgreSQL (fsync and synchronous_commit on), made for the run
#   postgresql, 2 servers  two servers over that database, each with half of the connections
#
# usage: save_throughput.sh SERVER CATALOG [SECONDS] [CONNECTIONS]
# Goals at 64 connections for 10 s: SQLite at least 5000 saves/s, two servers over PostgreSQL at least
# 10000 saves/s, each with a p99 under 20 ms and no failed save. Exits 1 when one is missed. Without
# PostgreSQL installed, its rows are skipped.
set -eu

SERVER=$1
CATALOG=$2
DURATION=${3:-10}
CONNECTIONS=${4:-64}
PLAYERS=64
GOAL_P99_MS=20
HERE=$(cd "$(dirname "$0")" && pwd)

for tool in wrk curl jq; do
    command -v $tool >/dev/null || { echo "save_throughput: $tool is missing (scripts/setup installs it)"; exit 2; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/rovix-bench-XXXXXX")
PIDS=""
PG_BIN=""
AS_POSTGRES=""
cleanup() {
    for pid in $PIDS; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    [ -n "$PG_BIN" ] && [ -d "$WORK/pg/data" ] && $AS_POSTGRES "$PG_BIN/pg_ctl" -D "$WORK/pg/data" -m fast stop >/dev/null 2>&1
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# Starts a server over database $1 with $2 worker threads, named $3; sets URL to its address. (Not run in a
# subshell, so that PIDS keeps its process for the cleanup.)
start_server() {
    # A file left by an earlier run would name that server's port before this one has written its own.
    rm -f "$WORK/$3.out" "$WORK/$3.err"
    "$SERVER" --port 0 --db "$1" --catalog "$CATALOG" --threads "$2" --sign-in-burst $PLAYERS --quiet >"$WORK/$3.out" 2>"$WORK/$3.err" &
    PIDS="$PIDS $!"
    i=0
    until grep -q "listening on" "$WORK/$3.out" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 100 ] && { echo "save_throughput: the server did not start" >&2; cat "$WORK/$3.err" >&2; exit 2; }
        sleep 0.1
    done
    URL=$(sed -n 's/^listening on //p' "$WORK/$3.out")
}

stop_servers() {
    for pid in $PIDS; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    done
    PIDS=""
}

# Every connection of wrk saves for players in turn; each player needs its own token. Written to players.lua in $2.
sign_in_players() {
    echo "players = {" >"$2/players.lua"
    p=0
    while [ $p -lt $PLAYERS ]; do
        curl -sf -X POST "$1/auth/device" -H 'Content-Type: application/json' \
            -d "{\"deviceId\":\"bench-device-$(printf %08d $p)\",\"name\":\"Bench $p\"}" |
            jq -r '"  {id = \"" + .playerId + "\", token = \"" + .token + "\"},"' >>"$2/players.lua"
        p=$((p + 1))
    done
    echo "}" >>"$2/players.lua"
    if [ "$(grep -c token "$2/players.lua")" -ne $PLAYERS ]; then
        echo "save_throughput: a sign-in failed" >&2
        cat "$WORK"/*.err >&2
        exit 2
    fi
}

# wrk with $2 connections against URL $1, from folder $3 (which holds players.lua); its report in $3/wrk.txt.
# It is run $5 of $4 at once: each of their threads saves for players of its own.
WRK_THREADS=4
run_wrk() {
    (cd "$3" && wrk -t$WRK_THREADS -c"$2" -d"${DURATION}s" --latency -s "$HERE/save.lua" "$1/request.php" \
        -- "$5" "$4" $WRK_THREADS >"$3/wrk.txt")
}

# Rate, p99 in ms and failed saves of one wrk report.
rate_of() { awk '/^Requests\/sec:/ {print $2}' "$1"; }
p99_of() {
    # wrk prints latencies as 850.00us, 12.34ms or 1.02s.
    awk '$1 == "99%" {print $2}' "$1" | awk '/us$/ {sub("us", ""); print $1 / 1000; next}
                                             /ms$/ {sub("ms", ""); print $1; next}
                                             /s$/  {sub("s", "");  print $1 * 1000}'
}
failed_of() {
    failed=$(awk '/^failed saves:/ {print $3}' "$1")
    # Connections that broke or timed out never reach the script's answer check: they count as failed too.
    socket_errors=$(awk '/^  Socket errors:/ {gsub(",", ""); print $4 + $6 + $8 + $10}' "$1")
    echo $((${failed:-1} + ${socket_errors:-0}))
}

# CPU time, in clock ticks, used so far by the processes given (user and system). Less skewed by a busy
# machine than the rates: what a save costs, not how long it waited for a processor.
CLOCK_TICKS=$(getconf CLK_TCK)
ticks_of() {
    for pid in "$@"; do cat "/proc/$pid/stat" 2>/dev/null; done | sed 's/^.*) //' | awk '{t += $12 + $13} END {print t + 0}'
}
# The same for the private PostgreSQL: its postmaster, every process it started (backends, WAL writer,
# checkpointer) and those that have ended.
postgres_ticks() {
    [ -n "$PG_BIN" ] && [ -f "$WORK/pg/data/postmaster.pid" ] || { echo 0; return; }
    master=$(head -n1 "$WORK/pg/data/postmaster.pid")
    cat /proc/[0-9]*/stat 2>/dev/null | sed 's/^\([0-9]*\) .*) /\1 /' |
        awk -v m="$master" '$1 == m {t += $13 + $14 + $15 + $16} $3 == m {t += $13 + $14} END {print t + 0}'
}
# Microseconds per save of $1 ticks over $2 saves.
per_save() { awk -v t="$1" -v n="$2" -v hz="$CLOCK_TICKS" 'BEGIN {printf "%.0f", (n > 0) ? t * 1e6 / hz / n : 0}'; }
saves_of() { awk '/requests in/ {print $1}' "$1"; }

MISSED=0
# Prints one row and checks it against its goal rate ($5; 0 for none).
# $6 is what one save cost in CPU.
report() {
    met=$(awk -v r="$2" -v p="$3" -v f="$4" -v gr="$5" -v gp=$GOAL_P99_MS \
        'BEGIN {print (r >= gr && p < gp && f == 0) ? "goal met" : "goal missed"}')
    goal=""
    [ "$5" -gt 0 ] && goal="   (goal: >= $5/s, p99 < $GOAL_P99_MS ms: $met)"
    printf '%-24s durable saves/s: %10s   p99: %7s ms   failed saves: %s%s\n' "$1" "$2" "$3" "$4" "$goal"
    printf '%-24s cpu per save: %s\n' "" "$6"
    [ "$5" -gt 0 ] && [ "$met" = "goal missed" ] && MISSED=1
    return 0
}

# One or two servers over database $1, all $CONNECTIONS spread over them; prints the row named $2.
measure() {
    servers=$3
    threads=$((CONNECTIONS / servers + 16))
    mkdir -p "$WORK/run"
    start_server "$1" $threads a
    first=$URL
    urls=$first
    if [ "$servers" -eq 2 ]; then
        start_server "$1" $threads b
        urls="$first $URL"
    fi
    sign_in_players "$first" "$WORK/run"
    server_ticks=$(ticks_of $PIDS)
    database_ticks=$(postgres_ticks)
    n=0
    for url in $urls; do
        n=$((n + 1))
        mkdir -p "$WORK/run/$n"
        cp "$WORK/run/players.lua" "$WORK/run/$n/"
        run_wrk "$url" $((CONNECTIONS / servers)) "$WORK/run/$n" "$servers" $((n - 1)) &
        wrk_pids="${wrk_pids:-} $!"
    done
    wait_for_wrk=$n
    for pid in $wrk_pids; do
        wait "$pid"
    done
    wrk_pids=""
    server_ticks=$(($(ticks_of $PIDS) - server_ticks))
    database_ticks=$(($(postgres_ticks) - database_ticks))
    rate=0
    p99=0
    failed=0
    saves=0
    n=0
    while [ $n -lt $wait_for_wrk ]; do
        n=$((n + 1))
        report_file="$WORK/run/$n/wrk.txt"
        rate=$(awk -v a="$rate" -v b="$(rate_of "$report_file")" 'BEGIN {printf "%.0f", a + b}')
        p99=$(awk -v a="$p99" -v b="$(p99_of "$report_file")" 'BEGIN {print (b > a) ? b : a}')
        failed=$((failed + $(failed_of "$report_file")))
        saves=$((saves + $(saves_of "$report_file")))
    done
    stop_servers
    rm -rf "$WORK/run"
    cpu="server $(per_save "$server_ticks" "$saves") us"
    case $1 in
    postgres*) cpu="$cpu, postgresql $(per_save "$database_ticks" "$saves") us" ;;
    esac
    report "$2" "$rate" "$p99" "$failed" "$4" "$cpu"
}

# A private PostgreSQL on a Unix socket in $WORK/pg, run as the postgres user when this runs as root.
# fsync and synchronous_commit stay on. wal_init_zero=off: a cluster made for the run has no old log
# segments to reuse, as a database that has been running has, so it would create and zero-fill a 16 MB
# segment every second or so inside some commit; off, it only sets the new file's size (still synced).
start_postgres() {
    for bin in /usr/lib/postgresql/*/bin; do
        [ -x "$bin/pg_ctl" ] && PG_BIN=$bin
    done
    [ -n "$PG_BIN" ] || return 1
    mkdir -p "$WORK/pg"
    if [ "$(id -u)" -eq 0 ]; then
        AS_POSTGRES="runuser -u postgres --"
        chmod 711 "$WORK"
        chown postgres "$WORK/pg"
    fi
    $AS_POSTGRES "$PG_BIN/initdb" -D "$WORK/pg/data" -U rovix -A trust -E UTF8 --locale=C >"$WORK/pg.log" 2>&1 &&
        $AS_POSTGRES "$PG_BIN/pg_ctl" -D "$WORK/pg/data" -w -l "$WORK/pg/server.log" \
            -o "-k $WORK/pg -c listen_addresses='' -c max_connections=200 -c shared_buffers=256MB -c wal_init_zero=off" start \
            >>"$WORK/pg.log" 2>&1
}

postgres_database() {
    psql -X -q -d "postgresql:///postgres?host=$WORK/pg&user=rovix" -c "CREATE DATABASE $1" >>"$WORK/pg.log"
    echo "postgresql:///$1?host=$WORK/pg&user=rovix"
}

echo "$CONNECTIONS connections for $DURATION s, $PLAYERS players"
measure "$WORK/server.db" "sqlite, 1 server" 1 5000
if start_postgres; then
    measure "$(postgres_database one)" "postgresql, 1 server" 1 0
    measure "$(postgres_database two)" "postgresql, 2 servers" 2 10000
else
    echo "postgresql: skipped, PostgreSQL is not installed or did not start (scripts/setup installs it)"
    [ -f "$WORK/pg.log" ] && cat "$WORK/pg.log"
fi
# Figures from a busy machine are not the server's: say how busy it was.
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
[ $MISSED -eq 0 ] && echo "goals met" || { echo "goal missed"; exit 1; }
