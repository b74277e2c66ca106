#!/usr/bin/env bash
# Runs a command with the backend's two local emulators on 127.0.0.1: the Auth emulator (npm package
# firebase-tools, pinned by package-lock.json) on port 9099 and the document-store emulator (the jar of
# the Debian package google-cloud-cli-firestore-emulator, run with Java 17) on port 8080 (other ports:
# MIRVO_EMULATOR_AUTH_PORT, MIRVO_EMULATOR_STORE_PORT; MIRVO_EMULATOR_WAIT bounds their start). Exports
# FIREBASE_AUTH_EMULATOR_HOST and FIRESTORE_EMULATOR_HOST for the command and stops both emulators, by
# the process ids started here, when it ends.
#
#   tools/emulators/with-emulators.sh ctest --output-on-failure
#
# Without the emulator package (a teacher's own Debian does not carry it) the command runs without
# emulators and MIRVO_BACKEND_TESTS=skip, so the backend tests skip and every other test still runs.
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
PROJECT="demo-mirvo"
# Other ports let several runs share one machine; the wait bounds the emulators' start on a busy one.
AUTH_PORT="${MIRVO_EMULATOR_AUTH_PORT:-9099}"
STORE_PORT="${MIRVO_EMULATOR_STORE_PORT:-8080}"
WAIT="${MIRVO_EMULATOR_WAIT:-120}"
PACKAGE="google-cloud-cli-firestore-emulator"
LOGS="${MIRVO_EMULATOR_LOGS:-$(mktemp -d -t mirvo-emulators.XXXXXX)}"
mkdir -p "$LOGS"

