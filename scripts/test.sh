#!/usr/bin/env bash
# Builds and runs the whole test suite: unit and widget tests (offscreen), the leak check,
# end-to-end tests under Xvfb and the benchmarks' build, all from the release build; the
# side-thread tests under ThreadSanitizer; then one clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer that runs the unit tests again and the fuzz targets for a
# bounded time. The two clang builds start first and build beside the rest at the lowest
# priority.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
jobs=$(nproc)

# Unity builds compile each library's sources together. ccache keys its entries by paths
# relative to the checkout, so a fresh clone anywhere reuses what an earlier build made;
# an object over a precompiled header is keyed by what the header was made from (the
# launcher writes it beside the header), not by the header's bytes or its file's time.
common=(-G Ninja -DCMAKE_UNITY_BUILD=ON)
if command -v ccache >/dev/null; then
    common+=(-DCMAKE_CXX_COMPILER_LAUNCHER="$PWD/scripts/ccache-launcher.sh")
    export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_PCH_EXTSUM=1
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi

SECONDS=0
stage_start=0
# Each stage line also gives the processor time of the work finished so far: this
# script's children, counted in this shell (a subshell would count its own).
stage() {
    mkdir -p build
    times >build/times.txt
    local cpu
    cpu=$(awk 'NR == 2 { t = 0; for (i = 1; i <= 2; i++) { split($i, p, "m");
        t += p[1] * 60 + p[2] } printf "%d", t }' build/times.txt)
    echo "== $1 ($((SECONDS - stage_start))s since the last stage, ${SECONDS}s in all," \
        "${cpu}s of processor time in finished work)"
    stage_start=$SECONDS
}
# Background work ends with the script, whichever way it ends.
background=()
trap '[ ${#background[@]} -eq 0 ] || kill "${background[@]}" 2>/dev/null || true' EXIT

# The two clang builds start first and run at the lowest priority throughout: they take
# only what the release build and the tests leave, which is most of the processors'
# time while the tests wait for windows and real-time hands. Each log ends with its
# build's time.
mkdir -p build/tsan build/sanitize
# The side-thread tests under ThreadSanitizer.
(
    TIMEFORMAT='thread sanitizer build: %Rs, %Us user, %Ss system'
    time {
        CC=clang CXX=clang++ cmake -S . -B build/tsan "${common[@]}" -DCMAKE_BUILD_TYPE=Debug \
            -DCARDSETUP_TSAN=ON -DCARDSETUP_BENCH=OFF &&
            nice -n 19 cmake --build build/tsan -j"$jobs" --target thread_tests
    }
) >build/tsan/build.log 2>&1 &
tsan_build=$!
# Built file by file, as the program's own build is: a missing include that a unity
# build would hide fails here (but for Qt's widget header and what it includes, which the
# widget libraries take precompiled).
(
    TIMEFORMAT='sanitizer build: %Rs, %Us user, %Ss system'
    time {
        CC=clang CXX=clang++ cmake -S . -B build/sanitize "${common[@]}" \
            -DCMAKE_UNITY_BUILD=OFF -DCARDSETUP_WIDGET_PCH=ON -DCMAKE_BUILD_TYPE=Debug \
            -DCARDSETUP_FUZZ=ON -DCARDSETUP_BENCH=OFF &&
            nice -n 19 cmake --build build/sanitize -j"$jobs"
    }
) >build/sanitize/build.log 2>&1 &
sanitize_build=$!
background+=("$tsan_build" "$sanitize_build")

stage "release build (the clang builds beside it, at the lowest priority)"
cmake -S . -B build/release "${common[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j"$jobs"

stage "release tests: unit, leak check, package"
# Twice the processors: the hand's real-time runs, started first, mostly wait.
(cd build/release && ctest -LE e2e --output-on-failure -j"$((jobs * 2))")

stage "end-to-end tests beside the rest of the sanitizer build (clang)"
# The end-to-end tests mostly wait for windows, each on its own X server, so they run
# side by side and beside the builds, which stay below them: a glide that stalls has
# stopped. Twenty real-time sessions on two processors now and then miss a window
# manager's answer: a test that fails runs once more, and both runs stay in
# the log, so a failure that comes back is never hidden.
(cd build/release && E2E_SHOTS="$PWD/e2e-shots" ctest -L e2e --output-on-failure -j8 \
    --repeat until-pass:2 >e2e.log 2>&1) &
e2e_pid=$!
background+=("$e2e_pid")
sanitize_status=0
wait "$sanitize_build" || sanitize_status=$?
tail -1 build/sanitize/build.log
[ "$sanitize_status" -eq 0 ] || { cat build/sanitize/build.log >&2; exit 1; }
e2e_status=0
wait "$e2e_pid" || e2e_status=$?
tail -30 build/release/e2e.log
[ "$e2e_status" -eq 0 ] || { echo "end-to-end tests failed; build/release/e2e.log" >&2; exit 1; }

stage "side-thread tests under ThreadSanitizer"
wait "$tsan_build" || { cat build/tsan/build.log >&2; exit 1; }
tail -1 build/tsan/build.log
# Without address randomisation: this sanitizer's memory layout needs it on some kernels.
(cd build/tsan && TSAN_OPTIONS="halt_on_error=1:suppressions=$PWD/../../tests/tsan.supp" \
    setarch "$(uname -m)" -R ctest -L threads --output-on-failure)

stage "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz targets beside them"
# The fuzz targets run side by side for a bounded time, beside the unit tests, which mostly
# wait for the hand's real-time glides; a little below them, so that a glide keeps its pace.
targets=()
for target in build/sanitize/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] && targets+=("$target")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets were built" >&2; exit 1; }
pids=()
for target in "${targets[@]}"; do
    name=$(basename "$target")
    corpus=fuzz/corpus/${name#fuzz_}
    work=build/sanitize/corpus-$name
    mkdir -p "$work"
    ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen nice -n 10 \
        "$target" -max_total_time="${FUZZ_SECONDS:-20}" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=0 "$work" $( [ -d "$corpus" ] && echo "$corpus" ) \
        >"build/sanitize/$name.log" 2>&1 &
    pids+=($!)
done
background+=("${pids[@]}")
# One screen size of the hand's glides is enough here.
(cd build/sanitize && UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest -L unit -E tst_popupreach_1024x700 --output-on-failure -j"$((jobs * 2))")
failed=0
for i in "${!targets[@]}"; do
    name=$(basename "${targets[$i]}")
    status=0
    wait "${pids[$i]}" || status=$?
    echo "-- $name"
    tail -3 "build/sanitize/$name.log"
    if [ "$status" -ne 0 ]; then
        echo "$name failed (status $status); its log: build/sanitize/$name.log" >&2
        failed=1
    fi
done
[ "$failed" -eq 0 ]

stage "done"
echo "== all tests passed in ${SECONDS}s"
