#!/usr/bin/env bash
# Sets up, builds and imports a region's example tender (HangZhou's unless another region is
# named). Further arguments go to `tender-intake import` (for instance --json). Standard output
# gets only what tender-intake prints; setting up and building report on standard error.
# Usage: scripts/run-example.sh [REGION] [import options...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
region=HangZhou
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
    region=$1
    shift
fi
"$top/scripts/setup.sh" >&2
tender=$(find "$top/examples/$region" -maxdepth 1 -name '*.xml' 2>/dev/null | sort | head -n 1)
if [ -z "$tender" ]; then
    echo "run-example: no example tender in examples/$region" >&2
    exit 2
fi
name=$(basename "$tender" .xml)
mkdir -p "$top/build/examples/$region"
exec "$top/build/bin/tender-intake" import "$tender" --region "$region" \
    --out "$top/build/examples/$region/$name" "$@"
