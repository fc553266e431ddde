#!/usr/bin/env bash
# A throwaway PostgreSQL 15 cluster for the server tests.
#   pgcluster.sh start DIR   makes a cluster, starts it and writes DIR/env (written last: its presence
#                            means the server is ready)
#   pgcluster.sh stop DIR    stops it and removes it and DIR, whatever state they are in; idempotent
#   pgcluster.sh halt DIR    stops the server of a started cluster and keeps its data
#   pgcluster.sh resume DIR  starts that server again, on the same port
#
# The cluster itself lives in a folder of its own under /tmp, which DIR/cluster points to: the
# postgres user must reach it (a build folder under /root is closed to it) and a socket path must be
# shorter than 108 bytes. Under root the server runs as that user, since it refuses to run as root.
#
# Access: the superuser connects through the socket without a password (only the cluster's owner and
# root can enter its folder), and with its password over TCP; every other role gives its password
# (scram-sha-256), over TCP only with TLS, so that a wrong password is really refused.
set -euo pipefail

BIN=${UCHEBNIK_PG_BIN:-/usr/lib/postgresql/15/bin}
SUPERUSER=postgres

usage() {
    echo "usage: $0 start|stop|halt|resume DIR" >&2
    exit 2
}
[ $# -eq 2 ] || usage
ACTION=$1
DIR=$2

if [ "$(id -u)" -eq 0 ]; then
    OWNER=${UCHEBNIK_PG_OWNER:-postgres}
    id "$OWNER" >/dev/null 2>&1 || {
        echo "pgcluster: no user $OWNER to run the server as (is the postgresql package installed?)" >&2
        exit 1
    }
else
    OWNER=$(id -un)
fi

# Runs a command as the cluster's owner, from a folder it may enter.
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        (cd / && runuser -u "$OWNER" -- "$@")
    else
        (cd / && "$@")
    fi
}

stop_cluster() {
    local cluster=""
    if [ -L "$DIR/cluster" ]; then
        cluster=$(readlink "$DIR/cluster")
    fi
    # Only ever a folder this script made.
    case "$cluster" in
        /tmp/uchebnik-pg.*) ;;
        *) cluster="" ;;
    esac
    if [ -n "$cluster" ] && [ -d "$cluster" ]; then
        if [ -f "$cluster/data/postmaster.pid" ]; then
            if ! as_owner "$BIN/pg_ctl" -D "$cluster/data" -m immediate -w -t 30 stop >/dev/null 2>&1; then
                local pid
                pid=$(head -n 1 "$cluster/data/postmaster.pid" 2>/dev/null || true)
                # The pid file may outlive its server: only a postgres process is killed.
                if [[ "$pid" =~ ^[0-9]+$ ]] && grep -qa postgres "/proc/$pid/cmdline" 2>/dev/null; then
                    kill -9 "$pid" 2>/dev/null || true
                fi
            fi
        fi
        rm -rf "$cluster"
    fi
    rm -rf "$DIR"
}

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

