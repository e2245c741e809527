#!/bin/sh
# Fuzzes the parameter- and data-file loader with libFuzzer for a bounded time.
#
#   tests/params/fuzz/run_fuzz.sh [seconds]        (default 60)
#
# Builds tests/params/fuzz with clang (coverage and address sanitizer) into $IGNOVA_FUZZ_BUILD (default
# build-fuzz in the source tree), writes the seed files, and runs the target on them. Inputs that crash
# land in <build>/crashes/; copy each into tests/data/params/fuzz-regressions/ so that the normal test
# suite (DamagedFilesTest.FuzzingRegressions) keeps checking it. Exits 0 when nothing crashed, 1 when
# something did, 77 when the compiler cannot build a libFuzzer target. IGNOVA_FUZZ_SANITIZERS=address,undefined
# adds the undefined-behaviour checks (their reports end the run as a crash).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
seconds=${1:-60}
build=${IGNOVA_FUZZ_BUILD:-$root/build-fuzz}
cxx=${CXX_FUZZ:-clang++}

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe/p.cpp"
if ! "$cxx" -fsanitize=fuzzer,address "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "run_fuzz.sh: $cxx cannot build a libFuzzer target (clang and libclang-rt-dev needed); skipped"
  exit 77
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DIGNOVA_FUZZ_SANITIZERS="${IGNOVA_FUZZ_SANITIZERS:-address}" >/dev/null
cmake --build "$build" --target fuzz_set_file --parallel "${IGNOVA_FUZZ_JOBS:-3}"

corpus="$build/corpus"
crashes="$build/crashes"
mkdir -p "$corpus" "$crashes"
IGNOVA_FUZZ_WRITE_SEEDS="$corpus" "$build/fuzz_set_file" >/dev/null 2>&1

set +e
UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1} \
  "$build/fuzz_set_file" "$corpus" -max_total_time="$seconds" -artifact_prefix="$crashes/" -rss_limit_mb=2048 \
  -print_final_stats=1 >"$build/fuzz.log" 2>&1
status=$?
set -e
tail -n 20 "$build/fuzz.log"

found=$(find "$crashes" -type f | wc -l)
if [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; then
  echo "run_fuzz.sh: $found input(s) crashed the loader, in $crashes (log: $build/fuzz.log)"
  exit 1
fi
echo "run_fuzz.sh: no crash in $seconds s"
