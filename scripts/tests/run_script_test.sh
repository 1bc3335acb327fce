#!/usr/bin/env bash
# The choices ./run makes, against a fake build folder: a PanelDeck that notes its store and arguments,
# a reg that notes what it is asked to set, and a simulator that prints a device and waits.
#   run_script_test.sh PATH_TO_RUN
set -euo pipefail

run_script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fake="$work/build"
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

expect_lines() {  # FILE EXPECTED...: the file holds exactly these lines
    local file=$1
    shift
    local expected
    expected=$(printf '%s\n' "$@")
    if [ "$(cat "$file" 2>/dev/null)" != "$expected" ]; then
        fail "$file: expected"$'\n'"$expected"$'\n'"got"$'\n'"$(cat "$file" 2>/dev/null)"
    fi
}

wait_for() {  # CONDITION...: true once it holds, false after 20 s
    for _ in $(seq 400); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}

make_fakes() {
    rm -rf "$fake"
    mkdir -p "$fake/console/shell" "$fake/platform/registry" "$fake/sim/messages"
    cat >"$fake/console/shell/PanelDeck" <<EOF
#!/usr/bin/env bash
log="$fake/paneldeck.\$\$.log"
{ echo "store=\${CNCSUITE_HOME:-unset}"; for a in "\$@"; do echo "arg=\$a"; done; } >"\$log.tmp"
mv "\$log.tmp" "\$log"
# --hold: stays, as a running console does, until the test removes the hold file.
if [ "\${1:-}" = --hold ]; then
    while [ -e "$fake/hold" ]; do sleep 0.05; done
fi
EOF
    cat >"$fake/platform/registry/reg" <<EOF
#!/usr/bin/env bash
echo "\$*" >>"$fake/reg.log"
EOF
    cat >"$fake/sim/messages/kelvanemsgsim" <<EOF
#!/usr/bin/env bash
echo \$\$ >>"$fake/sim.pids"
echo /dev/pts/fake
exec sleep 600
EOF
    chmod +x "$fake/console/shell/PanelDeck" "$fake/platform/registry/reg" "$fake/sim/messages/kelvanemsgsim"
}

paneldeck_log() {  # the log of the one PanelDeck started so far
    local logs=("$fake"/paneldeck.*.log)
    [ ${#logs[@]} -eq 1 ] || fail "expected one PanelDeck start, got ${#logs[@]}"
    echo "${logs[0]}"
}

no_simulator_left() {
    local pid
    for pid in $(cat "$fake/sim.pids" 2>/dev/null); do
        kill -0 "$pid" 2>/dev/null && return 1
    done
    return 0
}

run() {  # runs ./run from the folder $work/jobs with the fake build
    (cd "$work/jobs" && CNCSUITE_BUILD_DIR="$fake" CNCSUITE_RUN_PREBUILT=1 "$run_script" "$@")
}

mkdir -p "$work/jobs" "$work/mine"
touch "$work/jobs/front panel.plt"

# 1. By default: the simulated store under the build folder, COM 1 mapped to the simulator, which ends
#    with PanelDeck; a relative existing file made absolute, a switch and a missing file passed unchanged.
make_fakes
output=$(CNCSUITE_HOME="$work/mine" run "front panel.plt" -silent missing.plt)
expect_lines "$(paneldeck_log)" "store=$fake/simulated/paneldeck" "arg=$work/jobs/front panel.plt" \
    "arg=-silent" "arg=missing.plt"
expect_lines "$fake/reg.log" 'add HKCU\Software\CncSuite\Ports /v COM1 /t REG_SZ /d /dev/pts/fake /f' \
    "add HKCU\\Software\\CncSuite\\Drives /v S /t REG_SZ /d $(dirname "$run_script")/console/panels/samples /f" \
    "add HKCU\\Software\\Zellmark Applications\\PanelDeck\\Panel Manager\\Default User\\Panels\\Path 1 /v Name /t REG_SZ /d $(dirname "$run_script")/console/panels/samples /f"
grep -q "simulated Kelvane controller at /dev/pts/fake, store $fake/simulated/paneldeck" <<<"$output" ||
    fail "the store used is not printed: $output"
no_simulator_left || fail "the simulator outlived PanelDeck"

# 2. --own-store: the user's store as named, no simulator, no port map written.
make_fakes
output=$(CNCSUITE_HOME=../mine run --own-store "front panel.plt")
expect_lines "$(paneldeck_log)" "store=$work/mine" "arg=$work/jobs/front panel.plt"
[ ! -e "$fake/reg.log" ] || fail "--own-store wrote the port map: $(cat "$fake/reg.log")"
[ ! -e "$fake/sim.pids" ] || fail "--own-store started the simulator"
grep -q "your own store ($work/mine)" <<<"$output" || fail "the store used is not printed: $output"

# 3. A second ./run while the first one's console runs only hands its file over: no second simulator,
#    the port map left as the first run set it.
make_fakes
touch "$fake/hold"
run --hold >/dev/null &
first=$!
wait_for test -e "$fake/reg.log" || fail "the first run never mapped COM 1"
wait_for compgen -G "$fake/paneldeck.*.log" >/dev/null || fail "the first run never started PanelDeck"
output=$(run "front panel.plt")
second_log=$(grep -l "arg=$work/jobs/front panel.plt" "$fake"/paneldeck.*.log || true)
[ -n "$second_log" ] || fail "the second run did not hand the file over"
[ -z "$second_log" ] || expect_lines "$second_log" "store=$fake/simulated/paneldeck" "arg=$work/jobs/front panel.plt"
[ "$(wc -l <"$fake/sim.pids")" -eq 1 ] || fail "a second simulator was started"
[ "$(wc -l <"$fake/reg.log")" -eq 3 ] || fail "the second run rewrote the port map"
grep -q "handed over" <<<"$output" || fail "the hand-over is not printed: $output"
rm -f "$fake/hold"
wait "$first" || fail "the first run failed"
no_simulator_left || fail "the simulator outlived the first run"

# 4. A store made by an earlier run keeps the panel folders its user set: only the port map and the drive
#    are written again.
make_fakes
mkdir -p "$fake/simulated/paneldeck/registry"
touch "$fake/simulated/paneldeck/registry/HKEY_CURRENT_USER.db"
run >/dev/null
[ "$(wc -l <"$fake/reg.log")" -eq 2 ] || fail "an existing store's panel folders were rewritten: $(cat "$fake/reg.log")"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
