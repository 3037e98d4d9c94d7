#!/usr/bin/env bash
# Makes <lib>/mono/4.5: links to the installed 4.5 profile, with a private corlib compiled ahead
# of time for the interpreter; and links in <lib> to the runtime's native helper libraries, which
# the runtime looks up beside the profile's lib directory (number formatting, file and socket
# calls of the corlib need them). Usage: make_interp_corlib.sh <lib dir> <mono executable>
set -euo pipefail
lib="$1"
mono="$2"
profile="$(dirname "$(readlink -f "$(command -v "$mono")")")/../lib/mono/4.5"
[ -f "$profile/mscorlib.dll" ] || profile=/usr/lib/mono/4.5
out="$lib/mono/4.5"
rm -rf "$out"
mkdir -p "$out"
for f in "$profile"/*; do ln -s "$(readlink -f "$f")" "$out/$(basename "$f")"; done
for f in "$profile"/../../libmono-native.so* "$profile"/../../libMonoPosixHelper.so "$profile"/../../libmono-btls-shared.so; do
  if [ -e "$f" ]; then ln -sfn "$(readlink -f "$f")" "$lib/$(basename "$f")"; fi
done
rm "$out/mscorlib.dll"
cp "$profile/mscorlib.dll" "$out/mscorlib.dll"
cd "$out"
MONO_PATH="$out" "$mono" --aot=full,interp,ntrampolines=20000,nrgctx-trampolines=20000,nimt-trampolines=2000,ngsharedvt-trampolines=2000 mscorlib.dll >aot.log 2>&1 || { cat aot.log; exit 1; }
