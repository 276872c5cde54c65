#!/usr/bin/env bash
# fuzz.sh [SECONDS]: runs each libFuzzer harness of the sanitizer build
# (build-asan/fuzz/, built by ./test.sh's sanitizer stage) from its corpus
# in the tree, as many at a time as the machine has cores, for as long as its
# inputs still teach it something: a harness stops once it has found no new
# coverage for FUZZ_QUIET seconds (default 4), and after SECONDS at most
# (default 10). Fails on any crash, leak or hang.
#
# The corpus in the tree (fuzz/corpus/NAME) is what earlier runs learnt,
# kept small by libFuzzer's merge; each run starts from it rather than from a
# few seeds. What a run finds stays in build-asan/fuzz/corpus/; fold it into
# the tree with scripts/fuzz_corpus.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
quiet=${FUZZ_QUIET:-4}
parallel=${FUZZ_JOBS:-$(nproc)}
out=build-asan/fuzz
# libFuzzer's exit status when it is interrupted (SIGINT), as here when it
# has gone quiet.
interrupted=72

# The number of lines in which libFuzzer reports new coverage so far.
news() { grep -cE '^#[0-9]+[[:space:]]+NEW ' "$1" || true; }

run_one() {
  local harness=$1 name seeds work log pid status=0 t=0 start=$SECONDS last_new=0 seen=0 now_seen
  name=$(basename "$harness")
  seeds=fuzz/corpus/${name#fuzz_}
  work=$out/corpus/$name
  log=$out/$name.log
  mkdir -p "$work"
  [ -d "$seeds" ] && cp -n "$seeds"/* "$work"/ 2>/dev/null || true
  "$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/$name-" "$work" >"$log" 2>&1 &
  pid=$!
  # Quiet is counted from the end of the corpus's first reading (INITED).
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    t=$((SECONDS - start))
    grep -q 'INITED' "$log" || { last_new=$t; continue; }
    now_seen=$(news "$log")
    if [ "$now_seen" != "$seen" ]; then
      seen=$now_seen
      last_new=$t
    elif [ $((t - last_new)) -ge "$quiet" ]; then
      kill -INT "$pid" 2>/dev/null || true
      break
    fi
  done
  wait "$pid" || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne "$interrupted" ]; then
    tail -n 60 "$log"
    echo "$name failed"
    return 1
  fi
  echo "-- $name for ${t}s: $(grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$log" |
    sed -E 's/^stat::([a-z_]+): +/\1 /' | tr '\n' ' ')"
}

harnesses=("$out"/fuzz_*)
[ -x "${harnesses[0]}" ] || { echo "no harnesses in $out: run ./test.sh fuzz" >&2; exit 1; }
failed=0
running=0
for harness in "${harnesses[@]}"; do
  [ -f "$harness" ] && [ -x "$harness" ] || continue
  if [ "$running" -ge "$parallel" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_one "$harness" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