if [ $# -eq 0 ]; then
  echo "Aufruf: $0 <Befehl> [Argumente …]" >&2
  exit 2
fi
for value in "$AUTH_PORT" "$STORE_PORT" "$WAIT"; do
  if ! [[ "$value" =~ ^[1-9][0-9]*$ ]]; then
    echo "MIRVO_EMULATOR_AUTH_PORT, MIRVO_EMULATOR_STORE_PORT und MIRVO_EMULATOR_WAIT müssen ganze Zahlen sein, nicht '$value'." >&2
    exit 2
  fi
done

say() { echo "with-emulators: $*" >&2; }

jar_path() {
  dpkg-query -W -f='${Status}' "$PACKAGE" 2>/dev/null | grep -q "install ok installed" || return 1
  dpkg -L "$PACKAGE" 2>/dev/null | grep -m1 '/cloud-firestore-emulator\.jar$'
}

if ! JAR="$(jar_path)" || [ ! -f "$JAR" ]; then
  echo "### BACKEND-TESTS ÜBERSPRUNGEN: das Paket $PACKAGE (Document-Store-Emulator) fehlt; es liegt im Paketarchiv der Google Cloud CLI, nicht in Debian: dieses Archiv eintragen und 'apt-get install $PACKAGE'. Alle anderen Tests laufen. ###" >&2
  export MIRVO_BACKEND_TESTS=skip
  exec "$@"
fi

node_major() { node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0; }
if ! command -v node >/dev/null || [ "$(node_major)" -lt 20 ]; then
  say "Node.js 20 oder neuer fehlt (gefunden: $(node --version 2>/dev/null || echo keins)); der Auth-Emulator braucht es."
  exit 1
fi
if ! command -v java >/dev/null; then
  say "Java fehlt: 'apt-get install openjdk-17-jre-headless' (scripts/install-deps.sh)."
  exit 1
fi

port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
for port in $AUTH_PORT $STORE_PORT; do
  if ! port_free "$port"; then
    say "Port $port auf 127.0.0.1 ist belegt; läuft noch ein Emulator? Erst beenden, dann erneut starten."
    exit 1
  fi
done

# The pinned Auth emulator, installed from the lockfile when missing or outdated.
if [ ! -f "$HERE/node_modules/firebase-tools/lib/bin/firebase.js" ] ||
   [ "$HERE/package-lock.json" -nt "$HERE/node_modules/.package-lock.json" ]; then
  say "npm ci (firebase-tools aus package-lock.json) …"
  (cd "$HERE" && npm ci --no-audit --no-fund --ignore-scripts >"$LOGS/npm-ci.log" 2>&1) || {
    say "npm ci ist fehlgeschlagen:"
    cat "$LOGS/npm-ci.log" >&2
    exit 1
  }
fi

PIDS=()
stop_all() {
  for pid in "${PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${PIDS[@]}"; do
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  done
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# The Auth emulator takes its port from its configuration file: a copy with the chosen port.
sed "s/\"port\": 9099/\"port\": $AUTH_PORT/" "$HERE/firebase.json" >"$LOGS/firebase.json"
cp "$HERE/firestore.rules" "$LOGS/firestore.rules"
(cd "$HERE" && CI=true exec node node_modules/firebase-tools/lib/bin/firebase.js emulators:start \
   --only auth --project "$PROJECT" --config "$LOGS/firebase.json" >"$LOGS/auth.log" 2>&1) &
PIDS+=($!)
(cd "$HERE" && exec java -cp "$JAR" com.google.cloud.datastore.emulator.firestore.CloudFirestore \
   --host 127.0.0.1 --port "$STORE_PORT" --project_id "$PROJECT" --rules "$HERE/firestore.rules" \
   >"$LOGS/firestore.log" 2>&1) &
PIDS+=($!)

# Each answers as itself: the Auth emulator with its "ready" JSON, the store with "Ok" on "/".
auth_ready() { curl -sf "http://127.0.0.1:$AUTH_PORT/" 2>/dev/null | grep -q '"ready": *true'; }
store_ready() { [ "$(curl -sf "http://127.0.0.1:$STORE_PORT/" 2>/dev/null)" = "Ok" ]; }
say "Warte bis zu $WAIT s auf den Auth-Emulator (Port $AUTH_PORT) und den Document-Store-Emulator (Port $STORE_PORT) …"
deadline=$((SECONDS + WAIT))
until auth_ready && store_ready; do
  if [ $SECONDS -ge $deadline ]; then
    auth_ready || { say "Der Auth-Emulator antwortet nach $WAIT s nicht (MIRVO_EMULATOR_WAIT verlängert die Wartezeit). Sein Protokoll:"; cat "$LOGS/auth.log" >&2; }
    store_ready || { say "Der Document-Store-Emulator antwortet nach $WAIT s nicht (MIRVO_EMULATOR_WAIT verlängert die Wartezeit). Sein Protokoll:"; cat "$LOGS/firestore.log" >&2; }
    exit 1
  fi
  for pid in "${PIDS[@]}"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      say "Ein Emulator hat sich beendet. Protokolle:"
      cat "$LOGS/auth.log" "$LOGS/firestore.log" >&2
      exit 1
    fi
  done
  sleep 0.2
done

# A cold emulator answers its first requests (sign-up, rules, writes, queries) slowly; under load that
# alone can outlast a test's wait. One of each here, before the tests, so none of them pays for it.
warm() { curl -s -o /dev/null --max-time 60 "$@" || true; }
token=$(curl -s --max-time 60 -H 'Content-Type: application/json' \
  -d '{"email":"warm-up@example.org","password":"warm-up-1","returnSecureToken":true}' \
  "http://127.0.0.1:$AUTH_PORT/identitytoolkit.googleapis.com/v1/accounts:signUp?key=warm-up" |
  sed -n 's/.*"idToken": *"\([^"]*\)".*/\1/p' || true)
STORE="http://127.0.0.1:$STORE_PORT/v1/projects/$PROJECT/databases/(default)/documents"
warm -X PATCH -H 'Authorization: Bearer owner' -H 'Content-Type: application/json' \
  -d '{"fields":{"n":{"integerValue":"1"}}}' "$STORE/warm-up/doc"
warm -X POST -H 'Authorization: Bearer owner' -H 'Content-Type: application/json' \
  -d '{"structuredQuery":{"from":[{"collectionId":"warm-up"}]}}' "$STORE:runQuery"
warm -H "Authorization: Bearer ${token:-none}" "$STORE/users/warm-up/klassen/x"
warm -X DELETE -H 'Authorization: Bearer owner' "$STORE/warm-up/doc"

export FIREBASE_AUTH_EMULATOR_HOST="127.0.0.1:$AUTH_PORT"
export FIRESTORE_EMULATOR_HOST="127.0.0.1:$STORE_PORT"
export MIRVO_EMULATOR_PROJECT="$PROJECT"
say "Emulatoren bereit (Auth $FIREBASE_AUTH_EMULATOR_HOST, Store $FIRESTORE_EMULATOR_HOST, Protokolle in $LOGS)."
set +e
"$@"
status=$?
set -e
exit $status
