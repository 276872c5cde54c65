#!/usr/bin/env bash
# fuzz_corpus.sh: folds what the last fuzz run found (build-asan/fuzz/corpus/)
# into the corpus in the tree (fuzz/corpus/NAME), keeping only the inputs that
# add coverage (libFuzzer's merge), so the next run starts where this one
# ended. Run after ./test.sh fuzz and commit what it adds.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-asan/fuzz
for harness in "$out"/fuzz_*; do
  [ -f "$harness" ] && [ -x "$harness" ] || continue
  name=$(basename "$harness")
  found=$out/corpus/$name
  [ -d "$found" ] || continue
  tree=fuzz/corpus/${name#fuzz_}
  mkdir -p "$tree"
  before=$(find "$tree" -type f | wc -l)
  "$harness" -merge=1 -timeout=10 -rss_limit_mb=2048 "$tree" "$found" >"$out/$name.merge.log" 2>&1 ||
    { tail -n 20 "$out/$name.merge.log"; echo "$name: the merge failed"; exit 1; }
  echo "-- $name: $before inputs, now $(find "$tree" -type f | wc -l), $(du -sh "$tree" | cut -f1)"
done