start_cluster() {
    command -v openssl >/dev/null || {
        echo "pgcluster: openssl is missing" >&2
        exit 1
    }
    [ -x "$BIN/initdb" ] || {
        echo "pgcluster: $BIN/initdb is missing (is the postgresql package installed?)" >&2
        exit 1
    }
    # Whatever an interrupted run left goes first.
    stop_cluster
    mkdir -p "$DIR"
    DIR=$(cd "$DIR" && pwd)
    local cluster
    cluster=$(mktemp -d /tmp/uchebnik-pg.XXXXXX)
    ln -s "$cluster" "$DIR/cluster"
    trap 'echo "pgcluster: start failed" >&2; [ -f "$cluster/log" ] && tail -n 30 "$cluster/log" >&2; stop_cluster' ERR

    local password
    password=$(openssl rand -hex 16)
    printf '%s\n' "$password" >"$cluster/superpass"
    chmod 700 "$cluster"
    chmod 600 "$cluster/superpass"
    chown -R "$OWNER" "$cluster"

    as_owner "$BIN/initdb" -D "$cluster/data" -U "$SUPERUSER" --pwfile="$cluster/superpass" -E UTF8 \
        --locale=C.UTF-8 --auth-local=scram-sha-256 --auth-host=scram-sha-256 --no-sync >"$cluster/initdb.log" 2>&1 \
        || {
            cat "$cluster/initdb.log" >&2
            false
        }

    # A certificate made for this run; the client may check it (verify-full) against root.crt.
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 7 \
        -subj "/CN=localhost" -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
        -keyout "$cluster/data/server.key" -out "$cluster/data/server.crt" >/dev/null 2>&1
    chown "$OWNER" "$cluster/data/server.key" "$cluster/data/server.crt"
    chmod 600 "$cluster/data/server.key"
    cp "$cluster/data/server.crt" "$DIR/root.crt"
    chmod 644 "$DIR/root.crt"

    cat >"$cluster/data/pg_hba.conf" <<EOF
local   all  $SUPERUSER                 trust
local   all  all                        scram-sha-256
hostssl all  all        127.0.0.1/32    scram-sha-256
EOF
    cat >>"$cluster/data/postgresql.conf" <<EOF

# The test cluster: one machine, thrown away after the run.
listen_addresses = '127.0.0.1'
unix_socket_directories = '$cluster'
unix_socket_permissions = 0700
ssl = on
ssl_cert_file = 'server.crt'
ssl_key_file = 'server.key'
password_encryption = 'scram-sha-256'
max_connections = 200
fsync = off
synchronous_commit = off
full_page_writes = off
EOF
    chown "$OWNER" "$cluster/data/pg_hba.conf" "$cluster/data/postgresql.conf"

    # A free port: one that nobody answers on, and that the server then manages to take.
    local port="" try
    for try in $(seq 1 20); do
        local candidate=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
        port_in_use "$candidate" && continue
        if as_owner "$BIN/pg_ctl" -D "$cluster/data" -o "-p $candidate" -l "$cluster/log" -w -t 60 start \
            >/dev/null 2>&1; then
            port=$candidate
            break
        fi
    done
    if [ -z "$port" ]; then
        echo "pgcluster: the server did not start" >&2
        false
    fi

    local value
    {
        for value in "UCHEBNIK_PG_SOCKET=$cluster" "UCHEBNIK_PG_PORT=$port" "UCHEBNIK_PG_HOST=127.0.0.1" \
            "UCHEBNIK_PG_SUPERUSER=$SUPERUSER" "UCHEBNIK_PG_SUPERPASSWORD=$password" \
            "UCHEBNIK_PG_ROOTCERT=$DIR/root.crt"; do
            # Shell quoting only where a value needs it (a build folder may hold blanks).
            if [[ "${value#*=}" =~ ^[A-Za-z0-9_./:@+-]*$ ]]; then
                printf '%s\n' "$value"
            else
                printf "%s='%s'\n" "${value%%=*}" "$(printf '%s' "${value#*=}" | sed "s/'/'\\\\''/g")"
            fi
        done
    } >"$DIR/env.tmp"
    chmod 600 "$DIR/env.tmp"
    mv "$DIR/env.tmp" "$DIR/env"
    trap - ERR
    echo "pgcluster: PostgreSQL is up on 127.0.0.1:$port and in $cluster"
}

# A server stopped and started again under its clients, as a restart of the classroom's server.
halt_cluster() {
    local cluster
    cluster=$(readlink "$DIR/cluster")
    as_owner "$BIN/pg_ctl" -D "$cluster/data" -m fast -w -t 60 stop >/dev/null
}
resume_cluster() {
    local cluster
    cluster=$(readlink "$DIR/cluster")
    # shellcheck disable=SC1091
    source "$DIR/env"
    as_owner "$BIN/pg_ctl" -D "$cluster/data" -o "-p $UCHEBNIK_PG_PORT" -l "$cluster/log" -w -t 60 start >/dev/null
}

case "$ACTION" in
    start) start_cluster ;;
    stop) stop_cluster ;;
    halt) halt_cluster ;;
    resume) resume_cluster ;;
    *) usage ;;
esac
