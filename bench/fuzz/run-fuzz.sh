#!/usr/bin/env bash
# Builds the typed JSON reader fuzzer (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs it for the given number of seconds. Not part of the CMake build.
set -euo pipefail
seconds=${1:-60}
cd "$(dirname "$0")/../.."
scripts/install-deps.sh clang libclang-rt-14-dev
out=build/fuzz
mkdir -p "$out/corpus"
sources=(src/platform/runtime/{type_registry,object_value,json_reader,json_writer,date_time,time_span,guid,exception,clock}.cpp)
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Wall -Wextra -Isrc bench/fuzz/json_reader_fuzz.cpp "${sources[@]}" -o "$out/json_reader_fuzz"
"$out/json_reader_fuzz" -max_total_time="$seconds" -max_len=1048576 -timeout=10 -rss_limit_mb=4096 \
  -artifact_prefix="$out/" "$out/corpus" bench/fuzz/corpus
